// The transparency library: image and mask planes from a key colour, quarter
// turns, the key colours of GIF and PNG files and cut-out masks.
#include "platform/colour.h"
#include "platform/imaging.h"
#include "platform/imaging_detail.h"

namespace platform {

namespace {

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

}  // namespace

bool MakeAndPl(const QString& bmpPath, Colour keyColour) {
    // Whatever the source is called, the planes go beside it under fixed names.
    return MakeAndPl(LoadPicture(bmpPath), detail::FolderOf(bmpPath), keyColour);
}

bool MakeAndPl(QImage picture, const QString& folder, Colour keyColour) {
    if (picture.isNull()) return false;
    QImage image = std::move(picture).convertToFormat(QImage::Format_RGB32);
    const QRgb key = ToQRgb(keyColour);
    QImage mask(image.size(), QImage::Format_RGB32);
    for (int y = 0, h = image.height(); y < h; ++y) {
        QRgb* img = reinterpret_cast<QRgb*>(image.scanLine(y));
        QRgb* msk = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0, w = image.width(); x < w; ++x) {
            const bool keyed = (img[x] | kBlack) == key;
            if (keyed) img[x] = kBlack;
            msk[x] = keyed ? kWhite : kBlack;
        }
    }
    const bool imageSaved = SavePicture(image, folder + QStringLiteral("TEST.BMF")) == WriteResult::Ok;
    const bool maskSaved = SavePicture(mask, folder + QStringLiteral("TEST.BMB")) == WriteResult::Ok;
    return imageSaved && maskSaved;
}

bool RotateL(const QString& dstPath, const QString& srcPath) {
    const QImage source = LoadPicture(srcPath);
    if (source.isNull()) return false;
    const int w = source.width();
    const int h = source.height();
    // A quarter turn to the left: the top-right corner becomes the top-left.
    QImage turned(h, w, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            reinterpret_cast<QRgb*>(turned.scanLine(w - 1 - x))[y] = in[x];
        }
    }
    return SavePicture(turned, dstPath) == WriteResult::Ok;
}

Colour TPcolor(const QString& gifPath) {
    const std::optional<Colour> key = detail::FileTransparentKey(gifPath);
    return key ? *key : 0;
}

Colour pngtpcolor(const QString& pngPath) {
    const std::optional<Colour> key = detail::FileTransparentKey(pngPath);
    return key ? *key : -1;
}

bool To256(const QString& dstPath, const QString& srcPath) {
    const QImage source = LoadPicture(srcPath);
    if (source.isNull()) return false;
    if (dstPath.compare(srcPath, Qt::CaseInsensitive) == 0) return true;
    return SavePicture(source, dstPath) == WriteResult::Ok;
}

bool touka(const QString& prefix) {
    const QString imagePath = prefix + QStringLiteral(".bmf");
    QImage image = LoadPicture(imagePath);
    const QImage mask = LoadPicture(prefix + QStringLiteral(".bmb"));
    if (image.isNull() || mask.isNull()) return false;
    const int w = std::min(image.width(), mask.width());
    const int h = std::min(image.height(), mask.height());
    for (int y = 0; y < h; ++y) {
        QRgb* img = reinterpret_cast<QRgb*>(image.scanLine(y));
        const QRgb* msk = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if ((msk[x] | kBlack) != kBlack) img[x] = kBlack;
        }
    }
    return SavePicture(image, imagePath) == WriteResult::Ok;
}

// No description of these formats exists to decode them from. The target is
// cleared so that the caller, which goes on to load it, does not show the
// picture an earlier load left there.
bool Hgr_load(const QString&, const QString& dstPath) {
    RemoveWorkPicture(dstPath);
    return false;
}
bool Pck_load(const QString&, const QString& dstPath) {
    RemoveWorkPicture(dstPath);
    return false;
}
bool Beta_load(const QString&, int, const QString& dstPath) {
    RemoveWorkPicture(dstPath);
    return false;
}

}  // namespace platform
