#pragma once
// Putting the mouse pointer on a point of a control, as the editor does when
// it hands a picked object to the next press. Where the window system does
// not let a program move the pointer (Wayland, offscreen) nothing happens;
// tests read where it was asked to go.
#include <QString>

namespace platform {

// Moves the pointer to the control's pixel (x, y), each rounded half to even.
void MovePointerTo(const QString& formName, const QString& controlName, double x, double y);

// The last point asked for, in the control's pixels; reset by ResetPointerRecord.
struct PointerRecord {
    int moves = 0;  // how many times the pointer was asked to move
    int x = 0;
    int y = 0;
    QString control;  // "Form.Control"
    int waits = 0;    // how many times the hourglass was put up
};
const PointerRecord& LastPointerMove();
void ResetPointerRecord();

// The hourglass while a long step runs, and the pointer before it again on
// every way out. Each one puts back only its own, so they nest.
class WaitPointer {
public:
    WaitPointer();
    ~WaitPointer();
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;

private:
    bool on_ = false;
};

}  // namespace platform
