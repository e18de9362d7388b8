#pragma once
// The program's widget style: the system's own, with icons that are loaded
// only when first painted, every label showing plain text, and the toolkit's
// own texts in Japanese.

class QColor;

namespace platform {

// Installs the style on the application; call once, before the first window.
void InstallProgramStyle();

// The toolkit's own windows (print dialog, standard buttons) speak Japanese
// whatever the desktop's language: the program is Japanese only. False when
// the toolkit's Japanese texts are not installed.
bool InstallJapaneseToolkitTexts();

// The contrast ratio of two colours (1 to 21) by their relative luminance.
double ContrastRatio(const QColor& a, const QColor& b);
// Black text where it reads on `back` (a contrast of at least 4.5:1), else white.
QColor ReadableTextOn(const QColor& back);

}  // namespace platform
