#include "platform/pngwrite.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>

namespace platform {

namespace {

void Append(png_structp png, png_bytep data, png_size_t size) {
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), qsizetype(size));
}

void NoFlush(png_structp) {}

void NoWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp: nothing with a destructor lives in this
// frame, so nothing is skipped.
bool Write(png_structp png, png_infop info, const QImage& rgb, QByteArray* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, Append, NoFlush);
    png_set_IHDR(png, info, png_uint_32(rgb.width()), png_uint_32(rgb.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // "Up" alone: drawn cards repeat rows, and trying every filter per row
    // is most of the default writer's time. Filtered flat areas become runs
    // of zeros, which run-length matching packs tighter and faster than a
    // search for repeats.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    for (int y = 0; y < rgb.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(rgb.constScanLine(y)));
    png_write_end(png, info);
    return true;
}

}  // namespace

QByteArray EncodePng(const QImage& opaque) {
    if (opaque.isNull()) return QByteArray();
    const QImage rgb = opaque.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull()) return QByteArray();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, NoWarning);
    if (!png) return QByteArray();
    png_infop info = png_create_info_struct(png);
    QByteArray out;
    const bool ok = info && Write(png, info, rgb, &out);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return ok ? out : QByteArray();
}

}  // namespace platform
