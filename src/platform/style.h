#pragma once
// The program's widget style: the system's own, with icons that are loaded
// only when first painted, and every label showing plain text.

namespace platform {

// Installs the style on the application; call once, before the first window.
void InstallProgramStyle();

}  // namespace platform
