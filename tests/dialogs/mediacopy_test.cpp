// Copying a large film or a long recording into a picker's folder (他フォルダ):
// a wait like every other long work, with its sign, a bar and the window
// painted, and nothing the pupil clicked meanwhile done afterwards.
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <atomic>

#include "dialogs/mediafiles.h"
#include "dialogs/soundpicker.h"
#include "dialogs/videopicker.h"
#include "editor/modal.h"
#include "media_fixture.h"
#include "pictures/picker.h"
#include "platform/clock.h"
#include "platform/filecalls.h"
#include "platform/lefttemporaries.h"
#include "platform/ownfolder.h"
#include "platform/picturebox.h"
#include "platform/processend.h"
#include "platform/waiting.h"
#include "render/busybox.h"
#include "shell/program.h"
#include "support/callseam.h"
#include "support/heldwait.h"
#include "support/notfiles.h"
#include "support/stalledstep.h"
#include "support/waitprobe.h"

using namespace dialogs_test;
using platform::MsgAnswer;

namespace {

constexpr qint64 kFilmSize = qint64(24) << 20;

class MediaCopyTest : public MediaTest {
protected:
    void TearDown() override {
        platform::InstallFakeClock(nullptr);
        platform::SetWaitSign({});
        editor::modalForms.showWindows = false;
        MediaTest::TearDown();
    }
    // A film of kFilmSize at `path` that spends no disk; false where the
    // drives cannot hold one.
    bool MakeFilm(const QString& path) const {
        return testenv::MakeNotAFile(drives->Local(path), testenv::NotAFile::Larger, kFilmSize);
    }
};

struct Picker {
    const char* what;
    const char* form;
    void (*show)();
    void (*copy)();
    void (*cancel)();
    const char* file;
};

const Picker kPickers[] = {
    {"video", "Form21", dialogs::ShowForm21, dialogs::Form21_Command3_Click, dialogs::Form21_Command2_Click,
     "film.mpg"},
    {"sound", "Form8", dialogs::ShowForm8, dialogs::Form8_Command3_Click, dialogs::Form8_Command2_Click,
     "long.wav"},
};

}  // namespace

// Every file call of the copy is made inside a wait: its sign shows, with
// a bar that comes to its end, and the file arrives whole.
TEST_F(MediaCopyTest, ACopyInIsAWaitWithItsSignAndABar) {
    for (const Picker& p : kPickers) {
        SCOPED_TRACE(p.what);
        const QString from = QStringLiteral("C:\\OTHER\\") + QLatin1String(p.file);
        if (!MakeFilm(from)) GTEST_SKIP() << "SKIPPED: the drives cannot hold a film";
        QStringList shown;
        int hidden = 0, done = 0, total = 0;
        platform::SetWaitSign({[&](const QString& heading) { shown << heading; }, [&] { ++hidden; },
                               [&](int d, int t) {
                                   done = d;
                                   total = t;
                               }});
        platform::FakeClock clock;
        platform::InstallFakeClock(&clock);
        int inside = 0, outside = 0;
        platform::ScriptedDialogs dialogs;
        dialogs->inputs = {from};
        dialogs->answers = {MsgAnswer::Ok};
        Open(QString::fromLatin1(p.form), p.show, [&] {
            {
                testenv::CallSeam seam([&](testenv::Call call, const char*, const char*) {
                    if (call != testenv::Call::Write) return 0;
                    ++(platform::WaitUnderWay() ? inside : outside);
                    clock.now += 50;  // a slow share
                    return 0;
                });
                p.copy();
            }
            p.cancel();
        });
        platform::InstallFakeClock(nullptr);
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(shown, QStringList{dialogs::kCopyingHeading});
        EXPECT_EQ(hidden, 1);
        EXPECT_GT(total, 0);
        EXPECT_EQ(done, total);
        EXPECT_EQ(platform::FileSize(kOwn + QLatin1String(p.file)), kFilmSize);
        platform::RemoveFile(kOwn + QLatin1String(p.file));
    }
}

// ビデオ → 他フォルダ of a large film: within half a second the window shows
// the wait pointer and the sign with its bar, and goes on painting; a
// キャンセル clicked meanwhile is not done, during the copy or after it. The
// film is placed and listed, and the dialog stays for it.
TEST_F(MediaCopyTest, ACancelClickedDuringAFilmCopyIsNotDone) {
    const QString from = QStringLiteral("C:\\OTHER\\film.mpg");
    if (!MakeFilm(from)) GTEST_SKIP() << "SKIPPED: the drives cannot hold a film";
    editor::modalForms.showWindows = true;
    bool barFull = false;
    platform::SetWaitSign({render::ShowWaitBox,
                           [&] {
                               for (QWidget* w : QApplication::topLevelWidgets())
                                   if (auto* box = static_cast<platform::PictureBox*>(testenv::WaitBoxOver(w)))
                                       barFull = box->canvas()->Point(150, 53) == platform::RGB(0, 0, 160);
                               render::HideWaitBox();
                           },
                           render::ShowWaitProgress});
    dialogs::ShowForm21();
    QWidget* form = platform::FindBuiltForm(dialogs::kForm21);
    ASSERT_NE(form, nullptr);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QWidget* cancel = platform::FindControl(dialogs::kForm21, QStringLiteral("Command2"));
    ASSERT_NE(cancel, nullptr);

    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    bool boxShown = false;
    testenv::WaitProbe probe(form, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) boxShown = boxShown || testenv::WaitBoxOver(w);
    });
    platform::ScriptedDialogs dialogs;
    dialogs->inputs = {from};
    dialogs->answers = {MsgAnswer::Ok};
    {
        std::atomic<int> writes = 0;
        // The copy's calls are made on the helper thread while the window
        // waits: the pupil's click is the window's.
        testenv::CallSeam seam([&](testenv::Call call, const char*, const char*) {
            if (call != testenv::Call::Write) return 0;
            clock.now += 50;
            // キャンセル, a second into the copy.
            if (++writes == 20)
                QMetaObject::invokeMethod(
                    form, [cancel] { testenv::QueueClick(cancel, cancel->rect().center()); },
                    Qt::QueuedConnection);
            return 0;
        });
        dialogs::Form21_Command3_Click();
        EXPECT_GE(writes, 20);
    }
    platform::InstallFakeClock(nullptr);
    probe.Stop();
    // The window looks at the wait's clock between its paints, which this
    // share's fake clock passes quicker than the real one.
    EXPECT_GE(probe.shownAt, 0) << "the wait pointer never showed";
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(barFull);
    EXPECT_GT(probe.paintsShown, 0);
    EXPECT_FALSE(testenv::WaitProbe::WaitPointerUp());
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(platform::FindBuiltForm(dialogs::kForm21), form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(platform::FileSize(kOwn + QStringLiteral("film.mpg")), kFilmSize);
    EXPECT_EQ(platform::ControlItems(dialogs::kForm21, QStringLiteral("File1")), QStringList{"film.mpg"});
    dialogs::Form21_Command2_Click();
}

// 他フォルダ of a film or a sound onto a share that holds one call of the
// copy for seconds (the chosen file's opening): the window shows that it
// copies and goes on painting, a click made meanwhile is not acted on, and
// the file arrives all the same.
TEST_F(MediaCopyTest, AStalledCallOfTheCopyShowsTheSignAndDropsTheClicksOfItsTime) {
    for (const Picker& p : kPickers) {
        SCOPED_TRACE(p.what);
        const QString from = QStringLiteral("C:\\OTHER\\") + QLatin1String(p.file);
        drives->WriteBytes(from, QByteArray(4096, 'x'));
        platform::ScriptedDialogs dialogs;
        dialogs->inputs = {from};
        dialogs->answers = {MsgAnswer::Ok};
        testenv::StalledStep seen;
        Open(QString::fromLatin1(p.form), p.show, [&] {
            seen = testenv::RunWithOneStalledCall("/OTHER/" + std::string(p.file), p.copy);
            p.cancel();
        });
        testenv::ExpectTheWaitShowed(seen, dialogs::kCopyingHeading);
        EXPECT_EQ(platform::FileSize(kOwn + QLatin1String(p.file)), 4096);
        platform::RemoveFile(kOwn + QLatin1String(p.file));
    }
}

// The close box of the film picker (a window of its own) and of the sound
// picker (a modal one), pressed while the share holds the copy: the pupil is
// asked whether to stop waiting and end once the wait has lasted long, as
// in every wait; いいえ lets the copy end and the picker stay.
TEST_F(MediaCopyTest, ThePickersCloseDuringAHeldCopyIsAsked) {
    shell::InstallWaitSign();
    editor::modalForms.showWindows = true;
    for (const Picker& p : kPickers) {
        SCOPED_TRACE(p.what);
        const QString from = QStringLiteral("C:\\OTHER\\") + QLatin1String(p.file);
        drives->WriteBytes(from, QByteArray(4096, 'x'));
        platform::ScriptedDialogs dialogs;
        dialogs->inputs = {from};
        dialogs->answers = {MsgAnswer::Ok, MsgAnswer::No};
        bool shownAfter = false, done = false;
        // Once the picker shows, as the pupil's click on 他フォルダ would.
        QTimer::singleShot(0, [&] {
            QWidget* form = platform::FindBuiltForm(QString::fromLatin1(p.form));
            if (form && form->isVisible()) {
                testenv::HeldWait::RunStepHolding(
                    testenv::HeldWait::Held::Look, platform::LocalPath(kOwn + QLatin1String(p.file)),
                    platform::kAskToEndAfterMs, [&] { testenv::QueueClose(form); }, p.copy, true,
                    [&] { return dialogs->Texts().contains(platform::kEndWhileWaitingQuestion); });
                for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
                shownAfter = form->isVisible();
            }
            p.cancel();
            done = true;
        });
        p.show();
        EXPECT_TRUE(testenv::Eventually([&] { return done; }));
        EXPECT_TRUE(testenv::HeldWait::answeredWhen) << "not asked while the copy held";
        EXPECT_EQ(dialogs->Texts().filter(platform::kEndWhileWaitingQuestion).size(), 1);
        EXPECT_TRUE(shownAfter);
        EXPECT_EQ(platform::FileSize(kOwn + QLatin1String(p.file)), 4096);
        platform::RemoveFile(kOwn + QLatin1String(p.file));
    }
    platform::SetEndAskedDuringWait({});
}

namespace {

// The program ends at the copy's first write, as はい to the question of a
// wait the share holds ends it: at once, whatever the copy has made.
ssize_t EndAtTheWrite(int, const void*, size_t) { platform::EndProcess(0); }

struct CopyIn {
    const char* what;
    const char* folder;
    const char* file;
    void (*copy)(const QString& from, const QString& folder, const QString& name);
};

const CopyIn kCopyIns[] = {
    {"a sound picker's 他フォルダ", "C:\\DATA\\KIPO_1\\MMDRV1\\", "long.wav",
     [](const QString& from, const QString& folder, const QString& name) {
         dialogs::mediaPicker.MediaPickerFolder = folder;
         dialogs::CopyIntoPickerFolder(from, name);
     }},
    {"the picture picker's 画像コピー", "C:\\DATA\\KIPO_1\\IMG\\", "photo.jpg",
     [](const QString& from, const QString& folder, const QString& name) {
         const platform::Waiting copying{pictures::kCopyingPicturesHeading, platform::Calls::Aside};
         pictures::CopyPicture(from, folder + name);
     }},
};

}  // namespace

// はい while the share holds a copy into the class folder ends the program
// with the copy's temporary there: it was recorded before it was made, and
// the next start removes it.
TEST_F(MediaCopyTest, WhatACopyEndedAtItsHeldWriteLeavesGoesAtTheNextStart) {
    const QString record = platform::LeftTemporariesRecordFor(drives->Local(kProgram));
    ASSERT_FALSE(record.isEmpty());
    for (const CopyIn& c : kCopyIns) {
        SCOPED_TRACE(c.what);
        const QString folder = QLatin1String(c.folder);
        const QString from = QStringLiteral("C:\\OTHER\\") + QLatin1String(c.file);
        platform::MakeFolder(folder);
        drives->WriteBytes(from, QByteArray(4096, 'x'));
        const auto temporaries = [&] {
            return QDir(drives->Local(folder)).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".kptmp."));
        };
        // What earlier cases set aside is not the ended program's to clear.
        platform::FinishFolderRemovalsForTest();
        platform::ForgetLeftTemporariesForTest();
        platform::RecordLeftTemporariesIn(record);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            static platform::sys::FileCalls calls = platform::sys::SystemCalls();
            calls.write = EndAtTheWrite;
            platform::sys::InstallFileCalls(&calls);
            c.copy(from, folder, QLatin1String(c.file));
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ASSERT_EQ(temporaries().size(), 1) << "the copy never made its temporary";
        // The next start.
        platform::ForgetLeftTemporariesForTest();
        platform::RecordLeftTemporariesIn(record);
        EXPECT_TRUE(temporaries().isEmpty()) << temporaries().join(u' ').toStdString();
        EXPECT_FALSE(platform::FileExists(folder + QLatin1String(c.file)));
        EXPECT_FALSE(QFileInfo::exists(record));
    }
}
