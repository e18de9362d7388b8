#include "platform/clickguard.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QSpontaneKeyEvent>
#include <QStyleHints>
#include <QWidget>
#include <vector>

using platform::ClickGuard;

namespace {

// Where the question stood, where the window that asked it stood (around
// it), and a place outside both.
const QRect kQuestion(300, 300, 200, 100);
const QRect kAsker(100, 100, 600, 500);
const QPoint kOnQuestion(400, 350);
const QPoint kOnAskerOnly(150, 150);
const QPoint kElsewhere(900, 900);
// On the question, away from where its button was clicked.
const QPoint kOnQuestionAway(320, 320);

struct Step {
    enum Kind { Click, Close, Idle } kind;
    int time = 0;       // Click: when it was made
    QPoint at = {};     // Click: where
    QRect window = {};  // Close: where the window stood
};
Step ClickAt(int time, QPoint at) { return {Step::Click, time, at}; }
Step Closes(QRect window) { return {Step::Close, 0, {}, window}; }
const Step kIdle{Step::Idle};

// A press and its release as the window system delivers them; true when
// someone took them.
bool Deliver(ClickGuard& guard, QWidget& receiver, const Step& step) {
    bool taken[2];
    int i = 0;
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(step.at), QPointF(step.at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        e.setTimestamp(quint64(1'000'000 + step.time + 8 * i));
        QSpontaneKeyEvent::setSpontaneous(&e);
        taken[i++] = !guard.Swallow(&receiver, &e);
    }
    EXPECT_EQ(taken[0], taken[1]) << "a click is taken whole or not at all";
    return taken[0];
}

}  // namespace

// A press where a window just closed, within a double-click's time of the
// click that closed it, is taken by nobody (it was meant for the window); the
// time is counted from the closing click alone, and a window the program
// closed by itself, after the loop had nothing more to do for the last click,
// guards nothing.
TEST(ClickGuard, GuardsOnlyTheClicksMeantForAWindowAClickClosed) {
    QStyleHints* hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(400);
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<bool> taken;  // per click, in order
    };
    const auto everyMs = [](int period, int count, QPoint at) {
        std::vector<Step> s;
        for (int k = 1; k <= count; ++k) s.push_back(ClickAt(period * k, at));
        return s;
    };
    const auto join = [](std::vector<Step> a, const std::vector<Step>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Step> closedByAClick = {ClickAt(0, kOnQuestion), Closes(kQuestion)};
    const Case cases[] = {
        {"five quick clicks on はい, then one after a pause",
         join(join(closedByAClick, everyMs(60, 4, kOnQuestion)), {ClickAt(2000, kOnQuestion)}),
         {true, false, false, false, false, true}},
        {"a fast pupil clicking every 300 ms",
         join(closedByAClick, everyMs(300, 12, kOnQuestion)),
         {true, false, true, true, true, true, true, true, true, true, true, true, true}},
        {"clicks every 150 ms",
         join(closedByAClick, everyMs(150, 4, kOnQuestion)),
         {true, false, false, true, true}},
        {"the loop waited since the closing click",
         join(join(closedByAClick, {kIdle}), everyMs(100, 1, kOnQuestion)),
         {true, false}},
        {"a click elsewhere", join(closedByAClick, {ClickAt(100, kElsewhere)}), {true, true}},
        {"just after the double-click time (the closing release came at 8)",
         join(closedByAClick, {ClickAt(409, kOnQuestion)}),
         {true, true}},
        {"the question and the window that asked it closed by one click",
         {ClickAt(0, kOnQuestion), Closes(kQuestion), Closes(kAsker), ClickAt(100, kOnAskerOnly)},
         {true, false}},
        {"a window the program closed by itself after an unrelated click",
         {ClickAt(0, kElsewhere), kIdle, Closes(kQuestion), ClickAt(300, kOnQuestion)},
         {true, true}},
        {"a double click begun on the question's place, away from the closing click",
         join(closedByAClick,
              {ClickAt(100, kOnQuestionAway), ClickAt(250, kOnQuestionAway + QPoint(2, 1))}),
         {true, false, true}},
        {"a double click begun on the closing click's own place",
         join(closedByAClick, {ClickAt(100, kOnQuestion), ClickAt(250, kOnQuestion)}),
         {true, false, false}},
        {"two single clicks apart on the question's place",
         join(closedByAClick, {ClickAt(100, kOnQuestionAway), ClickAt(250, QPoint(480, 390))}),
         {true, false, false}},
        {"a window the program closed by itself before any click",
         {Closes(kQuestion), ClickAt(100, kOnQuestion)},
         {true}},
        {"a window the program closed by itself while a click's guard lasts",
         {ClickAt(0, kOnQuestion), Closes(kQuestion), kIdle, Closes(kAsker),
          ClickAt(100, kOnAskerOnly), ClickAt(150, kOnQuestion)},
         {true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClickGuard guard;
        QWidget beneath;
        std::vector<bool> taken;
        for (const Step& s : c.steps) {
            switch (s.kind) {
                case Step::Click:
                    taken.push_back(Deliver(guard, beneath, s));
                    break;
                case Step::Close: {
                    QWidget window;
                    window.setGeometry(s.window);
                    guard.WindowHidden(&window);
                    break;
                }
                case Step::Idle:
                    guard.Idle();
                    break;
            }
        }
        EXPECT_EQ(taken, c.taken);
    }
    hints->setMouseDoubleClickInterval(interval);
}

// Moves between the presses reach everyone; the moves and release of a
// press nobody took reach nobody either.
TEST(ClickGuard, TheRestOfASwallowedClickGoesWithIt) {
    ClickGuard guard;
    QWidget beneath;
    QWidget window;
    window.setGeometry(kQuestion);
    const auto send = [&](QEvent::Type type, int time, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(kOnQuestion), QPointF(kOnQuestion),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
        e.setTimestamp(quint64(5000 + time));
        QSpontaneKeyEvent::setSpontaneous(&e);
        return !guard.Swallow(&beneath, &e);
    };
    EXPECT_TRUE(send(QEvent::MouseButtonPress, 0, Qt::LeftButton));
    EXPECT_TRUE(send(QEvent::MouseButtonRelease, 8, Qt::NoButton));
    guard.WindowHidden(&window);
    EXPECT_TRUE(send(QEvent::MouseMove, 30, Qt::NoButton));
    EXPECT_FALSE(send(QEvent::MouseButtonPress, 60, Qt::LeftButton));
    EXPECT_FALSE(send(QEvent::MouseMove, 800, Qt::LeftButton));
    EXPECT_FALSE(send(QEvent::MouseButtonRelease, 900, Qt::NoButton));
    EXPECT_TRUE(send(QEvent::MouseMove, 950, Qt::NoButton));
    EXPECT_TRUE(send(QEvent::MouseButtonPress, 1000, Qt::LeftButton));
}
