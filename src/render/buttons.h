#pragma once
// The card's link buttons: drawing them is a step of DrawCard (steps.h); the
// editor marks one for editing and asks which button lies under the mouse.
// Each call fills the button's row of rs.LinkButtonValues as it reads it.
#include <cstdint>

namespace render {

// Inverts the body and four corner handles of button `index` on Picture5;
// a second call with the same button takes the marks away again.
void ToggleLinkButtonMarks(int index);

// Whether the card-relative point (x, y) lies on button `index`. On entry a
// hit of 1 asks for a 10-pixel margin around transparent and picture buttons;
// on return hit is 1 on the button, 0 elsewhere. Afterwards the parser holds
// the button's numbers (kind and target in ParsedValues 1 and 2) and
// rs.LinkButtonCaption its caption.
void HitTestLinkButton(int index, float x, float y, int16_t& hit);

}  // namespace render
