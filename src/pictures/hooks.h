#pragma once
// What the pickers ask of the editor's canvas and feedback that lives
// elsewhere. Until installed, each does nothing.
#include <QString>
#include <functional>

namespace pictures {

struct PictureHooks {
    // The banner on the editing canvas while a chosen picture is loaded.
    std::function<void()> ShowWaitBanner;
    // The link-button edit tool's selected picture button re-made with the
    // chosen picture (its MediaName, prefix included), loaded in the planes.
    std::function<void(const QString& mediaName)> RemakeLinkPicture;
};

extern PictureHooks pictureHooks;

}  // namespace pictures
