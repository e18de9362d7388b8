#pragma once
// A step the pupil starts, run while one of its file calls stalls on the
// share: what the window showed meanwhile (the sign, its paints) and what
// became of a click on the window's button made once the wait showed.
#include <QGuiApplication>
#include <QPushButton>
#include <QStyleHints>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/waiting.h"
#include "render/busybox.h"
#include "support/stalledcall.h"
#include "support/waitprobe.h"

namespace testenv {

struct StalledStep {
    bool stalled = false;      // the call whose path ends so was made
    bool shownDuring = false;  // the wait showed while that call held
    bool boxShown = false;     // the sign stood then, a window of the program
    QStringList headings;      // the signs the wait showed
    int paints = 0;            // the window's paints while the wait showed
    int clicksActedOn = 0;     // the click made during the wait, then or afterwards
    bool clickAfterActedOn = false;  // a click once the step is over is acted on as ever
};

// Runs `step` with the first folder made or file opened whose path ends with
// `pathEnd` held for seconds, over a shown window with a button; `base`, when
// given, makes the other calls (see StalledCall).
inline StalledStep RunWithOneStalledCall(const std::string& pathEnd, const std::function<void()>& step,
                                         const platform::sys::FileCalls* base = nullptr) {
    StalledStep seen;
    QWidget window;
    window.resize(640, 480);
    QPushButton button(QStringLiteral("button"), &window);
    button.setGeometry(20, 20, 120, 40);
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return seen;
    platform::SetWaitSign({[&seen](const QString& heading) {
                               seen.headings << heading;
                               render::ShowWaitBox(heading);
                           },
                           render::HideWaitBox, render::ShowWaitProgress});
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    {
        StalledCall stall(clock, pathEnd, 3000, base);
        WaitProbe probe(&window, [&] {
            seen.boxShown = WaitBoxOver(&window) != nullptr || WaitBoxOnItsOwn() != nullptr;
            QueueClick(&button, button.rect().center());
            stall.Shown();
        });
        step();
        probe.Stop();
        seen.stalled = stall.Stalled();
        seen.shownDuring = stall.ShownDuringTheStall();
        seen.paints = probe.paintsShown;
    }
    platform::InstallFakeClock(nullptr);
    platform::SetWaitSign({});
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    seen.clicksActedOn = clicks;
    // Past a double click's time: a press that soon after the click of the
    // wait, where the sign stood, is taken by nobody as the rest of it.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 200);
    QueueClick(&button, QPoint(10, 10));
    seen.clickAfterActedOn = Eventually([&] { return clicks > seen.clicksActedOn; });
    return seen;
}

// What every step shows whose one call stalled: the call was made and the
// wait showed `heading` meanwhile, painting, and dropped the click of its
// time; a click afterwards acts as ever.
inline void ExpectTheWaitShowed(const StalledStep& seen, const QString& heading) {
    EXPECT_TRUE(seen.stalled) << "the step made no such call";
    EXPECT_TRUE(seen.shownDuring) << "the window showed nothing while the call held";
    EXPECT_TRUE(seen.boxShown);
    EXPECT_TRUE(seen.headings.contains(heading)) << seen.headings.join(u' ').toStdString();
    EXPECT_GT(seen.paints, 0);
    EXPECT_EQ(seen.clicksActedOn, 0);
    EXPECT_TRUE(seen.clickAfterActedOn);
}

}  // namespace testenv
