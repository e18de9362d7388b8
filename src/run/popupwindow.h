#pragma once
// The pop-up window Form6: a picture fitted into a 505 × 505 square, an
// explanation and "とじる". Shown without blocking.
namespace platform {
class Canvas;
}

namespace run {

platform::Canvas& PopupPicture();  // Form6.Picture1
void ShowPopupWindow();

}  // namespace run
