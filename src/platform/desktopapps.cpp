// Whether the desktop has a program for a file, read from the desktop's own
// files as its opener reads them: the desktop entries of the XDG data
// folders and the associations of mimeapps.list. The opener that
// QDesktopServices starts hands a file no program takes to nobody, and says
// so only on the error output.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <optional>

#include "platform/opener.h"

namespace platform {

namespace {

struct DesktopFolders {
    QStringList data;    // each holds "applications/"
    QStringList config;  // each may hold "mimeapps.list"
};

std::optional<DesktopFolders>& TestFolders() {
    static std::optional<DesktopFolders> folders;
    return folders;
}

QStringList EnvFolders(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    QStringList folders = (value.isEmpty() ? fallback : value).split(u':', Qt::SkipEmptyParts);
    return folders;
}

DesktopFolders Folders() {
    if (TestFolders()) return *TestFolders();
    const QString home = QDir::homePath();
    DesktopFolders f;
    f.data = EnvFolders("XDG_DATA_HOME", home + QStringLiteral("/.local/share")) +
             EnvFolders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    f.config = EnvFolders("XDG_CONFIG_HOME", home + QStringLiteral("/.config")) +
               EnvFolders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    return f;
}

// The groups of a desktop file or list: group -> key -> value.
using KeyFile = QHash<QString, QHash<QString, QString>>;

KeyFile ReadKeyFile(const QString& path) {
    KeyFile groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return groups;
    QString group;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0 || groups[group].contains(line.left(eq).trimmed())) continue;
        groups[group].insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return groups;
}

QStringList ListValue(const QString& value) { return value.split(u';', Qt::SkipEmptyParts); }

// The program a desktop entry's command starts: its first word.
QString CommandProgram(const QString& exec) {
    const QString e = exec.trimmed();
    if (e.startsWith(u'"')) return e.mid(1, e.indexOf(u'"', 1) - 1);
    return e.section(u' ', 0, 0);
}

bool ProgramThere(const QString& program) {
    if (program.isEmpty()) return false;
    if (program.startsWith(u'/')) return QFileInfo(program).isExecutable();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// A desktop entry that starts a program there is: what the opener may use.
bool UsableEntry(const KeyFile& entry) {
    const auto& e = entry.value(QStringLiteral("Desktop Entry"));
    if (e.value(QStringLiteral("Type")) != QStringLiteral("Application")) return false;
    if (e.value(QStringLiteral("Hidden")) == QStringLiteral("true")) return false;
    const QString tryExec = e.value(QStringLiteral("TryExec"));
    if (!tryExec.isEmpty() && !ProgramThere(tryExec)) return false;
    return ProgramThere(CommandProgram(e.value(QStringLiteral("Exec"))));
}

// Every desktop entry by its id ("sub-name.desktop" for applications/sub/name.desktop);
// the first folder that holds an id wins.
QHash<QString, QString> DesktopEntries(const QStringList& dataFolders) {
    QHash<QString, QString> entries;
    for (const QString& data : dataFolders) {
        const QString apps = data + QStringLiteral("/applications");
        QDirIterator it(apps, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = QDir(apps).relativeFilePath(path);
            id.replace(u'/', u'-');
            if (!entries.contains(id)) entries.insert(id, path);
        }
    }
    return entries;
}

// The file's type with its aliases and every type it inherits from, short
// of the bare "any bytes" type that every type falls back to.
QSet<QString> TypesOf(const QString& localPath) {
    const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(localPath);
    QSet<QString> types;
    QStringList names = QStringList{type.name()} + type.allAncestors();
    names.removeAll(QStringLiteral("application/octet-stream"));
    if (type.name() == QStringLiteral("application/octet-stream")) names << type.name();
    for (const QString& name : names) {
        types.insert(name);
        for (const QString& alias : db.mimeTypeForName(name).aliases()) types.insert(alias);
    }
    return types;
}

}  // namespace

void SetDesktopFoldersForTest(QStringList dataFolders, QStringList configFolders) {
    if (dataFolders.isEmpty() && configFolders.isEmpty()) TestFolders().reset();
    else TestFolders() = DesktopFolders{std::move(dataFolders), std::move(configFolders)};
}

bool DesktopOpens(const QString& localPath) {
    const QSet<QString> types = TypesOf(localPath);
    const DesktopFolders folders = Folders();
    const QHash<QString, QString> entries = DesktopEntries(folders.data);
    // The associations the user and the system set, and those they took away.
    QSet<QString> named, removed;
    QStringList lists;
    for (const QString& c : folders.config) lists << c + QStringLiteral("/mimeapps.list");
    for (const QString& d : folders.data)
        lists << d + QStringLiteral("/applications/mimeapps.list")
              << d + QStringLiteral("/applications/defaults.list");
    for (const QString& list : lists) {
        const KeyFile groups = ReadKeyFile(list);
        for (const QString& type : types) {
            for (const char* group : {"Default Applications", "Added Associations"})
                for (const QString& id : ListValue(groups.value(QString::fromLatin1(group)).value(type)))
                    named.insert(id);
            for (const QString& id : ListValue(groups.value(QStringLiteral("Removed Associations")).value(type)))
                removed.insert(id);
        }
    }
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (removed.contains(it.key())) continue;
        const KeyFile entry = ReadKeyFile(it.value());
        bool takes = named.contains(it.key());
        if (!takes)
            for (const QString& type : ListValue(entry.value(QStringLiteral("Desktop Entry")).value(QStringLiteral("MimeType"))))
                takes = takes || types.contains(type);
        if (takes && UsableEntry(entry)) return true;
    }
    return false;
}

}  // namespace platform
