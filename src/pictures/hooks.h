#pragma once
// What the pickers ask of the editor's canvas and feedback that lives
// elsewhere. Until installed, each does nothing.
#include <QString>
#include <functional>

namespace platform {
class Canvas;
}

namespace pictures {

struct PictureHooks {
    // The banner on the editing canvas while a chosen picture is loaded.
    std::function<void()> ShowWaitBanner;
    // The link-button edit tool's selected picture button re-made with the
    // chosen picture (its MediaName, prefix included), loaded in the planes.
    std::function<void(const QString& mediaName)> RemakeLinkPicture;
    // Shows the picture window's text entry Form6 without blocking; returns
    // its picture box.
    std::function<platform::Canvas*()> ShowForm6;
};

extern PictureHooks pictureHooks;

}  // namespace pictures
