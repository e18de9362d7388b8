/*
 * Turns a press of the select tool into a pick, a second-press action or the edit menu. The pick
 * is kept in shared state: render::view.SelectedLine for a drawn object, TextBlockSelectedFlag for
 * a text block. Both buttons first undo the old marks and frame, which are drawn by toggling, so
 * this must happen while that state still names the old pick. The values themselves are left alone
 * until later, which is how a second left press on the same element is recognised.
 */
#include "dialogs/selecttool.h"

#include "dialogs/editmenu.h"
#include "drawing/feedback.h"
#include "drawing/objects.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/edit.h"
#include "editor/form2.h"
#include "editor/reedit.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/pointer.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "render/textlayout.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace dialogs {

namespace {

constexpr int kLeft = 1;
constexpr int kRight = 2;

auto& Objects() { return drawing::objects; }

// The drawn object under the canvas point, searched from the last command
// line down, so the one on top wins: its line, or 0, with its hit code.
int FindDrawnObject(float x, float y, int& result) {
    result = 0;
    const auto& c = store::card;
    for (int k = c.CardLineCount; k >= 1; --k) {
        // HitTestObject takes no line argument and works on ParseLine, so each search overwrites
        // that shared line. Lines count from 1, which leaves 0 free for a miss.
        store::parser.ParseLine = c.CardLines[k];
        drawing::HitTestObject(x, y, result);
        if (result == drawing::kHitObject || result == drawing::kHitInside) return k;
    }
    return 0;
}

void TakeMarksOff() {
    if (render::view.SelectedLine > 0) drawing::ToggleSelectionMarks();
}

// The frame of the picked text block, drawn once more in XOR, goes.
void EraseTextBlockFrame() {
    if (Objects().TextBlockSelectedFlag > 0) drawing::ToggleTextBlockFrame();
}

// The picked text block comes out of the card and follows the pointer (tool 100).
void PickUpTextBlock() {
    auto& tb = store::textBlock;
    auto& e = store::editPoints;
    auto& rs = render::rs;
    const auto& g = store::geometry;
    store::card.PendingText = store::TakeTextBlock();
    tb.TextBlockLength = tb.SavedTextBlockLength;
    tb.TextBlockFontSize = tb.SavedTextBlockFontSize;
    tb.TextBlockVertical = tb.SavedTextBlockVertical;
    render::DrawCard();
    // Copied before the text is drawn again below, so the copy shows the card without it.
    render::CopyPicture5ToPicture11();
    // The frame went with the old drawing; the move's own ending clears the pick.
    Objects().TextBlockSelectedFlag = 0;
    drawing::SetTool(drawing::ToolCode::TextBlockMove);
    e.PointCount = 1;
    const float x = e.PointsX[1], y = e.PointsY[1];
    store::parser.ParsedValues[1] = x;
    store::parser.ParsedValues[2] = y;
    // Puts the pointer at the middle of the text: x 100, CardLeft 20 and ExtentWidth 60 give 150.
    // It comes before MeasureTextBlockCell, after which the same extents are read as the size of
    // one cell.
    platform::MovePointerTo(QStringLiteral("Form1"), QStringLiteral("Picture5"),
                            x + g.CardLeft + rs.ExtentWidth / 2.0,
                            y + g.CardTop + rs.ExtentHeight / 2.0);
    drawing::MeasureTextBlockCell(tb.TextBlockFontSize);
    const int cell = tb.TextBlockVertical == 0 ? rs.ExtentWidth : rs.ExtentHeight;
    // Characters to a line: a length of 200 with a cell of 16 gives 12, and a cell of 0 gives 0
    // instead of a division by zero.
    drawing::feedback.TextBlockLineChars =
        static_cast<int16_t>(cell > 0 ? tb.TextBlockLength / cell : 0);
    render::DrawWrappedText(store::card.PendingText, x, y, tb.SavedTextBlockColour,
                            tb.TextBlockLength, tb.TextBlockFontSize, tb.TextBlockVertical);
    render::Picture5().Refresh();
}

void LeftPress(float x, float y) {
    auto& v = render::view;
    auto& o = Objects();
    TakeMarksOff();
    EraseTextBlockFrame();
    int result = 0;
    drawing::HitTestTextBlock(x, y, result);
    // Read after the hit test, which leaves the block it found in TextBlockIndex.
    const int16_t block = store::textBlock.TextBlockIndex;
    if (result == drawing::kHitTextBlock) {
        if (block == o.TextBlockSelectedFlag) {
            PickUpTextBlock();
            return;
        }
        render::Picture5().Refresh();
        v.SelectedLine = 0;
        o.TextBlockSelectedFlag = block;
        return;
    }
    o.TextBlockSelectedFlag = 0;
    const int k = FindDrawnObject(x, y, result);
    if (k > 0 && k == v.SelectedLine) {
        editor::ReeditSelectedObject(x, y);
    } else if (k > 0) {
        v.SelectedLine = static_cast<int16_t>(k);
        drawing::ToggleSelectionMarks();
    } else {
        render::Picture5().Refresh();
        // Like 0, a negative line is not taken as a pick by TakeMarksOff.
        v.SelectedLine = -1;
    }
}

void RightPress(float x, float y) {
    auto& v = render::view;
    auto& o = Objects();
    auto& tb = store::textBlock;
    TakeMarksOff();
    EraseTextBlockFrame();
    // TextBlockIndex is still set from an earlier hit test, so this press follows up on a text
    // block instead of searching the drawn objects.
    if (tb.TextBlockIndex > 0) {
        // After a left press only the text blocks are tried: a miss just beeps.
        int result = 0;
        drawing::HitTestTextBlock(x, y, result);
        v.SelectedLine = 0;
        if (result == drawing::kHitTextBlock) {
            o.TextBlockSelectedFlag = tb.TextBlockIndex;
            EnableCorrectButton(true);
            ShowForm25();
        } else {
            o.TextBlockSelectedFlag = 0;
        }
        platform::Beep();
        // Cleared on a hit and on a miss alike, so unless it is set again the next right press
        // searches the drawn objects.
        tb.TextBlockIndex = 0;
        return;
    }
    int result = 0;
    const int k = FindDrawnObject(x, y, result);
    if (k > 0) {
        render::Picture5().Refresh();
        v.SelectedLine = static_cast<int16_t>(k);
        o.TextBlockSelectedFlag = 0;
        drawing::ToggleSelectionMarks();
        // A hit on kHitObject leaves the button as it was.
        if (result == drawing::kHitInside) EnableCorrectButton(true);
        ShowForm25();
        return;
    }
    v.SelectedLine = 0;
    o.TextBlockSelectedFlag = 0;
    editor::RedrawCard();
    drawing::SetTool(drawing::ToolCode::Select);
    store::editPoints.PointCount = 0;
    drawing::DrawToolStatus();
    editor::ShowToolboxNearClick();
}

}  // namespace

void SelectPress(int button, float x, float y) {
    if (button == kLeft)
        LeftPress(x, y);
    else if (button == kRight)
        RightPress(x, y);
}

}  // namespace dialogs
