#include "platform/dialogs.h"
#include "platform/filecalls.h"
#include "platform/ownfolder.h"
#include "platform/paths.h"
#include "shell/exit.h"
#include "shell/program.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "store/state.h"
#include "support/stalledstep.h"
#include "support/testenv.h"

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using namespace shell;
using platform::MsgAnswer;
using platform::MsgButtons;

namespace {

const QString kShareFile = QStringLiteral("F:\\DUVEZER\\SANKASYA\\RIYOSYA7.DAT");
const QString kFloppyFile = QStringLiteral("A:\\SANKASYA\\RIYOSYA7.DAT");

class ExitTest : public ::testing::Test {
protected:
    void SetUp() override {
        store::ResetSharedState();
        ResetShellState();
        store::folders.WorkFolder = QStringLiteral("C:\\KIPORIN\\WORK");
        state.MachineNumber = QStringLiteral("7");
        drives.WriteBytes("C:\\KIPORIN\\WORK\\N_1.DAT", "x");
        drives.WriteBytes("C:\\KIPORIN\\WORK\\MMDRV1\\FILM.MPG", "x");  // a class file's own film
        drives.WriteBytes(kShareFile, "x");
        drives.WriteBytes(kFloppyFile, "x");
    }
    void Mode(bool network) {
        state.NetworkModeText = network ? QStringLiteral("ネットワーク") : QStringLiteral("単体");
        store::folders.NetworkRoot = network ? QStringLiteral("F:\\DUVEZER\\") : QStringLiteral("A:\\");
    }
    bool WorkEmptied() const {
        const bool cards = platform::FileExists("C:\\KIPORIN\\WORK\\N_1.DAT");
        const bool media = platform::FolderExists("C:\\KIPORIN\\WORK\\MMDRV1");
        EXPECT_EQ(cards, media);
        return !cards;
    }

    // What an end set aside is no other test's to record or clear.
    void TearDown() override {
        platform::FinishFolderRemovalsForTest();
        platform::ForgetLeftTemporariesForTest();
    }

    testenv::TempDrives drives;
};

struct ExitPath {
    const char* name;
    std::function<bool()> run;
    const char16_t* question;
    MsgButtons buttons;
    const char16_t* title;
    MsgAnswer agree, refuse;
    bool emptiesWork;
};

const ExitPath kPaths[] = {
    {"button", Form1_Command14_Click, u"「きぽりん」を終わります。", MsgButtons::OkCancel, u"きぽりん", MsgAnswer::Ok,
     MsgAnswer::Cancel, true},
    {"home menu", MNUEXIT1_Click, u"「きぽりん」を終わります。", MsgButtons::OkCancel, u"きぽりん", MsgAnswer::Ok,
     MsgAnswer::Cancel, true},
    {"card menu", MNUEXIT_Click, u"「きぽりん」を終わります。", MsgButtons::OkCancel, u"きぽりん", MsgAnswer::Ok,
     MsgAnswer::Cancel, true},
    {"window", Form1_QueryUnload, u"終了します", MsgButtons::YesNo, u"「きぽりん」メッセージ", MsgAnswer::Yes,
     MsgAnswer::No, false},
    {"new file cancel", EndFromNewFilePanel, u"「きぽりん」を終了します。", MsgButtons::OkCancel, u"きぽりん",
     MsgAnswer::Ok, MsgAnswer::Cancel, false},
};

}  // namespace

TEST_F(ExitTest, EachPathAsksAndCleansUp) {
    for (const ExitPath& p : kPaths) {
        for (bool network : {true, false}) {
            SetUp();
            Mode(network);
            const std::string label = std::string(p.name) + (network ? " network" : " stand-alone");
            {
                // Refused: everything stays.
                platform::ScriptedDialogs dialogs;
                dialogs->answers = {p.refuse};
                EXPECT_FALSE(p.run()) << label;
                ASSERT_EQ(dialogs->seen.size(), 1u) << label;
                EXPECT_EQ(dialogs->seen[0].text, QString::fromUtf16(p.question)) << label;
                EXPECT_EQ(dialogs->seen[0].title, QString::fromUtf16(p.title)) << label;
                EXPECT_EQ(dialogs->seen[0].buttons, p.buttons) << label;
                EXPECT_FALSE(WorkEmptied()) << label;
                EXPECT_TRUE(platform::FileExists(kShareFile)) << label;
            }
            platform::ScriptedDialogs dialogs;
            dialogs->answers = {p.agree};
            EXPECT_TRUE(p.run()) << label;
            EXPECT_EQ(WorkEmptied(), p.emptiesWork) << label;
            EXPECT_EQ(platform::FileExists(kShareFile), !network) << label;
            // Stand-alone: nothing is deleted on the floppy.
            EXPECT_TRUE(platform::FileExists(kFloppyFile)) << label;
        }
    }
}

TEST_F(ExitTest, NoClosingWhileACardIsMade) {
    Mode(true);
    state.CardEditingFlag = 1;
    platform::ScriptedDialogs dialogs;
    EXPECT_FALSE(Form1_QueryUnload());
    EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("カード作成中は、終了できません。")});
    EXPECT_EQ(dialogs->seen[0].title, QString());
    EXPECT_TRUE(platform::FileExists(kShareFile));
    // Once the card is stored the close asks.
    state.CardEditingFlag = 0;
    dialogs->answers = {MsgAnswer::Yes};
    EXPECT_TRUE(Form1_QueryUnload());
    EXPECT_EQ(dialogs->Texts().value(1), QStringLiteral("終了します"));
}

namespace {

// The work folder's rename aside refused, as where the share keeps it open.
int RefusedAside(const char* from, const char* to) {
    if (std::strstr(to, "/.kpaside.")) {
        errno = EBUSY;
        return -1;
    }
    return platform::sys::SystemCalls().rename(from, to);
}

}  // namespace

// Where the work folder cannot be set aside, 終わり emptied it in place on
// the window's thread with no sign, the window standing still for seconds
// on the share: one call of it that stalls shows the wait's sign, the window
// paints, and a click of its time is not acted on.
TEST_F(ExitTest, AWorkFolderEmptiedInPlaceAtTheEndShowsTheWait) {
    Mode(false);
    static platform::sys::FileCalls calls = platform::sys::SystemCalls();
    calls.rename = RefusedAside;
    const testenv::StalledStep seen = testenv::RunWithOneStalledCall(
        "/WORK/MMDRV1",
        [] {
            platform::ScriptedDialogs dialogs;
            dialogs->answers = {MsgAnswer::Ok};
            Form1_Command14_Click();
        },
        &calls);
    testenv::ExpectTheWaitShowed(seen, platform::kEmptyingHeading);
    EXPECT_TRUE(WorkEmptied());
}

namespace {

// What a program ended while its set-aside work folder is being removed
// tells: the removal's calls, and those made once the end had begun to
// destroy the program's statics (all plain atomics: none of them goes).
std::atomic<int> g_removals = 0;
std::atomic<bool> g_staticsGo = false;
std::atomic<int> g_removalsAfter = 0;

int CountedUnlinkAt(int dirFd, const char* name, int flags) {
    if (g_staticsGo) ++g_removalsAfter;
    ++g_removals;
    return platform::sys::SystemCalls().unlinkAt(dirFd, name, flags);
}

// How the ended program's status tells what it saw.
constexpr int kRanBesideTheEnd = 3;
constexpr int kNoRemovalBegan = 4;

}  // namespace

// 終わり sets the work folder aside and its thousands of files are removed
// beside the window's thread: the end destroyed the program's statics
// under that removal (a heap corrupted, a crash now and then). The program
// ends with the removal still under way, and the removal makes no call
// once anything of the end has run (its first step, a handler run at
// exit, waits for one).
TEST_F(ExitTest, TheEndNeverRunsBesideTheRemovalOfTheWorkFolderSetAside) {
    Mode(false);
    // What earlier cases set aside is not the ended program's to clear.
    platform::FinishFolderRemovalsForTest();
    platform::ForgetLeftTemporariesForTest();
    const QString work = drives.Local(QStringLiteral("C:\\KIPORIN\\WORK"));
    for (int i = 1; i <= 2000; ++i) {
        QFile f(work + QStringLiteral("/N_%1.DAT").arg(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        static const platform::sys::FileCalls calls = [] {
            platform::sys::FileCalls c = platform::sys::SystemCalls();
            c.unlinkAt = CountedUnlinkAt;
            return c;
        }();
        platform::sys::InstallFileCalls(&calls);
        EmptyWorkFolder();
        for (int i = 0; i < 10000 && g_removals == 0; ++i) ::usleep(1000);
        if (g_removals == 0) ::_exit(kNoRemovalBegan);
        // Registered last: run first of all that exit() runs.
        std::atexit([] {
            g_staticsGo = true;
            for (int i = 0; i < 5000 && g_removalsAfter == 0; ++i) ::usleep(1000);
            if (g_removalsAfter > 0) ::_exit(kRanBesideTheEnd);
        });
        EndProgram(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_NE(WEXITSTATUS(status), kNoRemovalBegan) << "the work folder was not set aside";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // What the end left there is the next start's.
    EXPECT_TRUE(platform::FolderExists(QStringLiteral("C:\\KIPORIN\\WORK")));
}
