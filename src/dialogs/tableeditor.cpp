/*
 * Edits the card's table in a scrolling grid, with one entry box for the cell under the cursor.
 * LoadTable splits the card's table lines into tableEditor.TableCells, and ＯＫ joins the cells into
 * lines again; saving writes them as a CSV file instead. A move sets the target cell first, then
 * stores the entry in the old cell, draws the cursor on the target and fills the entry from it.
 * That order matters: drawing the cursor or the grid changes the cursor cell that StoreEntry
 * writes to.
 */
#include "dialogs/tableeditor.h"

#include <algorithm>

#include "dialogs/entry.h"
#include "dialogs/state.h"
#include "editor/form2.h"
#include "editor/modal.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "platform/textfile.h"
#include "render/drawcard.h"
#include "render/canvases.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/state.h"

class QDialog;

namespace dialogs {

QDialog* MakeForm30Window();
void FocusTableEntry();

namespace {

using platform::LineKind;
// The grounds are used both for the whole grid and for repainting a single cell while typing, so
// the two drawings match.
constexpr platform::Colour kHeadingGround = platform::RGB(230, 230, 255);
constexpr platform::Colour kDataGround = platform::RGB(255, 240, 245);
constexpr platform::Colour kPink = platform::RGB(255, 192, 192);
constexpr platform::Colour kGreen = platform::RGB(192, 255, 192);
constexpr platform::Colour kBlack = platform::RGB(0, 0, 0);
constexpr platform::Colour kWhite = platform::RGB(255, 255, 255);
// Rows below the heading row: 70 + 30 * 14 = 490, the bottom edge of the grid.
constexpr int kVisibleRows = 14;

// The order is that of the Command3 buttons, whose index picks the word; the word itself is what
// the card stores.
const char16_t* const kKinds[] = {u"表", u"棒グラフ", u"折れ線グラフ", u"円グラフ"};

TableEditorState& T() { return tableEditor; }

// Sizing and clearing happen only while the size is not yet 780 by 496, so later calls keep what
// is drawn.
platform::Canvas& Grid() {
    platform::Canvas& c = platform::CanvasOf(kForm30, QStringLiteral("Picture1"));
    if (c.Width() != 780 || c.Height() != 496) {
        c.BackColor = platform::RGB(255, 255, 224);
        c.Resize(780, 496);
        c.Cls();
    }
    return c;
}

QString Entry() { return platform::ControlText(kForm30, QStringLiteral("Text1")); }
void SetEntry(const QString& text) { platform::SetControlText(kForm30, QStringLiteral("Text1"), text); }
QString Title() { return platform::ControlText(kForm30, QStringLiteral("Text2")); }

QString KindButton(int k) { return QStringLiteral("Command3(%1)").arg(k); }

// The button of the current kind turns pink, the others green. A kind read from the card that is
// none of the four words leaves all of them green.
void ShowKind(const QString& kind) {
    for (int k = 0; k < 4; ++k)
        platform::SetControlBackColor(kForm30, KindButton(k),
                                      static_cast<int>(kind == QString::fromUtf16(kKinds[k]) ? kPink : kGreen));
}

struct Box {
    int x1, y1, x2, y2;
};
// The inside of a cell, one pixel clear of the grid lines, with row counted on the screen and 0
// for the headings. Column 2, row 3 gives 263,131 to 389,159, between the lines at x 262 and 390
// and y 130 and 160.
Box CellBox(int column, int row) {
    if (row == 0) return {128 * column + 7, 41, 128 * column + 133, 69};
    if (column == 0) return {5, 30 * row + 41, 133, 30 * row + 69};
    return {128 * column + 7, 30 * row + 41, 128 * column + 133, 30 * row + 69};
}
// Text starts 5 pixels right of the cell box's left edge and 7 below its top: column 2, row 3 is
// written at 268,138.
QPoint TextPlace(int column, int row) {
    if (row == 0) return {12 + 128 * column, 48};
    if (column == 0) return {10, 48 + 30 * row};
    return {12 + 128 * column, 48 + 30 * row};
}

// Writes over whatever is there, so the caller has to paint the cell's ground first.
void WriteCell(platform::Canvas& c, int column, int row, const QString& text) {
    const QPoint at = TextPlace(column, row);
    c.ForeColor = kBlack;
    c.CurrentX = at.x();
    c.CurrentY = at.y();
    c.Print(text);
}

// Draw mode 7 is Xor: white inverts the cell, and a second call on the same cell brings it back.
// Mode 13, plain copying, is put back because the other drawing relies on it.
void XorBox(platform::Canvas& c, int column, int row) {
    const Box b = CellBox(column, row);
    c.DrawMode = 7;
    c.Line(b.x1, b.y1, b.x2, b.y2, kWhite, LineKind::FilledBox);
    c.DrawMode = 13;
}

// A cell as it is stored: a comma would split the row line when it is read back.
QString CellText(const QString& typed) { return QString(typed).replace(u',', u'，'); }

// The entry box's text into the cursor cell; nothing while there is none.
void StoreEntry() {
    auto& t = T();
    if (t.TableEditorCursorColumn < 0) return;
    // The top row kept with the cursor is used, not the current one: when a key scrolls the grid,
    // TableEditorTopRow has already moved on before the old cell is stored.
    const int row = t.TableEditorCursorTopRow + t.TableEditorCursorRow;
    if (row < 0 || row > kEditorRows) return;
    t.TableCells[t.TableEditorCursorColumn][row] = CellText(Entry());
}

// The flag makes Form30_Text1_Change return at once, so that filling the box is not taken for
// typing.
void FillEntryFromTarget() {
    auto& t = T();
    t.TableEditorFillingFlag = 1;
    SetEntry(t.TableCells[t.TableEditorColumn][t.TableEditorTopRow + t.TableEditorRow]);
    t.TableEditorFillingFlag = 0;
}

// False when the grid is empty or the title missing or unwritable; the
// pupil is told which.
bool ReadyToWrite(TableExtent& extent) {
    // The cell still being typed must be in the table before its extent is measured.
    StoreEntry();
    extent = FindTableExtent();
    // Text in the corner cell alone gives 0 and 0 too, and so counts as an empty table.
    if (extent.rows == 0 && extent.columns == 0) {
        platform::MsgBox(kEmptyTableMessage, platform::MsgButtons::Ok, QStringLiteral("表作成"));
        FocusTableEntry();
        return false;
    }
    if (Title().isEmpty()) {
        platform::MsgBox(kNoTitleMessage, platform::MsgButtons::Ok, QStringLiteral("表作成"));
        return false;
    }
    if (RefuseUnsavedText(Title(), QStringLiteral("表作成"))) {
        // The characters the message named leave the title, the rest stays:
        // the next ＯＫ takes it.
        platform::SetControlText(kForm30, QStringLiteral("Text2"),
                                 editor::WithoutUnsavedCharacters(Title()));
        return false;
    }
    return true;
}

void LoadTable() {
    auto& t = T();
    const auto& card = store::card;
    // All cells are emptied first, since a smaller table would leave cells of the last one
    // standing.
    for (auto& column : t.TableCells) std::fill(column.begin(), column.end(), QString());
    if (card.TableLineCount > 0) {
        platform::SetControlText(kForm30, QStringLiteral("Text2"), card.TableLines[1].section(u'\'', 1, 1));
        t.TableKind = card.TableLines[2];
        // Field 0 is the word in front: "位置,8,16,24" gives offset 8, row spacing 16 and font size
        // 24.
        const QString& place = card.TableLines[3];
        t.TableOffsetX = platform::CInt(platform::Val(place.section(u',', 1, 1)));
        t.TableRowSpacing = platform::CInt(platform::Val(place.section(u',', 2, 2)));
        t.TableFontSize = platform::CInt(platform::Val(place.section(u',', 3, 3).left(10)));
        // A line count above the limit is cut down to it before the lines are read.
        const int last = std::min<int>(card.TableLineCount, store::kMaxTableLines);
        for (int line = 4; line <= last; ++line) {
            const QStringList cells = card.TableLines[line].split(u',');
            // Empty fields are kept by the split, so "a,,c" puts c in column 2. Fields past
            // kTableColumns are dropped.
            for (int c = 0; c < cells.size() && c <= kTableColumns; ++c) t.TableCells[c][line - 4] = cells[c];
        }
    } else {
        platform::SetControlText(kForm30, QStringLiteral("Text2"), QString());
        t.TableKind = QStringLiteral("表");
        t.TableOffsetX = 8;
        t.TableRowSpacing = 16;
        t.TableFontSize = 16;
    }
    ShowKind(t.TableKind);
    platform::SetControlText(kForm30, QStringLiteral("Combo1"), QString::number(t.TableFontSize));
}

}  // namespace

// Rows and columns are measured apart: text in column 3 of row 1 and in column 1 of row 7 gives 3
// columns and 7 rows. Both are highest indexes, not counts, so loops over them run up to and
// including them.
TableExtent FindTableExtent() {
    TableExtent e;
    const auto& cells = T().TableCells;
    for (int c = 0; c <= kEditorColumns; ++c)
        for (int r = 0; r <= kEditorRows; ++r)
            if (!cells[c][r].isEmpty()) {
                e.rows = std::max(e.rows, r);
                e.columns = std::max(e.columns, c);
            }
    return e;
}

// Needs no quoting, because CellText turns typed commas into wide ones. With columns = 2 it joins
// three cells, and empty ones keep their place.
QString TableRowLine(int row, int columns) {
    QStringList cells;
    for (int c = 0; c <= columns; ++c) cells << T().TableCells[c][row];
    return cells.join(u',');
}

// A cell holding a comma, a quote or a line break is put in quotes and its own quotes are doubled:
// a"b becomes "a""b". Other cells go out as they are.
QString TableCsvLine(int row, int columns) {
    QStringList cells;
    for (int c = 0; c <= columns; ++c) {
        QString cell = T().TableCells[c][row];
        if (cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\r') || cell.contains(u'\n'))
            cell = u'"' + cell.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        cells << cell;
    }
    return cells.join(u',');
}

QString TableCsvPath(const QString& title) {
    // Padding to two digits: 7 becomes "007" and then "07", while 12 becomes "0012" and then "12".
    const QString number = (QStringLiteral("00") + shell::state.MachineNumber).right(2);
    // Nothing is put between the folder and the N, so NetworkRoot has to end with its own
    // separator.
    return store::folders.NetworkRoot + u'N' + number + u'_' + FileNamePart(title) + QStringLiteral(".CSV");
}

// The top row is set before the grid is drawn from it, and the grid before the cursor, which is
// inverted on top of it. The first data column's heading is the starting cell.
void ShowForm30() {
    auto& t = T();
    LoadTable();
    editor::HideToolbox();
    t.TableEditorTopRow = 0;
    DrawTableEditorGrid();
    t.TableEditorColumn = 1;
    t.TableEditorRow = 0;
    DrawTableEditorCursor();
    FillEntryFromTarget();
    // Taken before the window opens, so that Form30_TableTyped sees each later difference.
    t.TableCellsAtOpen = t.TableCells;
    t.TableTitleAtOpen = Title();
    editor::ShowModalForm(kForm30, MakeForm30Window);
}

// Repaints the whole grid and with it wipes the inverted cursor cell. An entry not yet stored must
// be stored before this call, as no cursor cell is left afterwards.
void DrawTableEditorGrid() {
    auto& t = T();
    platform::Canvas& c = Grid();
    c.DrawMode = 13;
    c.DrawWidth = 1;
    c.DrawStyle = 0;
    c.FillStyle = 1;
    c.FontName = QStringLiteral("ＭＳ ゴシック");
    c.FontSize = 12;
    // The data ground goes first, the heading strips over it, then the lines and last the text;
    // another order would cover what was drawn before.
    c.Line(4, 40, 774, 490, kDataGround, LineKind::FilledBox);
    c.Line(4, 40, 774, 70, kHeadingGround, LineKind::FilledBox);
    c.Line(4, 40, 134, 490, kHeadingGround, LineKind::FilledBox);
    c.Line(4, 40, 774, 490, kBlack, LineKind::Box);
    for (int i = 0; i <= kVisibleRows; ++i) c.Line(4, 70 + 30 * i, 774, 70 + 30 * i, kBlack);
    for (int i = 0; i <= 4; ++i) c.Line(134 + 128 * i, 40, 134 + 128 * i, 490, kBlack);
    // Headings come from table row 0 however far the grid is scrolled.
    for (int col = 1; col <= kEditorColumns; ++col) WriteCell(c, col, 0, t.TableCells[col][0]);
    for (int k = 1; k <= kVisibleRows; ++k)
        for (int col = 0; col <= kEditorColumns; ++col)
            WriteCell(c, col, k, t.TableCells[col][t.TableEditorTopRow + k]);
    // Without this, DrawTableEditorCursor would invert a cell that is no longer inverted, leaving
    // a second cursor on the grid.
    t.TableEditorCursorColumn = -1;
    c.Refresh();
}

void DrawTableEditorCursor() {
    auto& t = T();
    platform::Canvas& c = Grid();
    // The second inversion takes the old cursor away; after a full redraw there is none to remove.
    if (t.TableEditorCursorColumn != -1) XorBox(c, t.TableEditorCursorColumn, t.TableEditorCursorRow);
    XorBox(c, t.TableEditorColumn, t.TableEditorRow);
    t.TableEditorCursorColumn = t.TableEditorColumn;
    t.TableEditorCursorRow = t.TableEditorRow;
    t.TableEditorCursorTopRow = t.TableEditorTopRow;
    c.Refresh();
}

void Form30_Picture1_MouseDown(int, int, float x, float y) {
    auto& t = T();
    // Column 0 ends at x 134 and the others are 128 wide: x = 300 gives 166 / 128 + 1 = 2. The
    // limit catches presses on or past the right edge.
    const int column = x >= 134 ? std::min<int>(platform::RoundHalfEven(x - 134) / 128 + 1, kEditorColumns) : 0;
    // y = 135 gives 95 / 30 = 3, the row between 130 and 160; a press below the grid counts as row
    // 14.
    const int row = y >= 70 ? std::clamp<int>(platform::RoundHalfEven(y - 40) / 30, 0, kVisibleRows) : 0;
    // A press on the cursor cell itself leaves the entry alone and only returns the focus to it.
    if (column != t.TableEditorCursorColumn || row != t.TableEditorCursorRow) {
        StoreEntry();
        t.TableEditorColumn = static_cast<int16_t>(column);
        t.TableEditorRow = static_cast<int16_t>(row);
        DrawTableEditorCursor();
        FillEntryFromTarget();
    }
    FocusTableEntry();
}

// Moves only the target; the cursor cell still names the old cell until the code after the switch
// stores and redraws. False is returned for keys without a case here.
bool Form30_Text1_KeyDown(int keyCode, int) {
    auto& t = T();
    switch (keyCode) {
        // Backspace and Delete empty the whole cell, not a single character.
        case 8:
        case 46:
            SetEntry(QString());
            Form30_Text1_Change();
            return true;
        // Enter and Down go down the visible rows, then scroll at row 14 until the top row reaches
        // 86.
        case 13:
        case 40:
            if (t.TableEditorRow < kVisibleRows)
                ++t.TableEditorRow;
            else if (t.TableEditorTopRow < kEditorTopRowMax)
                ++t.TableEditorTopRow;
            break;
        case 38:
            // Up from the first row label, like Left from the first column heading below, stops
            // short of the corner cell.
            if (t.TableEditorColumn == 0 && t.TableEditorTopRow == 0 && t.TableEditorRow == 1) break;
            // Row 1 is the turning point: above it the grid scrolls back, and the heading row is
            // reached only once the top row is 0.
            if (t.TableEditorRow > 1)
                --t.TableEditorRow;
            else if (t.TableEditorTopRow > 0)
                --t.TableEditorTopRow;
            else
                t.TableEditorRow = 0;
            break;
        case 37:
            if (t.TableEditorRow == 0 && t.TableEditorColumn == 1) break;
            if (t.TableEditorColumn > 0) --t.TableEditorColumn;
            break;
        case 39:
            if (t.TableEditorColumn < kEditorColumns) ++t.TableEditorColumn;
            break;
        default: return false;
    }
    // The move was blocked at an edge, so there is nothing to store or draw.
    if (t.TableEditorColumn == t.TableEditorCursorColumn && t.TableEditorRow == t.TableEditorCursorRow &&
        t.TableEditorTopRow == t.TableEditorCursorTopRow)
        return true;
    StoreEntry();
    // Only scrolling needs the full redraw; otherwise two inversions move the cursor.
    if (t.TableEditorCursorTopRow != t.TableEditorTopRow) DrawTableEditorGrid();
    DrawTableEditorCursor();
    FillEntryFromTarget();
    FocusTableEntry();
    return true;
}

void Form30_Text1_Change() {
    auto& t = T();
    if (t.TableEditorFillingFlag == 1 || t.TableEditorCursorColumn < 0) return;
    const int column = t.TableEditorCursorColumn, row = t.TableEditorCursorRow;
    if (RefuseUnsavedText(Entry(), QStringLiteral("表作成"))) {
        // Only the characters the message named leave the entry: the rest
        // of what was typed or pasted stays in the cell.
        t.TableEditorFillingFlag = 1;
        SetEntry(editor::WithoutUnsavedCharacters(Entry()));
        t.TableEditorFillingFlag = 0;
    }
    StoreEntry();
    platform::Canvas& c = Grid();
    const Box b = CellBox(column, row);
    c.DrawMode = 13;
    // The filled box wipes the old text and the inversion together, so the text is written on
    // plain ground and the cell inverted afresh.
    c.Line(b.x1, b.y1, b.x2, b.y2, row == 0 || column == 0 ? kHeadingGround : kDataGround, LineKind::FilledBox);
    // Written from the table, not from the entry box, so a typed comma shows in its stored wide
    // form.
    WriteCell(c, column, row, t.TableCells[column][t.TableEditorCursorTopRow + row]);
    XorBox(c, column, row);
    c.Refresh();
}

void Form30_Text2_Enter() { FocusTableEntry(); }

void Form30_Command3_Click(int index) {
    if (index < 0 || index > 3) return;
    auto& t = T();
    t.TableKind = QString::fromUtf16(kKinds[index]);
    // Choosing a kind also replaces the row spacing read from the card.
    t.TableRowSpacing = index == 0 ? 16 : 8;
    ShowKind(t.TableKind);
}

// When ReadyToWrite refuses, the window stays open and the card is untouched.
void Form30_Command1_Click() {
    auto& t = T();
    TableExtent e;
    if (!ReadyToWrite(e)) return;
    auto& card = store::card;
    card.TableLines[1] = QStringLiteral("タイトル,'") + QuoteSafe(Title()) + u'\'';
    card.TableLines[2] = t.TableKind;
    // Empty or non-numeric text reads as 0, which becomes size 16.
    const int size = static_cast<int>(platform::RoundHalfEven(platform::Val(platform::ControlText(kForm30, QStringLiteral("Combo1")))));
    t.TableFontSize = static_cast<int16_t>(size == 0 ? 16 : size);
    card.TableLines[3] = QStringLiteral("位置,%1,%2,%3").arg(t.TableOffsetX).arg(t.TableRowSpacing).arg(t.TableFontSize);
    for (int r = 0; r <= e.rows; ++r) card.TableLines[4 + r] = TableRowLine(r, e.columns);
    card.TableLineCount = static_cast<int16_t>(e.rows + 4);
    editor::CloseModalForm(kForm30);
    render::DrawCard();
    editor::ShowToolbox();
}

// Writes nothing to the card; the typed cells stay in tableEditor until LoadTable empties them at
// the next opening.
void Form30_Command2_Click() {
    editor::CloseModalForm(kForm30);
    editor::ShowToolbox();
}

// Compares the cells and the title only: a changed kind or font size does not count. Typing is
// seen at once, since each change of the entry is stored in its cell.
bool Form30_TableTyped() {
    const auto& t = T();
    return t.TableCells != t.TableCellsAtOpen || Title() != t.TableTitleAtOpen;
}

void Form30_MNUNEWOPEN_Click() {
    if (platform::MsgBox(kNewTableQuestion, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes) return;
    auto& t = T();
    auto& card = store::card;
    // The card's table goes here, as soon as the question is answered yes, without waiting for ＯＫ.
    card.TableLineCount = 0;
    std::fill(card.TableLines.begin(), card.TableLines.end(), QString());
    for (auto& column : t.TableCells) std::fill(column.begin(), column.end(), QString());
    // The emptied cells become the new starting point for Form30_TableTyped.
    t.TableCellsAtOpen = t.TableCells;
    t.TableEditorColumn = t.TableEditorRow = t.TableEditorTopRow = 0;
    t.TableEditorCursorColumn = t.TableEditorCursorRow = t.TableEditorCursorTopRow = 0;
    // Leaves no cursor cell, so the entry's old text is not stored into the emptied table before
    // FillEntryFromTarget replaces it.
    DrawTableEditorGrid();
    // Typing must land in a cell: the cursor goes back to the first heading.
    t.TableEditorColumn = 1;
    t.TableEditorRow = 0;
    DrawTableEditorCursor();
    FillEntryFromTarget();
}

void Form30_MNUFILEOPEN_Click() {
    platform::FileDialogSpec spec;
    spec.title = QStringLiteral("表データファイルを開く");
    spec.initialFolder = store::folders.NetworkRoot;
    spec.filters = {QStringLiteral("CSV"), QStringLiteral("*.CSV;"), QStringLiteral("すべて"), QStringLiteral("*.*")};
    platform::FileDialog(spec);  // the chosen file is not read
}

// Makes the same checks as ＯＫ but leaves the card and the window as they are. The title goes into
// the file's name only; the first line written is the heading row.
void Form30_MNUFILESAVE_Click() {
    TableExtent e;
    if (!ReadyToWrite(e)) return;
    QStringList lines;
    for (int r = 0; r <= e.rows; ++r) lines << TableCsvLine(r, e.columns);
    const platform::WriteResult written = platform::WriteTextFile(TableCsvPath(Title()), lines);
    if (written != platform::WriteResult::Ok)
        platform::MsgBox(platform::WriteFailureMessage(written, kTableFileFailedMessage),
                         platform::MsgButtons::Ok, QStringLiteral("表作成"),
                         platform::MsgIcon::Exclamation);
}

}  // namespace dialogs
