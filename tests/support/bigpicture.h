#pragma once
// A large photo without the work of one: a 24-bit BMP whose header names its
// size and whose pixels (black) are a hole in the file, so that a picture of
// a hundred megabytes costs no disk and no time to make. Trailing bytes
// beyond the pixels may make the file larger still.
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QtEndian>

#include "platform/imaging.h"

namespace testenv {

inline QByteArray BmpHeader(int width, int height) {
    const qint64 row = (qint64(width) * 3 + 3) / 4 * 4;
    const qint64 pixels = row * height;
    QByteArray h(54, '\0');
    auto put32 = [&h](int at, quint32 v) { qToLittleEndian(v, h.data() + at); };
    auto put16 = [&h](int at, quint16 v) { qToLittleEndian(v, h.data() + at); };
    h[0] = 'B';
    h[1] = 'M';
    put32(2, quint32(54 + pixels));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, quint32(pixels));
    return h;
}

// The BMP at a local path; `fileSize` 0 makes the file as long as its pixels.
inline bool MakeBlackBmp(const QString& local, int width, int height, qint64 fileSize = 0) {
    QDir().mkpath(QFileInfo(local).absolutePath());
    const qint64 row = (qint64(width) * 3 + 3) / 4 * 4;
    QFile f(local);
    return f.open(QIODevice::WriteOnly) && f.write(BmpHeader(width, height)) == 54 &&
           f.resize(fileSize > 0 ? fileSize : 54 + row * height);
}

// A plain PNG of that size: with the limit lowered, one beyond it.
inline QByteArray PngOfSize(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// The program's picture limit lowered for one test, so that small pictures
// stand for ones beyond it.
struct LargestPictureForTest {
    explicit LargestPictureForTest(qint64 bytes) { platform::SetLargestPictureForTest(bytes); }
    ~LargestPictureForTest() { platform::SetLargestPictureForTest(0); }
};

}  // namespace testenv
