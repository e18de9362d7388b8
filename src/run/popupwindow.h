#pragma once
// The pop-up window Form6: a picture fitted into a 505 × 505 square, an
// explanation and "とじる". Shown without blocking.
#include <functional>

namespace platform {
class Canvas;
}

namespace run {

platform::Canvas& PopupPicture();  // Form6.Picture1
void ShowPopupWindow();

// "とじる": hides the window unless the editor, which writes the window's
// text into its card line, has taken the button over.
extern std::function<void()> PopupCloseClicked;

}  // namespace run
