#pragma once
// Clicks meant for a window that has just closed: a pupil who clicks a
// question's はい several times fast sends the later clicks after the question
// (and the window that asked it) are gone, onto whatever stood beneath. A
// press within a double-click's time of the click that closed a window, where
// that window stood, is taken by nobody, and so is the rest of its click. The
// time is counted from the closing click alone, so a pupil who goes on
// clicking fast loses only what falls within it. A window the program closes
// by itself (not as the work of a click) guards nothing. Times are the events'
// own, so a busy program judges a click by when it was made.
//
// A double click begun within that time away from where the closing click
// landed is aimed at what stood beneath, not a repeat on the closed window's
// button: its first press is taken by nobody, as any press there, but its
// second press and the double click reach their window whole. One at the
// closing click's own place cannot be told from a repeat and is not taken.
#include <QPoint>
#include <QRect>
#include <Qt>

class QEvent;
class QObject;
class QWidget;

namespace platform {

class ClickGuard {
public:
    // True when the event is a click (or the rest of one) that nobody may take.
    bool Swallow(QObject* receiver, QEvent* event);
    // A window of the program hid.
    void WindowHidden(const QWidget* window);
    // The event loop has run out of work: whatever the last click set off
    // (closing a question and the window that asked it) is done, and a
    // window that hides from now on is closed by the program itself.
    void Idle();

private:
    QRect area_;                // where the windows the click closed stood, on the screen
    quint64 closingClick_ = 0;  // the time of that click
    QPoint closingAt_;          // and where it landed, on the screen
    QPoint lastClickAt_;        // where the last press or release anyone took landed
    // The last press taken by nobody that was not a repeat of the closing click.
    bool droppedAim_ = false;
    quint64 droppedTime_ = 0;
    QPoint droppedAt_;
    bool armed_ = false;        // a click closed a window
    quint64 lastClick_ = 0;     // the time of the last press or release anyone took
    bool clickAtWork_ = false;  // what that click set off is still being done
    Qt::MouseButtons held_;     // buttons whose press was taken by nobody
};

}  // namespace platform
