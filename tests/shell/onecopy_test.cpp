// The one-copy check at start-up: only a copy on this machine with the same
// program folder counts, however the folder is shared; a copy that ended,
// however it ended, never blocks a start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/paths.h"
#include "shell/program.h"
#include "store/state.h"
#include "support/machines.h"
#include "support/testenv.h"

namespace {

const QString kProgramFolder = QStringLiteral("C:\\KPOPRG\\");

// Who else started, and how it stands when this copy starts.
enum class Other {
    RunningHere,             // a copy on this machine, still running
    RunningElsewhere,        // a copy on another machine, on the same folder
    CrashedHere,             // a copy on this machine, killed
    CrashedLeavingAProgram,  // killed, a program it started still running
};

struct OneCopyCase {
    const char* name;
    Other other;
    QString otherFolder;
    bool starts;
};

// Starts a program that lives on until `go` is closed, and returns once it
// runs (its start has closed every descriptor not meant for it).
void StartProgramThatOutlives(int go) {
    int started[2];
    if (::pipe2(started, O_CLOEXEC) != 0) ::_exit(2);
    if (::fork() == 0) {
        ::dup2(go, 0);
        ::execlp("cat", "cat", static_cast<char*>(nullptr));
        ::_exit(2);
    }
    ::close(started[1]);
    char c;
    (void)::read(started[0], &c, 1);  // the end of the file once cat runs
}

// The other copy: takes the lock of its program folder, says whether it got
// it and stays until `go` is closed.
int OtherCopy(const QString& folder, int ready, int go, bool leaveProgram) {
    store::folders.ProgramFolder = folder;
    const char held = shell::TakeInstanceLock() ? 'y' : 'n';
    if (leaveProgram) StartProgramThatOutlives(go);
    if (::write(ready, &held, 1) != 1) return 2;
    char c;
    (void)::read(go, &c, 1);
    return 0;
}

class OneCopyTest : public ::testing::TestWithParam<OneCopyCase> {
protected:
    void TearDown() override { shell::ReleaseInstanceLock(); }
    testenv::TempDrives drives;
};

TEST_P(OneCopyTest, OnlyACopyRunningOnThisMachineWithTheFolderCounts) {
    const OneCopyCase& c = GetParam();
    for (const QString& folder : {kProgramFolder, c.otherFolder})
        platform::MakeFolder(folder.chopped(1));
    const bool elsewhere = c.other == Other::RunningElsewhere;
    if (elsewhere && ::geteuid() != 0)
        GTEST_SKIP() << "SKIPPED: another machine needs root (PID and UTS namespaces)";
    if (elsewhere && testenv::ExitCode(testenv::ForkInNamespace([] { return 0; })) == 77)
        GTEST_SKIP() << "SKIPPED: no PID, UTS and mount namespace can be made here";
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const bool leaves = c.other == Other::CrashedLeavingAProgram;
    auto body = [&] {
        ::close(ready[0]);
        ::close(go[1]);
        return OtherCopy(c.otherFolder, ready[1], go[0], leaves);
    };
    pid_t other = elsewhere ? testenv::ForkInNamespace(body) : ::fork();
    if (other == 0) ::_exit(body());
    ::close(ready[1]);
    ::close(go[0]);
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    if (c.other == Other::CrashedHere || leaves) {
        ::kill(other, SIGKILL);
        EXPECT_EQ(testenv::ExitCode(other), -1);
        other = -1;
    }

    store::folders.ProgramFolder = kProgramFolder;
    EXPECT_EQ(shell::TakeInstanceLock(), c.starts);
    // Once this copy holds it, another start on this machine is the second copy.
    if (c.starts) {
        const pid_t second = ::fork();
        if (second == 0) ::_exit(shell::TakeInstanceLock() ? 0 : 1);
        EXPECT_EQ(testenv::ExitCode(second), 1);
    }
    shell::ReleaseInstanceLock();
    // A byte to a copy still there (another machine's first process holds
    // the pipe open as well); the program left behind ends at the close.
    if (other > 0) {
        EXPECT_EQ(::write(go[1], "x", 1), 1);
        EXPECT_EQ(testenv::ExitCode(other), 0);
    }
    ::close(go[1]);
    ::close(ready[0]);
}

const OneCopyCase kOneCopyCases[] = {
    {"SecondCopyOnThisMachine", Other::RunningHere, kProgramFolder, false},
    {"CopyOfAnotherFolderOnThisMachine", Other::RunningHere, QStringLiteral("D:\\KPOPRG\\"), true},
    {"CopyOnAnotherMachineOnTheClassDrive", Other::RunningElsewhere, kProgramFolder, true},
    {"CopyThatCrashed", Other::CrashedHere, kProgramFolder, true},
    {"CopyThatCrashedLeavingAProgramRunning", Other::CrashedLeavingAProgram, kProgramFolder, true},
};

INSTANTIATE_TEST_SUITE_P(Starts, OneCopyTest, ::testing::ValuesIn(kOneCopyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
