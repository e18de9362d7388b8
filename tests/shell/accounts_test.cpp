// Two pupils' accounts of one computer running the program from one program
// folder that both may write, as a school sets it: what one account's start
// makes there the other can use, and nothing one account puts in the way
// takes another's files or freezes its start. The accounts are real ones,
// each start a process of that account with the umask a login gives.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "network/mailwindow.h"
#include "network/state.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/filelock.h"
#include "platform/folderaccess.h"
#include "platform/forms.h"
#include "platform/ownfolder.h"
#include "platform/paths.h"
#include "platform/refusals.h"
#include "platform/textfile.h"
#include "platform/thismachine.h"
#include "shell/exit.h"
#include "shell/install.h"
#include "shell/login.h"
#include "shell/machinefolder.h"
#include "shell/newfile.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/catalogue.h"
#include "store/state.h"
#include "support/accounts.h"
#include "support/machines.h"
#include "support/programfolder.h"
#include "support/readonlymedium.h"
#include "support/testenv.h"

using namespace shell;

namespace {

const QString kProgram = QStringLiteral("C:\\KIPORIN\\");
const QString kClassFile = QStringLiteral("C:\\IN\\SAKU.KPO");

QByteArray ReadAll(int fd) {
    QByteArray all;
    char buf[512];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) all.append(buf, int(n));
    return all;
}

class AccountsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "SKIPPED: accounts of their own need root (useradd, setuid)";
        const auto a = testenv::ClassAccount("kppupil1"), b = testenv::ClassAccount("kppupil2");
        if (!a || !b) GTEST_SKIP() << "SKIPPED: no accounts can be made here (useradd)";
        pupilA = *a;
        pupilB = *b;
        store::ResetSharedState();
        store::ResetCatalogueState();
        ResetShellState();
        startupHooks = StartupHooks{};
        // The program folder as the first start of this computer set it up.
        testenv::SetUpProgramFolder(drives, kProgram);
        drives.WriteBytes(kClassFile, testenv::StoredLhaArchive({
                                          {"KIPOMENU.DAT", testenv::Cp932Lines({" 1 ", "うんどうかい"})},
                                          {"NFRAME.DAT", testenv::Cp932Lines({" 1 ", " 1 "})},
                                          {"N_1.DAT", testenv::Cp932Lines({"！カード 1"})},
                                      }));
        // Every account may reach the drives; the program folder is set per test.
        for (const QString& folder : {drives.root(), drives.Local("C:\\")})
            ::chmod(QFile::encodeName(folder).constData(), 0755);
        // Another account cannot reach the share's mount: nothing to test there.
        const pid_t probe = testenv::ForkAs(pupilA, [&] {
            return ::access(QFile::encodeName(drives.Local(kProgram)).constData(), R_OK) == 0 ? 0 : 4;
        });
        if (testenv::ExitCode(probe) != 0) GTEST_SKIP() << "SKIPPED: other accounts cannot reach the drives here";
    }

    // The program folder, writable by both accounts as `mode` and, where its
    // group is the class's, by that group.
    void ShareProgramFolder(mode_t mode) const {
        const QByteArray folder = QFile::encodeName(drives.Local(kProgram));
        if (const group* g = ::getgrnam(testenv::kClassGroup)) (void)!::chown(folder.constData(), 0, g->gr_gid);
        ::chmod(folder.constData(), mode);
    }

    // Runs `body` as `account` in a process of its own, its messages answered
    // OK; what it returns and the messages, " | " between them. A named pipe
    // at `pipe` that the start opens to read is opened to write, so that a
    // start that waits on it goes on.
    std::string As(const testenv::Account& account, const std::function<QStringList()>& body,
                   const QString& pipe = {}) const {
        int out[2];
        if (::pipe(out) != 0) return "no pipe";
        const pid_t child = testenv::ForkAs(account, [&] {
            ::close(out[0]);
            platform::ScriptedDialogs dialogs;
            dialogs->fallback = platform::MsgAnswer::Ok;
            const QByteArray facts = (body() << dialogs->Texts()).join(QStringLiteral(" | ")).toUtf8();
            return ::write(out[1], facts.constData(), size_t(facts.size())) == facts.size() ? 0 : 2;
        }, loginUmask);
        ::close(out[1]);
        if (!pipe.isEmpty()) {
            const QByteArray path = QFile::encodeName(drives.Local(pipe));
            int status = 0;
            while (::waitpid(child, &status, WNOHANG) == 0) {
                const int writer = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) ::close(writer);
                ::usleep(10000);
            }
            const QByteArray facts = ReadAll(out[0]);
            ::close(out[0]);
            return facts.toStdString();
        }
        const QByteArray facts = ReadAll(out[0]);
        ::close(out[0]);
        const int code = testenv::ExitCode(child);
        return code == 0 ? facts.toStdString() : "exit " + std::to_string(code);
    }

    // A start of this account that opens the class file, and where its work
    // folder is.
    static QStringList OpenClassFile() {
        const StartOutcome o = RunStartup(kProgram, kClassFile);
        const QString work = store::folders.WorkFolder.mid(kProgram.size());
        return {o == StartOutcome::Archive ? QStringLiteral("opened")
                : o == StartOutcome::End   ? QStringLiteral("end")
                                           : QStringLiteral("not opened"),
                work.startsWith(QStringLiteral("COPIES\\")) ? QStringLiteral("own copy folder") : work};
    }
    // The same, then 終わり.
    static QStringList OpenClassFileAndEnd() {
        QStringList facts = OpenClassFile();
        Form1_Command14_Click();
        platform::FinishFolderRemovalsForTest();
        return facts;
    }

    // The name of a copy folder of `account` in this PID namespace.
    static QString CopyNameOf(const testenv::Account& account) {
        const QString mine = platform::ThisCopyName();
        return QStringLiteral("U%1").arg(account.uid) + mine.mid(mine.indexOf(u'_'));
    }

    // What is left set aside anywhere in the program folder.
    QStringList LeftAside() const {
        QStringList left;
        QDirIterator it(drives.Local(kProgram), QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = QFileInfo(it.next()).fileName();
            if (name.startsWith(QStringLiteral(".kpaside."))) left << name;
        }
        return left;
    }

    testenv::TempDrives drives;
    testenv::Account pupilA{}, pupilB{};
    mode_t loginUmask = 022;  // of each account's process
};

struct FolderCase {
    const char* name;
    mode_t mode;  // of the program folder
};

class TakingTurnsTest : public AccountsTest, public ::testing::WithParamInterface<FolderCase> {};

}  // namespace

// The folders a start made for itself took its account's umask: the other
// account's start could not write its work folder or make its copy folder,
// said nothing, and then could not open a class file. A work folder one
// account set aside from another could never be removed. In a sticky
// program folder of the class group, the folder of copies the first account
// made had that account's own group: no other account could start.
TEST_P(TakingTurnsTest, EachAccountOpensAClassFileWhateverTheOtherLeft) {
    ShareProgramFolder(GetParam().mode);
    QStringList turns;
    const auto turn = [&](const char* who, const testenv::Account& account, const std::function<QStringList()>& body) {
        turns << QString::fromLatin1(who) + ": " + QString::fromStdString(As(account, body));
    };
    // One after the other, each ending with 終わり.
    turn("A", pupilA, OpenClassFileAndEnd);
    turn("B", pupilB, OpenClassFileAndEnd);
    // One while the other runs, its copy in a folder of its own; then the
    // other way round.
    for (const auto& [first, second] : {std::pair{pupilA, pupilB}, std::pair{pupilB, pupilA}}) {
        int ready[2], go[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(go), 0);
        const pid_t running = testenv::ForkAs(first, [&] {
            const QStringList facts = OpenClassFile();
            (void)!::write(ready[1], "r", 1);
            char c;
            (void)!::read(go[0], &c, 1);
            return facts.value(0) == QStringLiteral("opened") ? 0 : 1;
        });
        char c;
        (void)!::read(ready[0], &c, 1);
        turn(first.uid == pupilA.uid ? "B beside A" : "A beside B", second, OpenClassFileAndEnd);
        (void)!::write(go[1], "g", 1);
        EXPECT_EQ(testenv::ExitCode(running), 0);
        for (const int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
    }
    // A work folder of one account's own that its start left full (it ended
    // without 終わり): the other's start sets it aside and removes it.
    turn("A", pupilA, OpenClassFileAndEnd);
    turn("A", pupilA, [] {
        const QStringList facts = OpenClassFile();
        platform::FinishFolderRemovalsForTest();
        return facts;
    });
    turn("B", pupilB, OpenClassFileAndEnd);
    turns << "left aside: " + (LeftAside().isEmpty() ? QStringLiteral("nothing") : LeftAside().join(u' '));
    turn("A", pupilA, OpenClassFileAndEnd);

    // A sticky program folder lets no account replace what another made at
    // its top: every account keeps its copy in a folder of its own there.
    const QString work = GetParam().mode & S_ISVTX ? QStringLiteral("own copy folder") : QStringLiteral("WORK");
    const QString ended = QStringLiteral(" | 「きぽりん」を終わります。");
    const QStringList expected = {"A: opened | " + work + ended,
                                  "B: opened | " + work + ended,
                                  "B beside A: opened | own copy folder" + ended,
                                  "A beside B: opened | own copy folder" + ended,
                                  "A: opened | " + work + ended,
                                  "A: opened | " + work,
                                  "B: opened | " + work + ended,
                                  "left aside: nothing",
                                  "A: opened | " + work + ended};
    EXPECT_EQ(turns.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

const FolderCase kFolderCases[] = {
    {"WritableByEveryone", 0777},
    {"WritableByTheClassGroup", 02775},
    {"StickyAsATemporaryFolder", 01777},
    {"StickyForTheClassGroup", 01775},
};

INSTANTIATE_TEST_SUITE_P(ProgramFolders, TakingTurnsTest, ::testing::ValuesIn(kFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// What the other account put in the way of this account's copy before its
// start, in a program folder that everyone may write.
enum class Planted {
    LinkAsTheCopyFolder,      // to a folder of its own
    FolderAsTheCopyFolder,    // of its own, that everyone may write
    CopiesFolderOfItsOwn,     // that nobody else may write (an older start's)
    PipeAsTheCopyLock,        // a named pipe under the copy lock's name
    // A link to a folder of its own as the folder of the machines, where the
    // program folder is another machine's.
    LinkAsTheMachinesFolder,
};

struct PlantCase {
    const char* name;
    Planted planted;
    // What the start told, "<copy>" its copy folder: where it ends naming a
    // folder, what is wrong there and who mends it (the teacher: in a
    // sticky folder only the other account or a teacher may remove what it
    // planted).
    const char* expected;
};

class PlantedTest : public AccountsTest, public ::testing::WithParamInterface<PlantCase> {
protected:
    // Plants as the other account; the copy folder's name is the pupil's.
    bool Plant(Planted planted, const QString& copyName) const {
        const QString copies = drives.Local(kProgram + "COPIES");
        const QString theirs = drives.Local(kProgram + "THEIRS");
        const auto made = [](const QString& folder, mode_t mode) {
            const QByteArray path = QFile::encodeName(folder);
            return ::mkdir(path.constData(), mode) == 0 && ::chmod(path.constData(), mode) == 0;
        };
        const auto plant = [&]() -> bool {
            switch (planted) {
            case Planted::LinkAsTheCopyFolder:
                return made(copies, 0777) && made(theirs, 0777) &&
                       ::symlink(QFile::encodeName(theirs).constData(),
                                 QFile::encodeName(copies + u'/' + copyName).constData()) == 0;
            case Planted::FolderAsTheCopyFolder:
                return made(copies, 0777) && made(copies + u'/' + copyName, 0777);
            case Planted::CopiesFolderOfItsOwn:
                return made(copies, 0755);
            case Planted::PipeAsTheCopyLock:
                return ::mkfifo(QFile::encodeName(drives.Local(kProgram + kCopyLockFile)).constData(), 0666) == 0;
            case Planted::LinkAsTheMachinesFolder:
                return made(theirs, 0777) &&
                       ::symlink(QFile::encodeName(theirs).constData(),
                                 QFile::encodeName(drives.Local(kProgram + kMachinesFolder.chopped(1))).constData()) == 0;
            }
            return false;
        };
        return As(pupilB, [&] { return QStringList{plant() ? "planted" : "not planted"}; }) == "planted";
    }
};

}  // namespace

// The copy folder's name is known to every account: another account's link
// there led this pupil's work folder and settings into a folder of its own.
// A named pipe as the copy lock held the start for good (and a start that
// got past it held the one-copy lock and the folder with it).
TEST_P(PlantedTest, NothingAnotherAccountPutsInTheWayTakesTheCopysFilesOrHoldsItsStart) {
    const PlantCase& c = GetParam();
    ShareProgramFolder(0777);
    if (c.planted == Planted::LinkAsTheMachinesFolder)
        drives.WriteBytes(kProgram + kMachineRecordFile, testenv::Cp932Lines({"OTHER_0123abcd"}));
    const QString copyFolder = kProgram + "COPIES\\" + CopyNameOf(pupilA);
    ASSERT_TRUE(Plant(c.planted, CopyNameOf(pupilA)));
    // The other account runs from the folder meanwhile, but where its pipe or
    // link is the only thing in the way.
    const bool beside = c.planted != Planted::PipeAsTheCopyLock && c.planted != Planted::LinkAsTheMachinesFolder;
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t running = beside ? testenv::ForkAs(pupilB, [&] {
        OpenClassFile();
        (void)!::write(ready[1], "r", 1);
        char c;
        (void)!::read(go[0], &c, 1);
        return 0;
    })
                                 : -1;
    char byte;
    if (beside) (void)!::read(ready[0], &byte, 1);
    const std::string facts =
        As(pupilA, OpenClassFile, c.planted == Planted::PipeAsTheCopyLock ? kProgram + kCopyLockFile : QString());
    (void)!::write(go[1], "g", 1);
    if (beside) testenv::ExitCode(running);
    for (const int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);

    EXPECT_EQ(facts, QString::fromUtf8(c.expected).replace(QStringLiteral("<copy>"), copyFolder).toStdString());
    EXPECT_EQ(QDir(drives.Local(kProgram + "THEIRS")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(u' ').toStdString(), "")
        << "what went into the other account's folder";
}

const PlantCase kPlantCases[] = {
    {"ALinkAsTheCopyFolder", Planted::LinkAsTheCopyFolder,
     "end |  | 「<copy>」は、フォルダではなく、ほかの場所へのリンクです。きぽりんを終了します。\n"
     "先生に、このリンクを削除してもらってから、もう一度起動してください。"},
    {"AFolderOfTheOthersAsTheCopyFolder", Planted::FolderAsTheCopyFolder,
     "end |  | 「<copy>」は、このコンピュータのほかのアカウントが作ったフォルダで、このアカウントでは使えません。"
     "きぽりんを終了します。\n先生に、このフォルダを削除してもらってから、もう一度起動してください。"},
    {"ACopiesFolderOnlyItsMakerMayWrite", Planted::CopiesFolderOfItsOwn,
     "end |  | 「C:\\KIPORIN\\COPIES」に、このアカウントでは書き込めません。きぽりんを終了します。\n"
     "先生に、このコンピュータのどのアカウントでも、このフォルダに書き込めるようにしてもらってから、"
     "もう一度起動してください。"},
    {"APipeAsTheCopyLock", Planted::PipeAsTheCopyLock, "opened | own copy folder"},
    {"ALinkAsTheMachinesFolder", Planted::LinkAsTheMachinesFolder,
     "end |  | 「C:\\KIPORIN\\MACHINES」は、フォルダではなく、ほかの場所へのリンクです。きぽりんを終了します。\n"
     "先生に、このリンクを削除してもらってから、もう一度起動してください。"},
};

INSTANTIATE_TEST_SUITE_P(OtherAccount, PlantedTest, ::testing::ValuesIn(kPlantCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A new machine on a program folder its account may not write was told to
// make writable its own folder, MACHINES\<its name>, which does not stand:
// the folder to make writable is the nearest that stands. An account
// outside the class group was told to make it writable itself, which only
// a teacher can: what the teacher does is told.
TEST_F(AccountsTest, ANewMachineOnAFolderItMayNotWriteNamesTheFolderToMakeWritable) {
    ShareProgramFolder(0755);
    drives.WriteBytes(kProgram + kMachineRecordFile, testenv::Cp932Lines({"OTHER_0123abcd"}));
    EXPECT_EQ(As(pupilA, OpenClassFile),
              "end |  | 「C:\\KIPORIN」に、このアカウントでは書き込めません。きぽりんを終了します。\n"
              "先生に、このコンピュータのどのアカウントでも、このフォルダに書き込めるようにしてもらってから、"
              "もう一度起動してください。");
    EXPECT_FALSE(platform::FolderExists(kProgram + kMachinesFolder));
}

// A program folder this account may not write: where the drive's folder
// refused making it, every start ended, after the question, naming a folder
// that did not stand and telling to try again later; where it stood, the
// question came back after each いいえ, for good, with no word why. Now the
// folder that refuses is named with what a teacher does, before the
// question comes again and before the start ends.
TEST_F(AccountsTest, AProgramFolderThisAccountMayNotWriteIsToldAsARefusal) {
    const QString question =
        QStringLiteral("環境ドライブを変更する　はい =「C:\\KPOPRG」　いいえ =「ﾌﾟﾛｸﾞﾗﾑの登録ドライブ」");
    const QString mend = QStringLiteral("先生に、このコンピュータのどのアカウントでも、このフォルダに書き込めるようにしてもら");
    const QString orFallback =
        mend + QStringLiteral("うか、次の質問に「はい」と答えて、このコンピュータの「C:\\KPOPRG」を使ってください。");
    // はい: the computer's own folder, which C:\ (root's, 0755) refuses too.
    const QStringList yesRefused = {
        question,
        QStringLiteral("「C:\\KPOPRG」を作れません。「C:\\」に、このアカウントでは書き込めません。\n") + mend +
            QStringLiteral("ってください。"),
        QStringLiteral("「C:\\KPOPRG」は　作成できません。終了します。")};
    const struct {
        const char* what;
        bool made;          // F:\PRG stands (root's, 0755)
        bool screenThere;   // with its screen settings, readable
        QStringList told;
    } cases[] = {
        {"never made, its drive refusing", false, false,
         QStringList{question,
                     QStringLiteral("「F:\\PRG」を作れません。「F:\\」に、このアカウントでは書き込めません。\n") +
                         orFallback} +
             yesRefused},
        {"standing, only root may write it", true, false,
         QStringList{question, QStringLiteral("「F:\\PRG」に、このアカウントでは書き込めません。\n") + orFallback} +
             yesRefused},
        {"standing with its screen settings", true, true,
         {QStringLiteral("「F:\\PRG」に、このアカウントでは書き込めません。きぽりんを終了します。\n") + mend +
          QStringLiteral("ってから、もう一度起動してください。")}},
    };
    const QString drive = drives.root() + QStringLiteral("/f");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(drive).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(drive));
        ::chmod(QFile::encodeName(drive).constData(), 0755);
        if (c.made) ASSERT_TRUE(QDir().mkpath(drive + QStringLiteral("/PRG")));
        if (c.screenThere)
            drives.WriteBytes("F:\\PRG\\kipoinit.dat", testenv::Cp932Lines({" 800 ", " 600 ", " 8 ", " 8 ", " 776 ", " 492 "}));
        const std::string facts = As(pupilA, [] {
            // The put is tried for the seconds a share takes to reconnect.
            platform::FakeClock clock;
            platform::InstallFakeClock(&clock);
            // いいえ, then はい: each message answered OK.
            platform::ActiveDialogScript()->answers = {platform::MsgAnswer::No, platform::MsgAnswer::Ok,
                                                       platform::MsgAnswer::Yes};
            const StartOutcome o = RunStartup(QStringLiteral("F:\\PRG\\"), QString());
            platform::InstallFakeClock(nullptr);
            return QStringList{o == StartOutcome::End ? QStringLiteral("end") : QStringLiteral("not ended")};
        });
        EXPECT_EQ(facts, ("end | " + c.told.join(QStringLiteral(" | "))).toStdString());
    }
}

// The refusal of a program folder never made is mended while the question
// that follows it stands: いいえ makes the folder then, and the start goes on
// with it, instead of telling, seconds later, to try again later.
TEST_F(AccountsTest, AProgramFolderMadeWritableWhileAskedIsMadeAtNo) {
    const QString drive = drives.root() + QStringLiteral("/f");
    const QByteArray driveFolder = QFile::encodeName(drive);
    QDir(drive).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(drive));
    // The account's own here, so that its start can do what a teacher does.
    ASSERT_EQ(::chown(driveFolder.constData(), pupilA.uid, pupilA.gid), 0);
    ::chmod(driveFolder.constData(), 0555);
    const std::string facts = As(pupilA, [&] {
        platform::FakeClock clock;
        platform::InstallFakeClock(&clock);
        platform::DialogScript& script = *platform::ActiveDialogScript();
        script.answers = {platform::MsgAnswer::No, platform::MsgAnswer::Ok, platform::MsgAnswer::No};
        // The refusal read, the drive's folder is made writable.
        script.whileShown = [&](const platform::DialogRecord& box) {
            if (box.buttons == platform::MsgButtons::Ok) ::chmod(driveFolder.constData(), 0755);
        };
        RunStartup(QStringLiteral("F:\\PRG\\"), QString());
        platform::InstallFakeClock(nullptr);
        return QStringList{platform::FileExists(QStringLiteral("F:\\PRG\\kipoinit.dat")) ? QStringLiteral("written")
                                                                                        : QStringLiteral("not written")};
    });
    const QString question =
        QStringLiteral("環境ドライブを変更する　はい =「C:\\KPOPRG」　いいえ =「ﾌﾟﾛｸﾞﾗﾑの登録ドライブ」");
    // The start goes on to the drive settings, which this folder has none of.
    EXPECT_EQ(facts, QStringList({QStringLiteral("written"), question,
                                  QStringLiteral("「F:\\PRG」を作れません。「F:\\」に、このアカウントでは書き込めません。\n"
                                                 "先生に、このコンピュータのどのアカウントでも、このフォルダに書き込めるようにしてもらうか、"
                                                 "次の質問に「はい」と答えて、このコンピュータの「C:\\KPOPRG」を使ってください。"),
                                  question, kDriveSettingsNotSet})
                         .join(QStringLiteral(" | "))
                         .toStdString());
}

// A program folder another account set up, standing on a medium mounted
// read-only: the start ended telling to have the drive made writable,
// while an account with no program folder there was offered the computer's
// own folder. It is offered that folder too, and the start goes on there.
TEST_F(AccountsTest, AProgramFolderStandingOnAReadOnlyDriveOffersTheComputersOwnFolder) {
    ShareProgramFolder(0777);
    // The computer's own folder, which every account may write.
    const QByteArray own = QFile::encodeName(drives.Local("C:\\KPOPRG"));
    ASSERT_EQ(::mkdir(own.constData(), 0777), 0);
    ::chmod(own.constData(), 0777);
    const std::string facts = testenv::WithReadOnlyFolders({drives.Local(kProgram)}, [&] {
        return As(pupilA, [] {
            platform::ActiveDialogScript()->answers = {platform::MsgAnswer::Yes};
            RunStartup(kProgram, QString());
            return QStringList{store::folders.ProgramFolder};
        });
    });
    // The computer's own folder has no drive settings yet.
    EXPECT_EQ(facts, ("C:\\KPOPRG\\ | 環境ドライブを変更する　はい =「C:\\KPOPRG」　いいえ =「ﾌﾟﾛｸﾞﾗﾑの登録ドライブ」 | " +
                      kDriveSettingsNotSet)
                         .toStdString());
}

namespace {

// Class data both accounts work in: the server folder and the files of a
// class, in a folder the school shares among its pupils' accounts.
const QString kClass = QStringLiteral("C:\\CLASS\\");
const QString kServer = kClass + QStringLiteral("SVR\\");
const QString kFile = kClass + QStringLiteral("KIPO_1\\");

struct ClassFolderCase {
    const char* name;
    mode_t mode;   // of the shared folder
    mode_t umask;  // of both accounts' logins
};

class ClassFoldersTest : public AccountsTest, public ::testing::WithParamInterface<ClassFolderCase> {
protected:
    // The shared folder, as the school set it: the class group's, `mode`.
    void ShareClassFolder(mode_t mode) const {
        const QByteArray folder = QFile::encodeName(drives.Local(kClass));
        ::mkdir(folder.constData(), 0700);
        if (const group* g = ::getgrnam(testenv::kClassGroup)) (void)!::chown(folder.constData(), 0, g->gr_gid);
        ::chmod(folder.constData(), mode);
    }
    // A folder of the account's own, as its home is.
    QString OwnFolderOf(const testenv::Account& account) const {
        const QString own = QStringLiteral("C:\\OWN_") + QString::fromLatin1(account.name);
        const QByteArray path = QFile::encodeName(drives.Local(own));
        ::mkdir(path.constData(), 0755);
        (void)!::chown(path.constData(), account.uid, account.gid);
        return own + u'\\';
    }
    mode_t ModeOf(const QString& windowsPath) const {
        struct stat st {};
        ::lstat(QFile::encodeName(drives.Local(windowsPath)).constData(), &st);
        return st.st_mode & 07777;
    }
};

}  // namespace

// The folders and files one account made in a class or server folder kept
// its umask (0755, 0644): the other account could write no participant
// file, mail or card there. What a pupil keeps in a folder of its own keeps
// its umask still.
TEST_P(ClassFoldersTest, WhatOneAccountMakesInAClassFolderTheOtherWorksIn) {
    const ClassFolderCase& c = GetParam();
    loginUmask = c.umask;
    ShareClassFolder(c.mode);
    const QString own = OwnFolderOf(pupilA);
    const std::string made = As(pupilA, [&] {
        bool all = true;
        for (const QString& folder : {kServer, kServer + "SANKASYA\\", kServer + "MAIL\\", kFile, kFile + "IMG\\",
                                      own + "PRIVATE\\"})
            all = platform::MakeFolder(folder.chopped(1)) && all;
        for (const QString& file : {kFile + "N_1.DAT", kFile + "IMG\\P.BMP", own + "PRIVATE\\MEMO.TXT"})
            all = platform::WriteTextFile(file, {QStringLiteral("はる")}) == platform::WriteResult::Ok && all;
        return QStringList{all ? "made" : "not made"};
    });
    ASSERT_EQ(made, "made");
    const std::string worked = As(pupilB, [] {
        QStringList facts;
        for (const QString& file : {kServer + "SANKASYA\\RIYOSYA2.DAT", kServer + "MAIL\\MAIL_1_2_ABC.TXT",
                                    kFile + "N_1.DAT", kFile + "IMG\\Q.BMP"})
            facts << (platform::WriteTextFile(file, {QStringLiteral("なつ")}) == platform::WriteResult::Ok
                          ? "written"
                          : "refused " + file);
        facts << (platform::ReadFile(kFile + "IMG\\P.BMP") ? "read" : "unreadable");
        return facts;
    });
    EXPECT_EQ(worked, "written | written | written | written | read");
    // The pupil's own folder stays as its umask has it.
    EXPECT_EQ(ModeOf(own + "PRIVATE"), 0777 & ~c.umask);
    EXPECT_EQ(ModeOf(own + "PRIVATE\\MEMO.TXT"), 0666 & ~c.umask);
}

const ClassFolderCase kClassFolderCases[] = {
    {"WritableByEveryone", 0777, 022},
    {"WritableByEveryoneMadeUnderUmask077", 0777, 077},
    {"WritableByTheClassGroup", 02775, 022},
    {"WritableByTheClassGroupMadeUnderUmask077", 02775, 077},
    {"Sticky", 01777, 022},
    {"StickyMadeUnderUmask077", 01777, 077},
};

INSTANTIATE_TEST_SUITE_P(SharedFolders, ClassFoldersTest, ::testing::ValuesIn(kClassFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// As this account, saves the card `number` of the class file; a write
// answered with a retry is given up on the third time.
QStringList SaveCardOfClassFile(int number);

// As this account, with the card `number` of the class file open.
void OpenCardOfClassFile(int number) {
    store::ResetSharedState();
    platform::ResetForms();
    store::folders.CurrentFolder = kClass;
    store::folders.FileFolder = kFile;
    store::folders.FilePrefix = kFile + u'N';
    store::openFile.CardCount = 1;
    store::openFile.CardOrder[1] = int16_t(number);
    store::openFile.CardPosition = 1;
    store::openFile.CurrentCardNumber = int16_t(number);
}

QStringList SaveCardOfClassFile(int number) {
    OpenCardOfClassFile(number);
    int tries = 0;
    platform::SetWriteFaultHook([&tries](const QString&) {
        return ++tries > 2 ? platform::WriteResult::Failed : platform::WriteResult::Ok;
    });
    const int saved = store::WriteCard();
    platform::SetWriteFaultHook({});
    return {QString::number(saved)};
}

// As this account, the network's folders set as the teacher set them.
void UseServerFolder() {
    store::folders.ProgramFolder = kProgram;
    store::folders.DataFolder = kClass;
    store::folders.NetworkRoot = kServer;
    state.SchoolName = QStringLiteral("ひかり小");
    state.MachineNumber = QStringLiteral("2");
    state.NetworkModeText = QStringLiteral("ネットワーク");
}

}  // namespace

// Folders an older start of the other account made only its own (0755):
// a login wrote no participant file and said nothing, a mail said only
// that it was not sent, and a card's save blamed a write-protected drive.
TEST_F(ClassFoldersTest, AClassFolderOnlyTheOtherAccountMayWriteIsNamed) {
    ShareProgramFolder(0777);
    ShareClassFolder(0777);
    ASSERT_EQ(As(pupilB, [] {
                  bool all = true;
                  for (const QString& folder : {kServer, kServer + "SANKASYA\\", kServer + "MAIL\\", kFile})
                      all = ::mkdir(QFile::encodeName(platform::LocalPath(folder.chopped(1))).constData(), 0755) == 0 && all;
                  return QStringList{all ? "made" : "not made"};
              }),
              "made");
    const std::string login = As(pupilA, [] {
        ResetShellState();
        platform::ResetForms();
        UseServerFolder();
        platform::SetControlText("Form38", "Text10", QStringLiteral("bi"));
        Form38_Command9_Click(5);
        return QStringList{};
    });
    EXPECT_EQ(login, (ParticipantFileUnwritableMessage(kServer + "SANKASYA")).toStdString());
    const std::string mail = As(pupilA, [] {
        UseServerFolder();
        store::session.UserName = QStringLiteral("bi");
        auto& net = network::net;
        net.ParticipantCount = 1;
        net.Participants[1] = {QString(), QStringLiteral("ai"), QStringLiteral("1")};
        net.ParticipantSelected[0] = true;
        platform::SetControlText("Form18", "Text1", QStringLiteral("あした"));
        platform::SetControlText("Form18", "Text2", QStringLiteral("えんそく"));
        network::Form18_Command5_Click();
        return QStringList{};
    });
    EXPECT_EQ(mail, "aiさんに、メールを送れませんでした。\n"
                    "「C:\\CLASS\\SVR\\MAIL」に書き込めません。先生に、このフォルダに書き込めるようにしてもらってください。");
    const std::string save = As(pupilA, [] { return SaveCardOfClassFile(12); });
    EXPECT_EQ(save, "1 | 「C:\\CLASS\\KIPO_1」に書き込めません。先生に、このフォルダに書き込めるようにしてもらってください。");
}

// In a sticky class folder, a card of the other account's could not be
// saved (a write-protected drive was blamed), and the lock its crashed copy
// left answered busy after every wait, as another computer's would.
TEST_F(ClassFoldersTest, WhatAnotherAccountLeftInAStickyClassFolderIsSaidToBeIts) {
    ShareClassFolder(01777);
    // The other account's copy made the file and crashed saving its card.
    ASSERT_EQ(As(pupilB, [] {
                  OpenCardOfClassFile(12);
                  const bool made = platform::MakeFolder(kFile.chopped(1));
                  ::chmod(QFile::encodeName(platform::LocalPath(kFile.chopped(1))).constData(), 01777);
                  platform::WriteTextFile(kFile + "N_12.DAT", {QStringLiteral("！カード 12")});
                  platform::FileLock lock(store::CardFilePath(12));
                  if (!made || lock.Acquire() != platform::LockResult::Held) return QStringList{"not made"};
                  ::_exit(0);  // no release: it crashed
                  return QStringList{};
              }),
              "");
    const auto save = [&] { return As(pupilA, [] { return SaveCardOfClassFile(12); }); };
    EXPECT_EQ(save(), ("1 | " + platform::LockLeftByAnotherAccountMessage(kFile + "N_12.LCK")).toStdString());
    // The teacher removed the lock; the card is still the other account's.
    ::unlink(QFile::encodeName(drives.Local(kFile + "N_12.LCK")).constData());
    EXPECT_EQ(save(), "1 | 「C:\\CLASS\\KIPO_1\\N_12.DAT」は、このコンピュータのほかのアカウントが作ったファイルです。"
                      "このフォルダでは、作ったアカウントしか書きかえられません。そのアカウントで保存してください。");
}

// In a sticky class folder whose file list the other account's program
// made, 作成 said only that the list could not be written: it says whose
// file the list is and what the teacher can do, and leaves nothing made.
TEST_F(ClassFoldersTest, AFileListAnotherAccountMadeInAStickyClassFolderIsSaidToBeIts) {
    ShareClassFolder(01777);
    const auto make = [](const QString& title) {
        return [title] {
            store::ResetSharedState();
            store::ResetCatalogueState();
            store::folders.CurrentFolder = kClass;
            const NewFileMade made = MakeNewFile(title, QStringLiteral("カード"));
            return QStringList{made.change == store::CatalogueChange::Written ? "made" : "not made"};
        };
    };
    ASSERT_EQ(As(pupilB, make(QStringLiteral("はる"))), "made");
    EXPECT_EQ(As(pupilA, make(QStringLiteral("なつ"))),
              "not made | ファイルの一覧を書き出しできません。\n"
              "「C:\\CLASS\\KIPOMENU2.DAT」は、このコンピュータのほかのアカウントが作ったファイルです。"
              "このフォルダでは、作ったアカウントしか書きかえられません。"
              "先生に、このフォルダをどのアカウントでも書きかえられるようにしてもらってください。");
    EXPECT_FALSE(platform::FolderExists(kClass + QStringLiteral("KIPO_2")));
}

namespace {

// Who wrote the record of left temporaries that a pupil's start finds.
enum class RecordBy {
    TheOtherAccount,       // in the program folder every account may write
    ThisAccountOpenToAll,  // this pupil's own, which the other account may write
};

struct LeftRecordCase {
    const char* name;
    RecordBy by;
};

class LeftRecordTest : public AccountsTest, public ::testing::WithParamInterface<LeftRecordCase> {};

}  // namespace

// Account B wrote the record of left temporaries in a program folder both
// may write, naming temporaries elsewhere: A's start removed them, in A's
// own folder, in B's, and another machine's save under way in a class folder.
TEST_P(LeftRecordTest, AStartRemovesNothingARecordOfAnotherAccountNames) {
    ShareProgramFolder(0777);
    // A class folder, and one of B's own that every account may write.
    for (const char* folder : {"C:\\CLASS", "C:\\OWN_B"}) {
        const QByteArray path = QFile::encodeName(drives.Local(folder));
        ::mkdir(path.constData(), 0777);
        ::chmod(path.constData(), 0777);
    }
    (void)!::chown(QFile::encodeName(drives.Local("C:\\OWN_B")).constData(), pupilB.uid, pupilB.gid);
    const QString record = drives.Local(kProgram + "LEFTTEMP.DAT");
    const QStringList named = {drives.Local("C:\\OWN_A\\.kptmp.a1b2c3d4e5f6.N_1.DAT"),
                               drives.Local("C:\\OWN_B\\.kptmp.a1b2c3d4e5f6.N_1.DAT"),
                               drives.Local("C:\\CLASS\\.kptmp.a1b2c3d4e5f6.N_1.DAT")};
    // A's own folder, that only A may reach.
    const QByteArray ownA = QFile::encodeName(drives.Local("C:\\OWN_A"));
    ::mkdir(ownA.constData(), 0700);
    (void)!::chown(ownA.constData(), pupilA.uid, pupilA.gid);
    const auto makeIn = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write("saving") == 6;
    };
    const auto writeRecord = [&](mode_t mode) {
        const int fd = ::open(QFile::encodeName(record).constData(), O_WRONLY | O_CREAT | O_TRUNC, mode);
        const QByteArray lines = (named.join(u'\n') + u'\n').toUtf8();
        const bool written = fd >= 0 && (::fchmod(fd, mode) == 0 || errno == EPERM) && ::write(fd, lines.constData(), size_t(lines.size())) == lines.size();
        if (fd >= 0) ::close(fd);
        return written;
    };
    ASSERT_EQ(As(pupilA, [&] {
                  bool made = makeIn(named[0]);
                  if (GetParam().by == RecordBy::ThisAccountOpenToAll) made = writeRecord(0666) && made;
                  return QStringList{made ? "made" : "not made"};
              }),
              "made");
    ASSERT_EQ(As(pupilB, [&] {
                  const bool made = makeIn(named[1]) && makeIn(named[2]) && writeRecord(0666);
                  return QStringList{made ? "made" : "not made"};
              }),
              "made");
    EXPECT_EQ(As(pupilA, OpenClassFile), "opened | WORK");
    QStringList gone;
    for (const QString& file : named)
        if (!QFileInfo::exists(file)) gone << file.mid(drives.root().size());
    EXPECT_EQ(gone.join(u' ').toStdString(), "") << "removed";
    EXPECT_TRUE(QFileInfo::exists(record));
}

const LeftRecordCase kLeftRecordCases[] = {
    {"WrittenByTheOtherAccount", RecordBy::TheOtherAccount},
    {"OfThisAccountButWritableByTheOther", RecordBy::ThisAccountOpenToAll},
};

INSTANTIATE_TEST_SUITE_P(OtherAccount, LeftRecordTest, ::testing::ValuesIn(kLeftRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// A program folder a first start makes in a folder the school shares among
// its pupils' accounts.
const QString kSchoolProgram = QStringLiteral("C:\\SCHOOL\\PRG\\");

struct ProgramFolderCase {
    const char* name;
    mode_t mode;   // of the folder it is made in
    mode_t umask;  // of both accounts' logins
};

class NewProgramFolderTest : public AccountsTest, public ::testing::WithParamInterface<ProgramFolderCase> {};

QString StartFromSchoolFolder() {
    const StartOutcome o = RunStartup(kSchoolProgram, kClassFile);
    return o == StartOutcome::Archive ? QStringLiteral("opened")
           : o == StartOutcome::End   ? QStringLiteral("end")
                                      : QStringLiteral("not opened");
}

}  // namespace

// The program folder itself was made with the first account's umask (0755
// or 0700, and its files 0644 or 0600): the other accounts could not start.
TEST_P(NewProgramFolderTest, TheProgramFolderAFirstStartMakesIsEveryAccounts) {
    const ProgramFolderCase& c = GetParam();
    loginUmask = c.umask;
    const QByteArray school = QFile::encodeName(drives.Local("C:\\SCHOOL"));
    ::mkdir(school.constData(), 0700);
    if (const group* g = ::getgrnam(testenv::kClassGroup)) (void)!::chown(school.constData(), 0, g->gr_gid);
    ::chmod(school.constData(), c.mode);
    const std::string first = As(pupilA, [] {
        MakeProgramFolder(kSchoolProgram);
        // What the drive dialog and the installation write, as they write it.
        startupHooks.ShowDriveDialog = [] {
            return platform::WriteTextFile(kSchoolProgram + "KIPODRV.DAT",
                                           {"C:\\DATA\\", "", "", "C:\\CRS\\", "F:\\DUVEZER\\", "3",
                                            QStringLiteral("さくら小学校"), QStringLiteral("単体")}) ==
                   platform::WriteResult::Ok;
        };
        startupHooks.FirstStartInstall = [] {
            platform::MakeFolder(kSchoolProgram + "IMG");
            platform::WriteTextFile(kSchoolProgram + "IMG\\STPSET.DAT", {"marker"});
            platform::WriteTextFile(kSchoolProgram + "IMG\\STPMST.TXT", {"1"});
        };
        // Asked its settings; the stamps installed; the class file opened;
        // a start to the login.
        QStringList facts{StartFromSchoolFolder(), StartFromSchoolFolder(), StartFromSchoolFolder()};
        facts << (RunStartup(kSchoolProgram, {}) == StartOutcome::Login ? "login" : "no login");
        return facts;
    });
    EXPECT_EQ(first, "end | end | opened | login | "
                     "環境ドライブを変更する　はい =「C:\\KPOPRG」　いいえ =「ﾌﾟﾛｸﾞﾗﾑの登録ドライブ」");
    EXPECT_EQ(As(pupilB, [] { return QStringList{StartFromSchoolFolder()}; }), "opened");
    // Nothing there keeps from the others what the folder it is in gives
    // them: a folder its use, a file its reading (the folder's access lets
    // them replace it). The work folder's files are its copy's own, also
    // in a work folder set aside whose removal the start's end cut short.
    QStringList kept;
    const QString top = drives.Local(kSchoolProgram);
    QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    for (QString path = top; !path.isEmpty(); path = it.hasNext() ? it.next() : QString()) {
        if (path.startsWith(top + QStringLiteral("WORK/")) ||
            QFileInfo(path).path().startsWith(top + QStringLiteral(".kpaside.")))
            continue;
        struct stat st {}, in {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        ::stat(QFile::encodeName(QFileInfo(path).path()).constData(), &in);
        const bool folder = S_ISDIR(st.st_mode);
        const mode_t bits = folder ? 077 : 044;
        const mode_t wanted = folder ? platform::FolderModeIn(in.st_mode) : platform::FileModeIn(in.st_mode);
        if ((st.st_mode & bits) != (wanted & bits))
            kept << QFileInfo(path).fileName() + u' ' + QString::number(st.st_mode & 07777, 8);
    }
    EXPECT_EQ(kept.join(QStringLiteral(", ")).toStdString(), "");
}

const ProgramFolderCase kProgramFolderCases[] = {
    {"InAFolderEveryoneMayWrite", 0777, 022},
    {"InAFolderEveryoneMayWriteMadeUnderUmask077", 0777, 077},
    {"InAFolderOfTheClassGroupMadeUnderUmask077", 02775, 077},
};

INSTANTIATE_TEST_SUITE_P(SharedFolders, NewProgramFolderTest, ::testing::ValuesIn(kProgramFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// A program folder of the class group that hands its group on to nothing
// (no setgid bit), `mode`; each account has a group of its own.
struct ClassProgramFolderCase {
    const char* name;
    mode_t mode;
};

class ClassProgramFolderTest : public AccountsTest, public ::testing::WithParamInterface<ClassProgramFolderCase> {
protected:
    void TearDown() override { SetShippedDataFolder(shippedBefore); }
    QString shippedBefore = ShippedDataFolder();
};

// A start as a first start makes it: the drive dialog writes the drive
// settings, the installation copies the library the program carries.
QString StartAsFirstStartsDo() {
    startupHooks.ShowDriveDialog = [] {
        return platform::WriteTextFile(MachineFolder() + kDriveSettingsFile,
                                       {"C:\\DATA\\", "", "", "C:\\CRS\\", "F:\\DUVEZER\\", "3",
                                        QStringLiteral("さくら小学校"), QStringLiteral("単体")}) ==
               platform::WriteResult::Ok;
    };
    startupHooks.FirstStartInstall = [] { FirstStartInstall(); };
    const StartOutcome o = RunStartup(kProgram, QString());
    return o == StartOutcome::Login ? QStringLiteral("login") : o == StartOutcome::End ? QStringLiteral("end")
                                                                                        : QStringLiteral("not ended");
}

}  // namespace

// What a first start made in such a folder (the stamp library, the
// settings, the machine's record, the names the login remembers, the
// locks) kept the first account's own group: when the library had to be
// installed again, every other account's start said it could not and
// ended, at every start. Everything a start makes there takes the folder's
// group.
TEST_P(ClassProgramFolderTest, WhatAStartMakesThereTakesTheFoldersGroup) {
    // The program folder as the school made it, nothing in it yet.
    QDir(drives.Local(kProgram)).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(drives.Local(kProgram)));
    ShareProgramFolder(GetParam().mode);
    // The library the program carries: its master and one category.
    drives.WriteBytes("C:\\SHIPPED\\IMG\\STPMST.TXT", testenv::Cp932Lines({"\"STP01.TXT\",\"STP01.PNG\",\"かたち\""}));
    drives.WriteBytes("C:\\SHIPPED\\IMG\\STP01.TXT", testenv::Cp932Lines({"ほし.PNG"}));
    SetShippedDataFolder(drives.Local("C:\\SHIPPED"));
    const QString question =
        QStringLiteral("環境ドライブを変更する　はい =「C:\\KPOPRG」　いいえ =「ﾌﾟﾛｸﾞﾗﾑの登録ドライブ」");

    // Its settings, the stamps installed, a login that remembers the name
    // typed and lists the pupil, and a change under a lock.
    const std::string first = As(pupilA, [] {
        QStringList facts{StartAsFirstStartsDo(), StartAsFirstStartsDo(), StartAsFirstStartsDo()};
        platform::WriteTextFile(MachineFolder() + QStringLiteral("riyousya0.dat"), {QStringLiteral("あい")});
        facts << (platform::HoldListingOfThisCopy(ListingLockFile()) == platform::Listing::Taken ? "listed"
                                                                                                  : "not listed");
        platform::FileLock lock(kProgram + kMachineRecordFile);
        struct stat made {}, in {};
        const bool held = lock.Acquire() == platform::LockResult::Held &&
                          ::stat(QFile::encodeName(lock.LockPath()).constData(), &made) == 0 &&
                          ::stat(QFile::encodeName(platform::LocalPath(kProgram)).constData(), &in) == 0;
        facts << (!held ? "not locked" : made.st_gid == in.st_gid ? "locked" : "locked in its own group");
        return facts;
    });
    EXPECT_EQ(first, ("end | end | login | listed | locked | " + question + " | " + kStampsInstalledMessage).toStdString());
    // The library to be installed again, as a first start cut short during
    // its installation leaves it.
    ASSERT_EQ(::unlink(QFile::encodeName(drives.Local(kProgram + "IMG\\STPSET.DAT")).constData()), 0);
    EXPECT_EQ(As(pupilB, [] { return QStringList{StartAsFirstStartsDo(), StartAsFirstStartsDo()}; }),
              ("end | login | " + kStampsInstalledMessage).toStdString());

    // What stands in a folder other accounts may write has that folder's
    // group (a copy folder's own files are its copy's).
    QStringList own;
    const QString top = drives.Local(kProgram);
    QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {}, in {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        ::stat(QFile::encodeName(QFileInfo(path).path()).constData(), &in);
        if ((in.st_mode & (S_IWGRP | S_IWOTH)) && st.st_gid != in.st_gid) own << path.mid(top.size());
    }
    EXPECT_EQ(own.join(QStringLiteral(", ")).toStdString(), "");
}

const ClassProgramFolderCase kClassProgramFolderCases[] = {
    {"WritableByTheClassGroup", 0775},
    {"StickyForTheClassGroup", 01775},
};

INSTANTIATE_TEST_SUITE_P(ProgramFolders, ClassProgramFolderTest, ::testing::ValuesIn(kClassProgramFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

class AnotherAccountsFileTest : public AccountsTest, public ::testing::WithParamInterface<const char*> {};

}  // namespace

// A file of the program folder that an older start of the other account
// made its own alone (umask 077) was told as a folder that could not be
// read for a while, or not told at all: the drive question came instead.
// Only that account or a teacher may open it to the others: the teacher is
// named.
TEST_P(AnotherAccountsFileTest, AStartNamesTheFileItIsRefusedAndWhose) {
    ShareProgramFolder(0777);
    const QString file = kProgram + QString::fromLatin1(GetParam());
    if (file.endsWith(kMachineRecordFile))
        drives.WriteBytes(file, testenv::Cp932Lines({platform::ThisMachineName()}));
    const QByteArray local = QFile::encodeName(drives.Local(file));
    ASSERT_EQ(::chown(local.constData(), pupilA.uid, pupilA.gid), 0);
    ASSERT_EQ(::chmod(local.constData(), 0600), 0);
    EXPECT_EQ(As(pupilB, OpenClassFile),
              ("end |  | 「" + file +
               "」は、このコンピュータのほかのアカウントのきぽりんが作ったファイルで、このアカウントでは読み取れません。"
               "きぽりんを終了します。\n先生に、このファイルをほかのアカウントも読めるようにしてもらってから、"
               "もう一度起動してください。")
                  .toStdString());
}

INSTANTIATE_TEST_SUITE_P(OtherAccount, AnotherAccountsFileTest,
                         ::testing::Values("KIPOMACHINE.DAT", "kipoinit.dat", "KIPODRV.DAT", "IMG\\STPMST.TXT"),
                         [](const auto& info) {
                             return QString::fromLatin1(info.param).section(u'\\', -1).replace(u'.', u'_').toStdString();
                         });

namespace {

// A program folder of the class group, sticky as a school sets one up, its
// folder of copies made by one pupil's start, and a name the login
// remembers that an older start of that pupil kept to itself (0644).
struct StartRefusalCase {
    const char* name;
    bool outsider;      // the start's account is outside the class group
    bool recordStands;  // the machine's record stands in the program folder
    const char* told;   // the start's refusal, <P> the program folder
};

class StartRefusalTest : public AccountsTest, public ::testing::WithParamInterface<StartRefusalCase> {};

}  // namespace

// An account outside the class group was told to make the program folder
// writable by every account of the computer, which undoes the class
// group's set-up, and after that, at its next start, the folder of copies:
// one folder at a time. A remembered name another account kept to itself
// went untold, and the login greeted the pupil with the other's name. One
// refusal names every folder and file, and the teacher's one step.
TEST_P(StartRefusalTest, OneRefusalNamesAllThisAccountCannotUseAndTheTeachersStep) {
    const StartRefusalCase& c = GetParam();
    const auto outsider = testenv::ClassAccount("kpoutside", false);
    if (!outsider) GTEST_SKIP() << "SKIPPED: no account outside the class can be made here (useradd)";
    ShareProgramFolder(01775);
    const group* g = ::getgrnam(testenv::kClassGroup);
    ASSERT_NE(g, nullptr);
    if (c.recordStands) drives.WriteBytes(kProgram + kMachineRecordFile, testenv::Cp932Lines({platform::ThisMachineName()}));
    const QByteArray copies = QFile::encodeName(drives.Local(kProgram + "COPIES"));
    ASSERT_EQ(::mkdir(copies.constData(), 01775), 0);
    ASSERT_EQ(::chown(copies.constData(), pupilA.uid, g->gr_gid), 0);
    ASSERT_EQ(::chmod(copies.constData(), 01775), 0);
    const QString remembered = kProgram + "riyousya0.dat";
    drives.WriteBytes(remembered, testenv::Cp932Lines({"あい"}));
    const QByteArray file = QFile::encodeName(drives.Local(remembered));
    ASSERT_EQ(::chown(file.constData(), pupilA.uid, pupilA.gid), 0);
    ASSERT_EQ(::chmod(file.constData(), 0644), 0);

    const auto start = [] {
        // A record put is tried for the seconds a share takes to reconnect.
        platform::FakeClock clock;
        platform::InstallFakeClock(&clock);
        QStringList facts = OpenClassFile();
        platform::InstallFakeClock(nullptr);
        return facts;
    };
    const std::string told = As(c.outsider ? *outsider : pupilB, start);
    EXPECT_EQ(told, ("end |  | " + QString::fromUtf8(c.told).replace(QStringLiteral("<P>"), kProgram.chopped(1)))
                        .toStdString());
    // The teacher's step taken, the start goes on.
    if (!c.outsider) {
        ASSERT_EQ(::unlink(file.constData()), 0);
        EXPECT_EQ(As(pupilB, start), "opened | own copy folder");
    }
}

const StartRefusalCase kStartRefusalCases[] = {
    {"AnAccountOutsideTheClassGroup", true, true,
     "「<P>」「<P>\\COPIES」に、このアカウントでは書き込めません。「<P>\\riyousya0.dat」は、このコンピュータのほかの"
     "アカウントのきぽりんが自分だけのものにしたファイルで、このアカウントでは書きかえられません。きぽりんを終了します。\n"
     "先生に、このアカウントをグループ「kpclass」に入れて、このファイルを削除してもらってから、もう一度起動してください。"},
    {"AnAccountOutsideTheClassGroupWhereNoMachineIsRecorded", true, false,
     "「<P>」「<P>\\COPIES」に、このアカウントでは書き込めません。「<P>\\riyousya0.dat」は、このコンピュータのほかの"
     "アカウントのきぽりんが自分だけのものにしたファイルで、このアカウントでは書きかえられません。きぽりんを終了します。\n"
     "先生に、このアカウントをグループ「kpclass」に入れて、このファイルを削除してもらってから、もう一度起動してください。"},
    {"APupilOfTheClassGroup", false, true,
     "「<P>\\riyousya0.dat」は、このコンピュータのほかのアカウントのきぽりんが自分だけのものにしたファイルで、"
     "このアカウントでは書きかえられません。きぽりんを終了します。\n"
     "先生に、このファイルを削除してもらってから、もう一度起動してください。"},
};

INSTANTIATE_TEST_SUITE_P(ClassGroup, StartRefusalTest, ::testing::ValuesIn(kStartRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });
