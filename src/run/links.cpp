/*
 * Turns a press on the run canvas into a move through the cards. The point is tested against the
 * card's link buttons, or taken as a step forward or back when the card has none. A hit may first
 * draw a mark and wait; then CardPosition in the open file changes, and the card is cleared,
 * loaded and drawn through the show-card steps of navigation. A press that moves nothing returns
 * before those steps, so the history gains no entry.
 */
#include "run/links.h"

#include <QDateTime>

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "render/canvases.h"
#include "render/state.h"
#include "run/navigation.h"
#include "run/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"

namespace run {

namespace {

enum LinkKind { kCorrect = 3, kWrong = 4 };
enum LinkTarget { kNext = -2, kPrevious = -1, kEndRun = -999 };

// The centre is rounded half to even: left 100 and width 61 give 130.5, so cx is 130. The call
// returns after the wait, so the mark is seen before the card changes.
void DrawMark(int kind, int left, int top, int width, int height) {
    const int cx = static_cast<int>(platform::RoundHalfEven(left + width / 2.0));
    const int cy = static_cast<int>(platform::RoundHalfEven(top + height / 2.0));
    platform::Canvas& r = render::Picture11();
    r.FillStyle = 1;
    r.DrawStyle = 0;
    r.DrawWidth = 3;
    const auto red = static_cast<platform::Colour>(store::PaletteColour(2));
    if (kind == kCorrect) {
        r.Circle(cx - 1, cy - 1, 25, red);
    } else {
        r.Line(cx - 25, cy - 25, cx + 25, cy + 25, red);
        r.Line(cx + 25, cy - 25, cx - 25, cy + 25, red);
    }
    r.Refresh();
    platform::Beep();
    WaitFourSecondChanges();
}

}  // namespace

// Counts changes of the second, not a fixed span: a start at 10.3 s ends when the second reads 14,
// after 3.7 s.
void WaitFourSecondChanges() {
    // The time of day runs with the monotonic clock from here on, so that the
    // wait is the same under a test's clock.
    const int64_t wallAtStart = QDateTime::currentMSecsSinceEpoch();
    const int64_t start = platform::MonotonicMs();
    const auto second = [&] { return (wallAtStart + platform::MonotonicMs() - start) / 1000; };
    const int64_t first = second();
    // The old flag is put back at the end, not cleared, so a caller that was already busy stays
    // busy.
    const int16_t busy = state.BusyFlag;
    state.BusyFlag = 1;
    while (second() - first < 4 && render::view.CurrentRunMode != 0) {
        // The time left to the next full second, between 1 and 1000 ms: 300 ms into a second it is
        // 700.
        const int64_t toNext = 1000 - (wallAtStart + platform::MonotonicMs() - start) % 1000;
        platform::Wait(toNext, [] { return render::view.CurrentRunMode == 0; });
    }
    state.BusyFlag = busy;
}

// With link buttons on the card, a press beside them does nothing; stepping by left and right
// button is for cards without them.
void LinkButtonsAndStepping(int button, double x, double y) {
    if (button != 1 && button != 2) return;
    auto& f = store::openFile;
    bool moved = false;
    const int count = store::card.LinkButtonCount;
    if (count != 0) {
        for (int i = 1; i <= count && i <= 100; ++i) {
            // The values are kind, target, left, top, width and height. Left and top edges belong
            // to the button, right and bottom do not. Where buttons overlap, the lowest index
            // wins.
            const auto& v = render::rs.LinkButtonValues[i];
            if (!(v[2] <= x && x < v[2] + v[4] && v[3] <= y && y < v[3] + v[5])) continue;
            if (v[0] == kCorrect || v[0] == kWrong) DrawMark(v[0], v[2], v[3], v[4], v[5]);
            switch (v[1]) {
                case kNext:
                    if (f.CardPosition < f.CardCount) {
                        ++f.CardPosition;
                        render::view.LastNavigation = 1;
                        moved = true;
                    }
                    break;
                case kPrevious:
                    if (f.CardPosition > 1) {
                        --f.CardPosition;
                        render::view.LastNavigation = -1;
                        moved = true;
                    }
                    break;
                case kEndRun:
                    Command23_Click();
                    return;
                default:
                    // Any other target is a value to find in CardOrder: with CardOrder[3] equal to
                    // 12, target 12 moves to position 3. Without a match moved stays false and the
                    // card remains.
                    for (int p = 1; p <= f.CardCount; ++p) {
                        if (f.CardOrder[p] == v[1]) {
                            f.CardPosition = static_cast<int16_t>(p);
                            moved = true;
                            break;
                        }
                    }
                    break;
            }
            break;
        }
    } else if (button == 1) {
        if (!AdvancePosition()) {
            Command23_Click();
            return;
        }
        render::view.LastNavigation = 1;
        moved = true;
    } else {
        // RetreatPosition needs a position above 1; in a plain file it would otherwise step to 0.
        if (f.CardPosition <= 1) return;
        RetreatPosition();
        render::view.LastNavigation = -1;
        moved = true;
    }
    if (!moved) return;
    ClearRunTimeControls();
    LoadShownCard(true);
    DrawAndPresent();
}

}  // namespace run
