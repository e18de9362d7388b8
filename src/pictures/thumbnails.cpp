#include "pictures/thumbnails.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <cmath>

#include "platform/canvas.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "pictures/state.h"
#include "shell/state.h"
#include "render/canvases.h"
#include "render/loader.h"
#include "render/state.h"
#include "store/tables.h"

namespace pictures {

namespace {

constexpr int kCellWidth = 100;
constexpr int kCellHeight = 110;
constexpr int kFit = 95;
constexpr int kNameWidth = 95;
constexpr int kMaxKeptThumbnails = 4000;

int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

struct Pattern {
    const char16_t* pattern;
    int type;
};
// PNG first, then JPEG, BMP and WMF; other picture files are never listed.
constexpr Pattern kPatterns[] = {{u"*.PNG", 3}, {u"*.JP*", 1}, {u"*.BMP", 2}, {u"*.WMF", 4}};

// Fills names 1..count from a folder; filter 0 takes every pattern.
int16_t ListFolder(const QString& folder, int filter, std::array<QString, kMaxListedPictures + 1>& names) {
    for (QString& n : names) n.clear();
    int count = 0;
    for (const Pattern& p : kPatterns) {
        if (filter != 0 && filter != p.type) continue;
        for (const QString& name : platform::ListFiles(folder, QString::fromUtf16(p.pattern))) {
            if (count >= kMaxListedPictures) break;  // the list holds 3000 names
            names[++count] = name;
        }
    }
    return static_cast<int16_t>(count);
}

struct KeptThumbnail {
    qint64 size = 0;
    QDateTime changed;
    Thumbnail thumbnail;
};

QHash<QString, KeptThumbnail>& Kept() {
    static QHash<QString, KeptThumbnail> kept;
    return kept;
}

// Where the picture goes in its cell: the longer side fills 95 pixels.
QRect FitInCell(int column, int row, int w, int h) {
    if (h < w) {
        const int dh = Round(double(h) * kFit / w);
        return QRect(kCellWidth * column + 5, kCellHeight * row + Round((kFit - dh) / 2.0 + 5), kFit, dh);
    }
    const int dw = Round(double(w) * kFit / h);
    return QRect(kCellWidth * column + Round((kFit - dw) / 2.0 + 5), kCellHeight * row + 5, dw, kFit);
}

// The leading part of a name that stays within the cell's width.
QString CutToWidth(const platform::Canvas& grid, const QString& name) {
    for (int n = 1; n <= name.size(); ++n) {
        if (grid.TextWidth(name.left(n)) > kNameWidth) return name.left(n - 1);
    }
    return name;
}

struct Grid {
    const QString& folder;
    const std::array<QString, kMaxListedPictures + 1>& names;
    int topRow;
    const std::array<int16_t, kMaxListedPictures + 1>* marks;  // browser only
    platform::Canvas& box;
};

// Draws a page; stops at the first entry that is not a picture (the end of
// the list, a damaged file), leaving that cell and the rest empty.
void DrawGrid(const Grid& g) {
    platform::Canvas& box = g.box;
    if (box.Width() < kGridWidth || box.Height() < kGridHeight) box.Resize(kGridWidth, kGridHeight);
    box.Cls();
    box.FontSize = 8;
    int c = 0, r = 0;
    QString lastDrawn;
    for (int i = 1; i <= kMaxListedPictures; ++i) {
        const int n = i + kGridColumns * g.topRow;
        if (n < 1 || n > kMaxListedPictures || g.names[n].isEmpty()) break;
        const QString path = g.folder + g.names[n];
        const Thumbnail t = ThumbnailOf(path);
        if (t.picture.isNull()) break;
        render::rs.ExtentWidth = static_cast<int16_t>(t.width);
        render::rs.ExtentHeight = static_cast<int16_t>(t.height);
        render::rs.LastPictureName.clear();
        const QRect at = FitInCell(c, r, t.width, t.height);
        platform::BitBlt(box, at.x(), at.y(), t.picture.width(), t.picture.height(), t.picture, 0, 0,
                         platform::SRCCOPY);
        box.CurrentX = kCellWidth * c + 7;
        box.CurrentY = kCellHeight * r + 101;
        box.Print(CutToWidth(box, g.names[n]));
        if (g.marks && (*g.marks)[n] == 1) DrawCellFrame(box, c, r, store::tables.PaletteTable[2]);
        lastDrawn = path;
        box.Refresh();
        if (++c == kGridColumns) {
            c = 0;
            if (++r == kGridRows) break;
        }
    }
    // The image plane is the grid's scratch picture: it ends holding the last thumbnail's picture.
    if (!lastDrawn.isEmpty()) render::SetPlane(render::Picture6(), platform::LoadPicture(lastDrawn));
    box.Refresh();
}

}  // namespace

Thumbnail ThumbnailOf(const QString& windowsPath) {
    const QFileInfo info(platform::LocalPath(windowsPath));
    if (!info.isFile()) return {};
    const QString key = info.absoluteFilePath();
    auto& kept = Kept();
    const auto found = kept.constFind(key);
    if (found != kept.cend() && found->size == info.size() && found->changed == info.lastModified())
        return found->thumbnail;
    const QImage full = platform::LoadPicture(windowsPath);
    if (full.isNull() || full.width() <= 0 || full.height() <= 0) return {};
    Thumbnail t;
    t.width = full.width();
    t.height = full.height();
    const QRect at = FitInCell(0, 0, t.width, t.height);
    t.picture = QImage(std::max(at.width(), 1), std::max(at.height(), 1), QImage::Format_RGB32);
    platform::StretchBlt(t.picture, 0, 0, at.width(), at.height(), full, 0, 0, full.width(), full.height(),
                         platform::SRCCOPY);
    if (kept.size() >= kMaxKeptThumbnails) kept.clear();
    kept.insert(key, KeptThumbnail{info.size(), info.lastModified(), t});
    return t;
}

void ForgetThumbnails() { Kept().clear(); }

void DrawCellFrame(platform::Canvas& grid, int column, int row, int colour) {
    const int x = kCellWidth * column, y = kCellHeight * row;
    grid.Line(x + 3, y + 3, x + 102, y + 112, colour, platform::LineKind::Box);
    grid.Line(x + 4, y + 4, x + 101, y + 111, colour, platform::LineKind::Box);
}

void ListPickerImages() {
    auto& s = state;
    s.PickerFileCount = ListFolder(s.PickerFolder, s.PickerTypeFilter, s.PickerFileNames);
    s.PickerTopRow = 0;
    platform::SetControlRange(QStringLiteral("Form3"), QStringLiteral("VScroll1"), 0, s.PickerFileCount / 6);
}

void ListCopySourceImages() {
    auto& s = state;
    s.BrowseFileCount = ListFolder(s.BrowseFolder, 0, s.BrowseFileNames);
    s.BrowseMarks.fill(0);
    s.BrowseMarkCount = 0;
    s.BrowseTopRow = 0;
    platform::SetControlRange(QStringLiteral("Form40"), QStringLiteral("VScroll1"), 0, s.BrowseFileCount / 6);
}

void DrawPickerThumbnails() {
    platform::Canvas& box = platform::CanvasOf(QStringLiteral("Form3"), QStringLiteral("Picture2"));
    box.BackColor = kPickerGridBack;
    DrawGrid({state.PickerFolder, state.PickerFileNames, state.PickerTopRow, nullptr, box});
    // With no selection (-1) the frame lies outside the box.
    const int sel = shell::state.PickerSelection;
    if (sel >= 1) DrawCellFrame(box, (sel - 1) % 6, (sel - 1) / 6, store::tables.PaletteTable[2]);
    box.Refresh();
}

void DrawCopySourceThumbnails() {
    platform::Canvas& box = platform::CanvasOf(QStringLiteral("Form40"), QStringLiteral("Picture1"));
    box.BackColor = kBrowseGridBack;
    DrawGrid({state.BrowseFolder, state.BrowseFileNames, state.BrowseTopRow, &state.BrowseMarks, box});
}

}  // namespace pictures
