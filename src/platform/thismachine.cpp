#include "platform/thismachine.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSysInfo>

namespace platform {

QString ThisMachineName() {
    QString name;
    for (const QChar c : QSysInfo::machineHostName().left(40)) {
        const bool plain = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                           (c >= u'0' && c <= u'9') || c == u'-';
        name += plain ? c : QChar(u'_');
    }
    if (name.isEmpty()) name = QStringLiteral("PC");
    QFile id(QStringLiteral("/etc/machine-id"));
    if (id.open(QIODevice::ReadOnly)) {
        const QByteArray line = id.readLine(256).trimmed();
        if (!line.isEmpty())
            name += u'_' + QString::fromLatin1(
                               QCryptographicHash::hash(line, QCryptographicHash::Sha256).toHex().left(8));
    }
    return name;
}

}  // namespace platform
