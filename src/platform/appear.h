#pragma once
// A window just shown shows nothing until the window system has exposed it;
// long work on this thread right after would leave it standing black.
#include <QString>

namespace platform {

// Lets form `formName`, when shown, come up on the screen and paints it:
// events other than the user's are taken for at most a moment until the
// window is exposed. A window already on the screen is only painted.
void LetShownFormAppear(const QString& formName);

}  // namespace platform
