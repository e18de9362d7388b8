// The one-copy check at start-up: only a copy on this machine with the same
// program folder counts, however the folder is shared or reached; a copy that
// ended, however it ended, never blocks a start, and no other user of the
// machine can block it or turn the check off.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/paths.h"
#include "shell/program.h"
#include "store/state.h"
#include "support/machines.h"
#include "support/testenv.h"

namespace {

const QString kProgramFolder = QStringLiteral("C:\\KPOPRG\\");

// Who else started, and how it stands when this copy starts.
enum class Other {
    RunningHere,               // a copy on this machine, still running
    RunningThroughABindMount,  // the same, its folder reached by a second path
    RunningElsewhere,          // a copy on another machine, on the same folder
    CrashedHere,               // a copy on this machine, killed
    CrashedLeavingAProgram,    // killed, a program it started still running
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

// Why a case cannot be played here, empty when it can: another machine and
// mounts of a copy's own need root and namespaces.
std::string WhyNotHere(Other other) {
    const bool elsewhere = other == Other::RunningElsewhere;
    if (!elsewhere && other != Other::RunningThroughABindMount) return {};
    if (::geteuid() != 0) return "SKIPPED: another machine or a mount needs root (namespaces)";
    const auto nothing = [] { return 0; };
    const pid_t probe =
        elsewhere ? testenv::ForkInNamespace(nothing) : testenv::ForkWithOwnMounts(nothing);
    return testenv::ExitCode(probe) == 77 ? "SKIPPED: no namespace can be made here" : "";
}

// Starts the other copy as a process of its own, as `other` says.
pid_t ForkOther(const OneCopyCase& c, const std::function<int()>& body) {
    if (c.other == Other::RunningElsewhere) return testenv::ForkInNamespace(body);
    if (c.other == Other::RunningThroughABindMount)
        return testenv::ForkWithOwnMounts([&] {
            // The program folder's second path, in this copy's mounts only.
            const QByteArray folder = QFile::encodeName(platform::LocalPath(kProgramFolder));
            const QByteArray second = QFile::encodeName(platform::LocalPath(c.otherFolder));
            return ::mount(folder.constData(), second.constData(), nullptr, MS_BIND, nullptr) == 0
                       ? body()
                       : 3;
        });
    const pid_t other = ::fork();
    if (other == 0) ::_exit(body());
    return other;
}

class OneCopyTest : public ::testing::TestWithParam<OneCopyCase> {
protected:
    void TearDown() override { shell::ReleaseInstanceLock(); }
    testenv::TempDrives drives;
};

TEST_P(OneCopyTest, OnlyACopyRunningOnThisMachineWithTheFolderCounts) {
    const OneCopyCase& c = GetParam();
    for (const QString& folder : {kProgramFolder, c.otherFolder})
        QDir().mkpath(platform::LocalPath(folder));
    const std::string whyNot = WhyNotHere(c.other);
    if (!whyNot.empty()) GTEST_SKIP() << whyNot;
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const bool leaves = c.other == Other::CrashedLeavingAProgram;
    auto body = [&] {
        ::close(ready[0]);
        ::close(go[1]);
        return OtherCopy(c.otherFolder, ready[1], go[0], leaves);
    };
    pid_t other = ForkOther(c, body);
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
    {"SecondCopyThroughABindMountOfTheFolder", Other::RunningThroughABindMount,
     QStringLiteral("E:\\KPOPRG\\"), false},
    {"CopyOnAnotherMachineOnTheClassDrive", Other::RunningElsewhere, kProgramFolder, true},
    {"CopyThatCrashed", Other::CrashedHere, kProgramFolder, true},
    {"CopyThatCrashedLeavingAProgramRunning", Other::CrashedLeavingAProgram, kProgramFolder, true},
};

INSTANTIATE_TEST_SUITE_P(Starts, OneCopyTest, ::testing::ValuesIn(kOneCopyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A pupil's account and another user's (nobody) on a machine without a
// runtime folder, where the lock lives in a folder any user may write into
// or one of the pupil's own.
constexpr uid_t kPupil = 4242;
constexpr uid_t kOtherUser = 65534;

// What the other user planted where the pupil's lock lives, before the pupil
// started.
struct PlantedCase {
    const char* name;
    mode_t mode;          // of the lock file it made
    bool holds;           // it holds the file locked
    bool linksFolders;    // folders it made on the way are links to its own
    bool cacheOfItsOwn;   // the pupil's cache folder can hold a folder (else a file is in the way)
    const char* outcome;  // of the pupil's start and a second copy of the pupil's
};

bool BecomeUser(uid_t uid) {
    return ::setgroups(0, nullptr) == 0 && ::setgid(gid_t(uid)) == 0 && ::setuid(uid) == 0;
}

// The files this process holds open.
std::set<QString> OpenFiles() {
    std::set<QString> files;
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) return files;
    while (const dirent* e = ::readdir(fds)) {
        if (e->d_name[0] == '.' || std::atoi(e->d_name) == ::dirfd(fds)) continue;
        char target[4096];
        const ssize_t n = ::readlinkat(::dirfd(fds), e->d_name, target, sizeof target);
        if (n > 0) files.insert(QString::fromLocal8Bit(target, int(n)));
    }
    ::closedir(fds);
    return files;
}

// Where a start keeps its lock, as the other user learns it by watching the
// machine: the one file the start holds open. Empty when that is not one file.
QString LockFileOfAStart() {
    const std::set<QString> before = OpenFiles();
    shell::TakeInstanceLock();
    std::set<QString> opened;
    for (const QString& file : OpenFiles())
        if (!before.count(file)) opened.insert(file);
    shell::ReleaseInstanceLock();
    return opened.size() == 1 ? *opened.begin() : QString();
}

QByteArray ReadAll(int fd) {
    QByteArray all;
    char buf[512];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) all.append(buf, int(n));
    return all;
}

// The other user: makes the folders missing on the way to `lock` (0777, or
// links to such folders of its own) and the file itself with the case's mode,
// holding it when the case says so; says 'p' once planted ('u' when it cannot
// be that user, 'f' when a step fails) and stays until `go` is closed.
int PlantLock(const PlantedCase& c, int path, int planted, int go) {
    const bool became = BecomeUser(kOtherUser);
    const QString lock = QString::fromLocal8Bit(ReadAll(path));
    bool done = became && lock.startsWith(QStringLiteral("/tmp/"));
    QStringList missing;
    for (QString folder = QFileInfo(lock).path(); done && !QFileInfo::exists(folder);
         folder = QFileInfo(folder).path())
        missing.prepend(folder);
    for (int i = 0; done && i < missing.size(); ++i) {
        const QByteArray folder = QFile::encodeName(missing[i]);
        const QByteArray own = "/tmp/of-the-other-user-" + QByteArray::number(i);
        const QByteArray& made = c.linksFolders ? own : folder;
        done = ::mkdir(made.constData(), 0777) == 0 && ::chmod(made.constData(), 0777) == 0 &&
               (!c.linksFolders || ::symlink(own.constData(), folder.constData()) == 0);
    }
    const int fd =
        done ? ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT, c.mode) : -1;
    done = fd >= 0 && ::fchmod(fd, c.mode) == 0 && (!c.holds || ::flock(fd, LOCK_EX) == 0);
    const char said = !became ? 'u' : done ? 'p' : 'f';
    if (::write(planted, &said, 1) != 1) return 2;
    char byte;
    (void)::read(go, &byte, 1);
    return 0;
}

// Runs in a mount namespace of its own: a machine whose /tmp holds nothing
// yet and that has no runtime folder. Says what came of the pupil's start.
std::string StartAfterPlanting(const PlantedCase& c) {
    if (::mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0 ||
        (QFileInfo::exists(QStringLiteral("/run/user")) &&
         ::mount("tmpfs", "/run/user", "tmpfs", 0, "mode=0755") != 0))
        return "SKIPPED: no /tmp of its own can be mounted here";
    ::setenv("XDG_RUNTIME_DIR", "/tmp/no-runtime-folder", 1);
    ::setenv("XDG_CACHE_HOME", "/tmp/pupil-cache", 1);
    int path[2], planted[2], go[2];
    if (::pipe(path) != 0 || ::pipe(planted) != 0 || ::pipe(go) != 0) return "no pipe";
    const pid_t other = ::fork();
    if (other == 0) {
        ::close(path[1]);
        ::close(go[1]);
        ::_exit(PlantLock(c, path[0], planted[1], go[0]));
    }
    ::close(path[0]);
    ::close(planted[1]);
    ::close(go[0]);
    if (!BecomeUser(kPupil)) return "SKIPPED: no other account can be taken here";

    platform::SetDriveRoot(QStringLiteral("/tmp/drives"));
    QDir().mkpath(platform::LocalPath(kProgramFolder));
    if (!c.cacheOfItsOwn) QFile(QStringLiteral("/tmp/pupil-cache")).open(QIODevice::WriteOnly);
    store::folders.ProgramFolder = kProgramFolder;
    const QDir tmp(QStringLiteral("/tmp"));
    const auto filter = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden;
    const QStringList kept = tmp.entryList(filter);
    const QString lock = LockFileOfAStart();
    // The machine as before that start, but for what the other user then plants.
    for (const QFileInfo& made : tmp.entryInfoList(filter)) {
        if (kept.contains(made.fileName())) continue;
        if (made.isDir()) QDir(made.filePath()).removeRecursively();
        QFile::remove(made.filePath());
    }
    const QByteArray lockPath = QFile::encodeName(lock);
    (void)::write(path[1], lockPath.constData(), size_t(lockPath.size()));
    ::close(path[1]);
    char said = 0;
    (void)::read(planted[0], &said, 1);
    std::string outcome;
    if (said == 'u')
        outcome = "SKIPPED: no account for the other user can be taken here";
    else if (said != 'p')
        outcome = "the other user could not plant " + lock.toStdString();
    else if (!shell::TakeInstanceLock())
        outcome = "the start is refused";
    else {
        const pid_t second = ::fork();
        if (second == 0) ::_exit(shell::TakeInstanceLock() ? 0 : 1);
        outcome = testenv::ExitCode(second) == 1 ? "starts; a second copy is refused"
                                                 : "starts; a second copy starts";
    }
    shell::ReleaseInstanceLock();
    ::close(go[1]);
    testenv::ExitCode(other);
    return outcome;
}

class PlantedLockTest : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(PlantedLockTest, AnotherUserNeitherBlocksTheStartNorTurnsTheCheckOff) {
    const PlantedCase& c = GetParam();
    if (::geteuid() != 0) GTEST_SKIP() << "SKIPPED: other users and a /tmp of its own need root";
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t machine = testenv::ForkWithOwnMounts([&] {
        const std::string outcome = StartAfterPlanting(c);
        const ssize_t size = ssize_t(outcome.size());
        return ::write(report[1], outcome.data(), outcome.size()) == size ? 0 : 2;
    });
    ::close(report[1]);
    const QByteArray outcome = ReadAll(report[0]);
    ::close(report[0]);
    if (testenv::ExitCode(machine) == 77)
        GTEST_SKIP() << "SKIPPED: no mount namespace can be made here";
    if (outcome.startsWith("SKIPPED")) GTEST_SKIP() << outcome.toStdString();
    EXPECT_EQ(outcome.toStdString(), c.outcome);
}

const char kChecked[] = "starts; a second copy is refused";

const PlantedCase kPlantedCases[] = {
    {"FileAnyoneMayOpenThatItHolds", 0666, true, false, true, kChecked},
    {"FileOnlyItMayOpen", 0600, false, false, true, kChecked},
    {"FileInFoldersLinkedToItsOwn", 0666, true, true, true, kChecked},
    // With no folder of the pupil's own left, nobody else can block the start:
    // the check is off.
    {"FileThatItHoldsAndNoCacheFolder", 0666, true, false, false, "starts; a second copy starts"},
};

INSTANTIATE_TEST_SUITE_P(NoRuntimeFolder, PlantedLockTest, ::testing::ValuesIn(kPlantedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
