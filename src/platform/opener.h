#pragma once
// Opening a web address or a document with the desktop's own opener
// (QDesktopServices): never through a shell, never a program started here.
#include <QUrl>
#include <functional>

namespace platform {

// False when the desktop could not open it.
bool OpenWithDesktop(const QUrl& url);

// Tests see what would be opened instead; empty restores the desktop.
void SetDesktopOpener(std::function<bool(const QUrl&)> opener);

}  // namespace platform
