#pragma once
// Pictures for the thumbnail's tests and what a plain area-average shrink
// makes of them, which is how a card looks from afar.
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdlib>

namespace editor_test {

// Sky above, ground below, and the grain of a camera's picture, over `area`.
inline void PaintPhoto(QImage& image, QRect area) {
    quint32 seed = 12345;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            seed = seed * 1103515245u + 12345u;
            const int grain = int((seed >> 16) % 97) - 48;
            const int base = y < area.center().y() ? 170 : 90;
            const int v = std::clamp(base + grain + (x % 37), 0, 255);
            line[x] = qRgb(v, std::clamp(v + 10, 0, 255), std::clamp(v - 20, 0, 255));
        }
    }
}

// Each pixel the plain average of its block of the picture.
inline QImage AreaAverage(const QImage& picture, int w, int h) {
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int x0 = x * picture.width() / w, x1 = (x + 1) * picture.width() / w;
            const int y0 = y * picture.height() / h, y1 = (y + 1) * picture.height() / h;
            long r = 0, g = 0, b = 0, n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++n) {
                    const QRgb p = picture.pixel(sx, sy);
                    r += qRed(p), g += qGreen(p), b += qBlue(p);
                }
            out.setPixel(x, y, qRgb(int(r / n), int(g / n), int(b / n)));
        }
    return out;
}

inline double MeanGrey(const QImage& image, QRect area) {
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) sum += qGray(image.pixel(x, y));
    return sum / (area.width() * area.height());
}

// The mean difference in grey of two pictures over `area`, pixel by pixel.
inline double GreyApart(const QImage& a, const QImage& b, QRect area) {
    double apart = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            apart += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return apart / (area.width() * area.height());
}

}  // namespace editor_test
