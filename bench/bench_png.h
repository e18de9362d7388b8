#pragma once
// A picture as the bytes of a PNG file, for benchmarks that write pictures.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

namespace benchfix {

inline QByteArray PngBytes(const QImage& img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(img);
    return bytes;
}

}  // namespace benchfix
