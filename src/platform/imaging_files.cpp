// Reading and writing picture files.
#include "platform/atomicfile.h"
#include "platform/colour.h"
#include "platform/imaging.h"
#include "platform/imaging_detail.h"
#include "platform/imaging_wmf.h"
#include "platform/openread.h"
#include "platform/paths.h"
#include "platform/pngwrite.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace platform {

namespace {

struct Decoded {
    QImage image;       // as the decoder gave it, alpha included
    QByteArray format;  // "bmp", "jpeg", "gif", "png", "ico" or "wmf"
    // The picture LoadPicture makes of it, made once for a kept decode.
    std::shared_ptr<std::optional<QImage>> loaded = std::make_shared<std::optional<QImage>>();
};

// Kinds with no decoder here; refused by name so that their bytes are never
// guessed at as some other format.
bool HasNoDecoder(const QString& path) {
    static const QStringList endings = {
        QStringLiteral(".EMF"), QStringLiteral(".HGR"), QStringLiteral(".PCK"),
        QStringLiteral(".B1"),  QStringLiteral(".R1"),  QStringLiteral(".G1"),
    };
    const QString upper = path.toUpper();
    for (const QString& e : endings) {
        if (upper.endsWith(e)) return true;
    }
    return false;
}

std::optional<Decoded> DecodeBytes(QByteArray& bytes);

std::atomic<qint64> largestPictureForTest{0};

// Files decoded lately, known by their whole content: a card drawn again, or
// a picture's planes and then its key colour, decode each file once.
struct KeptDecode {
    QByteArray bytes;
    Decoded decoded;
};
constexpr size_t kKeptDecodes = 16;
constexpr qint64 kKeptDecodePixels = 4 * 1024 * 1024;  // all kept pictures together
constexpr qint64 kLargestKeptDecode = 1024 * 1024;     // larger pictures are decoded each time

qint64 PixelsOf(const Decoded& d) { return qint64(d.image.width()) * d.image.height(); }

std::vector<KeptDecode>& KeptDecodes() {
    static std::vector<KeptDecode> kept;  // the latest first
    return kept;
}

// Decodes a file by its content (not its name, as Windows does), accepting
// only the kinds the program reads.
std::optional<Decoded> DecodeFile(const QString& path) {
    if (HasNoDecoder(path)) return std::nullopt;
    std::optional<QByteArray> read = ReadFile(path);
    if (!read) return std::nullopt;
    QByteArray& bytes = *read;
    std::vector<KeptDecode>& kept = KeptDecodes();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->bytes != bytes) continue;
        std::rotate(kept.begin(), it, it + 1);
        return kept.front().decoded;
    }
    std::optional<Decoded> decoded = DecodeBytes(bytes);
    if (decoded && PixelsOf(*decoded) <= kLargestKeptDecode) {
        kept.insert(kept.begin(), KeptDecode{bytes, *decoded});
        qint64 pixels = 0;
        for (const KeptDecode& k : kept) pixels += PixelsOf(k.decoded);
        while (kept.size() > kKeptDecodes || pixels > kKeptDecodePixels) {
            pixels -= PixelsOf(kept.back().decoded);
            kept.pop_back();
        }
    }
    return decoded;
}

std::optional<Decoded> DecodeBytes(QByteArray& bytes) {
    if (detail::LooksLikeMetafile(bytes)) {
        QImage image = detail::DecodeMetafile(bytes);
        if (image.isNull()) return std::nullopt;
        return Decoded{std::move(image), "wmf"};
    }
    detail::SetUpPictureReaders();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);  // a JPEG's orientation tag is not obeyed, as on Windows
    const QByteArray format = reader.format().toLower();
    if (!detail::IsLoadedKind(format)) return std::nullopt;
    // Beyond the program's limit a picture is not decoded at all.
    if (const QSize size = reader.size(); size.isValid() && !PictureFits(size)) return std::nullopt;
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return Decoded{std::move(image), format};
}

// The same pixels, every one made opaque (alpha, if any, is dropped).
QImage Opaque(const QImage& source) {
    if (!source.hasAlphaChannel()) return source.convertToFormat(QImage::Format_RGB32);
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    QImage out(argb.size(), QImage::Format_RGB32);
    for (int y = 0, h = argb.height(); y < h; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0, w = argb.width(); x < w; ++x) o[x] = in[x] | 0xFF000000u;
    }
    return out;
}

// An icon as a picture box shows it: blended onto the white back colour.
QImage OnWhite(const QImage& source) {
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    QImage out(argb.size(), QImage::Format_RGB32);
    for (int y = 0, h = argb.height(); y < h; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0, w = argb.width(); x < w; ++x) {
            const int a = qAlpha(in[x]);
            auto blend = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            o[x] = qRgb(blend(qRed(in[x])), blend(qGreen(in[x])), blend(qBlue(in[x])));
        }
    }
    return out;
}

// Transparent pixels (alpha below 128) painted in the key colour.
QImage Keyed(const QImage& source, Colour key) {
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    const QRgb keyPixel = ToQRgb(key);
    QImage out(argb.size(), QImage::Format_RGB32);
    for (int y = 0, h = argb.height(); y < h; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0, w = argb.width(); x < w; ++x) o[x] = qAlpha(in[x]) < 128 ? keyPixel : (in[x] | 0xFF000000u);
    }
    return out;
}

// Pixel i of a side of `to` pixels takes pixel i * from / to, as a stretched
// paste picks them.
QImage Nearest(const QImage& source, QSize size) {
    const QImage::Format f = source.format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
        return source.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const int sw = source.width(), sh = source.height();
    const int w = size.width(), h = size.height();
    QImage out(size, f);
    std::vector<int> columns(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) columns[size_t(x)] = std::min(int(int64_t(x) * sw / w), sw - 1);
    for (int y = 0; y < h; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(std::min(int(int64_t(y) * sh / h), sh - 1)));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) o[x] = in[columns[size_t(x)]];
    }
    return out;
}

}  // namespace

std::optional<Colour> TransparentKeyOf(const QImage& decoded) {
    if (!decoded.hasAlphaChannel()) return std::nullopt;
    const QImage argb = decoded.convertToFormat(QImage::Format_ARGB32);
    // Colours that stay visible; the key must be none of them. One table of
    // all 2^24 colours serves every call: each call clears what it set.
    thread_local std::vector<uint64_t> used(size_t(1) << 18, 0);
    auto isUsed = [&](uint32_t rgb) { return (used[rgb >> 6] >> (rgb & 63)) & 1; };
    bool anyTransparent = false;
    for (int y = 0, h = argb.height(); y < h; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0, w = argb.width(); x < w; ++x) {
            if (qAlpha(in[x]) < 128) anyTransparent = true;
            else used[(in[x] & 0xFFFFFFu) >> 6] |= uint64_t(1) << (in[x] & 63);
        }
    }
    std::optional<Colour> key;
    if (anyTransparent) {
        // The program's own key colour when the picture leaves it free; never 0
        // or 2, which the callers read as "no transparency".
        if (!isUsed(ToQRgb(kKeyColour) & 0xFFFFFFu)) {
            key = kKeyColour;
        } else {
            for (Colour c = 3; c < (1 << 24) && !key; ++c)
                if (!isUsed(ToQRgb(c) & 0xFFFFFFu)) key = c;
        }  // else every colour is in use: nothing left to key with
    }
    for (int y = 0, h = argb.height(); y < h; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0, w = argb.width(); x < w; ++x) used[(in[x] & 0xFFFFFFu) >> 6] = 0;
    }
    return key;
}

namespace detail {

QImage AsLoaded(const QImage& decoded, const QByteArray& format) {
    if (format == "ico") return OnWhite(decoded);
    if (format == "gif" || format == "png") {
        if (const std::optional<Colour> key = TransparentKeyOf(decoded))
            return Keyed(decoded, *key);
    }
    return Opaque(decoded);
}

QImage AsLoadedShrunk(const QImage& decoded, const QByteArray& format, QSize size, std::optional<Colour>& key) {
    key.reset();
    if (decoded.isNull() || size.isEmpty()) return QImage();
    // At its own size the decoded picture itself is used: no second copy.
    auto shrunk = [&](const QImage& image) { return image.size() == size ? image : Nearest(image, size); };
    if (format == "ico") return shrunk(OnWhite(decoded));
    if (format == "gif" || format == "png") key = TransparentKeyOf(decoded);
    const QImage small = shrunk(decoded);
    return key ? Keyed(small, *key) : Opaque(small);
}

bool IsLoadedKind(const QByteArray& format) {
    static const QList<QByteArray> kinds = {"bmp", "dib", "jpeg", "jpg", "gif", "png", "ico"};
    return kinds.contains(format);
}

void SetUpPictureReaders() {
    // Qt's reader refuses by default what needs more than 128 MB, a 34
    // megapixel photo. A picture within the program's limit may come out at
    // up to 8 bytes a pixel (a 16-bit PNG) before it is made RGB32.
    static const bool set = [] {
        QImageReader::setAllocationLimit(int((2 * kLargestPictureBytes) >> 20));
        return true;
    }();
    (void)set;
}

}  // namespace detail

bool PictureFits(QSize size) {
    const qint64 forTest = largestPictureForTest.load();
    const qint64 largest = forTest > 0 ? forTest : kLargestPictureBytes;
    return size.width() > 0 && size.height() > 0 &&
           qint64(size.width()) * size.height() * 4 <= largest;
}

void SetLargestPictureForTest(qint64 bytes) { largestPictureForTest = bytes; }

QImage LoadPicture(const QString& path) {
    if (const std::optional<QImage> work = FindWorkPicture(path)) {
        return work->convertToFormat(QImage::Format_RGB32);
    }
    const std::optional<Decoded> decoded = DecodeFile(path);
    if (!decoded) return QImage();
    std::optional<QImage>& loaded = *decoded->loaded;
    if (!loaded) loaded = detail::AsLoaded(decoded->image, decoded->format);
    return *loaded;
}

namespace detail {

std::optional<Colour> FileTransparentKey(const QString& path) {
    if (FindWorkPicture(path)) return std::nullopt;  // work pictures are opaque
    const std::optional<Decoded> decoded = DecodeFile(path);
    if (!decoded || (decoded->format != "gif" && decoded->format != "png")) return std::nullopt;
    return TransparentKeyOf(decoded->image);
}

QString FolderOf(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.left(cut + 1);
}

}  // namespace detail

QByteArray PictureFileBytes(const QImage& image, bool png) {
    const QImage rgb = Opaque(image);
    if (png) return EncodePng(rgb);
    // RGB32 is written as 24 bits per pixel.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QByteArray("bmp"));
    if (!writer.write(rgb)) return QByteArray();
    return bytes;
}

WriteResult SavePicture(const QImage& image, const QString& path) {
    if (image.isNull()) return WriteResult::Failed;
    if (IsWorkPictureName(path)) {
        PutWorkPicture(path, Opaque(image));
        return WriteResult::Ok;
    }
    const QByteArray bytes = PictureFileBytes(image, path.toUpper().endsWith(QStringLiteral(".PNG")));
    if (bytes.isEmpty()) return WriteResult::Failed;
    return WriteBinaryFile(path, bytes);
}

}  // namespace platform
