#pragma once
// Opening a web address or a document with the desktop's own opener
// (QDesktopServices): never through a shell, never a program started here.
#include <QString>
#include <QUrl>
#include <functional>

namespace platform {

// False when the desktop could not open it.
bool OpenWithDesktop(const QUrl& url);

// Tests see what would be opened instead; empty restores the desktop.
void SetDesktopOpener(std::function<bool(const QUrl&)> opener);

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
