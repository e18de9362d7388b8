// The picture loader: the four kinds of picture (PNG, GIF, old formats, and
// whatever the toolkit reads) made into an image plane and a mask plane.
// Pictures pass between the steps through the in-memory work pictures of
// the program folder, as the transparency functions expect them.
#include "render/loader.h"

#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <vector>

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "platform/thumbdecode.h"
#include "platform/waiting.h"
#include "render/canvases.h"
#include "render/loader_detail.h"
#include "render/state.h"
#include "store/media.h"
#include "store/state.h"

namespace render {

PictureKeys pictureKeys;

namespace {

using platform::Colour;
using platform::LoadPicture;
using platform::SavePicture;

bool EndsWith(const QString& path, const char* ending) {
    return path.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

// PNG: its own transparent colour if it has one, else the fixed key colour
// (which stays opaque unless the display's read-back of it shows up).
// A picture held smaller comes decoded already, with its key colour.
bool LoadPng(Planes& out, platform::HeldPicture* held) {
    const QString& path = rs.PicturePath;
    const Colour key = held ? held->key.value_or(-1) : platform::pngtpcolor(path);
    QImage picture = held ? std::move(held->image) : LoadPicture(path);
    if (picture.isNull()) return false;
    const bool keyed = key != -1 && key != 0;
    rs.TransparentPictureFlag = keyed ? 1 : 0;
    const Colour split = keyed ? key : platform::kKeyColour;
    if (held) {
        // A large picture becomes its image plane itself: no whole copy of
        // it stays beside the planes.
        platform::RemoveWorkPicture(WorkPath("test.bmp"));
        platform::MakeAndPl(std::move(picture), store::folders.ProgramFolder, split);
    } else {
        SavePicture(picture, WorkPath("test.bmp"));
        platform::MakeAndPl(WorkPath("test.bmP"), split);
    }
    if (!LoadSplitPlanes(out, rs.PictureOrientation > 3)) return false;
    // The planes are the only copy of a large picture: the work pictures that
    // made them go, or they would hold it once the planes let it go.
    if (held)
        for (const char* name : {"TEST.BMF", "TEST.BMB", "TEST.BMF2", "TEST.BMB2"})
            platform::RemoveWorkPicture(WorkPath(name));
    if (PixelAt(out.image, 1, 1) == 0 && PixelAt(out.mask, 1, 1) != 0) rs.TransparentPictureFlag = 1;
    ClearDisplayKeyColours(out);
    return true;
}

// GIF: split on the colour TPcolor reports; 0 and 2 mean none.
bool LoadGif(Planes& out, const platform::HeldPicture* held) {
    const Colour t = held ? held->key.value_or(0) : platform::TPcolor(rs.PicturePath);
    const QImage picture = held ? held->image : LoadPicture(rs.PicturePath);
    if (picture.isNull()) return false;
    SavePicture(picture, WorkPath("test.bmP"));
    platform::To256(WorkPath("test.bmP"), WorkPath("test.bmP"));
    if (t != 0 && t != 2) {
        rs.TransparentPictureFlag = 1;
        platform::MakeAndPl(WorkPath("test.bmP"), t);
    } else {
        rs.TransparentPictureFlag = 0;
        platform::MakeAndPl(WorkPath("test.bmP"), 0);
    }
    rs.PicturePath = WorkPath("TEST.BMF");
    return LoadSplitPlanes(out, rs.PictureOrientation > 3);
}

// Old formats, converted into "test.bmp": black is their transparent colour.
bool LoadOld(Planes& out) {
    if (!platform::To256(WorkPath("test.bmP"), WorkPath("test.bmP"))) return false;
    if (rs.PictureOrientation > 3) platform::RotateL(WorkPath("test.bmP"), WorkPath("test.bmP"));
    if (!platform::MakeAndPl(WorkPath("test.bmP"), 0)) return false;
    if (!LoadSplitPlanes(out, false)) return false;
    rs.TransparentPictureFlag = 1;
    return true;
}

// The same path with the voiced kana of its file name split; the folder is
// kept, so the retry never names a file elsewhere.
QString SplitKanaPath(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1;
    return path.left(cut) + store::SplitVoicedKana(path.mid(cut));
}

// Everything else the toolkit reads (BMP, JPEG, a converted B1 picture);
// JPEG and BMP pictures may be cut to a shape.
bool LoadPlain(Planes& out, const platform::HeldPicture* held) {
    QImage image = held ? held->image : LoadPicture(rs.PicturePath);
    if (image.isNull()) {
        const QString retry = SplitKanaPath(rs.PicturePath);
        if (retry == rs.PicturePath) return false;
        rs.PicturePath = retry;
        if (!ConvertOldImage(rs.PicturePath)) return false;
        image = LoadPicture(rs.PicturePath);
        if (image.isNull()) return false;
    }
    // The work picture itself is already turned (a converted B1 picture is
    // never turned).
    if (rs.PictureOrientation > 3 && rs.PicturePath.compare(WorkPath("test.bmp"), Qt::CaseInsensitive) != 0) {
        SavePicture(image, WorkPath("test.bmP"));
        platform::RotateL(WorkPath("test.bmP"), WorkPath("test.bmP"));
        image = LoadPicture(WorkPath("test.bmp"));
        if (image.isNull()) return false;
    }
    out.image = image;
    const bool dark = rs.CutShape == 1 || rs.CutShape == 2;
    const QString& p = rs.PicturePath;
    const bool cuttable = EndsWith(p, ".JPG") || EndsWith(p, ".JPEG") || EndsWith(p, ".BMP");
    const bool cut = cuttable && rs.CutShape != 0;
    // A large picture's mask that is white throughout is one white pixel: a
    // paste by AND leaves alone what lies beyond its source, as white does.
    const QSize maskSize = held && !dark && !cut ? QSize(1, 1) : image.size();
    out.mask = QImage(maskSize, QImage::Format_RGB32);
    out.mask.fill(dark ? 0xFF000000u : 0xFFFFFFFFu);
    if (cut) CutOut(out);
    return true;
}

// Pictures of up to this many pixels are held whole at any scale, and are
// drawn as they always were.
constexpr qint64 kLargestHeldWhole = 1024 * 1024;

// While a large picture decodes aside the window paints, and shows the
// wait's sign (the load's, which stands on through its cut) once it lasts.
platform::HeldPicture DecodeShowingTheWait(const QString& localPath, QSize size) {
    auto decoding = std::async(std::launch::async,
                               [localPath, size] { return platform::DecodePictureHeldAt(localPath, size); });
    constexpr int64_t kSliceMs = 5;
    while (decoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready) platform::Sleep(kSliceMs);
    return decoding.get();
}

// Large pictures whose decoder gave up on them, as their files were then: a
// card drawn again does not decode one again (seconds each time, and its
// whole size on the window's thread for the loader's own try) until it
// changes.
std::vector<FileStamp>& Undecodable() {
    static std::vector<FileStamp> files;
    return files;
}

bool KnownUndecodable(const QString& path) {
    std::vector<FileStamp>& files = Undecodable();
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (it->asked != path) continue;
        if (StillAsStamped(*it, path)) return true;
        files.erase(it);
        return false;
    }
    return false;
}

void RememberUndecodable(const QString& path) {
    std::vector<FileStamp>& files = Undecodable();
    constexpr size_t kRemembered = 32;
    if (files.size() >= kRemembered) files.erase(files.begin());
    files.push_back(StampOf(path));
}

// A large picture decoded aside: at the size it is drawn when the card
// draws it smaller than its own size, else whole (a picture in hand may be
// drawn at any size up to its own and beyond), the file read as it decodes;
// nothing for any other picture, or when it cannot be read so (it is then
// loaded as ever). `whole` gets its own size, turned as it is drawn, when
// it is held smaller. `undecodable` is set where its decoder gave up on it,
// now or before: nothing is to be loaded. The wait of a large picture's
// load is begun in `reading`, for the caller to end once it is cut too.
std::optional<platform::HeldPicture> HeldAtDrawnSize(float scale, QSize& whole, bool& undecodable,
                                                     std::optional<platform::Waiting>& reading) {
    const QString& path = rs.PicturePath;
    if (platform::FindWorkPicture(path)) return std::nullopt;
    QString local;
    platform::PictureHeader header;
    // Inside a wait the look goes to the helper thread at once, or is made
    // here on this machine's disks.
    platform::RunReadStep(path, [&] {
        local = platform::LocalPath(path);
        header = platform::PictureHeaderOf(local);
    });
    if (!header.size.isValid() || header.tooLarge) return std::nullopt;
    if (qint64(header.size.width()) * header.size.height() <= kLargestHeldWhole) return std::nullopt;
    undecodable = KnownUndecodable(path);
    if (undecodable) return std::nullopt;
    reading.emplace(kReadingPictureHeading);
    const bool turned = rs.PictureOrientation > 3;
    const QSize own = turned ? header.size.transposed() : header.size;
    // The size the card works out for it.
    const int64_t w = std::max<int64_t>(1, platform::RoundHalfEven(float(own.width()) * scale));
    const int64_t h = std::max<int64_t>(1, platform::RoundHalfEven(float(own.height()) * scale));
    const bool smaller = scale > 0 && w < own.width() && h < own.height();
    const QSize drawn = smaller ? QSize{int(w), int(h)} : own;
    platform::HeldPicture held = DecodeShowingTheWait(local, turned ? drawn.transposed() : drawn);
    if (held.image.isNull()) {
        undecodable = held.undecodable;
        if (undecodable) RememberUndecodable(path);
        return std::nullopt;
    }
    if (smaller) whole = own;
    return held;
}

bool LoadAnyKind(Planes& out, float scale) {
    const QString& path = rs.PicturePath;
    if (path.isEmpty()) return false;
    const bool png = EndsWith(path, ".PNG");
    const bool gif = EndsWith(path, ".GIF");
    if (!png && !gif) {
        if (!ConvertOldImage(rs.PicturePath)) return false;
        if (rs.ConvertedPictureFlag == 1) return LoadOld(out);
    }
    QSize whole;
    bool undecodable = false;
    // One sign for a large picture's whole load: its decode and its cut.
    std::optional<platform::Waiting> reading;
    std::optional<platform::HeldPicture> held = HeldAtDrawnSize(scale, whole, undecodable, reading);
    if (undecodable) return false;
    platform::HeldPicture* h = held ? &*held : nullptr;
    const bool ok = png ? LoadPng(out, h) : gif ? LoadGif(out, h) : LoadPlain(out, h);
    if (ok && held && whole.isValid()) {
        out.whole = whole;
        out.scale = scale;
    }
    return ok;
}

// What the planes hold beyond the record: a picture held smaller, with its
// own size and the scale it was drawn at.
struct HeldSmaller {
    QSize whole;
    float scale = 0;
};
HeldSmaller lastHeld;

}  // namespace

QString WorkPath(const char* name) { return store::folders.ProgramFolder + QLatin1String(name); }

Colour PixelAt(const QImage& image, int x, int y) {
    if (!image.valid(x, y)) return -1;
    return platform::FromQRgb(image.pixel(x, y));
}

bool LoadSplitPlanes(Planes& out, bool turned) {
    if (turned) {
        platform::RotateL(WorkPath("test.bmF2"), WorkPath("test.bmF"));
        out.image = LoadPicture(WorkPath("TEST.BMF2"));
        platform::RotateL(WorkPath("test.bmB2"), WorkPath("test.bmB"));
        out.mask = LoadPicture(WorkPath("TEST.BMB2"));
    } else {
        out.image = LoadPicture(WorkPath("TEST.BMF"));
        out.mask = LoadPicture(WorkPath("TEST.BMB"));
    }
    return !out.image.isNull() && !out.mask.isNull();
}

void ClearDisplayKeyColours(Planes& planes) {
    const Colour k1 = pictureKeys.KeyColour1;
    const Colour k2 = pictureKeys.KeyColour2;
    auto isKey = [&](Colour p) { return p != 0 && (p == k1 || p == k2); };
    if (!isKey(PixelAt(planes.image, 1, 0)) && !isKey(PixelAt(planes.image, 1, 1))) return;
    rs.TransparentPictureFlag = 1;
    // One pass over each row's pixels in place.
    const QRgb q1 = platform::ToQRgb(k1) & 0xFFFFFFu;
    const QRgb q2 = platform::ToQRgb(k2) & 0xFFFFFFu;
    const int w = std::min(planes.image.width(), planes.mask.width());
    const int h = std::min(planes.image.height(), planes.mask.height());
    for (int y = 0; y < h; ++y) {
        QRgb* img = reinterpret_cast<QRgb*>(planes.image.scanLine(y));
        QRgb* msk = nullptr;
        for (int x = 0; x < w; ++x) {
            const QRgb c = img[x] & 0xFFFFFFu;
            if (c != q1 && c != q2) continue;
            if (!msk) msk = reinterpret_cast<QRgb*>(planes.mask.scanLine(y));
            img[x] = 0xFF000000u;
            msk[x] = 0xFFFFFFFFu;
        }
    }
}

bool ConvertOldImage(QString& path) {
    const QString ext = path.toUpper();
    const QString last4 = ext.right(4);
    if (last4 == QStringLiteral(".GIF") || last4 == QStringLiteral(".JPG") || last4 == QStringLiteral(".BMP")) {
        return true;
    }
    bool converted = false;
    if (last4 == QStringLiteral(".HGR")) {
        rs.ConvertedPictureFlag = 1;
        converted = platform::Hgr_load(path, WorkPath("test.bmp"));
    } else if (last4 == QStringLiteral(".PCK")) {
        rs.ConvertedPictureFlag = 1;
        converted = platform::Pck_load(path, WorkPath("test.bmp"));
    } else if (ext.right(3) == QStringLiteral(".B1")) {
        const QString base = path.left(path.size() - 3);
        // A missing companion plane is a missing picture.
        if (!platform::FileExists(base + QStringLiteral(".R1")) || !platform::FileExists(base + QStringLiteral(".G1"))) {
            return false;
        }
        converted = platform::Beta_load(base, int(base.size()), WorkPath("test.bmp"));
    } else {
        return true;
    }
    if (!converted) return false;
    path = WorkPath("TEST.BMP");
    return true;
}

void SetPlane(platform::Canvas& canvas, const QImage& picture) {
    // The old drawing is let go before the canvas forgets its picture, so it
    // is not cleared only to be replaced; the place it took is still repainted.
    canvas.Damage(canvas.image().rect());
    canvas.image() = QImage();
    canvas.SetPicture(QImage());
    canvas.image() = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
    canvas.Damage(canvas.image().rect());
}

bool LoadSpritePicture() { return LoadSpritePictureDrawn(0); }

bool LoadSpritePictureDrawn(float scale) {
    rs.PicturePath = rs.PictureLoadPath;
    if (!rs.PicturePath.isEmpty() && rs.PicturePath == rs.LastPictureName &&
        rs.PictureOrientation == rs.LastPictureOrientation && rs.CutShape == rs.LastCutShape &&
        Picture6().image().cacheKey() == rs.LastImageKey && Picture9().image().cacheKey() == rs.LastMaskKey &&
        (!lastHeld.whole.isValid() || lastHeld.scale == scale)) {
        // Text, sound buttons and the game area measure into the same extent
        // without forgetting the picture: its size is the plane's own (the
        // picture's own for one held smaller).
        rs.ExtentWidth = platform::CInt(lastHeld.whole.isValid() ? lastHeld.whole.width() : Picture6().Width());
        rs.ExtentHeight = platform::CInt(lastHeld.whole.isValid() ? lastHeld.whole.height() : Picture6().Height());
        return true;
    }
    rs.LastPictureName = rs.PicturePath;
    rs.LastPictureOrientation = rs.PictureOrientation;
    rs.LastCutShape = rs.CutShape;
    rs.TransparentPictureFlag = 0;
    rs.ConvertedPictureFlag = 0;

    Planes planes;
    bool ok = FindKeptPicture(planes, scale);
    if (!ok) {
        ok = LoadAnyKind(planes, scale);
        if (ok) KeepPicture(planes);
    }
    if (!ok) {
        // Nothing of an earlier picture may be drawn in its place, and the
        // next call tries again.
        planes = Planes{};
        rs.LastPictureName.clear();
        rs.TransparentPictureFlag = 0;
        rs.ConvertedPictureFlag = 0;
    }
    const QSize extent = planes.whole.isValid() ? planes.whole : planes.image.size();
    rs.ExtentWidth = platform::CInt(extent.width());
    rs.ExtentHeight = platform::CInt(extent.height());
    lastHeld = {planes.whole, planes.scale};
    SetPlane(Picture6(), planes.image);
    SetPlane(Picture9(), planes.mask);
    rs.LastImageKey = Picture6().image().cacheKey();
    rs.LastMaskKey = Picture9().image().cacheKey();
    return ok;
}

bool LoadSpritePictureWithin(int side) {
    float scale = 0;
    const QString& path = rs.PictureLoadPath;
    if (!path.isEmpty() && !platform::FindWorkPicture(path)) {
        const QSize own = platform::PictureHeaderOf(platform::LocalPath(path)).size;
        const int longest = std::max(own.width(), own.height());
        if (own.isValid() && longest > side) scale = float(side) / float(longest);
    }
    return LoadSpritePictureDrawn(scale);
}

bool PictureTooLarge(const QString& windowsPath) {
    if (platform::FindWorkPicture(windowsPath)) return false;
    return platform::PictureHeaderOf(platform::LocalPath(windowsPath)).tooLarge;
}

const QString& UnloadedPictureMessage(const QString& windowsPath) {
    return PictureTooLarge(windowsPath) ? kTooLargePictureMessage : kUnreadablePictureMessage;
}

}  // namespace render
