#include "pictures/thumbnails.h"

#include <cmath>

#include "pictures/picker.h"
#include "pictures/state.h"
#include "pictures/thumbmake.h"
#include "platform/canvas.h"
#include "platform/colour.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "render/canvases.h"
#include "render/loader.h"
#include "render/state.h"
#include "shell/state.h"
#include "store/tables.h"

namespace pictures {

namespace {

constexpr int kCellWidth = 100;
constexpr int kCellHeight = 110;
constexpr int kFit = 95;
constexpr int kNameWidth = 95;

int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

struct Pattern {
    const char16_t* pattern;
    int type;
};
// PNG first, then JPEG, BMP and WMF; other picture files are never listed.
constexpr Pattern kPatterns[] = {{u"*.PNG", 3}, {u"*.JP*", 1}, {u"*.BMP", 2}, {u"*.WMF", 4}};

// Fills names 1..count from a folder; filter 0 takes every pattern.
int16_t ListFolder(const QString& folder, int filter,
                   std::array<QString, kMaxListedPictures + 1>& names) {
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

// Where the picture goes in its cell: the longer side fills 95 pixels.
QRect FitInCell(int column, int row, int w, int h) {
    const QSize at = FittedSize(w, h);
    if (h < w)
        return QRect(kCellWidth * column + 5,
                     kCellHeight * row + Round((kFit - at.height()) / 2.0 + 5), kFit, at.height());
    return QRect(kCellWidth * column + Round((kFit - at.width()) / 2.0 + 5), kCellHeight * row + 5,
                 at.width(), kFit);
}

// The leading part of a name that stays within the cell's width.
QString CutToWidth(const platform::Canvas& grid, const QString& name) {
    for (int n = 1; n <= name.size(); ++n) {
        if (grid.TextWidth(name.left(n)) > kNameWidth) return name.left(n - 1);
    }
    return name;
}

// The two grids: where each is drawn and its back colour.
struct GridPlace {
    const char16_t* form;
    const char16_t* control;
};
constexpr GridPlace kPlaces[2] = {{u"Form3", u"Picture2"}, {u"Form40", u"Picture1"}};
constexpr int kPicker = 0;
constexpr int kBrowser = 1;
constexpr int kCells = kGridColumns * kGridRows;
constexpr QRgb kPlaceholder = 0xFFD8D8D8;

platform::Canvas& BoxOf(int grid) {
    return platform::CanvasOf(QString::fromUtf16(kPlaces[grid].form),
                              QString::fromUtf16(kPlaces[grid].control));
}

struct Grid {
    int which;  // kPicker or kBrowser
    const QString& folder;
    const std::array<QString, kMaxListedPictures + 1>& names;
    int topRow;
    const std::array<int16_t, kMaxListedPictures + 1>* marks;  // browser only
};

// What a page still waits for.
struct PageProgress {
    quint64 generation = 0;
    int lastCell = -1;  // the page's last picture, whose size the extents end with
};

// The last photo decoded whole for the image plane: a page seen again puts it back at once.
struct PlanePhoto {
    ThumbnailKey key;
    QImage picture;
};

// The grids' work in progress, on the window's thread only.
struct GridWork {
    std::array<PageProgress, 2> progress;   // by grid
    bool planeOnItsWay = false;             // the image plane's picture is being decoded
    bool previewDrawnWithoutPlane = false;  // the cut-out preview was drawn meanwhile
    PlanePhoto lastPlanePhoto;
};

GridWork& Work() {
    static GridWork work;
    return work;
}

void DrawSelectionFrame(platform::Canvas& box) {
    // With no selection (-1) the frame lies outside the box.
    const int sel = shell::state.PickerSelection;
    if (sel >= 1) DrawCellFrame(box, (sel - 1) % 6, (sel - 1) / 6, store::tables.PaletteTable[2]);
}

void Blit(platform::Canvas& box, const QRect& at, const QImage& picture) {
    platform::BitBlt(box, at.x(), at.y(), picture.width(), picture.height(), picture, 0, 0,
                     platform::SRCCOPY);
}

// The picture square of a cell back in the grid's colour: a placeholder
// taken off, or a picture that could not be read left out.
void ClearPictureSquare(platform::Canvas& box, int cell) {
    QImage square(kFit, kFit, QImage::Format_RGB32);
    square.fill(platform::ToQRgb(box.BackColor));
    Blit(box, QRect(kCellWidth * (cell % kGridColumns) + 5, kCellHeight * (cell / kGridColumns) + 5, kFit, kFit),
         square);
}

// A picture that cannot be read shows a crossed-out square under its name,
// so that the pupil sees it is there and damaged before choosing it.
void DrawUnreadableSquare(platform::Canvas& box, int cell) {
    QImage square(kFit, kFit, QImage::Format_RGB32);
    square.fill(platform::ToQRgb(kUnreadableSquareBack));
    const QRgb mark = platform::ToQRgb(kUnreadableSquareMark);
    for (int i = 0; i < kFit; ++i) {
        square.setPixel(i, 0, mark);
        square.setPixel(i, kFit - 1, mark);
        square.setPixel(0, i, mark);
        square.setPixel(kFit - 1, i, mark);
        square.setPixel(i, i, mark);
        square.setPixel(kFit - 1 - i, i, mark);
    }
    Blit(box,
         QRect(kCellWidth * (cell % kGridColumns) + 5, kCellHeight * (cell / kGridColumns) + 5,
               kFit, kFit),
         square);
}

// A picture beyond the program's limits shows a square that says so under
// its name: it is whole, only too large to use.
void DrawTooLargeSquare(platform::Canvas& box, int cell) {
    const int x = kCellWidth * (cell % kGridColumns) + 5,
              y = kCellHeight * (cell / kGridColumns) + 5;
    box.Line(x, y, x + kFit - 1, y + kFit - 1, kUnreadableSquareBack,
             platform::LineKind::FilledBox);
    box.Line(x, y, x + kFit - 1, y + kFit - 1, kUnreadableSquareMark, platform::LineKind::Box);
    const platform::Colour fore = box.ForeColor;
    box.ForeColor = kUnreadableSquareMark;
    box.CurrentX = x + (kFit - box.TextWidth(kTooLargeWords)) / 2;
    box.CurrentY = y + (kFit - box.TextHeight(kTooLargeWords)) / 2;
    box.Print(kTooLargeWords);
    box.ForeColor = fore;
}

// A photo's or metafile's thumbnail has arrived and takes its placeholder's
// square; one that could not be read shows the damaged square under its
// name, and the other pictures of the page stay.
void ThumbnailArrived(int grid, quint64 generation, int cell, const Thumbnail& t) {
    PageProgress& p = Work().progress[grid];
    if (!IsCurrentGeneration(grid, generation) || p.generation != generation) return;
    platform::Canvas& box = BoxOf(grid);
    if (t.picture.isNull()) {
        DrawUnreadableSquare(box, cell);
    } else {
        ClearPictureSquare(box, cell);
        Blit(box, FitInCell(cell % kGridColumns, cell / kGridColumns, t.width, t.height), t.picture);
        if (cell == p.lastCell) {
            render::rs.ExtentWidth = static_cast<int16_t>(t.width);
            render::rs.ExtentHeight = static_cast<int16_t>(t.height);
        }
    }
    box.Refresh();
}

// The image plane ends holding the last thumbnail's picture; a photo's (no
// larger than the preview draws it) or a metafile's comes from a worker and
// is put there unless the plane was given another picture meanwhile.
void LoadPlane(int grid, quint64 generation, const QString& windowsPath, const ThumbnailKey& key) {
    const WorkerPicture worker = WorkerPictureOf(windowsPath, key);
    if (worker.kind == WorkerPicture::Kind::None) {
        render::SetPlane(render::Picture6(), platform::LoadPicture(windowsPath));
        return;
    }
    if (Work().lastPlanePhoto.key == key && !Work().lastPlanePhoto.picture.isNull()) {
        render::SetPlane(render::Picture6(), Work().lastPlanePhoto.picture);
        return;
    }
    const qint64 before = render::Picture6().image().cacheKey();
    Work().planeOnItsWay = true;
    Work().previewDrawnWithoutPlane = false;
    RequestPreviewPicture(grid, generation, key, worker,
                      [grid, generation, before, key](const QImage& whole) {
                          if (!IsCurrentGeneration(grid, generation)) return;
                          Work().planeOnItsWay = false;
                          if (whole.isNull()) return;
                          Work().lastPlanePhoto = PlanePhoto{key, whole};
                          // The plane given another picture meanwhile keeps it: set
                          // directly, or through the loader, which names what it
                          // loaded (the grid left no name) and may find the same
                          // kept picture the plane held before.
                          if (render::Picture6().image().cacheKey() != before ||
                              !render::rs.LastPictureName.isEmpty())
                              return;
                          render::SetPlane(render::Picture6(), whole);
                          if (Work().previewDrawnWithoutPlane) DrawCutOutPreview();
                      });
}

// Draws a page up to the end of the list. A picture that cannot be read (a
// damaged or half-copied file, one gone since the listing) keeps its name
// under the damaged square and the page goes on: the pictures after it are
// there to pick and copy. A photo not seen before shows a placeholder until
// its worker is done.
void DrawGrid(const Grid& g) {
    const platform::ReadStep step;
    platform::Canvas& box = BoxOf(g.which);
    if (box.Width() < kGridWidth || box.Height() < kGridHeight) box.Resize(kGridWidth, kGridHeight);
    box.Cls();
    box.FontSize = 8;
    const quint64 generation = NewGeneration(g.which);
    Work().progress[g.which] = PageProgress{generation};
    Work().planeOnItsWay = false;
    QString lastDrawn;
    ThumbnailKey lastKey;
    for (int cell = 0; cell < kCells; ++cell) {
        const int n = cell + 1 + kGridColumns * g.topRow;
        if (n < 1 || n > kMaxListedPictures || g.names[n].isEmpty()) break;
        const QString path = g.folder + g.names[n];
        const int c = cell % kGridColumns, r = cell / kGridColumns;
        box.CurrentX = kCellWidth * c + 7;
        box.CurrentY = kCellHeight * r + 101;
        box.Print(CutToWidth(box, g.names[n]));
        if (g.marks && (*g.marks)[n] == 1) DrawCellFrame(box, c, r, store::tables.PaletteTable[2]);
        const std::optional<ThumbnailKey> key = KeyOf(path);
        if (!key) {
            DrawUnreadableSquare(box, cell);
            continue;
        }
        Thumbnail t;
        if (std::optional<Thumbnail> kept = KeptThumbnail(*key)) {
            t = *kept;
        } else if (const WorkerPicture worker = WorkerPictureOf(path, *key);
                   worker.kind == WorkerPicture::Kind::TooLarge) {
            DrawTooLargeSquare(box, cell);
            continue;
        } else if (worker.kind != WorkerPicture::Kind::None) {
            // A metafile's placeholder takes the whole square until it is drawn.
            t.width = worker.size.isValid() ? worker.size.width() : kFit;
            t.height = worker.size.isValid() ? worker.size.height() : kFit;
            const int g2 = g.which;
            RequestThumbnail(g.which, generation, *key, worker,
                             [g2, generation, cell](const Thumbnail& made) {
                                 ThumbnailArrived(g2, generation, cell, made);
                             });
        } else {
            t = MakeThumbnail(path, *key, worker);
            if (t.picture.isNull()) {
                DrawUnreadableSquare(box, cell);
                continue;
            }
        }
        render::rs.ExtentWidth = static_cast<int16_t>(t.width);
        render::rs.ExtentHeight = static_cast<int16_t>(t.height);
        render::rs.LastPictureName.clear();
        const QRect at = FitInCell(c, r, t.width, t.height);
        if (t.picture.isNull()) {
            QImage placeholder(at.size(), QImage::Format_RGB32);
            placeholder.fill(kPlaceholder);
            Blit(box, at, placeholder);
        } else {
            Blit(box, at, t.picture);
        }
        lastDrawn = path;
        lastKey = *key;
        Work().progress[g.which].lastCell = cell;
        box.Refresh();
    }
    // The image plane is the grid's scratch picture: it ends holding the last thumbnail's picture.
    if (!lastDrawn.isEmpty()) LoadPlane(g.which, generation, lastDrawn, lastKey);
    box.Refresh();
}

}  // namespace

Thumbnail ThumbnailOf(const QString& windowsPath) {
    const std::optional<ThumbnailKey> key = KeyOf(windowsPath);
    if (!key) return {};
    if (std::optional<Thumbnail> kept = KeptThumbnail(*key)) return *kept;
    return MakeThumbnail(windowsPath, *key, WorkerPictureOf(windowsPath, *key));
}

void ForgetThumbnails() {
    ForgetKeptThumbnails();
    EndAllGenerations();
    Work() = GridWork{};
}

void NoteCutOutPreviewDrawn() {
    if (Work().planeOnItsWay) Work().previewDrawnWithoutPlane = true;
}

void DrawCellFrame(platform::Canvas& grid, int column, int row, int colour) {
    const int x = kCellWidth * column, y = kCellHeight * row;
    grid.Line(x + 3, y + 3, x + 102, y + 112, colour, platform::LineKind::Box);
    grid.Line(x + 4, y + 4, x + 101, y + 111, colour, platform::LineKind::Box);
}

void ListPickerImages() {
    auto& s = state;
    s.PickerFileCount = ListFolder(s.PickerFolder, s.PickerTypeFilter, s.PickerFileNames);
    s.PickerTopRow = 0;
    platform::SetControlRange(QStringLiteral("Form3"), QStringLiteral("VScroll1"), 0,
                              s.PickerFileCount / 6);
}

void ListCopySourceImages() {
    auto& s = state;
    s.BrowseFileCount = ListFolder(s.BrowseFolder, 0, s.BrowseFileNames);
    s.BrowseMarks.fill(0);
    s.BrowseMarkCount = 0;
    s.BrowseTopRow = 0;
    platform::SetControlRange(QStringLiteral("Form40"), QStringLiteral("VScroll1"), 0,
                              s.BrowseFileCount / 6);
}

void DrawPickerThumbnails() {
    platform::Canvas& box = BoxOf(kPicker);
    box.BackColor = kPickerGridBack;
    DrawGrid({kPicker, state.PickerFolder, state.PickerFileNames, state.PickerTopRow, nullptr});
    DrawSelectionFrame(box);
    box.Refresh();
}

void DrawCopySourceThumbnails() {
    BoxOf(kBrowser).BackColor = kBrowseGridBack;
    DrawGrid({kBrowser, state.BrowseFolder, state.BrowseFileNames, state.BrowseTopRow,
              &state.BrowseMarks});
}

}  // namespace pictures
