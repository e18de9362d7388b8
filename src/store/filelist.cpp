#include "store/filelist.h"

#include "platform/canvas.h"
#include "platform/colour.h"
#include "platform/forms.h"
#include "store/catalogue.h"
#include "store/state.h"
#include "store/tables.h"

#include <algorithm>

namespace store {

namespace {

using platform::Canvas;
using platform::Colour;
using platform::RGB;

constexpr int kCopyPen = 13;
constexpr int kXorPen = 7;
// The list is wider and taller than the box: what lies outside is clipped.
constexpr int kRight = 800;
constexpr int kBottom = 560;

constexpr Colour kWhite = RGB(255, 255, 255);
constexpr Colour kRowBand = RGB(128, 255, 255);
constexpr Colour kRemarkBand = RGB(255, 255, 64);
constexpr Colour kCardBand = RGB(0, 255, 150);
constexpr Colour kDatabaseBand = RGB(200, 128, 255);

constexpr int kColumnLines[] = {25, 282, 364, 508, 599, 670};

int BandTop(int r) { return 25 * r - 8; }
int BandBottom(int r) { return 25 * r + 17; }
int TextTop(int r) { return 25 * r - 2; }

Colour Palette(int index) { return static_cast<Colour>(PaletteColour(index)); }

void FillBox(Canvas& c, int x1, int y1, int x2, int y2, Colour colour) {
    c.Line(x1, y1, x2, y2, colour, platform::LineKind::FilledBox);
}

void PrintAt(Canvas& c, int x, int y, const QString& text) {
    c.CurrentX = x;
    c.CurrentY = y;
    c.Print(text);
}

// Prints a field cut to the characters that fit before the column's right
// line, so that a long name never runs over its neighbour's text.
void PrintInColumn(Canvas& c, int x, int y, const QString& text, int columnLine) {
    const int room = columnLine - x;
    QString shown = text;
    while (!shown.isEmpty() && c.TextWidth(shown) > room) {
        shown.chop(1);
        if (!shown.isEmpty() && shown.back().isHighSurrogate()) shown.chop(1);
    }
    PrintAt(c, x, y, shown);
}

// The first visible row's catalogue row less one; a scroll position below 0
// would name rows before the first.
int TopRow() { return std::max<int>(0, catalogue.CatalogueTopRow); }

// What the list shows: the rows from the scroll position on, taken when the
// list is drawn (its painting may be done later, when the box is first needed).
struct ListView {
    struct Row {
        QString number, maker, schoolClass, name, date, type;
        bool own = false;
    };
    std::vector<Row> rows;
    int selected = 0;  // 1-based, 0 when the list is empty
};

// Which catalogue row each visible row shows (0 past the last).
void MapRows() {
    for (int r = 0; r <= 20; ++r) catalogue.ListRowMap[r] = 0;
    int r = 0;
    for (int i = TopRow() + 1; i <= catalogue.CatalogueCount && r < kListRows; ++i)
        catalogue.ListRowMap[++r] = static_cast<int16_t>(i);
}

// The view of the rows MapRows mapped.
ListView TakeView() {
    ListView v;
    for (int r = 1; r <= kListRows && catalogue.ListRowMap[r] != 0; ++r) {
        const int i = catalogue.ListRowMap[r];
        const auto& row = catalogue.Catalogue[i];
        const OwnerParts owner = SplitOwner(row[0]);
        v.rows.push_back({ListNumberText(catalogue.CatalogueCount - i + 1), owner.maker, owner.schoolClass, row[1],
                          row[3], row[4], IsOwnFile(row[0])});
    }
    if (catalogue.CatalogueCount > 0) v.selected = catalogue.SelectedListRow;
    return v;
}

void DrawBands(Canvas& c, const ListView& v) {
    for (int r = 1; r <= int(v.rows.size()); ++r) {
        FillBox(c, 0, BandTop(r), kRight, BandBottom(r), kRowBand);
        FillBox(c, 670, BandTop(r), kRight, BandBottom(r), kRemarkBand);
        const QString& type = v.rows[r - 1].type;
        if (type == QStringLiteral("カード")) {
            FillBox(c, 599, BandTop(r), 670, BandBottom(r), kCardBand);
        } else if (type == QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ")) {
            FillBox(c, 599, BandTop(r), 670, BandBottom(r), kDatabaseBand);
        }
    }
}

void DrawLines(Canvas& c) {
    const Colour black = Palette(0);
    for (int k = 1; k <= kListRows; ++k) c.Line(0, BandTop(k), kRight, BandTop(k), black);
    for (int x : kColumnLines) c.Line(x, 0, x, kBottom, black);
}

void DrawTexts(Canvas& c, const ListView& v) {
    for (int r = 1; r <= int(v.rows.size()); ++r) {
        const ListView::Row& row = v.rows[r - 1];
        c.ForeColor = row.own ? Palette(0) : Palette(1);
        const int y = TextTop(r);
        PrintAt(c, 2, y, row.number);
        PrintInColumn(c, 283, y, row.maker, 364);
        PrintInColumn(c, 365, y, row.schoolClass, 508);
        PrintInColumn(c, 29, y, row.name, 282);
        PrintInColumn(c, 509, y, row.date, 599);
        PrintInColumn(c, 601, y, row.type, 670);
        c.ForeColor = Palette(0);
    }
}

// The state the list's painting leaves on its box.
void SetListState(Canvas& c) {
    c.FontName = QStringLiteral("ＭＳ 明朝");
    c.FontSize = 12;
    c.ForeColor = Palette(0);
    c.DrawMode = kCopyPen;
}

void PaintList(Canvas& c, const ListView& v) {
    SetListState(c);
    FillBox(c, 0, 0, kRight, kBottom, kWhite);
    FillBox(c, 0, 0, kRight, 17, kWhite);
    DrawBands(c, v);
    DrawLines(c);

    PrintAt(c, 1, 2, QStringLiteral("No. 　　　　フ ァ イ ル 名"));
    PrintAt(c, 290, 2, QStringLiteral("作 者 名　  　 所　　属　 　 作成日時   タイプ  備　考"));

    if (v.selected > 0) {
        DrawTexts(c, v);
        c.DrawMode = kXorPen;
        const int s = v.selected;
        FillBox(c, 0, 25 * s - 7, kRight, 25 * s + 16, kWhite);
    }
    c.DrawMode = kCopyPen;
    c.Refresh();
}

}  // namespace

OwnerParts SplitOwner(const QString& owner) {
    const qsizetype p = owner.indexOf(QStringLiteral(" ＜"));
    if (p < 0) return {owner, QString()};
    // The class runs from after " ＜" to before the last character (the "＞").
    const qsizetype length = std::max<qsizetype>(0, owner.size() - p - 3);
    return {owner.left(p), owner.mid(p + 2, length)};
}

// The owner is compared with the bracketed form even when the user has no
// class: such a user's own files show in blue, as other users' do.
bool IsOwnFile(const QString& owner) {
    return owner == session.UserName + QStringLiteral(" ＜") + session.SchoolClassName + QStringLiteral("＞");
}

QString ListNumberText(int number) { return QString::number(number).rightJustified(3, u' ').right(3); }

void DrawCatalogue() {
    Canvas& c = platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture16"));
    if (c.Width() != kFileListWidth || c.Height() != kFileListHeight) c.Resize(kFileListWidth, kFileListHeight);
    MapRows();
    if (catalogue.CatalogueCount > 0) {
        if (catalogue.SelectedListRow < 1) catalogue.SelectedListRow = 1;
        if (catalogue.SelectedListRow > catalogue.CatalogueCount) catalogue.SelectedListRow = catalogue.CatalogueCount;
    }
    // Behind the login the list is painted when it is first needed.
    platform::PaintWhenShown(QStringLiteral("Form1"), QStringLiteral("Picture16"),
                             [view = TakeView()](Canvas& c) { PaintList(c, view); });
    // Left for later or not, the box is left as the painting leaves it.
    SetListState(c);
}

}  // namespace store
