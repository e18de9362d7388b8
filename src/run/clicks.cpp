/*
 * Routes presses and movements on the run canvas to whatever the card shows. A press runs down a
 * fixed chain of tests (game, piece quiz, line quiz, stamp in hand, pen, then the areas and link
 * buttons) and stops at the first that claims it. A movement sets HoverFlag, compares it with the
 * flag of the movement before to choose the pointer shape, and then redraws a carried stamp or
 * feeds the pen. The game and the quizzes are reached through hooks, so those hooks must be
 * installed before such cards respond.
 */
#include "run/clicks.h"

#include <QWidget>

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/forms.h"
#include "platform/picturebox.h"
#include "render/canvases.h"
#include "render/state.h"
#include "run/links.h"
#include "run/mediaareas.h"
#include "run/navigation.h"
#include "run/pen.h"
#include "run/programs.h"
#include "run/stamps.h"
#include "run/state.h"
#include "store/card.h"

namespace run {

QuizHooks quizHooks;

namespace {

// Only the first four characters are compared, so a type line with more text after the type still
// counts; IsType2 wants the whole line to match.
bool IsType3() {
    return store::card.AnswerLines[1].left(4) == QStringLiteral("タイプ３") &&
           store::card.AnswerCount > 0;
}
bool IsType2() {
    return store::card.AnswerLines[1] == QStringLiteral("タイプ２") && store::card.AnswerCount > 0;
}

// Any place of the card that reacts to a press.
bool OverClickablePlace(double x, double y) {
    const auto& rs = render::rs;
    const auto& card = store::card;
    bool over = false;
    // The slots count from 1 and each loop caps its count. The edges are open: a stamp with left
    // 100 and width 50 is hit from x 101 to 148.
    for (int i = std::min<int>(card.MovingStampCount, 10); i >= 1; --i) {
        const auto& v = rs.MovingStampValues[i];
        if (v[1] < x && x < v[1] + v[3] - 1 && v[2] < y && y < v[2] + v[4] - 1) over = true;
    }
    for (int i = std::min<int>(rs.WindowCount, 10); i >= 1; --i) {
        const auto& r = rs.WindowRects[i];
        // Only the 24 by 24 corner at the window's left top reacts, not its whole rectangle.
        if (r[1] < x && x < r[1] + 24 && r[2] < y && y < r[2] + 24) over = true;
    }
    for (int i = std::min<int>(rs.ProgramAreaCount, 100); i >= 1; --i) {
        const auto& r = rs.ProgramRects[i];
        if (r[0] < x && x < r[2] && r[1] < y && y < r[3]) over = true;
    }
    for (int i = 1; i <= std::min<int>(card.VideoCount, 10); ++i) {
        const auto& v = rs.VideoRects[i];
        if (v[0] < x && x < v[0] + v[3] && v[1] < y && y < v[1] + v[4]) over = true;
    }
    for (int i = 1; i <= std::min<int>(rs.SoundAreaCount, 50); ++i) {
        const auto& v = rs.SoundRects[i];
        // Here v[3] and v[4] are the right and bottom edges, not a width and height as for the
        // videos above; the area reaches 20 pixels further right.
        if (v[0] < x && x < v[3] + 20 && v[1] < y && y < v[4]) over = true;
    }
    for (int i = 1; i <= std::min<int>(card.LinkButtonCount, 100); ++i) {
        const auto& v = rs.LinkButtonValues[i];
        // Left and top edges are included here, so adjoining buttons leave no gap: one at 100 with
        // width 50 takes 100 to 149, the next starts at 150.
        if (v[2] <= x && x < v[2] + v[4] && v[3] <= y && y < v[3] + v[5]) over = true;
    }
    return over;
}

// The pointer changes only when it enters or leaves the clickable places.
void ApplyPointerRule() {
    if (state.LastHoverFlag == 0 && state.HoverFlag == 1) {
        if (QWidget* canvas =
                platform::FindControl(QStringLiteral("Form1"), QStringLiteral("Picture11"))) {
            canvas->setCursor(Qt::WhatsThisCursor);
        }
    } else if (state.LastHoverFlag == 1 && state.HoverFlag == 0) {
        if (QWidget* canvas =
                platform::FindControl(QStringLiteral("Form1"), QStringLiteral("Picture11"))) {
            canvas->unsetCursor();
        }
    }
    state.LastHoverFlag = state.HoverFlag;
}

void CarriedStampFeedback(double x, double y) {
    auto& rs = render::rs;
    // A repeated position needs no redraw. The canvas sends whole pixels, which stay exact as
    // float, so plain equality works.
    if (x == state.LastX && y == state.LastY) return;
    const int c = rs.CarriedStamp;
    const auto& v = rs.MovingStampValues[c];
    // Restoring the picture without the stamp first wipes the stamp's image at its former place;
    // otherwise it would leave a trail.
    render::CopyPicture18ToPicture11();
    const int px = static_cast<int>(platform::RoundHalfEven(x + state.CarriedOffsetX));
    const int py = static_cast<int>(platform::RoundHalfEven(y + state.CarriedOffsetY));
    rs.PictureOrientation = v[7];
    rs.CutShape = v[9];
    DrawPlanesOnRunCanvas(px, py, v[3], v[4], v[5], v[6], v[7], v[8]);
    state.LastX = static_cast<float>(x);
    state.LastY = static_cast<float>(y);
    render::Picture11().Refresh();
}

}  // namespace

void Picture11_MouseDown(int button, int shift, double x, double y) {
    const auto& card = store::card;
    auto& rs = render::rs;
    // From here to the line quiz the press is used up even when its hook is empty, so it never
    // falls through to the areas below.
    if (card.GameLineCount != 0) {
        if (gameHooks.GamePadMouseDown) gameHooks.GamePadMouseDown(button, shift, x, y);
        return;
    }
    if (IsType3()) {
        if (quizHooks.MovePiecesMouseDown) quizHooks.MovePiecesMouseDown(button, x, y);
        return;
    }
    if (IsType2()) {
        if (quizHooks.ConnectMouseDown) quizHooks.ConnectMouseDown(button, x, y);
        return;
    }
    // CarriedStamp is the slot of the stamp in hand from 1 up, or -999 for an enlarged one. Both
    // are tested before the pens and areas, so that the press finishes with that stamp first.
    if (rs.CarriedStamp >= 1) {
        PutDownCarriedStamp(x, y);
        return;
    }
    if (rs.CarriedStamp == -999) {
        EndEnlargedStamp();
        return;
    }
    const int pen = render::view.CurrentRunPen;
    if (pen == 1 || pen == 10 || pen == 20 || pen == 30) {
        PenMouseDown(button, x, y);
        return;
    }
    // Each area procedure returns true when it took the press. The order decides between
    // overlapping areas, and a sound area takes button 1 only, so other buttons go on to the link
    // buttons.
    if (rs.ProgramAreaCount > 0 && ProgramAreaMouseDown(x, y)) return;
    if (rs.WindowCount > 0 && WindowAreaMouseDown(x, y)) return;
    if (card.MovingStampCount > 0 && MovingStampMouseDown(button, x, y)) return;
    if (card.VideoCount > 0 && VideoAreaMouseDown(x, y)) return;
    if (rs.SoundAreaCount > 0 && button == 1 && SoundAreaMouseDown(x, y)) return;
    LinkButtonsAndStepping(button, x, y);
}

void Picture11_MouseMove(int button, int shift, double x, double y) {
    if (IsType2()) {
        if (quizHooks.ConnectMouseMove) quizHooks.ConnectMouseMove(x, y);
        return;
    }
    // Cleared before each test, so leaving a place shows up as a change from 1 to 0 in
    // ApplyPointerRule.
    state.HoverFlag = 0;
    if (IsType3()) {
        const bool piece = quizHooks.MovePiecesMouseMove && quizHooks.MovePiecesMouseMove(x, y);
        if (!piece) {
            ApplyPointerRule();
            return;
        }
        state.HoverFlag = 1;
    } else if (OverClickablePlace(x, y)) {
        state.HoverFlag = 1;
    }
    ApplyPointerRule();
    if (render::rs.CarriedStamp >= 1) {
        CarriedStampFeedback(x, y);
        return;
    }
    PenMouseMove(x, y);
}

}  // namespace run
