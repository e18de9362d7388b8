#pragma once
// Colours as the program keeps them: a packed value 0x00BBGGRR (red in the low
// byte), as the card files and the drawing calls give them. QImage pixels are
// 0xAARRGGBB, so every colour crosses this boundary here.
#include <QRgb>
#include <cstdint>

namespace platform {

// Packed colour of red, green and blue 0 to 255.
inline constexpr uint32_t PackRGB(int r, int g, int b) {
    return (uint32_t(r) & 0xFF) | ((uint32_t(g) & 0xFF) << 8) | ((uint32_t(b) & 0xFF) << 16);
}

// Opaque QImage pixel of a packed colour; the top byte of the value is ignored.
inline constexpr QRgb ToQRgb(uint32_t bgr) {
    return 0xFF000000u | ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

// Packed colour of a QImage pixel; alpha is dropped.
inline constexpr uint32_t FromQRgb(QRgb rgb) {
    return ((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16);
}

}  // namespace platform
