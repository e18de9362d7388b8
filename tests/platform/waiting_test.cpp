#include "platform/beneath.h"
#include "platform/waiting.h"

#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPoint>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <sys/vfs.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "platform/archive.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/filelock.h"
#include "platform/paths.h"
#include "platform/readfile.h"
#include "platform/stacking.h"
#include "support/callseam.h"
#include "support/heldelsewhere.h"
#include "support/heldwait.h"
#include "support/peerend.h"
#include "support/realdisplay.h"
#include "support/testenv.h"
#include "support/waitprobe.h"

using namespace platform;

namespace {

const QString kData = QStringLiteral("C:\\SHARE\\KIPO_1\\NFRAME.DAT");
const QString kLock = QStringLiteral("C:\\SHARE\\KIPO_1\\NFRAME.LCK");

// A window of the program with a button and a text box: what the pupil
// clicks and types into while the program waits.
struct Window {
    QWidget window;
    QPushButton* button = new QPushButton(QStringLiteral("写"));
    QLineEdit* text = new QLineEdit;
    int clicks = 0;
    Window() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(button);
        layout->addWidget(text);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.resize(300, 200);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        text->setFocus();
    }
};

class WaitingTest : public ::testing::Test {
protected:
    void SetUp() override {
        drives.WriteBytes(kData, " 0 \r\n");
        SetWaitSign({[this](const QString& heading) { shown << heading; }, [this] { ++hidden; }});
    }
    void TearDown() override {
        InstallFakeClock(nullptr);
        SetWaitSign({});
    }

    testenv::TempDrives drives;
    QStringList shown;  // the headings of the signs shown
    int hidden = 0;
};

}  // namespace

// A wait for another machine shows within half a second that the program
// waits (the wait pointer and the sign), keeps the window painting, lets no
// timer of the program tick inside it, and takes nothing the pupil clicked
// or typed meanwhile, then or afterwards; the pointer and the sign go with
// the wait, and input after it is taken as ever.
TEST_F(WaitingTest, AWaitForAnotherMachineShowsAndPaintsAndDropsTheInputOfItsTime) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::function<bool()> wait;  // true when it ended as it should
    };
    std::unique_ptr<testenv::HeldElsewhere> holder;
    std::unique_ptr<testenv::CallSeam> busy;
    Window w;
    const Case cases[] = {
        {"a lock another process holds",
         [&] {
             holder = std::make_unique<testenv::HeldElsewhere>(kData);
             ASSERT_TRUE(holder->held());
         },
         [] { return FileLock(kData).Acquire() == LockResult::Busy; }},
        {"a lock a stopped machine left",
         [&] { drives.WriteBytes(kLock, LockContents(QStringLiteral("otherpc"), 4242, "left")); },
         [] {
             FileLock lock(kData);
             return lock.Acquire() == LockResult::Held;
         }},
        {"a removal the share refuses as busy",
         [&] {
             busy = std::make_unique<testenv::CallSeam>([](testenv::Call call, const char* path, const char*) {
                 return call == testenv::Call::Unlink && QString::fromLocal8Bit(path).endsWith("NFRAME.DAT") ? EBUSY
                                                                                                              : 0;
             });
         },
         [] { return !RemoveLocalFile(LocalPath(kData)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        hidden = 0;
        c.prepare();
        w.clicks = 0;
        w.text->clear();
        w.text->setFocus();
        FormTimer poll;  // a timer of the program that would do file work
        int ticks = 0, ticksInside = 0;
        poll.onTick = [&] {
            ++ticks;
            if (testenv::WaitProbe::WaitPointerUp()) ++ticksInside;
        };
        poll.SetInterval(1);
        FakeClock clock;
        InstallFakeClock(&clock);
        int clicksInside = -1;
        testenv::WaitProbe probe(&w.window, [&] {
            testenv::QueueClick(w.button, w.button->rect().center());
            testenv::QueueKey(&w.window, Qt::Key_X, QStringLiteral("x"));
            clicksInside = w.clicks;
        });
        EXPECT_TRUE(c.wait());
        InstallFakeClock(nullptr);
        probe.Stop();
        holder.reset();
        busy.reset();

        EXPECT_GE(probe.shownAt, 0) << "the wait pointer never showed";
        EXPECT_LE(probe.shownAt, 500);
        EXPECT_EQ(shown, QStringList{kWaitingHeading});
        EXPECT_EQ(hidden, 1);
        EXPECT_GT(probe.turnsShown, 10);
        EXPECT_GT(probe.paintsShown, 0);
        EXPECT_EQ(ticksInside, 0);
        EXPECT_EQ(clicksInside, 0);
        EXPECT_FALSE(testenv::WaitProbe::WaitPointerUp());
        // What the pupil did during the wait is not done afterwards either.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(w.clicks, 0);
        EXPECT_EQ(w.text->text(), QString());
        // Input after the wait is taken as ever, and the timers tick again.
        testenv::QueueKey(&w.window, Qt::Key_Y, QStringLiteral("y"));
        testenv::QueueClick(w.button, w.button->rect().center());
        EXPECT_TRUE(testenv::Eventually([&] { return w.clicks == 1; }));
        EXPECT_TRUE(testenv::Eventually([&] { return w.text->text() == QStringLiteral("y"); }));
        EXPECT_TRUE(testenv::Eventually([&] { return ticks > 0; }));
    }
}

namespace {

// A box that moves a row on each arrow key let up, as the game's sentence box does.
class KeyCounter final : public QWidget {
public:
    QStringList seen;  // "press Up", "release Up", …
protected:
    void keyPressEvent(QKeyEvent* e) override { Note(u"press", e); }
    void keyReleaseEvent(QKeyEvent* e) override { Note(u"release", e); }

private:
    void Note(QStringView what, QKeyEvent* e) {
        seen << what.toString() + (e->isAutoRepeat() ? QStringLiteral(" again ") : QStringLiteral(" ")) +
                    (e->key() == Qt::Key_Up ? QStringLiteral("Up") : QStringLiteral("Down"));
    }
};

}  // namespace

// A key pressed during a wait is taken by nobody, and so is the rest of it
// (its repeats and its release), whether it is let up during the wait or
// after it; a key held down since before the wait is let up as ever, and a
// key pressed after the wait is taken. Each pupil's move is dropped as it
// comes, during the wait: none is left queued to be met after it.
TEST_F(WaitingTest, TheKeysOfAWaitAreDroppedWithTheirReleases) {
    using T = QEvent::Type;
    struct Move {
        T type;
        int key;
        bool repeat = false;
    };
    struct Case {
        const char* what;
        QList<Move> before, during, after;
        QStringList seen;  // what the box took, after the wait
    };
    const T press = T::KeyPress, release = T::KeyRelease;
    const Case cases[] = {
        {"pressed and let up during the wait", {}, {{press, Qt::Key_Up}, {release, Qt::Key_Up}}, {}, {}},
        {"pressed during the wait, let up after it", {}, {{press, Qt::Key_Down}}, {{release, Qt::Key_Down}}, {}},
        {"held down across the wait's end",
         {},
         {{press, Qt::Key_Down}},
         {{release, Qt::Key_Down, true}, {press, Qt::Key_Down, true}, {release, Qt::Key_Down}},
         {}},
        {"held since before the wait",
         {{press, Qt::Key_Up}},
         {{release, Qt::Key_Up}},
         {},
         {"press Up", "release Up"}},
        {"pressed again after the wait",
         {},
         {{press, Qt::Key_Up}},
         {{release, Qt::Key_Up}, {press, Qt::Key_Up}, {release, Qt::Key_Up}},
         {"press Up", "release Up"}},
    };
    KeyCounter box;
    box.resize(200, 100);
    box.setFocusPolicy(Qt::StrongFocus);
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    const auto queue = [&box](const QList<Move>& moves) {
        for (const Move& m : moves) testenv::QueueKeyEvent(&box, m.type, m.key, m.repeat);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        queue(c.before);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        FakeClock clock;
        InstallFakeClock(&clock);
        int taken = -1;  // key events still queued when the wait was half over
        struct Spy final : QObject {
            int keys = 0;
            bool eventFilter(QObject* watched, QEvent* e) override {
                if (e->spontaneous() && qobject_cast<QWindow*>(watched) && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) &&
                    testenv::WaitProbe::WaitPointerUp())
                    ++keys;
                return false;
            }
        } spy;
        bool spying = false;
        testenv::WaitProbe probe(&box, [&] {
            QCoreApplication::instance()->installEventFilter(&spy);
            spying = true;
            queue(c.during);
        });
        {
            const Waiting waiting;
            Sleep(1000);
            taken = spy.keys;
            Sleep(1000);
        }
        InstallFakeClock(nullptr);
        probe.Stop();
        QCoreApplication::instance()->removeEventFilter(&spy);
        ASSERT_TRUE(spying);
        EXPECT_EQ(taken, c.during.size()) << "the keys were left queued for the wait's end";
        queue(c.after);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(box.seen, c.seen);
        box.seen.clear();
    }
}

// A long step of many file calls on a slow share (a send to friends, a new
// file) shows its sign within half a second and keeps the window painting,
// as a wait does; a wait for a lock inside it shows its own sign while it
// lasts, and a question asked inside it stands with no sign or wait pointer,
// after which the step counts afresh.
TEST_F(WaitingTest, ALongStepOfFileCallsShowsItsSignAndAWaitInsideShowsItsOwn) {
    Window w;
    const QString heading = QStringLiteral("【送っています。】");
    FakeClock clock;
    InstallFakeClock(&clock);
    testenv::WaitProbe probe(&w.window);
    bool pointerDuringQuestion = true;
    {
        // Each call on the share takes 50 ms.
        testenv::CallSeam slow([&clock](testenv::Call, const char*, const char*) {
            clock.now += 50;
            return 0;
        });
        const auto calls = [] {
            for (int i = 0; i < 20; ++i) FileExists(kData);
        };
        const Waiting step{heading};
        calls();
        {
            testenv::HeldElsewhere classmate(kData);
            ASSERT_TRUE(classmate.held());
            EXPECT_EQ(FileLock(kData).Acquire(), LockResult::Busy);
        }
        calls();
        {
            const WaitAside question;
            pointerDuringQuestion = testenv::WaitProbe::WaitPointerUp();
        }
        calls();
    }
    InstallFakeClock(nullptr);
    probe.Stop();
    EXPECT_GE(probe.shownAt, 0) << "the wait pointer never showed";
    EXPECT_LE(probe.shownAt, 500);
    EXPECT_GT(probe.paintsShown, 0);
    EXPECT_FALSE(pointerDuringQuestion);
    // The step's sign, the lock's while it is waited for, the step's again,
    // and the step's once more after the question.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.front(), heading);
    const qsizetype lock = shown.lastIndexOf(kWaitingHeading);
    ASSERT_GT(lock, 0);
    EXPECT_EQ(shown.mid(lock + 1).join(u' ').toStdString(), QStringList({heading, heading}).join(u' ').toStdString());
    EXPECT_EQ(hidden, 2);
    EXPECT_FALSE(testenv::WaitProbe::WaitPointerUp());
}

// A step of a wait whose calls go aside runs whole on the helper thread,
// handed over once, the window painting meanwhile: a slow share shows the
// step's sign, a lock waited for inside it shows its own, and a question it
// asks is asked on the window's thread.
TEST_F(WaitingTest, AStepRunsWholeAsideShowsItsWaitsAndAsksOnTheWindowsThread) {
    Window w;
    const QString heading = QStringLiteral("【保存しています。】");
    FakeClock clock;
    InstallFakeClock(&clock);
    testenv::WaitProbe probe(&w.window);
    QThread* const windows = QThread::currentThread();
    QThread* askedOn = nullptr;
    QSet<QThread*> stepRanOn;
    int calls = 0;
    int64_t handedOver = -1;
    const auto guard = SetUnscriptedDialogGuard([&](const QString&, const QString&) {
        askedOn = QThread::currentThread();
    });
    {
        // Each call on the share takes 50 ms, a little of it on the real
        // clock too: the window's thread looks at its wait between paints.
        clock.realMs = 2;
        testenv::CallSeam slow([&clock, &calls](testenv::Call, const char*, const char*) {
            clock.now += 50;
            ++calls;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return 0;
        });
        // Held by another machine from before the step.
        testenv::HeldElsewhere classmate(kData);
        ASSERT_TRUE(classmate.held());
        const Waiting saving{heading, Calls::Aside};
        const int64_t before = HandOvers();
        RunStep([&] {
            for (int i = 0; i < 20; ++i) {
                stepRanOn << QThread::currentThread();
                FileExists(kData);
            }
            EXPECT_EQ(FileLock(kData).Acquire(), LockResult::Busy);
            MsgBox(QStringLiteral("上書きしますか？"), MsgButtons::YesNo);
            for (int i = 0; i < 20; ++i) FileExists(kData);
        });
        handedOver = HandOvers() - before;
    }
    SetUnscriptedDialogGuard(guard);
    InstallFakeClock(nullptr);
    probe.Stop();
    EXPECT_EQ(stepRanOn.size(), 1);
    EXPECT_FALSE(stepRanOn.contains(windows));
    EXPECT_GT(calls, 40);
    EXPECT_EQ(handedOver, 1);
    EXPECT_EQ(askedOn, windows);
    // The window looks at the wait's clock between its paints, which this
    // share's fake clock passes quicker than the real one.
    EXPECT_GE(probe.shownAt, 0) << "the wait pointer never showed";
    EXPECT_GT(probe.paintsShown, 0);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.front(), heading);
    EXPECT_TRUE(shown.contains(kWaitingHeading));
    EXPECT_EQ(shown.back(), heading);
    EXPECT_FALSE(testenv::WaitProbe::WaitPointerUp());
}

// Reads in a wait whose calls go aside: on this machine's disks a folder is
// looked at once, aside, and its later reads are made here, since each
// hand-over costs two threads' wakes; on a share, or under a table of calls
// that may stand for one, every read goes aside. A write always does.
TEST_F(WaitingTest, ReadsOnThisMachinesDisksAreMadeHereOnceTheirFolderWasLookedAt) {
    struct statfs fs {};
    ASSERT_EQ(::statfs(QFile::encodeName(drives.root()).constData(), &fs), 0);
    const auto type = static_cast<unsigned long>(fs.f_type);
    const bool onShare = type == 0xFF534D42UL || type == 0xFE534D42UL || type == 0x517BUL ||
                         type == 0x6969UL || type == 0x65735546UL;
    const bool onDisk = type == 0xEF53UL || type == 0x01021994UL || type == 0x58465342UL ||
                        type == 0x9123683EUL || type == 0x794C7630UL;
    if (!onShare && !onDisk) GTEST_SKIP() << "the temporary folder is on neither a disk nor a share";
    const QString other = QStringLiteral("C:\\SHARE\\KIPO_1\\N_1.DAT");
    drives.WriteBytes(other, "card");
    Window w;
    struct Case {
        const char* name;
        bool seam;
        int64_t handOvers;
    };
    for (const Case& c : {Case{"the system's calls", false, onShare ? 4 : 2},
                          Case{"a table of calls", true, 4}}) {
        SCOPED_TRACE(c.name);
        std::optional<testenv::CallSeam> seam;
        if (c.seam) seam.emplace([](testenv::Call, const char*, const char*) { return 0; });
        const Waiting reading{kWaitingHeading, Calls::Aside};
        const int64_t before = HandOvers();
        EXPECT_EQ(ReadFile(kData).value_or("none"), " 0 \r\n");
        EXPECT_EQ(ReadFile(other).value_or("none"), "card");
        EXPECT_EQ(ReadFile(kData).value_or("none"), " 0 \r\n");
        EXPECT_EQ(WriteBinaryFile(QStringLiteral("C:\\SHARE\\KIPO_1\\N_2.DAT"), "new"), WriteResult::Ok);
        EXPECT_EQ(HandOvers() - before, c.handOvers);
    }
}

// A wait that ends within the moment shows nothing and turns no event loop.
TEST_F(WaitingTest, AShortWaitShowsNothing) {
    FakeClock clock;
    InstallFakeClock(&clock);
    Window w;
    testenv::WaitProbe probe(&w.window);
    const int turnsBefore = probe.turns;
    {
        const Waiting waiting;
        Sleep(kWaitSignAfterMs - 50);
        KeepWindowPainting();
    }
    EXPECT_EQ(probe.turns, turnsBefore);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(hidden, 0);
    EXPECT_FALSE(testenv::WaitProbe::WaitPointerUp());
}

// Unpacking a class file onto a slow share keeps the window painting under
// its own busy box (no sign is laid over it) with the wait pointer, tells
// how far it has come to the end, and the file comes out whole.
TEST_F(WaitingTest, ALongUnpackingKeepsTheWindowPainting) {
    const QString source = QStringLiteral("C:\\SRC\\");
    QList<ArchiveMember> members;
    for (int i = 1; i <= 40; ++i) {
        const QString name = QStringLiteral("N_%1.DAT").arg(i);
        drives.WriteBytes(source + name, QByteArray(300, char('a' + i % 26)));
        members.append({name, source + name});
    }
    const QString archive = QStringLiteral("C:\\CLASS.KPO");
    ASSERT_TRUE(WriteArchive(archive, members).ok);
    MakeFolder(QStringLiteral("C:\\WORK"));
    Window w;
    FakeClock clock;
    InstallFakeClock(&clock);
    QList<QPoint> told;  // how far it had come, each time it said
    int callsAfter = 0;  // file calls once it had said that all were out
    // Each write to the share takes 30 ms.
    testenv::CallSeam slow([&](testenv::Call call, const char*, const char*) {
        if (call == testenv::Call::Write) clock.now += 30;
        if (!told.isEmpty() && told.back().x() == told.back().y()) ++callsAfter;
        return 0;
    });
    testenv::WaitProbe probe(&w.window);
    ExtractResult x;
    {
        const Waiting opening{QString()};
        x = ExtractArchive(archive, QStringLiteral("C:\\WORK"), UnpackInto::WorkFolder,
                           [&](int written, int all) { told << QPoint(written, all); });
    }
    InstallFakeClock(nullptr);
    probe.Stop();
    EXPECT_TRUE(x.ok);
    EXPECT_EQ(x.written.size(), 40);
    ASSERT_EQ(told.size(), 40);
    EXPECT_EQ(told.front(), QPoint(1, 40));
    EXPECT_EQ(told.back(), QPoint(40, 40));
    // Nothing is left to do member by member once the bar is full: the
    // folder is synced, and that is all.
    EXPECT_LE(callsAfter, 3);
    EXPECT_EQ(drives.ReadBytes(QStringLiteral("C:\\WORK\\N_40.DAT")), QByteArray(300, char('a' + 40 % 26)));
    EXPECT_GE(probe.shownAt, 0) << "the wait pointer never showed";
    EXPECT_LE(probe.shownAt, 500);
    EXPECT_GT(probe.turnsShown, 10);
    EXPECT_GT(probe.paintsShown, 0);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(testenv::WaitProbe::WaitPointerUp());
}

// A step that shows its own sign (the export's box with its bar) had the
// sign of a wait inside it (a large picture read for a card) drawn over it:
// one sign at a time, the step's own, with the wait pointer all along.
TEST_F(WaitingTest, AWaitInsideAStepWithItsOwnSignShowsNoOtherSign) {
    Window w;
    FakeClock clock;
    InstallFakeClock(&clock);
    testenv::WaitProbe probe(&w.window);
    bool pointerInside = false;
    {
        testenv::CallSeam slow([&clock](testenv::Call, const char*, const char*) {
            clock.now += 50;
            return 0;
        });
        const auto calls = [] {
            for (int i = 0; i < 20; ++i) FileExists(kData);
        };
        const Waiting exporting{QString(), Calls::Aside};
        calls();
        {
            const Waiting reading{QStringLiteral("【画像を読みこんでいます。】")};
            calls();
            pointerInside = testenv::WaitProbe::WaitPointerUp();
        }
        calls();
    }
    InstallFakeClock(nullptr);
    probe.Stop();
    EXPECT_TRUE(pointerInside);
    EXPECT_GT(probe.paintsShown, 0);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u' ').toStdString();
    EXPECT_EQ(hidden, 0);
    EXPECT_FALSE(testenv::WaitProbe::WaitPointerUp());
}

namespace {

// A share that holds one look (at `held`) until the test lets it go, and
// counts the looks at `asked`.
struct HeldLook {
    static inline std::string held, asked;
    static inline std::atomic<bool> holding = false, letGo = false;
    static inline std::atomic<int> askedLooks = 0;
    static int Stat(const char* path, struct stat* st) {
        if (held == platform::NamedPath(path) && !holding.exchange(true)) {
            // Bounded, so that a program that waits for this look to answer
            // another one ends the test rather than hangs it.
            for (int i = 0; i < 10000 && !letGo; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (asked == platform::NamedPath(path)) {
            // A look on the share takes its moment.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ++askedLooks;
        }
        return sys::SystemCalls().stat(path, st);
    }
};

}  // namespace

// A question that opens during one of the wait's painting turns, while the
// helper thread makes a call the share holds: a call the question makes
// meanwhile is made before it answers, and the wait goes on as it was.
TEST_F(WaitingTest, ACallAskedDuringAHeldCallIsMadeBeforeItAnswers) {
    const QString other = QStringLiteral("C:\\SHARE\\KIPO_1\\NFILEINF.DAT");
    drives.WriteBytes(other, "sixteen bytes...");
    HeldLook::held = QFile::encodeName(LocalPath(kData)).toStdString();
    HeldLook::asked = QFile::encodeName(LocalPath(other)).toStdString();
    HeldLook::holding = false;
    HeldLook::letGo = false;
    HeldLook::askedLooks = 0;
    sys::FileCalls calls = sys::SystemCalls();
    calls.stat = HeldLook::Stat;
    sys::InstallFileCalls(&calls);
    Window w;
    bool asked = false, pointerDuringQuestion = true;
    int answer = -1, looksWhenAnswered = -1;
    struct stat found {};
    // Runs at the first painting turn of the held call's wait.
    QTimer::singleShot(0, [&] {
        const WaitAside question;
        pointerDuringQuestion = testenv::WaitProbe::WaitPointerUp();
        answer = sys::Stat(HeldLook::asked.c_str(), &found);
        looksWhenAnswered = HeldLook::askedLooks;
        HeldLook::letGo = true;
        asked = true;
    });
    int first = -1;
    {
        const Waiting step(QStringLiteral("【送っています。】"), Calls::Aside);
        struct stat st {};
        first = sys::Stat(HeldLook::held.c_str(), &st);
    }
    sys::InstallFileCalls(nullptr);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(pointerDuringQuestion);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(found.st_size, 16);
    EXPECT_EQ(looksWhenAnswered, 1);
    EXPECT_EQ(HeldLook::askedLooks, 1);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.front(), QStringLiteral("【送っています。】"));
    EXPECT_FALSE(testenv::WaitProbe::WaitPointerUp());
}

namespace {

const QString kSavingHeading = QStringLiteral("【保存しています。】");
const char* const kEndPeerVariable = "KIPORIN_END_WAIT_PEER";

// A window of the program with its 終わり and another button, that counts
// the closes that reach it.
class ClosingWindow final : public QWidget {
public:
    QPushButton* end = new QPushButton(QStringLiteral("終わり"));
    QPushButton* other = new QPushButton(QStringLiteral("写"));
    int closes = 0, clicks = 0;
    ClosingWindow() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(end);
        layout->addWidget(other);
        for (QPushButton* b : {end, other}) QObject::connect(b, &QPushButton::clicked, [this] { ++clicks; });
        resize(300, 200);
        show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
        SetEndAskedDuringWait(
            [this](const QWidget* target, bool closing) { return closing ? target == this : target == end; });
    }
    ~ClosingWindow() override { SetEndAskedDuringWait({}); }

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        event->ignore();
    }
};

}  // namespace

// A close of the program asked during a wait whose call the share holds is
// kept: once the wait has lasted long, the pupil is asked whether to stop
// waiting and end the program (いいえ the default, no plain letter
// answering), and いいえ lets the wait go on to its end. In a wait that ends
// before long it is taken once the wait is over, as if pressed then. Other
// input asks nothing; none of it acts later.
TEST_F(WaitingTest, ACloseOfTheProgramAskedDuringALongWaitIsAnswered) {
    ClosingWindow window;
    struct Case {
        const char* what;
        std::function<void()> pupil;
        int64_t lastsMs;  // how long the wait goes on after it
        bool asked;
        int closes, clicks;  // taken after the wait
    };
    const Case cases[] = {
        {"the close box", [&] { testenv::QueueClose(&window); }, kAskToEndAfterMs, true, 0, 0},
        {"a press on 終わり", [&] { testenv::QueueClick(window.end, window.end->rect().center()); },
         kAskToEndAfterMs, true, 0, 0},
        {"a press on another button", [&] { testenv::QueueClick(window.other, window.other->rect().center()); },
         kAskToEndAfterMs, false, 0, 0},
        // A pass of the event loop that leaves input for later (a step's
        // pause) took the toolkit's wake for it: the wait's turns take it all the same.
        {"a press on 終わり passed over once",
         [&] {
             testenv::QueueClick(window.end, window.end->rect().center());
             YieldEvents();
         },
         kAskToEndAfterMs, true, 0, 0},
        {"the close box in a wait that ends before long", [&] { testenv::QueueClose(&window); }, 2000, false, 1, 0},
        {"a press on 終わり in a wait that ends before long",
         [&] { testenv::QueueClick(window.end, window.end->rect().center()); }, 2000, false, 0, 1},
        {"a press on another button in a wait that ends before long",
         [&] { testenv::QueueClick(window.other, window.other->rect().center()); }, 2000, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        window.closes = window.clicks = 0;
        ScriptedDialogs dialogs;
        dialogs->answers = {MsgAnswer::No};
        testenv::HeldWait::Run(LocalPath(kData), kSavingHeading, c.lastsMs, c.pupil);
        EXPECT_EQ(window.closes + window.clicks, 0) << "taken during the wait";
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        if (c.asked) {
            ASSERT_EQ(dialogs->seen.size(), 1u);
            const DialogRecord& question = dialogs->seen.front();
            EXPECT_EQ(question.text, kEndWhileWaitingQuestion);
            EXPECT_EQ(question.title, QStringLiteral("きぽりん"));
            EXPECT_EQ(question.buttons, MsgButtons::YesNo);
            EXPECT_EQ(question.defaultButton, MsgDefault::Second);
            EXPECT_EQ(question.letters, MsgLetters::Ignore);
            // The sign made way for the question and came back for the rest of the wait.
            EXPECT_EQ(shown, (QStringList{kSavingHeading, kSavingHeading}));
        } else {
            EXPECT_TRUE(dialogs->seen.empty());
            EXPECT_EQ(shown, QStringList{kSavingHeading});
        }
        EXPECT_EQ(dialogs->unexpected, 0);
        EXPECT_EQ(window.closes, c.closes);
        EXPECT_EQ(window.clicks, c.clicks);
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(testenv::WaitProbe::WaitPointerUp());
    }
}

// A close the wait ended before answering is not run beneath a box the step
// ended with: it is kept until the box goes, as one pressed then would be.
TEST_F(WaitingTest, ACloseKeptFromAShortWaitWaitsForTheBoxTheStepEndedWith) {
    ClosingWindow window;
    ScriptedDialogs dialogs;
    testenv::HeldWait::Run(LocalPath(kData), kSavingHeading, 2000, [&] { testenv::QueueClose(&window); });
    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QTest::qWait(300);
    EXPECT_EQ(window.closes, 0) << "run beneath the box";
    box.hide();
    QTest::qWait(300);
    EXPECT_EQ(window.closes, 1);
    EXPECT_EQ(dialogs->unexpected, 0);
}

namespace {

// A tool window beside the program's window (a toolbox), whose close box
// only closes it: counts the closes that reach it.
class ToolWindow final : public QWidget {
public:
    int closes = 0;
    ToolWindow() : QWidget(nullptr, Qt::Tool) {
        resize(120, 200);
        show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        QWidget::closeEvent(event);
    }
};

}  // namespace

// Every close pressed in one wait is kept, not only the first: a tool
// window's close box closes it once the wait is over and asks nothing, and
// the close of the program pressed after it is answered once, by the
// question in a wait that lasts long, else by its window once the wait is over.
TEST_F(WaitingTest, EveryCloseOfAWaitIsTakenAndTheProgramsOnce) {
    ClosingWindow window;
    struct Case {
        const char* what;
        int64_t lastsMs;
        bool asked;
        int closes;  // of the program's window, after the wait
    };
    const Case cases[] = {
        {"a wait that ends before long", 2000, false, 1},
        {"a wait that lasts long", kAskToEndAfterMs, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolWindow tool;
        window.closes = 0;
        ScriptedDialogs dialogs;
        dialogs->answers = {MsgAnswer::No};
        testenv::HeldWait::Run(LocalPath(kData), kSavingHeading, c.lastsMs, [&] {
            testenv::QueueClose(&tool);
            testenv::QueueClose(&window);
            testenv::QueueClose(&window);
        });
        EXPECT_EQ(tool.closes + window.closes, 0) << "taken during the wait";
        EXPECT_TRUE(testenv::Eventually([&] { return tool.closes > 0 && window.closes >= c.closes; }));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(dialogs->Texts(), c.asked ? QStringList{kEndWhileWaitingQuestion} : QStringList{});
        EXPECT_EQ(tool.closes, 1);
        EXPECT_FALSE(tool.isVisible());
        EXPECT_EQ(window.closes, c.closes);
        EXPECT_TRUE(window.isVisible());
    }
}

// A close of the program kept from one wait of a step, or pressed between
// its waits, is answered once the step is done with the window: not in a
// pause of the step between its waits, not lost beneath the box it ends
// with, and once however often it was pressed.
TEST_F(WaitingTest, ACloseBetweenTheWaitsOfAStepIsAnsweredOnceAfterIt) {
    ClosingWindow window;
    ScriptedDialogs dialogs;
    int closesInStep = -1;
    testenv::HeldWait::RunStep(
        LocalPath(kData), 2000, [&] { testenv::QueueClose(&window); },
        [&] {
            {
                const Waiting first(kSavingHeading, Calls::Aside);
                struct stat st {};
                sys::Stat(QFile::encodeName(LocalPath(kData)).constData(), &st);
            }
            // A pause between the waits, a close pressed again meanwhile.
            YieldEvents();
            testenv::QueueClose(&window);
            YieldEvents();
            { const Waiting second(kSavingHeading, Calls::Aside); }
            YieldEvents();
            // The box the step ends with, answered once it shows.
            const WaitAside aside;
            QDialog box;
            box.setWindowModality(Qt::ApplicationModal);
            QTimer::singleShot(0, &box, &QDialog::accept);
            box.exec();
            closesInStep = window.closes;
        });
    EXPECT_EQ(closesInStep, 0) << "taken while the step ran";
    EXPECT_TRUE(testenv::Eventually([&] { return window.closes > 0; }));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(window.closes, 1);
    EXPECT_EQ(dialogs->unexpected, 0);
}

// What the peer does: the pupil closes the window during a save whose call
// the share never answers, and answers はい. Nothing when not started as the peer.
TEST_F(WaitingTest, EndsDuringAWaitThatNeverEndsWhenStartedAsThePeer) {
    if (qEnvironmentVariableIsEmpty(kEndPeerVariable)) return;
    ClosingWindow window;
    ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Yes};
    const QString root = drives.root();
    testenv::HeldWait::Run(
        LocalPath(kData), kSavingHeading, kAskToEndAfterMs,
        [&] {
            std::printf("held\n");
            std::fflush(stdout);
            // What a real end leaves behind, this test's folder aside.
            QDir(root).removeRecursively();
            testenv::QueueClose(&window);
        },
        false);
    std::printf("after\n");
    std::fflush(stdout);
    std::_Exit(3);
}

// はい ends the program at once, though the helper thread is still inside
// the call the wait waits for, as a real process.
TEST(EndWhileWaiting, YesEndsTheProgramThoughTheCallItWaitsForNeverAnswers) {
    const testenv::PeerEnd peer = testenv::RunPeer(
        kEndPeerVariable, QStringLiteral("1"),
        QStringLiteral("WaitingTest.EndsDuringAWaitThatNeverEndsWhenStartedAsThePeer"));
    ASSERT_TRUE(peer.started);
    EXPECT_TRUE(peer.said.contains("held")) << peer.said.toStdString();
    EXPECT_FALSE(peer.said.contains("after")) << peer.said.toStdString();
    EXPECT_TRUE(peer.ended) << "the program was still there a minute after はい";
    EXPECT_EQ(peer.status, QProcess::NormalExit);
    EXPECT_EQ(peer.code, 0);
}

namespace {
const char* const kModalPeerVariable = "KIPORIN_MODAL_WAIT_PEER";
}  // namespace

// Notes a window manager's close of a window as the display hands it over,
// before the wait's own look at it.
class CloseSeen final : public QAbstractNativeEventFilter {
public:
    bool seen = false;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        constexpr int kClientMessage = 33;
        const auto* bytes = static_cast<const quint8*>(message);
        if (eventType != "xcb_generic_event_t" || (bytes[0] & 0x7f) != kClientMessage) return false;
        // The protocol the message asks, after its window and kind.
        quint32 protocol = 0;
        std::memcpy(&protocol, bytes + 12, sizeof protocol);
        if (protocol == WindowSystemAtom("WM_DELETE_WINDOW")) seen = true;
        return false;
    }
};

// What the peer does on a screen of the test's own: a window with a modal
// window over it, as a picker that copies stands, waits for a call the
// share holds; says the windows' numbers once the wait shows, then what it
// asked and what reached the windows. The wait lasts long, or with "short"
// ends as soon as a close has come. Nothing when not started as the peer.
TEST_F(WaitingTest, WaitsUnderAModalWindowWhenStartedAsThePeer) {
    const QString kind = qEnvironmentVariable(kModalPeerVariable);
    if (kind.isEmpty()) return;
    const bool shortWait = kind == QStringLiteral("short");
    ClosingWindow window;
    // The main window's and a modal window's close box ask, as the program's shell says.
    SetEndAskedDuringWait(
        [&](const QWidget* target, bool closing) { return closing && (target == &window || target->isModal()); });
    QDialog picker(&window);
    picker.resize(200, 120);
    picker.setWindowModality(Qt::ApplicationModal);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    picker.activateWindow();
    ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::No};
    CloseSeen close;
    testenv::HeldWait::RunStepHolding(
        testenv::HeldWait::Held::Look, LocalPath(kData), shortWait ? 0 : kAskToEndAfterMs,
        [&] {
            QCoreApplication::instance()->installNativeEventFilter(&close);
            std::printf("held %llu %llu\n", static_cast<unsigned long long>(window.winId()),
                        static_cast<unsigned long long>(picker.winId()));
            std::fflush(stdout);
        },
        [] {
            const Waiting step(kSavingHeading, Calls::Aside);
            struct stat st {};
            sys::Stat(QFile::encodeName(LocalPath(kData)).constData(), &st);
        },
        true, [&] { return shortWait ? close.seen : !dialogs->seen.empty(); });
    QCoreApplication::instance()->removeNativeEventFilter(&close);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    std::printf("asked %s\n", qPrintable(dialogs->Texts().join(u'|')));
    std::printf("closes %d picker %s\n", window.closes, picker.isVisible() ? "shown" : "gone");
    std::fflush(stdout);
}

// On a screen with a window manager: the close box of a window a modal one
// blocks (the main window under a picker that copies), which the toolkit
// drops unseen, and Alt+F4 on the modal window, pressed during a wait whose
// call the share holds, are asked about once the wait has lasted long. In a
// wait that ends before long, the main window's close is taken when the
// wait ends, beneath the picker it was pressed under, not once the picker
// goes; the picker's own close ends the picker.
TEST(EndWhileWaiting, ACloseOfAWindowUnderAModalOneIsAskedDuringALongWait) {
    testenv::RealDisplay display;
    if (!display.there()) GTEST_SKIP() << "no screen with a window manager here: " << display.missing().toStdString();
    struct Case {
        const char* closed;
        bool shortWait;
        QByteArray asked, after;
    };
    const QByteArray question = kEndWhileWaitingQuestion.toUtf8();
    const Case cases[] = {
        {"main", false, question, "closes 0 picker shown"},
        {"modal", false, question, "closes 0 picker shown"},
        {"main", true, "", "closes 1 picker shown"},
        {"modal", true, "", "closes 0 picker gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.closed) + (c.shortWait ? " short" : " long"));
        QProcess peer;
        QProcessEnvironment env = display.Environment();
        env.insert(QString::fromLatin1(kModalPeerVariable), c.shortWait ? QStringLiteral("short") : QStringLiteral("1"));
        peer.setProcessEnvironment(env);
        peer.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=WaitingTest.WaitsUnderAModalWindowWhenStartedAsThePeer")});
        QByteArray said;
        while (!said.contains("held ") && peer.waitForReadyRead(60000)) said += peer.readAllStandardOutput();
        const QList<QByteArray> held = said.mid(said.indexOf("held ")).split('\n').front().split(' ');
        ASSERT_EQ(held.size(), 3) << said.toStdString();
        if (QByteArrayView(c.closed) == "main")
            EXPECT_TRUE(display.AskToClose(held[1].toUInt()));
        else
            EXPECT_TRUE(display.Keys(QStringLiteral("alt+F4")));
        EXPECT_TRUE(peer.waitForFinished(60000));
        said += peer.readAllStandardOutput();
        EXPECT_TRUE(said.contains("asked " + c.asked + '\n')) << said.toStdString();
        // Answered いいえ, the wait went on and nothing of the close acts later.
        EXPECT_TRUE(said.contains(c.after)) << said.toStdString();
        peer.kill();
        peer.waitForFinished(10000);
    }
}
