#pragma once
// What the dialogs ask of the pickers above them. Until installed, each
// refuses: the set-up that needs it is abandoned.
#include <QString>
#include <functional>

namespace dialogs {

struct DialogHooks {
    // The picture picker for a picture link button: loads the chosen picture
    // into Form1.Picture6/Picture9 and its size into ExtentWidth/Height, and
    // returns its name; "" when the picker was closed without a picture.
    std::function<QString()> PickLinkPicture;
};

extern DialogHooks dialogHooks;

}  // namespace dialogs
