/*
 * Builds plain-ASCII names that tell computers and running copies apart, and takes machine names
 * to pieces again. A machine name is the cleaned host name, an underscore and eight hex digits
 * hashed from the machine id. Comparing looks at those digits alone, so the host part may change.
 */
#include "platform/thismachine.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QSysInfo>

namespace platform {

namespace {

// The short mark of this computer's machine id, "" where it has none.
QString MachineIdMark() {
    QFile id(QStringLiteral("/etc/machine-id"));
    if (!id.open(QIODevice::ReadOnly)) return QString();
    const QByteArray line = id.readLine(256).trimmed();
    return line.isEmpty() ? QString()
                          : QString::fromLatin1(
                                QCryptographicHash::hash(line, QCryptographicHash::Sha256).toHex().left(8));
}

}  // namespace

QString ThisMachineName() {
    QString name;
    for (const QChar c : QSysInfo::machineHostName().left(40)) {
        const bool plain = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                           (c >= u'0' && c <= u'9') || c == u'-';
        name += plain ? c : QChar(u'_');
    }
    if (name.isEmpty()) name = QStringLiteral("PC");
    const QString mark = MachineIdMark();
    return mark.isEmpty() ? name : name + u'_' + mark;
}

// Without a readable machine id this is false for every name, even the one ThisMachineName gives
// now.
bool NamesThisComputer(const QString& machineName) {
    const QString mark = MachineIdMark();
    return !mark.isEmpty() && MachineIdMarkIn(machineName) == mark;
}

QString MachineIdMarkIn(const QString& machineName) {
    // The last underscore counts, as the host part may hold others: in "PC_1_0a1b2c3d" it is at 4,
    // and 13 - 4 - 1 leaves 8.
    const qsizetype mark = machineName.lastIndexOf(u'_');
    if (mark <= 0 || machineName.size() - mark - 1 != 8) return QString();
    for (const QChar c : machineName.mid(mark + 1))
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return QString();
    // Lower case as toHex writes it, since the marks are compared case-sensitively.
    return machineName.mid(mark + 1).toLower();
}

QString HostNameIn(const QString& machineName) {
    return MachineIdMarkIn(machineName).isEmpty() ? machineName
                                                  : machineName.left(machineName.lastIndexOf(u'_'));
}

QString ThisCopyName() {
    QString name = QStringLiteral("U%1").arg(static_cast<qulonglong>(::getuid()));
    char link[64];
    // readlink adds no terminating zero, so n bounds the text; on failure the name is the user
    // part alone.
    const ssize_t n = ::readlink("/proc/self/ns/pid", link, sizeof link);
    QString ns;
    for (const char c : QByteArray(link, n > 0 ? int(n) : 0))
        if (c >= '0' && c <= '9') ns += QLatin1Char(c);
    return ns.isEmpty() ? name : name + QStringLiteral("_P") + ns;
}

}  // namespace platform
