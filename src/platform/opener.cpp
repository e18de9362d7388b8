#include "platform/opener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "platform/waiting.h"

#include "platform/openread.h"

namespace platform {

namespace {
std::function<bool(const QUrl&)>& Opener() {
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

QString& OpenerProgram() {
    static QString program;
    return program;
}

int& OpenersRunning() {
    static int running = 0;
    return running;
}

// A wait may hold a lock, and no box is shown while one stands: what the
// opener's end tells comes once the wait is over.
void TellWhenNoWait(const std::function<void()>& tell) {
    if (WaitUnderWay()) {
        QTimer::singleShot(100, QCoreApplication::instance(), [tell] { TellWhenNoWait(tell); });
        return;
    }
    tell();
}

// Starts the opener as the desktop services would, but keeps it: its end
// says whether the program it chose could start. Its output goes nowhere, so
// that a talkative program never stalls on a full pipe; an opener still
// running when the program ends is left to run, as a detached one would be.
void StartWatchedOpener(const QString& opener, const QUrl& url,
                        const std::function<void()>& failed) {
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments(
        {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    ++OpenersRunning();
    auto ended = std::make_shared<bool>(false);
    const auto end = [process, failed, ended](bool ok) {
        if (*ended) return;
        *ended = true;
        --OpenersRunning();
        process->deleteLater();
        if (!ok && failed) TellWhenNoWait(failed);
    };
    QObject::connect(process, &QProcess::finished, process,
                     [end](int code, QProcess::ExitStatus status) {
                         end(status == QProcess::NormalExit && code == 0);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [end](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart) end(false);
                     });
    process->start();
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

Opening OpenWithDesktop(const QUrl& url, std::function<void()> failed) {
    if (Opener()) return Opener()(url) ? Opening::Opened : Opening::Failed;
    // The desktop's opener would start, find no program and end without a word.
    if (url.isLocalFile() && !DesktopOpens(url.toLocalFile())) return Opening::NoProgram;
    // The opener the desktop services start on every desktop of this kind;
    // without it they find a browser or nothing, and say only whether it started.
    const QString opener = OpenerProgram().isEmpty()
                               ? QStandardPaths::findExecutable(QStringLiteral("xdg-open"))
                               : OpenerProgram();
    if (opener.isEmpty()) return QDesktopServices::openUrl(url) ? Opening::Opened : Opening::Failed;
    StartWatchedOpener(opener, url, failed);
    return Opening::Opened;
}

void SetDesktopOpener(std::function<bool(const QUrl&)> opener) { Opener() = std::move(opener); }

void SetDesktopOpenerProgramForTest(const QString& program) { OpenerProgram() = program; }

int DesktopOpenersRunning() { return OpenersRunning(); }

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
