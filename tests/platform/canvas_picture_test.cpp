/*
 * Compares a canvas that has a background picture with an image painted separately by QPainter:
 * the back colour first, then the picture at the top left corner. Noise from fixed seeds fills
 * both pictures and old drawings, so a shifted, stale or unpainted pixel shows as a difference.
 * The tests reach the canvas through SetPicture and Cls, and also write straight into image(),
 * past the canvas's own drawing methods.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QRandomGenerator>
#include <functional>

#include "platform/canvas.h"

using platform::Canvas;

namespace {

// The same seed gives the same pixels on every run. The random word fills the alpha byte too, so
// an ARGB32 picture comes out with mixed transparency.
QImage Noise(int w, int h, QImage::Format format, quint32 seed) {
    QImage img(w, h, format);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, rng.generate());
    return img;
}

// The drawing a picture gives: the back colour, the picture painted over it.
QImage Expected(QSize size, platform::Colour back, const QImage& picture) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(platform::ToQRgb(back));
    QPainter p(&img);
    if (!picture.isNull()) p.drawImage(0, 0, picture);
    return img;
}

}  // namespace

TEST(CanvasPicture, ThePictureLiesOverTheBackColourAsPainted) {
    struct Case { int w, h; QImage::Format format; };
    const Case cases[] = {
        {80, 60, QImage::Format_RGB32},   // the whole box
        {30, 20, QImage::Format_RGB32},   // smaller
        {120, 90, QImage::Format_RGB32},  // larger: cut
        {50, 70, QImage::Format_RGB32},   // narrower and taller
        {40, 40, QImage::Format_ARGB32},  // with alpha: blended
        {0, 0, QImage::Format_Invalid},   // none
    };
    for (const Case& k : cases) {
        const QImage picture = k.format == QImage::Format_Invalid ? QImage() : Noise(k.w, k.h, k.format, 3);
        Canvas c(80, 60);
        // Old noise covers the whole box, so SetPicture must also repaint the part a smaller
        // picture leaves free.
        c.image() = Noise(80, 60, QImage::Format_RGB32, 5);
        c.BackColor = platform::RGB(10, 200, 30);
        c.SetPicture(picture);
        EXPECT_TRUE(c.image() == Expected(c.image().size(), c.BackColor, picture)) << k.w << "x" << k.h;
        // Covers all 80 by 60 pixels, so the next comparison holds only if Cls paints both the
        // back colour and the picture again.
        c.Line(0, 0, 79, 59, 0xFF, platform::LineKind::FilledBox);
        c.Cls();
        EXPECT_TRUE(c.image() == Expected(c.image().size(), c.BackColor, picture)) << k.w << "x" << k.h;
    }
}

TEST(CanvasPicture, AKeptCopyOfTheDrawingIsLeftAsItWas) {
    Canvas c(40, 30);
    const QImage kept = Noise(40, 30, QImage::Format_RGB32, 9);
    // A deep copy: a plain assignment would share the pixels with kept and change along with it.
    const QImage before = kept.copy();
    c.image() = kept;  // shared with the keeper
    c.SetPicture(QImage());
    EXPECT_TRUE(kept == before);
    EXPECT_EQ(c.Point(5, 5), c.BackColor);
    EXPECT_EQ(c.image().size(), QSize(40, 30));
}

TEST(CanvasPicture, ClsClearsWhateverWroteToTheDrawing) {
    const QImage picture = Noise(20, 10, QImage::Format_RGB32, 4);
    // The pixel writes land at 30,20, outside the 20 by 10 picture, where only the back colour can
    // cover them. The last entry draws nothing and changes only the colour, which Cls must notice
    // as well.
    const std::function<void(Canvas&)> writes[] = {
        [](Canvas& c) { c.image().setPixel(30, 20, 0xFF123456u); },
        [](Canvas& c) { reinterpret_cast<QRgb*>(c.image().bits())[30 + 20 * 40] = 0xFF123456u; },
        [](Canvas& c) { reinterpret_cast<QRgb*>(c.image().scanLine(20))[30] = 0xFF123456u; },
        [](Canvas& c) {
            QPainter p(&c.image());
            p.fillRect(QRect(30, 20, 2, 2), Qt::red);
        },
        [](Canvas& c) { c.image() = Noise(40, 30, QImage::Format_RGB32, 8); },
        [](Canvas& c) { c.PSet(30, 20, 0x123456); },
        [](Canvas& c) { c.BackColor = 0x00FF00; },
    };
    for (const auto& write : writes) {
        Canvas c(40, 30);
        c.SetPicture(picture);
        c.Cls();
        c.Cls();  // nothing drawn in between
        EXPECT_TRUE(c.image() == Expected(c.image().size(), c.BackColor, picture));
        const QImage kept = c.image();  // a copy held elsewhere does not stand in the way
        write(c);
        c.Cls();
        EXPECT_TRUE(c.image() == Expected(c.image().size(), c.BackColor, picture));
        // Cls has to report the entire drawing as changed, however small the write before it was.
        EXPECT_EQ(c.TakeDamage(), c.image().rect());
        // From here on no Cls is called: SetPicture itself must repaint, both when the picture
        // goes and when it returns.
        c.SetPicture(QImage());
        EXPECT_TRUE(c.image() == Expected(c.image().size(), c.BackColor, QImage()));
        c.SetPicture(picture);
        EXPECT_TRUE(c.image() == Expected(c.image().size(), c.BackColor, picture));
    }
}
