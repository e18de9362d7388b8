// The card's background: an own picture or a stock picture tiled from the
// canvas origin, a coloured page with a white grid, a note page, or a
// gradient of horizontal lines.
#include <QImage>
#include <algorithm>
#include <vector>

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "render/canvases.h"
#include "render/loader.h"
#include "render/loader_detail.h"
#include "render/state.h"
#include "render/steps.h"
#include "store/card.h"
#include "store/media.h"
#include "store/state.h"

namespace render {

namespace {

using platform::Colour;
using platform::RGB;

bool InRange(int n, int low, int high) { return n >= low && n <= high; }

// The canvas cleared to its back colour with no picture.
void ClearPlainly() {
    platform::Canvas& canvas = Picture5();
    canvas.SetPicture(QImage());
    canvas.Cls();
}

// The number a stock name carries at characters 5 to 7 ("back005.PNG" gives 5).
int BackgroundNumber(const QString& name) {
    if (name.size() < 5) return 0;
    return platform::CInt(platform::Val(name.mid(4, 3)));
}

// Puts a picture into the image plane; the loader's record no longer
// describes the planes.
void PutInImagePlane(const QImage& picture) {
    SetPlane(Picture6(), picture);
    rs.LastPictureName.clear();
    rs.ExtentWidth = platform::CInt(picture.width());
    rs.ExtentHeight = platform::CInt(picture.height());
}

// A background picture as the image plane shows it: where a PNG or GIF is
// transparent, the plane's back colour, never the key colour the loader
// marks those pixels with.
QImage DecodeBackgroundPicture(const QString& path) {
    QImage picture = platform::LoadPicture(path);
    const bool keyed = path.endsWith(QStringLiteral(".PNG"), Qt::CaseInsensitive) ||
                       path.endsWith(QStringLiteral(".GIF"), Qt::CaseInsensitive);
    if (picture.isNull() || !keyed) return picture;
    const Colour key = platform::pngtpcolor(path);
    if (key == -1 || key == 0) return picture;
    const QRgb from = platform::ToQRgb(key) & 0xFFFFFFu;
    const QRgb back = platform::ToQRgb(Picture6().BackColor) | 0xFF000000u;
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if ((row[x] & 0xFFFFFFu) == from) row[x] = back;
        }
    }
    return picture;
}

// A background decoded before, with the file as it was read and the back
// colour its transparent pixels took.
struct KeptBackground {
    QString path;
    FileStamp stamp;
    Colour back = 0;
    QImage picture;
};

std::vector<KeptBackground>& KeptBackgrounds() {
    static std::vector<KeptBackground> kept;
    return kept;
}

// Every draw shows the card's background again: it is decoded only when its
// file changed. Work pictures live in memory, not in their files: never kept.
QImage LoadBackgroundPicture(const QString& path) {
    std::vector<KeptBackground>& kept = KeptBackgrounds();
    constexpr size_t kKeptBackgrounds = 4;
    if (platform::IsWorkPictureName(path)) return DecodeBackgroundPicture(path);
    const Colour back = Picture6().BackColor;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->path != path || it->back != back) continue;
        if (!StillAsStamped(it->stamp, path)) {
            kept.erase(it);
            break;
        }
        std::rotate(kept.begin(), it, it + 1);  // the latest first
        return kept.front().picture;
    }
    // Stamped before it is decoded: a change in between is seen next time.
    FileStamp stamp = StampOf(path);
    QImage picture = DecodeBackgroundPicture(path);
    if (!stamp.exists) return picture;
    if (kept.size() >= kKeptBackgrounds) kept.pop_back();
    kept.insert(kept.begin(), KeptBackground{path, std::move(stamp), back, picture});
    return picture;
}

// The cleared canvas with the plane copied at every (i x W, j x H), i and j
// from 0 while they stay within their last values. Only the first row of
// tiles is put together tile by tile; every row below it repeats the row one
// tile higher.
QImage TiledPage(const QImage& tile, QSize size, Colour back, int lastColumn, int lastRow) {
    QImage out(size, QImage::Format_RGB32);
    out.fill(platform::ToQRgb(back));
    const int w = tile.width();
    const int h = tile.height();
    const int right = std::min(out.width(), (lastColumn + 1) * w);
    const int bottom = std::min(out.height(), (lastRow + 1) * h);
    if (w <= 0 || h <= 0 || right <= 0 || bottom <= 0) return out;
    uchar* bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    auto rowAt = [&](int y) { return reinterpret_cast<QRgb*>(bits + y * stride); };
    for (int y = 0; y < std::min(h, bottom); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
        QRgb* row = rowAt(y);
        for (int x = 0; x < right; x += w) std::copy_n(in, std::min(w, right - x), row + x);
    }
    for (int y = h; y < bottom; ++y) std::copy_n(rowAt(y - h), right, rowAt(y));
    return out;
}

// A tiled page made before: every draw of a card lays the same one.
struct KeptPage {
    QImage picture;  // the picture as loaded; its cache key names it
    QSize size;
    Colour back = 0;
    int lastColumn = 0, lastRow = 0;
    QImage page;
};

KeptPage& Kept() {
    static KeptPage kept;
    return kept;
}

// Clears the canvas to the picture in the image plane tiled over it.
// The page is made again only when the picture or the canvas changed.
void Tile(const QImage& picture, int lastColumn, int lastRow) {
    KeptPage& kept = Kept();
    platform::Canvas& canvas = Picture5();
    const QSize size(canvas.Width(), canvas.Height());
    if (kept.picture.isNull() || kept.picture.cacheKey() != picture.cacheKey() || kept.size != size ||
        kept.back != canvas.BackColor || kept.lastColumn != lastColumn || kept.lastRow != lastRow) {
        const QImage tile = std::as_const(Picture6()).image().convertToFormat(QImage::Format_RGB32);
        kept = {picture, size, canvas.BackColor, lastColumn, lastRow,
                TiledPage(tile, size, canvas.BackColor, lastColumn, lastRow)};
    }
    canvas.ClearTo(kept.page);
}

// Loads a background picture; the canvas is cleared plainly when it cannot be.
QImage LoadOrClear(const QString& path) {
    QImage picture = LoadBackgroundPicture(path);
    if (picture.isNull()) ClearPlainly();
    return picture;
}

// An own picture of the file's picture folder, tiled over the canvas. A name
// not found is tried once more with its voiced kana split; the card keeps
// that name only when it was found.
void DrawOwnPicture(const QString& name) {
    const QString& folder = store::folders.ImageFolder;
    QImage picture = platform::IsPlainName(name) ? LoadBackgroundPicture(folder + name) : QImage();
    if (picture.isNull()) {
        const QString split = store::SplitVoicedKana(name);
        if (split != name && platform::IsPlainName(split)) {
            picture = LoadBackgroundPicture(folder + split);
            if (!picture.isNull()) store::card.CardBackground = split;
        }
    }
    rs.LastPictureName.clear();
    if (picture.isNull()) {
        ClearPlainly();
        return;
    }
    PutInImagePlane(picture);
    // Enough tiles to cover 1200 by 1000 pixels.
    Tile(picture, int(1200.0 / picture.width() + 1), int(1000.0 / picture.height() + 1));
}

// A stock picture of the program folder, 13 by 10 tiles.
void DrawStockPicture(const QString& name) {
    if (!platform::IsPlainName(name)) {
        ClearPlainly();
        return;
    }
    QString file = name;
    const qsizetype gif = file.toUpper().indexOf(QStringLiteral(".GIF"));
    if (gif >= 0) file = file.left(gif + 1) + QStringLiteral("PNG");  // older cards name them .GIF
    const QImage picture = LoadOrClear(store::folders.ProgramFolder + file);
    rs.LastPictureName.clear();
    if (picture.isNull()) return;
    PutInImagePlane(picture);
    Tile(picture, 12, 9);
}

Colour PageColour(int number) {
    switch (number) {
        case 100: return RGB(255, 200, 200);
        case 101: return RGB(200, 255, 200);
        case 102: return RGB(200, 200, 255);
        case 103: return RGB(250, 250, 200);
        case 104: return RGB(255, 200, 255);
        case 105: return RGB(190, 245, 245);
        default: return RGB(0, 0, 0);
    }
}

// A coloured page with white lines every 40 pixels through the card's corner.
void DrawColouredPage(int number) {
    platform::Canvas& canvas = Picture5();
    const int left = store::geometry.CardLeft;
    const int top = store::geometry.CardTop;
    canvas.Line(0, 0, 1090, 900, PageColour(number), platform::LineKind::FilledBox);
    for (int i = 0; i <= 1090; i += 40) {
        canvas.Line(0, top + i, 1090, top + i, RGB(255, 255, 255));
        canvas.Line(left + i, 0, left + i, 900, RGB(255, 255, 255));
    }
}

// A note page: a grey binding strip, the writing area, and the ring picture
// drawn through its mask 21 times down the left edge.
void DrawNotePage(int number) {
    platform::Canvas& canvas = Picture5();
    canvas.Line(0, 0, 100, 900, RGB(240, 240, 240), platform::LineKind::FilledBox);
    switch (number) {
        case 110: canvas.Line(120, 0, 1900, 900, RGB(255, 200, 200), platform::LineKind::FilledBox); break;
        case 111: canvas.Line(120, 0, 1900, 900, RGB(200, 255, 200), platform::LineKind::FilledBox); break;
        case 112: canvas.Line(120, 0, 1900, 900, RGB(200, 200, 255), platform::LineKind::FilledBox); break;
        case 113: canvas.Line(120, 0, 1900, 900, RGB(255, 255, 255), platform::LineKind::FilledBox); break;
        default: break;
    }
    const QString& folder = store::folders.ProgramFolder;
    const QImage ring = platform::LoadPicture(folder + QStringLiteral("ノート100.PNG"));
    rs.LastPictureName.clear();
    if (ring.isNull()) return;
    PutInImagePlane(ring);
    platform::SavePicture(ring, folder + QStringLiteral("test.bmp"));
    // The key the ring picture is painted in depends on what the display
    // showed for the test picture's key colour.
    const Colour key = pictureKeys.KeyColour1 == RGB(29, 255, 125) ? RGB(125, 255, 29) : RGB(127, 255, 31);
    if (!platform::MakeAndPl(folder + QStringLiteral("test.bmP"), key)) return;
    const QImage image = platform::LoadPicture(folder + QStringLiteral("TEST.BMF"));
    const QImage mask = platform::LoadPicture(folder + QStringLiteral("TEST.BMB"));
    if (image.isNull() || mask.isNull()) return;
    PutInImagePlane(image);
    SetPlane(Picture9(), mask);
    const int w = image.width();
    const int h = image.height();
    for (int i = 0; i <= 20; ++i) {
        platform::StretchBlt(canvas, 0, i * h, w, h, mask, 0, 0, w, h, platform::SRCAND);
        platform::StretchBlt(canvas, 0, i * h, w, h, image, 0, 0, w, h, platform::SRCPAINT);
    }
}

// Horizontal lines over the card's rows, the colour running with the row.
void DrawGradient(int number) {
    platform::Canvas& canvas = Picture5();
    const int top = store::geometry.CardTop;
    const int rows = store::geometry.CardHeight;
    for (int i = 0; i <= rows; ++i) {
        const double g = rows > 0 ? 255.0 * i / rows : 0.0;
        const int G = int(platform::RoundHalfEven(g));
        const int H = int(platform::RoundHalfEven(255.0 - g));
        Colour c = 0;
        switch (number) {
            case 17: c = RGB(15, 15, G); break;
            case 18: c = RGB(15, G, 15); break;
            case 19: c = RGB(G, 15, 15); break;
            case 20: c = RGB(G, G, 240); break;
            case 21: c = RGB(G, 240, G); break;
            case 22: c = RGB(240, 240, G); break;
            case 23: c = RGB(H, 240, 240); break;
            case 24: c = RGB(H, 240, H); break;
            case 25: c = RGB(245, 245, H); break;
            case 45: c = RGB(H, 15, 15); break;
            case 46: c = RGB(15, H, 15); break;
            case 47: c = RGB(15, 15, H); break;
            case 48: c = RGB(H, H, 15); break;
            case 49: c = RGB(15, H, H); break;
            default: return;
        }
        canvas.Line(0, top + i, 1024, top + i, c);
    }
}

}  // namespace

void ForgetBackgrounds() {
    KeptBackgrounds().clear();
    Kept() = KeptPage{};
}

void DrawBackground() {
    QString name;
    int number = 0;
    if (!store::card.CardBackground.isEmpty()) {
        name = store::card.CardBackground;
        number = BackgroundNumber(name);
    } else if (view.FileBackgroundNumber > 0) {
        int n = view.FileBackgroundNumber;
        if (n >= 21) n += 26;
        else if (n >= 17) n += 1;
        name = QStringLiteral("back0%1.PNG").arg(n % 100, 2, 10, QChar(u'0'));
        number = n;
    }
    // Every background starts from a clean canvas, so that nothing of the
    // card shown before stays where a background leaves parts unpainted. A
    // tiled picture covers the clean canvas in one go.
    if (name.isEmpty()) {
        ClearPlainly();
        return;
    }
    if (number == 0 || !name.startsWith(QStringLiteral("back"))) {
        DrawOwnPicture(name);
        return;
    }
    if (InRange(number, 1, 16) || InRange(number, 31, 36) || InRange(number, 51, 90)) {
        DrawStockPicture(name);
        return;
    }
    ClearPlainly();
    if (InRange(number, 17, 25) || InRange(number, 45, 49)) {
        DrawGradient(number);
    } else if (InRange(number, 100, 109)) {
        DrawColouredPage(number);
    } else if (InRange(number, 110, 119)) {
        DrawNotePage(number);
    }
}

}  // namespace render
