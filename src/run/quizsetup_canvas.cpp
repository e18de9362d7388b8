// The set-up of the answers made on the editing canvas: lines (type 2),
// pieces and their boxes (type 3) and regions (type 8). The canvas tools
// 80, 81 and 82 add their lines; here they are armed and ended.
#include "drawing/feedback.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "editor/form2.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/drawcard.h"
#include "render/quiz_detail.h"
#include "render/state.h"
#include "run/navigation.h"
#include "run/quizsetup.h"
#include "run/quizsetup_detail.h"
#include "run/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/textblock.h"

namespace run {

namespace setup {

namespace {

// Undoes what SetUpOnCanvas did to the menus, the toolbox and the two buttons.
void FinishCanvasSetUp() {
    EnableEditMenus();
    editor::ShowToolbox();
    for (const char* c : {"Text18", "Command8", "Command60"}) Show(QString::fromLatin1(c), false);
}

void ResetCanvasTool(int tool) {
    // The old tool's feedback is erased while its last position and the tool itself are still set;
    // -1 then stands for no position.
    drawing::EraseToolFeedback();
    drawing::feedback.LastX = drawing::feedback.LastY = -1;
    drawing::SetTool(static_cast<drawing::ToolCode>(tool));
}

// Counts the answers in front of the separator line, or all of them when there is none: three
// pieces followed by the separator give 3.
int PlacedBefore(const QString& separator) {
    int n = 0;
    for (int i = 1; i <= store::card.AnswerCount; ++i) {
        if (AnswerLine(i) == separator) break;
        ++n;
    }
    return n;
}

}  // namespace

// Types 2, 3 and 8 are set up with the answer tools of the editing canvas.
void SetUpOnCanvas(AnswerType type) {
    if (!BeginSetUp(type)) return;
    auto& card = store::card;
    auto& rs = render::rs;
    if (type == AnswerType::Lines) {
        if (card.AnswerCount == 0) card.AnswerLines[1] = QStringLiteral("タイプ２");
        DisableEditMenus();
    } else {
        DisableEditMenus();
        state.AnswerRow = 0;
        // The size comes from the type line and is taken only when both numbers are there;
        // otherwise it stays 0 by 0.
        rs.ExtentWidth = rs.ExtentHeight = 0;
        const QString& line = card.AnswerLines[1];
        const bool sized = type == AnswerType::MovePieces
                               ? !line.isEmpty()
                               : line.startsWith(QStringLiteral("タイプ８"));
        if (sized) {
            if (const auto w = render::quiz::NumberAfterComma(line, 1);
                w && render::quiz::NumberAfterComma(line, 2)) {
                rs.ExtentWidth = static_cast<int16_t>(*w);
                rs.ExtentHeight = static_cast<int16_t>(*render::quiz::NumberAfterComma(line, 2));
            }
        }
        // Pieces start with an empty type line, which BeginSetUp does not take for another type;
        // regions get theirs at once, still without a size.
        if (card.AnswerCount == 0) {
            if (type == AnswerType::MovePieces)
                card.AnswerLines[1].clear();
            else
                card.AnswerLines[1] = QStringLiteral("タイプ８");
        }
    }
    const auto& g = store::geometry;
    Place(QStringLiteral("Command8"), g.CardWidth - 250, 15);
    Caption(QStringLiteral("Command8"), QStringLiteral("はじめから"));
    Show(QStringLiteral("Command8"), true);
    Place(QStringLiteral("Command60"), g.CardWidth - 114, 15);
    Caption(QStringLiteral("Command60"), type == AnswerType::ScreenRegions
                                             ? QStringLiteral("終わる")
                                             : QStringLiteral("決　定"));
    Show(QStringLiteral("Command60"), true);
    // Pieces and regions start with the same tool; SetUpCommand60_Click tells them apart by the
    // type line.
    drawing::SetTool(type == AnswerType::Lines ? drawing::ToolCode::AnswerLines : drawing::ToolCode::AnswerRegions);
    drawing::feedback.LastX = drawing::feedback.LastY = -1;
    // Points left from an earlier drawing must not count towards the first answer shape.
    store::editPoints.PointCount = 0;
    editor::HideToolbox();
}

}  // namespace setup

using namespace setup;

// Ends the current stage of the canvas set-up, not always the whole of it. Pieces need two
// presses: the first, with tool 81 and at least two lines, switches to tool 82 and adds the
// separator for the places to paste; the second finds tool 82 and falls through to the end.
void SetUpCommand60_Click() {
    auto& card = store::card;
    auto& e = store::editPoints;
    const AnswerType type = render::quiz::TypeOf(card.AnswerLines[1]);
    const int tool = render::view.CurrentTool;
    if (type == AnswerType::MovePieces && tool == 81 && card.AnswerCount >= 2) {
        ResetCanvasTool(82);
        platform::MsgBox(QStringLiteral("イメージのはり付け先を指定してください。"));
        state.AnswerRow = static_cast<int16_t>(PlacedBefore(QStringLiteral("イメージ貼り付け先")));
        render::quiz::AppendAnswerLine(QStringLiteral("イメージ貼り付け先"));
        return;
    }
    if (type == AnswerType::ScreenRegions && card.AnswerCount >= 2) {
        // AnswerRow keeps the number of lines present before the correct answer is clicked.
        state.AnswerRow = card.AnswerCount;
        ResetCanvasTool(82);
        e.PointCount = 1;
        platform::MsgBox(QStringLiteral("正答をクリックしてください。"));
        // The buttons go while the click is awaited, so this stage cannot be entered twice. Menus
        // and toolbox are not brought back on this path.
        for (const char* c : {"Text18", "Command8", "Command60"})
            Show(QString::fromLatin1(c), false);
        return;
    }
    // Regions get here with fewer than two lines, and a single line entry is dropped likewise, so
    // no such record stays on the card.
    if (type == AnswerType::ScreenRegions || (type == AnswerType::Lines && card.AnswerCount == 1))
        EmptyRecord();
    // The canvas tool ends with its set-up.
    ResetCanvasTool(0);
    e.PointCount = 0;
    FinishCanvasSetUp();
}

}  // namespace run
