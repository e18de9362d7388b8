#pragma once
// Where a window of this program stands among the windows on the screen.
#include <cstdint>

class QWidget;

namespace platform {

// Raises `window` over the windows of this program that stand above it, but
// over no other program's: where a window of another program stands above
// it (the pupil has turned to that program), it stays where it is. Where
// the window system tells no order of the windows, nothing is done. A
// window that takes no click lets the clicks through the window manager's
// frame around it as well, once the frame is there.
void RaiseOverOwnWindows(QWidget* window);

// Tells the window manager that the shown dialog-type `window` belongs over
// every window of this program: whichever of them a click or an activation
// brings up comes up beneath it, as a dialog's parent does. A window of
// another program still comes over it. Where the window system is not X,
// nothing is done.
void StandOverTheWholeProgram(QWidget* window);

// The X window system's number for `name` (a property, a message of the
// window manager), asked once; 0 where the window system is not X.
uint32_t WindowSystemAtom(const char* name);

}  // namespace platform
