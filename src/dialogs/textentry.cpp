/*
 * Takes a text block from its settings to the card, and also finishes the text of the pop-up
 * window Form6. Form2_Command19_Click presets a new block and opens Form31, whose ＯＫ turns size,
 * direction and area into a line length and a starting point. Form14 then takes the text, and its
 * ＯＫ hands it to store::PutTextBlock, redraws the card and returns to the select tool. The steps
 * share store::textBlock, store::editPoints, textEntry and drawing::feedback, so each relies on
 * what the one before left there. TextBlockReeditFlag separates a new block from a re-edited one,
 * whose saved values are put back on ＯＫ and on キャンセル.
 */
#include "dialogs/textentry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QWidget>

#include "dialogs/entry.h"
#include "dialogs/state.h"
#include "drawing/feedback.h"
#include "drawing/objects.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/form2.h"
#include "editor/modal.h"
#include "editor/smalldialogs.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/textfile.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

class QDialog;

namespace dialogs {

// Passed as functions to ShowModalForm, so the forward declaration of QDialog is enough here.
QDialog* MakeForm31Window();
QDialog* MakeForm14Window();

namespace {

const QString kHorizontal = QStringLiteral("横書き");
const QString kVertical = QStringLiteral("縦書き");
const QString kYellow = QStringLiteral("yellow");

// A character size with its line length in characters. The length counts only for area 3; for the
// other areas Form31_Command2_Click works it out from the card.
struct SizeChoice {
    int16_t fontSize;
    int16_t lineChars;
};
// Option1 "大きい" to Option4 "小さい".
constexpr SizeChoice kSizes[] = {{32, 12}, {24, 15}, {16, 18}, {12, 18}};

void Set(const QString& form, const char* control, const QString& text) {
    platform::SetControlText(form, QString::fromLatin1(control), text);
}

// A choice of place on the white window: its edge, and in grey lines where
// on the card the text stands (whole, left half, right half, a placed box).
void DrawAreaSketch(platform::Canvas& c, int area) {
    const platform::Colour edge = platform::RGB(0, 0, 0), ink = platform::RGB(128, 128, 128);
    c.DrawWidth = 1;
    c.DrawStyle = 0;
    c.FillStyle = 1;
    c.Line(0, 0, 71, 53, edge, platform::LineKind::Box);
    // Whole card: seven lines, at y 8, 14 and so on to 44. Area 3 narrows this to four lines, from
    // 18 to 36, inside a box of its own.
    int left = 6, right = 66, top = 8, bottom = 46;
    if (area == 1) right = 34;
    if (area == 2) left = 38;
    if (area == 3) {
        left = 22;
        right = 52;
        top = 18;
        bottom = 38;
        c.Line(left - 3, top - 4, right + 3, bottom + 4, ink, platform::LineKind::Box);
    }
    for (int y = top; y <= bottom; y += 6) c.Line(left, y, right, y, ink);
}

// Areas count from 0 and the pictures from 1, so area 2 is Picture3. All four are repainted, which
// turns the former choice white again.
void ShowArea(int area) {
    for (int k = 0; k <= 3; ++k) {
        const QString picture = QStringLiteral("Picture%1").arg(k + 1);
        const platform::Colour colour =
            k == area ? platform::RGB(255, 255, 0) : platform::RGB(255, 255, 255);
        platform::SetControlBackColor(kForm31, picture, static_cast<int>(colour));
        // The picture box shows its drawing, which takes the colour too.
        platform::Canvas& c = platform::CanvasOf(kForm31, picture);
        // The colour is set before Cls clears the canvas, and the sketch comes after, or it would
        // be wiped out.
        c.BackColor = colour;
        c.Resize(72, 54);
        c.Cls();
        DrawAreaSketch(c, k);
        c.Refresh();
    }
}

// The result is an index into kSizes, 0 to 3. With no option checked it is 0, the largest size.
int ChosenSize() {
    for (int k = 0; k < 4; ++k)
        if (platform::ControlChecked(kForm31, QStringLiteral("Option%1").arg(k + 1))) return k;
    return 0;
}

// The block is over: back to the select tool with the toolbox.
void EndBlock() {
    store::editPoints.PointCount = 0;
    drawing::SetTool(drawing::ToolCode::Select);
    editor::CloseModalForm(kForm14);
    drawing::DrawToolStatus();
    editor::ShowToolbox();
}

// The colour box shows the block's colour.
void FillColourBox() {
    const int colour = static_cast<int>(store::PaletteColour(store::editPoints.LineColour));
    platform::SetControlBackColor(kForm14, QStringLiteral("Picture1"), colour);
    platform::Canvas& box = platform::CanvasOf(kForm14, QStringLiteral("Picture1"));
    box.Resize(60, 40);
    // The box reaches past the 60 pixel canvas on the right, so the whole width is filled.
    box.Line(0, 0, 244, 40, static_cast<platform::Colour>(colour), platform::LineKind::FilledBox);
    box.Refresh();
}

// The card is drawn first, so that the copy takes the new picture.
void Redraw() {
    render::DrawCard();
    render::CopyPicture5ToPicture11();
}

}  // namespace

// Starts a new block: everything an earlier block may have left in the shared state is reset
// before Form31 opens.
void Form2_Command19_Click() {
    auto& tb = store::textBlock;
    auto& e = store::editPoints;
    drawing::SuspendToolFeedback();
    editor::ReleaseSelection();
    e.PointCount = 0;
    textEntry.TextBlockReeditFlag = 0;
    textEntry.TextBlockArea = 0;
    ShowArea(0);
    // Size 24 and ten characters are provisional; ＯＫ in Form31 replaces both by the checked
    // option's values.
    tb.TextBlockFontSize = 24;
    platform::SetControlChecked(kForm31, QStringLiteral("Option1"), true);
    drawing::feedback.TextBlockLineChars = 10;
    drawing::MeasureTextBlockCell(24);
    Set(kForm14, "Text1", QString());
    platform::SetControlBackColor(kForm14, QStringLiteral("Picture1"),
                                  static_cast<int>(store::PaletteColour(e.LineColour)));
    // One past the card's present text count, so a new block does not take the number of an
    // existing one.
    tb.TextBlockIndex = static_cast<int16_t>(store::card.TextLineCount + 1);
    render::CopyPicture5ToPicture11();
    e.PointCount = 1;
    drawing::feedback.LastX = -1;
    drawing::feedback.LastY = -1;
    tb.TextBlockEffect = 0;
    platform::SetControlChecked(kForm14, QStringLiteral("Option1"), true);
    Set(kForm14, "Label1", kHorizontal);
    // Line length in pixels: with cells 24 wide, ten characters give 240.
    tb.TextBlockLength =
        static_cast<int16_t>(render::rs.ExtentWidth * drawing::feedback.TextBlockLineChars);
    tb.TextBlockVertical = 0;
    Set(kForm31, "Command1", kHorizontal);
    drawing::SetTool(drawing::ToolCode::TextBlock);
    editor::HideToolbox();
    // Comes last, since Form31's handlers work on the state set above.
    editor::ShowModalForm(kForm31, MakeForm31Window);
}

void Form31_Area_Click(int area) {
    textEntry.TextBlockArea = static_cast<int16_t>(area);
    ShowArea(area);
}

// Switches the direction and shows it in both dialogs. The length follows the cell's height for
// vertical text and its width for horizontal text, because that is the side along which characters
// advance.
void Form31_Command1_Click() {
    auto& tb = store::textBlock;
    const auto& rs = render::rs;
    if (tb.TextBlockVertical == 0) {
        tb.TextBlockVertical = 1;
        Set(kForm14, "Label1", kVertical);
        Set(kForm31, "Command1", kVertical);
        tb.TextBlockLength =
            static_cast<int16_t>(drawing::feedback.TextBlockLineChars * rs.ExtentHeight);
    } else {
        tb.TextBlockVertical = 0;
        Set(kForm14, "Label1", kHorizontal);
        Set(kForm31, "Command1", kHorizontal);
        tb.TextBlockLength =
            static_cast<int16_t>(rs.ExtentWidth * drawing::feedback.TextBlockLineChars);
    }
}

// Fixes the block's size, line length and place, then opens Form14, except for area 3, where the
// place is still to come.
void Form31_Command2_Click() {
    auto& tb = store::textBlock;
    auto& e = store::editPoints;
    const auto& rs = render::rs;
    const auto& g = store::geometry;
    const SizeChoice size = kSizes[ChosenSize()];
    tb.TextBlockFontSize = size.fontSize;
    drawing::feedback.TextBlockLineChars = size.lineChars;
    // The cell is measured for the chosen size before its extents are used below.
    drawing::MeasureTextBlockCell(size.fontSize);
    const bool vertical = tb.TextBlockVertical == 1;
    Set(kForm14, "Label1", vertical ? kVertical : kHorizontal);
    const int area = textEntry.TextBlockArea;
    // At least 1, because the card's size is divided by these.
    const int cellW = std::max<int>(rs.ExtentWidth, 1), cellH = std::max<int>(rs.ExtentHeight, 1);
    if (area != 3) {
        // Vertical text uses the card's full height in areas 0 to 2. Horizontal text gets the
        // width less one character, or half of it. With cells of 24 by 24 on a card of 640 by 480
        // that is 20 characters vertically, 25 for the whole width and 13 for a half.
        if (vertical)
            drawing::feedback.TextBlockLineChars = static_cast<int16_t>(g.CardHeight / cellH);
        else if (area == 0)
            drawing::feedback.TextBlockLineChars = static_cast<int16_t>(g.CardWidth / cellW - 1);
        else
            drawing::feedback.TextBlockLineChars = static_cast<int16_t>(g.CardWidth / cellW / 2);
    }
    tb.TextBlockLength = static_cast<int16_t>((vertical ? rs.ExtentHeight : rs.ExtentWidth) *
                                              drawing::feedback.TextBlockLineChars);
    editor::CloseModalForm(kForm31);
    drawing::feedback.TextEntryPendingFlag = 0;
    drawing::SetTool(drawing::ToolCode::TextBlock);
    if (area == 3) return;  // the canvas takes the block's place, then opens Form14
    // Point 2 holds the block's starting point; the top margin is 4 for areas 0 to 2.
    e.PointsY[2] = 4;
    const float w = g.CardWidth;
    switch (area) {
        case 0:
            // Vertical text starts at the right edge. Horizontal text is centred: width 640 and
            // length 600 give x 20.
            e.PointsX[2] = vertical ? w - 4 : (w - tb.TextBlockLength) / 2;
            break;
        case 1:
            // Vertical text in the left half starts at the card's middle, horizontal text at the
            // left margin.
            e.PointsX[2] = vertical ? w / 2 : 4;
            break;
        default:
            // In the right half, vertical text starts at the right margin and horizontal text at
            // the middle.
            e.PointsX[2] = vertical ? w - 4 : w / 2;
            break;
    }
    ShowForm14();
}

// Nothing has been put on the card yet, so it is enough to drop the point, return to the select
// tool and bring back the toolbox that Form2_Command19_Click hid.
void Form31_Command3_Click() {
    editor::CloseModalForm(kForm31);
    store::editPoints.PointCount = 0;
    drawing::SetTool(drawing::ToolCode::Select);
    drawing::DrawToolStatus();
    editor::ShowToolbox();
}

// Never narrower than 390: a length of 369 gives 390, and 370 gives 394.
int Form14Width(int length) { return length < 370 ? 390 : length + 24; }

void ShowForm14() {
    auto& tb = store::textBlock;
    platform::SetControlFontSize(kForm14, QStringLiteral("Text1"), tb.TextBlockFontSize);
    // A re-edited block comes with its own effect; a new one starts with none.
    platform::SetControlChecked(
        kForm14, tb.TextBlockEffect == 1 ? QStringLiteral("Option2") : QStringLiteral("Option1"),
        true);
    // Length and size as they are on opening. For a re-edited block, ＯＫ and キャンセル both put them
    // back before calling PutTextBlock.
    tb.SavedTextBlockLength = tb.TextBlockLength;
    tb.SavedTextBlockFontSize = tb.TextBlockFontSize;
    FillColourBox();
    editor::ShowModalForm(kForm14, MakeForm14Window);
}

void Form14_Command1_Click() {
    auto& tb = store::textBlock;
    const QString typed = platform::ControlText(kForm14, QStringLiteral("Text1"));
    QString text = typed;
    // Pairs are first reduced to a single LF, then every LF becomes CR LF. Without the first step
    // an existing pair would end up as CR CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(u'\n', QStringLiteral("\r\n"));
    // Tested before any shared state changes, so a refusal leaves the block as it was.
    if (RefuseUnsavedText(text, QStringLiteral("文章入力"))) {
        // The characters the message named leave the box, the rest of the
        // typing stays: the next ＯＫ takes it.
        Set(kForm14, "Text1", editor::WithoutUnsavedCharacters(typed));
        return;
    }
    drawing::feedback.TextEntryPendingFlag = 0;
    drawing::objects.TextBlockSelectedFlag = 0;
    // Kept for the refusal below, because the re-edit branch overwrites both values.
    const int16_t lengthBefore = tb.TextBlockLength, sizeBefore = tb.TextBlockFontSize;
    // The text and effect are set before PutTextBlock is called to store the block.
    store::card.PendingText = text;
    tb.TextBlockEffect =
        platform::ControlChecked(kForm14, QStringLiteral("Option2")) ? int16_t(1) : int16_t(0);
    if (textEntry.TextBlockReeditFlag != 0) {
        tb.TextBlockFontSize = tb.SavedTextBlockFontSize;
        tb.TextBlockLength = tb.SavedTextBlockLength;
    }
    if (store::PutTextBlock() != 0) {
        // Past the section's lines: the text stays in the dialog to be shortened.
        tb.TextBlockLength = lengthBefore;
        tb.TextBlockFontSize = sizeBefore;
        platform::MsgBox(kBlockTooLongMessage, platform::MsgButtons::Ok, QStringLiteral("文章入力"),
                         platform::MsgIcon::Exclamation);
        return;
    }
    // Reached only when the block was stored; after a refusal the dialog stays open and EndBlock
    // is not called.
    Redraw();
    EndBlock();
}

// A new block is simply dropped. A re-edited one is stored again with its saved size, length,
// colour and direction before the card is redrawn.
void Form14_Command2_Click() {
    auto& tb = store::textBlock;
    drawing::feedback.TextEntryPendingFlag = 0;
    drawing::objects.TextBlockSelectedFlag = 0;
    if (textEntry.TextBlockReeditFlag == 1) {
        tb.TextBlockFontSize = tb.SavedTextBlockFontSize;
        tb.TextBlockLength = tb.SavedTextBlockLength;
        store::editPoints.LineColour = tb.SavedTextBlockColour;
        tb.TextBlockVertical = tb.SavedTextBlockVertical;
        store::PutTextBlock();
    }
    Redraw();
    // Cleared only now, after the block has been put back and drawn.
    tb.TextBlockIndex = 0;
    EndBlock();
}

bool Form14_TextTyped() {
    // Takes its text by value, so neither original changes. Line ends are made alike first, or
    // text differing only in CR LF against LF would count as typed.
    const auto lines = [](QString text) {
        return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
    const QString before = textEntry.TextBlockReeditFlag == 1 ? store::card.PendingText : QString();
    return lines(platform::ControlText(kForm14, QStringLiteral("Text1"))) != lines(before);
}

void Form14_Picture1_Click() {
    auto& tb = store::textBlock;
    // The block's number is kept across the colour dialog and put back at the end, so the entry
    // goes on with the same block.
    textEntry.TextEntryBlockIndex = tb.TextBlockIndex;
    drawing::feedback.TextEntryPendingFlag = 1;
    // The entry stays open behind the colour dialog, which is modal over it.
    editor::ShowForm7(QStringLiteral("線や縁の色設定"));
    // The colour dialog's own cancel brings the toolbox back; the block is not done.
    editor::HideToolbox();
    // Painted again, since the colour may have been changed in the dialog.
    FillColourBox();
    tb.TextBlockIndex = textEntry.TextEntryBlockIndex;
}

void Form14_mnuharituke_Click() {
    const QString pasted = QGuiApplication::clipboard()->text();
    auto* box =
        qobject_cast<QPlainTextEdit*>(platform::FindControl(kForm14, QStringLiteral("Text1")));
    // Without a plain text box there is no cursor to insert at, so the clipboard's text goes to
    // the end.
    if (!box) {
        Set(kForm14, "Text1", platform::ControlText(kForm14, QStringLiteral("Text1")) + pasted);
        return;
    }
    box->insertPlainText(pasted);
    box->setFocus();
}

QString Form6_Command1_Click(const QString& pendingCommand) {
    // The window is only hidden, not destroyed.
    const auto close = [] {
        if (QWidget* w = platform::FindForm(kForm6)) w->hide();
    };
    if (render::view.CurrentRunMode != 0) {
        close();
        return pendingCommand;
    }
    QString text = platform::ControlText(kForm6, QStringLiteral("Text1"));
    // The empty result means refused; it comes before close, so the window stays open with its
    // text.
    if (RefuseUnsavedText(text, QString())) return QString();
    // A line break (CR and the character after it, or a lone LF) becomes "<BR>".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"))
        .replace(u'\r', QStringLiteral("<BR>"))
        .replace(u'\n', QStringLiteral("<BR>"));
    // A pending line P and the text "a", line break, "b" give P,'a<BR>b', with the closing comma.
    // The pair CR LF is replaced first above, so it yields one <BR> and not two. QuoteSafe treats
    // the text before the outer quotes are added.
    const QString line =
        pendingCommand + QStringLiteral(",'") + QuoteSafe(text) + QStringLiteral("',");
    // Points marked earlier are dropped, since the message below asks for the button's area to be
    // marked.
    store::editPoints.PointCount = 0;
    close();
    platform::MsgBox(QStringLiteral("ボタンの範囲を指定してください。"));
    return line;
}

}  // namespace dialogs
