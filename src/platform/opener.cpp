#include "platform/opener.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QStringList>
#include <algorithm>

#include "platform/openread.h"

namespace platform {

namespace {
std::function<bool(const QUrl&)>& Opener() {
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

bool HasProgramSuffix(const QString& fileName) {
    static const QStringList kPrograms = {
        QStringLiteral("EXE"),      QStringLiteral("COM"),    QStringLiteral("BAT"),
        QStringLiteral("CMD"),      QStringLiteral("PIF"),    QStringLiteral("SCR"),
        QStringLiteral("LNK"),      QStringLiteral("VBS"),    QStringLiteral("VBE"),
        QStringLiteral("JS"),       QStringLiteral("JSE"),    QStringLiteral("WSF"),
        QStringLiteral("WSH"),      QStringLiteral("MSI"),    QStringLiteral("PS1"),
        QStringLiteral("SH"),       QStringLiteral("BASH"),   QStringLiteral("PY"),
        QStringLiteral("PL"),       QStringLiteral("RB"),     QStringLiteral("DESKTOP"),
        QStringLiteral("APPIMAGE"), QStringLiteral("JAR"),    QStringLiteral("RUN"),
    };
    return kPrograms.contains(QFileInfo(fileName).suffix().toUpper());
}

// An ELF program, a script ("#!") or a desktop entry would be started, not
// shown; what cannot be read is not opened either.
bool StartsLikeProgram(const QString& localPath) {
    QFile f;
    if (!OpenForRead(f, localPath, kAnySize)) return true;
    const QByteArray head = f.read(256);
    if (head.startsWith("\x7f"
                        "ELF") ||
        head.startsWith("#!"))
        return true;
    // A desktop entry may open with blank lines and comments.
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.isEmpty() || l.startsWith('#')) continue;
        return l == "[Desktop Entry]";
    }
    return false;
}

// The types a desktop runs: a type is refused when it, one of its ancestors,
// or an alias of either is among them (a newer MIME database may rename a
// type and keep the old name as an alias), short of the parents below.
const QStringList& ProgramTypes() {
    static const QStringList types = {
        QStringLiteral("application/x-desktop"),
        QStringLiteral("application/x-executable"),
        QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"),
        QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-java-archive"),
        QStringLiteral("application/x-ms-shortcut"),
    };
    return types;
}

// Types whose children only borrow their syntax: JSON and its kin inherit from
// JavaScript, icon and cursor themes from desktop entries, yet nothing runs
// them. The line of ancestors is not followed past these; JavaScript itself is
// refused by its name (.js, .jse, which Windows runs) and a desktop entry by
// its own type and its first line.
const QStringList& SyntaxOnlyParents() {
    static const QStringList types = {
        QStringLiteral("application/javascript"),
        QStringLiteral("application/ecmascript"),
        QStringLiteral("application/x-desktop"),
    };
    return types;
}

bool AmongTypes(const QMimeType& type, const QStringList& list) {
    const QStringList names = QStringList{type.name()} + type.aliases();
    return std::any_of(names.begin(), names.end(),
                       [&list](const QString& n) { return list.contains(n); });
}

bool IsProgramType(const QMimeDatabase& db, const QMimeType& type) {
    if (!type.isValid()) return false;
    if (AmongTypes(type, ProgramTypes())) return true;
    if (AmongTypes(type, SyntaxOnlyParents())) return false;
    QStringList todo = type.parentMimeTypes();
    QSet<QString> seen;
    while (!todo.isEmpty()) {
        const QMimeType ancestor = db.mimeTypeForName(todo.takeLast());
        if (!ancestor.isValid() || seen.contains(ancestor.name())) continue;
        seen.insert(ancestor.name());
        if (AmongTypes(ancestor, SyntaxOnlyParents())) continue;
        if (AmongTypes(ancestor, ProgramTypes())) return true;
        todo << ancestor.parentMimeTypes();
    }
    return false;
}

}  // namespace

Opening OpenWithDesktop(const QUrl& url) {
    if (Opener()) return Opener()(url) ? Opening::Opened : Opening::Failed;
    // The desktop's opener would start, find no program and end without a word.
    if (url.isLocalFile() && !DesktopOpens(url.toLocalFile())) return Opening::NoProgram;
    return QDesktopServices::openUrl(url) ? Opening::Opened : Opening::Failed;
}

void SetDesktopOpener(std::function<bool(const QUrl&)> opener) { Opener() = std::move(opener); }

bool IsProgramFile(const QString& localPath) {
    const QFileInfo file(localPath);
    const QString real = file.canonicalFilePath();
    if (real.isEmpty()) return true;
    // The name given and the name the desktop is handed (a link's target) both count.
    const QStringList names = {file.fileName(), QFileInfo(real).fileName()};
    for (const QString& name : names)
        if (HasProgramSuffix(name)) return true;
    if (StartsLikeProgram(real)) return true;
    // The desktop judges by name and content together; a name alone or the
    // content alone is asked too, since a ".txt" name hides a script or a
    // desktop entry from the combined judgement and a "*.kdelnk" name has
    // nothing in its content to say what it is.
    const QMimeDatabase db;
    if (IsProgramType(db, db.mimeTypeForFile(real)) ||
        IsProgramType(db, db.mimeTypeForFile(real, QMimeDatabase::MatchContent)))
        return true;
    for (const QString& name : names)
        for (const QMimeType& type : db.mimeTypesForFileName(name))
            if (IsProgramType(db, type)) return true;
    return false;
}

}  // namespace platform
