#pragma once
// What the pickers ask of the editor's canvas and feedback that lives
// elsewhere. Until installed, each does nothing.
#include <functional>

namespace pictures {

struct PictureHooks {
    // The banner on the editing canvas while a chosen picture is loaded.
    std::function<void()> ShowWaitBanner;
};

extern PictureHooks pictureHooks;

}  // namespace pictures
