#pragma once
// Clicks meant for a window that has just closed: a pupil who clicks a
// question's はい several times fast sends the later clicks after the question
// (and the window that asked it) are gone, onto whatever stood beneath. A
// press that follows the click which closed a window within a double-click's
// time, where that window stood, is taken by nobody, and so is the rest of its
// click; each such press lengthens the burst. Times are the events' own, so
// a busy program judges a click by when it was made.
#include <QPointer>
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

private:
    QRect area_;             // where the closed windows stood, on the screen
    quint64 burst_ = 0;      // the time of the burst's last click
    bool armed_ = false;     // a window closed after a click
    quint64 lastClick_ = 0;  // the time of the last press or release anywhere
    bool clicked_ = false;   // there was one
    Qt::MouseButtons held_;  // buttons whose press was taken by nobody
};

}  // namespace platform
