#pragma once
// Colours as the drawing code stores them: packed 0x00BBGGRR values, red in
// the low byte, as the card files and palette tables hold them.
#include <QColor>
#include <QRgb>

namespace platform {

using Colour = int;

constexpr Colour RGB(int r, int g, int b) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr int RedOf(Colour c) { return c & 0xFF; }
constexpr int GreenOf(Colour c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(Colour c) { return (c >> 16) & 0xFF; }

// Opaque pixel value for an RGB32 image.
constexpr QRgb ToQRgb(Colour c) { return 0xFF000000u | qRgb(RedOf(c), GreenOf(c), BlueOf(c)); }
constexpr Colour FromQRgb(QRgb p) { return RGB(qRed(p), qGreen(p), qBlue(p)); }
inline QColor ToQColor(Colour c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
inline Colour FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

}  // namespace platform
