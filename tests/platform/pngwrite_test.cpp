/*
 * Checks that the PNG bytes the platform writes can be read back by Qt with nothing lost. The
 * first test sends drawn and random pictures through EncodePng and compares every pixel after
 * decoding. The second sends a picture with alpha through PictureFileBytes and expects opaque
 * pixels with their colours unchanged.
 */
#include "platform/pngwrite.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include "platform/imaging.h"

namespace {

QImage Noise(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    // The constant seed makes every run encode the same pixels.
    QRandomGenerator g(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(g.bounded(256), g.bounded(256), g.bounded(256)));
    return img;
}

QImage Drawn(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(3, 2, w / 2, h / 3, QColor(200, 10, 60));
    p.setPen(QPen(Qt::blue, 3));
    p.drawEllipse(w / 3, h / 3, w / 2, h / 2);
    return img;
}

// The light writer's files decode to exactly the pixels they were made of,
// whatever the picture's width (row padding) or content.
TEST(PngWriteTest, DecodesToTheSamePixels) {
    const QImage cases[] = {Drawn(800, 600), Noise(1, 1), Noise(3, 5), Noise(317, 41),
                            Drawn(121, 65)};
    for (const QImage& img : cases) {
        const QByteArray bytes = platform::EncodePng(img);
        ASSERT_FALSE(bytes.isEmpty()) << img.width() << "x" << img.height();
        EXPECT_TRUE(bytes.startsWith("\x89PNG"));
        // QImage equality also compares the format, so the decoded picture is first brought to the
        // RGB32 of the source.
        EXPECT_EQ(QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_RGB32), img)
            << img.width() << "x" << img.height();
    }
    EXPECT_TRUE(platform::EncodePng(QImage()).isEmpty());
}

// A picture with transparency is written opaque, its colours kept.
TEST(PngWriteTest, PictureFilesAreOpaque) {
    QImage argb(4, 2, QImage::Format_ARGB32);
    // ARGB32 keeps colours unpremultiplied, so 10, 20, 30 survives behind alpha 0 for the writer
    // to recover.
    argb.fill(qRgba(10, 20, 30, 0));
    argb.setPixel(1, 1, qRgba(200, 100, 50, 128));
    const QImage back = QImage::fromData(platform::PictureFileBytes(argb, true), "PNG");
    ASSERT_FALSE(back.isNull());
    EXPECT_FALSE(back.hasAlphaChannel());
    EXPECT_EQ(back.pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(back.pixel(1, 1), qRgb(200, 100, 50));
}

}  // namespace
