#pragma once
// Opening a web address or a document with the desktop's own opener
// (QDesktopServices): never through a shell, never a program started here.
#include <QString>
#include <QUrl>
#include <functional>

namespace platform {

enum class Opening {
    Opened,
    NoProgram,  // a local file that no program of the desktop takes
    Failed,     // the desktop could not open it
};
// Opened means the desktop's opener was started. The opener hands the file
// to its program and ends, or ends in failure when that program fails to
// start or aborts; `failed`, when given, is then called on the window's
// thread, once no wait runs there. The window never waits for the opener.
Opening OpenWithDesktop(const QUrl& url, std::function<void()> failed = {});

// Tests see what would be opened instead (true: opened); empty restores the desktop.
void SetDesktopOpener(std::function<bool(const QUrl&)> opener);
// Tests name the opener program started with the address (empty: the
// desktop's own), and see how many openers have not yet ended.
void SetDesktopOpenerProgramForTest(const QString& program);
int DesktopOpenersRunning();

// Whether a program of this machine's desktop opens a local file: a desktop
// entry of the XDG data folders, whose program is there, that takes the
// file's type or a type it inherits from (a ".csv" is plain text), by its
// own list of types or by mimeapps.list, short of a removed association.
bool DesktopOpens(const QString& localPath);
// Tests name the folders looked in (data folders holding "applications",
// config folders holding "mimeapps.list"); both empty restore the desktop's.
void SetDesktopFoldersForTest(QStringList dataFolders, QStringList configFolders);

// Whether the desktop would run a local file rather than show it: by its kind
// of name, by its first bytes, or by what the desktop's own MIME database
// makes of its name and content (launchers, executables, libraries, scripts,
// shortcuts and every type that inherits from one, but not data that only
// borrows the syntax of JavaScript or of a desktop entry, such as JSON). Mode
// bits say nothing: on
// a class share every file has an execute bit. A file that cannot be looked
// at counts as a program.
bool IsProgramFile(const QString& localPath);

}  // namespace platform
