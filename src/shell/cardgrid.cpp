#include "shell/cardgrid.h"

#include "platform/canvas.h"
#include "platform/colour.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "shell/form1.h"
#include "shell/state.h"
#include "store/state.h"

namespace shell {

namespace {

using platform::LineKind;
using platform::RGB;

constexpr platform::Colour kBand = 0xC0E0FF;  // &H00C0E0FF
constexpr platform::Colour kBlack = RGB(0, 0, 0);
constexpr platform::Colour kWhite = RGB(255, 255, 255);
constexpr platform::Colour kNewCardSlot = RGB(128, 128, 0);
constexpr platform::Colour kMoveSource = RGB(180, 180, 180);
constexpr platform::Colour kMarked = RGB(130, 255, 30);
constexpr platform::Colour kCard = RGB(255, 255, 0);
constexpr platform::Colour kNoCard = RGB(255, 0, 0);
constexpr platform::Colour kHidden = RGB(128, 128, 128);
constexpr platform::Colour kButtonText = RGB(0, 0, 0);
constexpr int kPanelWidth = 757;
constexpr int kPanelHeight = 513;

void RefreshMainWindow() {
    if (Form1* f = Form1::instance()) f->update();
}

void Box(platform::Canvas& c, int x1, int y1, int x2, int y2, platform::Colour colour) {
    c.Line(x1, y1, x2, y2, colour, LineKind::Box);
}
void Fill(platform::Canvas& c, int x1, int y1, int x2, int y2, platform::Colour colour) {
    c.Line(x1, y1, x2, y2, colour, LineKind::FilledBox);
}

// Copies the top left 80 x 50 pixels of a thumbnail file to (x, y). A
// thumbnail that will not load leaves the area as it is. The copy goes
// straight from the file's picture: the picture box Form1.Picture6 shows the
// carried card while a move or copy waits for its place, and the grid is
// drawn again meanwhile.
void DrawThumbnail(platform::Canvas& panel, const QString& path, int x, int y) {
    const QImage picture = platform::LoadPicture(path);
    if (picture.isNull()) return;
    platform::BitBlt(panel, x, y, 80, 50, picture, 0, 0, platform::SRCCOPY);
}

void PrintAt(platform::Canvas& c, int x, int y, const QString& text) {
    c.CurrentX = x;
    c.CurrentY = y;
    c.Print(text);
}

platform::Colour LabelColour(int p) {
    const auto& f = store::openFile;
    if (p == f.CardCount + 1) return kNewCardSlot;
    if (p > f.CardCount) return kNoCard;
    if (state.CurrentPanelMode > 10 && p == state.MoveSourcePosition) return kMoveSource;
    if (f.CardMarks[p] == 1) return kMarked;
    return kCard;
}

}  // namespace

platform::Canvas& CardPanelCanvas() {
    platform::Canvas& c = platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture2"));
    if (c.Width() < kPanelWidth || c.Height() < kPanelHeight) {
        c.BackColor = 0xC0C080;  // &H00C0C080
        c.Resize(kPanelWidth, kPanelHeight);
        c.FontName = QStringLiteral("ＭＳ Ｐゴシック");
        c.FontSize = 9;
        c.ForeColor = kButtonText;
    }
    return c;
}

int GridPosition(int row, int column) { return 8 * (state.GridTopRow + row) + column + 1; }

QRect GridLabelRect(int column, int row) {
    const int x = kCellPitchX * column, y = kCellPitchY * row;
    return QRect(QPoint(x + 26, y + 61), QPoint(x + 105, y + 79));
}

QRect GridThumbnailRect(int column, int row) {
    const int x = kCellPitchX * column, y = kCellPitchY * row;
    return QRect(QPoint(x + 26, y + 81), QPoint(x + 105, y + 130));
}

QRect ScrapLabelRect(int slot) {
    const int x = kCellPitchX * slot;
    return QRect(QPoint(x + 16, 431), QPoint(x + 95, 449));
}

QString PositionLabel(int position) { return (QStringLiteral("  ") + QString::number(position)).right(3); }

void DrawCardGrid() {
    RefreshMainWindow();
    platform::Canvas& c = CardPanelCanvas();
    const auto& f = store::openFile;
    const bool database = f.FileTypeCode == QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ");
    const int savedMode = c.DrawMode;
    c.DrawMode = 13;
    Fill(c, 0, 0, 1024, 54, kBand);
    c.Line(0, 54, 1024, 54, kBlack);
    for (int i = 0; i < kGridRows; ++i) {
        for (int j = 0; j < kGridColumns; ++j) {
            const int x = kCellPitchX * j, y = kCellPitchY * i;
            const int p = GridPosition(i, j);
            Fill(c, x + 26, y + 81, x + 105, y + 130, kWhite);
            Box(c, x + 25, y + 60, x + 106, y + 80, kBlack);
            Box(c, x + 25, y + 80, x + 106, y + 131, kBlack);
            Fill(c, x + 26, y + 61, x + 105, y + 79, LabelColour(p));
            if (p <= f.CardCount) {
                DrawThumbnail(c, store::folders.FilePrefix + QStringLiteral("_") + QString::number(f.CardOrder[p]) +
                                     QStringLiteral(".BMP"),
                              x + 26, y + 81);
            }
            c.ForeColor = kButtonText;
            PrintAt(c, x + 56, y + 65, PositionLabel(p));
            if (database && p <= f.CardCount && f.CardHitFlags[p] == 0) Fill(c, x + 26, y + 81, x + 105, y + 130, kHidden);
        }
    }
    c.DrawMode = savedMode;
    state.HoverColumn = -1;
    state.HoverRow = -1;
    c.Refresh();
}

void DrawScrapbookStrip() {
    RefreshMainWindow();
    platform::Canvas& c = CardPanelCanvas();
    const int savedMode = c.DrawMode;
    c.DrawMode = 13;
    Fill(c, 0, 390, 1024, 800, kBand);
    c.FontSize = 9;
    c.ForeColor = kButtonText;
    for (int k = 0; k < kScrapSlotsShown; ++k) {
        const int x = kCellPitchX * k;
        Fill(c, x + 16, 451, x + 95, 500, kWhite);
        Box(c, x + 15, 430, x + 96, 450, kBlack);
        Box(c, x + 15, 450, x + 96, 501, kBlack);
        if (k < state.ScrapCount) {
            Fill(c, x + 16, 431, x + 95, 449, kCard);
            DrawThumbnail(c, store::folders.ScrapbookFolder + QStringLiteral("N_") +
                                 QString::number(state.ScrapOrder[k + 1]) + QStringLiteral(".BMP"),
                          x + 16, 451);
        } else {
            Fill(c, x + 16, 431, x + 95, 449, kNoCard);
        }
        PrintAt(c, x + 46, 435, PositionLabel(k + 1));
    }
    c.FontSize = 14;
    c.ForeColor = kBlack;
    PrintAt(c, 10, 400, QStringLiteral("スクラップブック"));
    c.Refresh();
    c.FontSize = 9;
    c.ForeColor = kButtonText;
    c.DrawMode = savedMode;
    if (state.HoverRow == 5) state.HoverRow = -1;
}

}  // namespace shell
