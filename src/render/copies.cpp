/*
 * Moves the card's pixels between the canvases and paints what surrounds the card on Picture5.
 * Each copy goes through CopyArea and differs in two choices: whether the target is sized first
 * and whether it is refreshed at once. DrawCardMargin sets the canvas pen for its own boxes, then
 * loads it from rs.CardDrawStyle and rs.CardDrawWidth, so a pen set only on the canvas does not
 * outlast it.
 */
#include "render/canvases.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"

namespace render {

namespace {

int AreaWidth() { return store::geometry.CardWidth + 20; }
int AreaHeight() { return store::geometry.CardHeight + 20; }

// One unscaled block transfer of the card area from (0, 0). Only what
// changed since the last copy between the two is written.
void CopyArea(platform::Canvas& from, platform::Canvas& to, bool sizeTarget, bool repaint) {
    // Without this the target keeps the size it has, as in CopyPicture11ToPicture5 and
    // CopyPicture18ToPicture11.
    if (sizeTarget) to.Resize(AreaWidth(), AreaHeight());
    to.CopyFrom(from, QRect(0, 0, AreaWidth(), AreaHeight()));
    if (repaint) to.Refresh();
}

}  // namespace

void CopyPicture11ToPicture5() { CopyArea(Picture11(), Picture5(), false, false); }
void CopyPicture5ToPicture11() { CopyArea(Picture5(), Picture11(), true, true); }
void CopyPicture11ToPicture18() { CopyArea(Picture11(), Picture18(), true, true); }
void CopyPicture17ToPicture5() { CopyArea(Picture17(), Picture5(), true, false); }
void CopyPicture5ToPicture17() { CopyArea(Picture5(), Picture17(), true, false); }
void CopyPicture18ToPicture11() { CopyArea(Picture18(), Picture11(), false, false); }
void CopyPicture5ToPicture18() { CopyArea(Picture5(), Picture18(), true, false); }

void DrawCardMargin() {
    platform::Canvas& c = Picture5();
    const auto& g = store::geometry;
    const int left = g.CardLeft, top = g.CardTop, w = g.CardWidth, h = g.CardHeight;
    const platform::Colour margin = platform::RGB(255, 255, 176);
    c.FillStyle = 1;
    c.DrawStyle = 0;
    c.DrawWidth = 1;
    // The four bands leave the card's inside untouched, so calling this again covers drawing that
    // ran over the edge without losing the card.
    c.Line(0, 0, left + w + 40, top - 1, margin, platform::LineKind::FilledBox);
    c.Line(0, top + h, left + w + 40, top + h + 30, margin, platform::LineKind::FilledBox);
    c.Line(0, 0, left - 1, top + h + 40, margin, platform::LineKind::FilledBox);
    c.Line(left + w, 0, left + w + 40, top + h + 30, margin, platform::LineKind::FilledBox);
    c.Line(left - 1, top - 1, left + w - 1, top + h - 1, platform::RGB(0, 0, 0), platform::LineKind::Box);
    c.DrawStyle = rs.CardDrawStyle;
    c.DrawWidth = rs.CardDrawWidth;
    if (store::card.GameLineCount != 0) DrawGamePad();
}

}  // namespace render
