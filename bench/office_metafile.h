#pragma once
// Metafiles of the size an office program exports (a drawing or a chart of
// 6 x 4 inches): thousands of records, polygons of many points, polylines,
// gradient bands and text in a few fonts, some tens to hundreds of KB. Made
// record by record with the tests' writer; `n` varies shape and size, and
// `variant` makes the bytes new without changing what is drawn.
#include <QByteArray>
#include <QRandomGenerator>
#include <QPoint>
#include <QRgb>
#include <algorithm>
#include <cmath>
#include <vector>

#include "../tests/support/metafile.h"

namespace benchfix {

inline QByteArray Points(const std::vector<QPoint>& points) {
    QByteArray b;
    for (const QPoint& p : points) {
        for (int v : {p.x(), p.y()}) {
            b.append(char(v & 0xFF));
            b.append(char((v >> 8) & 0xFF));
        }
    }
    return b;
}

inline QByteArray OfficeMetafile(int n, int variant = 0) {
    constexpr int kWidth = 8640, kHeight = 5760;  // 6 x 4 inches at 1440 units an inch
    QRandomGenerator random(quint32(7000 + n));
    test_wmf::Metafile m;
    m.WindowOrigin(0, 0);
    m.WindowExtent(kWidth, kHeight);
    std::vector<int> brushes, pens, fonts;
    for (int i = 0; i < 16; ++i)
        brushes.push_back(m.Brush(qRgb(int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256)))));
    for (int i = 0; i < 6; ++i) pens.push_back(m.Pen(qRgb(20 * i, 40, 80), 1));
    for (const char* face : {"Arial", "Times New Roman", "Courier New"}) fonts.push_back(m.Font(180, face));
    const int scale = 1 + n % 5;  // about 20 to 100 KB
    // A gradient background: thin bands, as exports draw one.
    m.Select(pens[0]);
    for (int band = 0; band < 40; ++band) {
        m.Select(brushes[band % 16]);
        const int y = band * kHeight / 40;
        m.Record(0x0324, {4}, Points({{0, y}, {kWidth, y}, {kWidth, y + kHeight / 40 + 1}, {0, y + kHeight / 40 + 1}}));
    }
    // Shapes of many points.
    for (int shape = 0; shape < 50 * scale; ++shape) {
        m.Select(brushes[int(random.bounded(16))]);
        m.Select(pens[int(random.bounded(6))]);
        const int cx = int(random.bounded(kWidth)), cy = int(random.bounded(kHeight));
        const int r = 15 + int(random.bounded(100));
        const int count = 20 + int(random.bounded(80));
        std::vector<QPoint> points;
        for (int k = 0; k < count; ++k) {
            const double t = 2 * M_PI * k / count;
            const double rr = r * (0.6 + 0.4 * std::sin(5 * t + shape));
            points.push_back({cx + int(rr * std::cos(t)), cy + int(rr * std::sin(t))});
        }
        m.Record(0x0324, {count}, Points(points));
    }
    // Chart lines.
    for (int line = 0; line < 4 * scale; ++line) {
        m.Select(pens[int(random.bounded(6))]);
        std::vector<QPoint> points;
        int y = int(random.bounded(kHeight));
        for (int k = 0; k < 200; ++k) {
            y = std::clamp(y + int(random.bounded(201)) - 100, 0, kHeight);
            points.push_back({k * kWidth / 200, y});
        }
        m.Record(0x0325, {int(points.size())}, Points(points));
    }
    // Labels.
    m.TextColour(qRgb(0, 0, 0));
    m.TransparentText();
    for (int label = 0; label < 4 * scale; ++label) {
        m.Select(fonts[label % 3]);
        m.Text(int(random.bounded(kWidth - 2000)), int(random.bounded(kHeight - 200)),
               QByteArray("Q") + QByteArray::number(label % 4 + 1));
    }
    return m.Placeable(0, 0, kWidth, kHeight, 1440) + QByteArray(2 * variant, '\0');
}

}  // namespace benchfix
