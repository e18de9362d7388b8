// Several machines starting from one program folder on the server: each
// keeps its own number, screen, remembered names, folders in use and work
// folder. The machines are processes with host names of their own, in
// namespaces of their own, sharing the drives as a class shares the server.
#include <sys/mount.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

#include "platform/archive.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/locktiming.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "platform/thismachine.h"
#include "shell/exit.h"
#include "shell/form24.h"
#include "shell/home.h"
#include "shell/login.h"
#include "shell/machinefolder.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "store/catalogue.h"
#include "store/state.h"
#include "support/callseam.h"
#include "support/machines.h"
#include "support/programfolder.h"
#include "support/testenv.h"

using namespace shell;

namespace {

const QString kProgram = QStringLiteral("C:\\KIPORIN\\");

QString Outcome(StartOutcome o) {
    switch (o) {
    case StartOutcome::Login: return QStringLiteral("login");
    case StartOutcome::Archive: return QStringLiteral("archive");
    case StartOutcome::End: return QStringLiteral("end");
    default: return QStringLiteral("failed");
    }
}

// One side of a pipe that a machine waits on until the test opens it.
class Gate {
public:
    Gate() {
        if (::pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
    }
    ~Gate() {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    void Open() const {
        const char c = 1;
        (void)!::write(fds_[1], &c, 1);
    }
    void Wait() const {
        char c;
        (void)!::read(fds_[0], &c, 1);
    }

private:
    int fds_[2];
};

class MachinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "SKIPPED: other machines need root (PID and UTS namespaces)";
        if (testenv::ExitCode(testenv::ForkInNamespace([] { return 0; })) == 77)
            GTEST_SKIP() << "SKIPPED: no PID, UTS and mount namespace can be made here";
        store::ResetSharedState();
        store::ResetCatalogueState();
        ResetShellState();
        platform::ResetForms();
        startupHooks = StartupHooks{};
        startupHooks.ShowDriveDialog = [this] {
            ++driveDialogs;
            return true;
        };
        startupHooks.OpenLogin = [] { Form1_Command8_Click(); };
        QFile::copy(QStringLiteral(KIPORIN_DATA_DIR "/ayasiiotoko.png"), drives.Local(kProgram + "ayasiiotoko.png"));
        // The program folder as the first machine set it up: machine 3.
        testenv::SetUpProgramFolder(drives, kProgram);
    }

    // Runs `body` as the machine `host`, each message answered OK; what it
    // returns is what the test reads of it (see Facts). Each computer has a
    // machine id of its own; `computer` names the one whose id this machine
    // has (a computer renamed `host`), by default the host's own.
    pid_t Machine(const char* host, const std::function<QStringList()>& body,
                  const char* computer = nullptr) {
        const QString id = drives.Local(QStringLiteral("C:\\IDS\\") + (computer ? computer : host));
        drives.WriteBytes(QStringLiteral("C:\\IDS\\") + (computer ? computer : host),
                          MachineId(computer ? computer : host) + '\n');
        return testenv::ForkInNamespace(
            [&, host, id] {
                if (::mount(QFile::encodeName(id).constData(), "/etc/machine-id", nullptr, MS_BIND,
                            nullptr) != 0)
                    return 77;
                platform::ScriptedDialogs dialogs;
                dialogs->fallback = platform::MsgAnswer::Ok;
                QStringList facts = body();
                facts << dialogs->Texts();
                drives.WriteBytes(FactsPath(host), testenv::Cp932Lines(facts));
                return 0;
            },
            QByteArray(host));
    }
    // The facts one by one, " | " between them.
    std::string Facts(pid_t machine, const char* host) const {
        EXPECT_EQ(testenv::ExitCode(machine), 0) << host;
        return platform::SplitLines(platform::DecodeCP932(drives.ReadBytes(FactsPath(host))))
            .join(QStringLiteral(" | "))
            .toStdString();
    }
    std::string Run(const char* host, const std::function<QStringList()>& body,
                    const char* computer = nullptr) {
        return Facts(Machine(host, body, computer), host);
    }
    static QByteArray MachineId(const char* computer) {
        return QCryptographicHash::hash(computer, QCryptographicHash::Md5).toHex();
    }
    // The name the machine `host` goes by, on the computer `computer`.
    static QString Named(const char* host, const char* computer = nullptr) {
        return QString::fromLatin1(host) + u'_' +
               QString::fromLatin1(QCryptographicHash::hash(MachineId(computer ? computer : host),
                                                            QCryptographicHash::Sha256)
                                       .toHex()
                                       .left(8));
    }
    static QString FactsPath(const char* host) { return QStringLiteral("C:\\FACTS\\%1.TXT").arg(QLatin1String(host)); }

    // A start of this machine: its outcome, number, screen width and work folder.
    QStringList Start(const QString& commandLine = {}) {
        const StartOutcome o = RunStartup(kProgram, commandLine);
        return {Outcome(o), state.MachineNumber, QString::number(store::geometry.ScreenWidth),
                store::folders.WorkFolder.mid(kProgram.size()).section(u'\\', 0, 0),
                QString::number(driveDialogs)};
    }
    // A start where the machine is asked its drive settings, and answers
    // them in the dialog.
    QStringList StartAnsweringDriveDialog(const QString& number) {
        QStringList facts = Start();
        Form24_Load();
        Form24_DriveButton_Click(2);
        platform::SetControlValue(kForm24, "Combo1", 0);
        platform::SetControlChecked(kForm24, "Check1", false);
        platform::SetControlText(kForm24, "Text2", number);
        platform::SetControlText(kForm24, "Text4", QStringLiteral("さくら小学校"));
        return facts << (Form24_Command7_Click() == Form24Outcome::Ended ? QStringLiteral("set") : QStringLiteral("not set"));
    }

    // What the drive dialog shows: whether it tells the machine it is new
    // here, and its fields.
    static QString Dialog() {
        const QStringList items = platform::ControlItems(kForm24, "Combo1");
        const int chosen = platform::ControlValue(kForm24, "Combo1");
        const QString label = platform::ControlText(kForm24, "Label7");
        const QString told = !platform::ControlVisible(kForm24, "Label7") ? "not told"
                             : label == kNewToFolderText                  ? "told new"
                             : label == kNewToFolderUnsetText             ? "told nothing offered"
                                                                          : label;
        return QStringList{told,
                           platform::ControlText(kForm24, "Text1"),
                           chosen >= 0 ? items.value(chosen) : QString(),
                           platform::ControlChecked(kForm24, "Check1") ? "network" : "stand-alone",
                           platform::ControlText(kForm24, "Text3"),
                           platform::ControlText(kForm24, "Text4"),
                           platform::ControlText(kForm24, "Text2")}
            .join(u'/');
    }

    testenv::TempDrives drives;
    int driveDialogs = 0;
};

}  // namespace

// Without their own settings every machine on the folder was the machine
// number of its settings, took its screen size and offered its last pupil.
TEST_F(MachinesTest, AMachineNewToTheFolderIsAskedItsNumberAndKeepsItsScreenAndNames) {
    EXPECT_EQ(Run("P", [&] { return Start(); }), "login | 3 | 800 | WORK | 0");

    // Q is new here: it is asked its settings, as on a first start.
    EXPECT_EQ(Run("Q", [&] { return StartAnsweringDriveDialog("7"); }),
              "end |  | 800 |  | 1 | set | ドライブ設定を変更しました。「きぽりん」を再度立ち上げしてください。");

    // P goes on with a larger screen and a default pupil of its own.
    drives.WriteBytes(kProgram + "kipoinit.dat", testenv::Cp932Lines({" 1024 ", " 768 ", " 8 ", " 8 ", " 1000 ", " 650 "}));
    drives.WriteBytes(kProgram + "riyousya.dat", testenv::Cp932Lines({"ぴい"}));

    const auto startWithName = [&] { return Start() << state.DefaultUserName; };
    EXPECT_EQ(Run("Q", startWithName), "login | 7 | 800 | MACHINES | 0 | ");
    EXPECT_EQ(Run("P", startWithName), "login | 3 | 1024 | WORK | 0 | ぴい");
    // P keeps its files where a program folder of one machine has them.
    EXPECT_TRUE(platform::FileExists(kProgram + "KIPODRV2.DAT"));
    EXPECT_EQ(drives.ReadBytes(kProgram + "KIPODRV.DAT").split('\n').value(5), QByteArray("3\r"));
}

// A machine new to a set-up folder got the dialog empty, as a new install,
// with nothing saying why it was asked.
TEST_F(MachinesTest, AMachineNewToTheFolderIsOfferedTheFoldersSettingsButNoNumber) {
    Run("P", [&] { return Start(); });
    const auto dialog = [this] { return Dialog(); };
    struct Case {
        QStringList folderSettings;  // the first machine's KIPODRV.DAT
        QString offered;
    };
    const QString told = QStringLiteral("told new");
    const Case cases[] = {
        {{"C:\\DATA\\", "", "", "C:\\CRS\\", "F:\\DUVEZER\\", "3", "さくら小学校", "単体"},
         told + "/Ｃ/DATA/stand-alone/F/さくら小学校/"},
        {{"D:\\Kiporin3\\", "", "", "D:\\Kiporin3\\CRS\\", "G:\\DUVEZER\\", "0", "みどり小",
          "ネットワーク"},
         told + "/Ｄ/Kiporin3/network/G/みどり小/"},
        // Only what the dialog itself could have written is offered; where
        // that is nothing, the dialog does not say something was.
        {{"C:\\a\\b\\", "", "", "", "\\\\srv\\", "1", "", "ネットワーク"},
         "told nothing offered///network///"},
        {{}, "told nothing offered///network///"},
    };
    const std::string offered = Run("Q", [&] {
        Start();
        QStringList facts;
        for (const Case& c : cases) {
            platform::RemoveFile(kProgram + "KIPODRV.DAT");
            if (!c.folderSettings.isEmpty())
                drives.WriteBytes(kProgram + "KIPODRV.DAT", testenv::Cp932Lines(c.folderSettings));
            Form24_Load();
            facts << dialog();
        }
        return facts;
    });
    QStringList expected;
    for (const Case& c : cases) expected << c.offered;
    EXPECT_EQ(offered, expected.join(" | ").toStdString());

    // The first machine, and a machine with settings of its own, get the
    // dialog as always.
    drives.WriteBytes(kProgram + "KIPODRV.DAT", testenv::Cp932Lines(cases[0].folderSettings));
    const QString asAlways = "not told///network///";
    EXPECT_EQ(Run("P",
                  [&] {
                      Start();
                      Form24_Load();
                      return QStringList{dialog()};
                  }),
              asAlways.toStdString());
    Run("Q", [&] { return StartAnsweringDriveDialog("7"); });
    EXPECT_EQ(Run("Q",
                  [&] {
                      Start();
                      Form24_Load();
                      return QStringList{dialog()};
                  }),
              asAlways.toStdString());
}

// A number another machine of the folder had was taken without a word: the
// two machines shared their participant entry and mail.
TEST_F(MachinesTest, ANumberAnotherMachineOfTheFolderHasIsRefusedWithThatMachineNamed) {
    Run("P", [&] { return Start(); });
    Run("Q", [&] { return StartAnsweringDriveDialog("7"); });
    struct Case {
        const char* host;
        const char* number;
        QString told;  // "" when set
        const char* computer = nullptr;  // a computer renamed: the one it was
    };
    const Case cases[] = {
        {"R", "7", NumberTakenMessage(7, "Q")},
        {"R", "３", NumberTakenMessage(3, "P")},
        {"R", "8", {}},
        {"S", "08", NumberTakenMessage(8, "R")},
        // A machine keeps its own number when it sets its drive again.
        {"Q", "7", {}},
        {"P", "3", {}},
        // So does the first machine renamed, new to the folder by its new
        // name; every other machine is still refused it, the computer named
        // as it is called now.
        {"P2", "3", {}, "P"},
        {"S", "3", NumberTakenMessage(3, "P2", "P")},
    };
    const QString set =
        QStringLiteral("ドライブ設定を変更しました。「きぽりん」を再度立ち上げしてください。");
    for (const Case& c : cases) {
        const std::string facts = Run(
            c.host, [&] { return StartAnsweringDriveDialog(QString::fromUtf8(c.number)).mid(5); },
            c.computer);
        EXPECT_EQ(facts, (c.told.isEmpty() ? "set | " + set : "not set | " + c.told).toStdString())
            << c.host << " " << c.number;
    }
    EXPECT_EQ(drives.ReadBytes(kProgram + "MACHINES\\" + Named("R") + "\\KIPODRV.DAT")
                  .split('\n')
                  .value(5),
              QByteArray("8\r"));
}

// A computer renamed was told it was new to the folder, and a machine
// refused its number was told its old name, with the mark of its machine id.
TEST_F(MachinesTest, AComputerRenamedIsToldItsNameChangedAndMayKeepItsNumber) {
    Run("P", [&] { return Start(); });
    const auto dialog = [this] {
        Start();
        Form24_Load();
        return QStringList{Dialog()};
    };
    // The facts are read back line by line.
    EXPECT_EQ(Run("P2", dialog, "P"),
              (RenamedComputerText("P", "P2", "3", true).replace(u'\n', QStringLiteral(" | ")) +
               "/Ｃ/DATA/stand-alone/F/さくら小学校/")
                  .toStdString());
    // Another computer is new here, as before.
    EXPECT_EQ(Run("Q", dialog), "told new/Ｃ/DATA/stand-alone/F/さくら小学校/");
    EXPECT_EQ(RenamedComputerText("P", "P2", "3", false),
              QStringLiteral("名前が「P」から「P2」に変わったコンピュータです。前の番号3も使えます。\n"
                             "ドライブ・環境を設定してください。"));
    EXPECT_EQ(NumberTakenMessage(3, "P2", "P"),
              QStringLiteral("コンピュータ番号3は、このフォルダのコンピュータ「P2」（前の名前は「P」）"
                             "が使っています。ほかの番号を設定してください。"));
}

// A refusal of a moment kept the first machine's record out: it took the
// folder for one that takes no record and kept its files at the top, and so
// did the machine recorded after it, which then had the first one's number.
TEST_F(MachinesTest, ARecordRefusedForAMomentIsStillWritten) {
    EXPECT_EQ(Run("P",
                  [&] {
                      platform::SetRefusedFileHook([refusals = 1](const QString&, const QString& to) mutable {
                          return to.contains(kMachineRecordFile) && refusals-- > 0 ? EIO : 0;
                      });
                      return Start();
                  }),
              "login | 3 | 800 | WORK | 0");
    EXPECT_EQ(Run("Q", [&] { return StartAnsweringDriveDialog("7"); }),
              "end |  | 800 |  | 1 | set | ドライブ設定を変更しました。「きぽりん」を再度立ち上げしてください。");
}

namespace {

struct ReconnectCase {
    const char* name;
    int64_t outageMs;  // how long every call fails once the record's put began; -1: for good
    const char* facts;  // of P's start, what it left at the top, Q's start, P's next start
};

class ReconnectTest : public MachinesTest, public ::testing::WithParamInterface<ReconnectCase> {};

// The entries at the top of the program folder, hidden ones too.
QStringList TopEntries(const testenv::TempDrives& drives) {
    return QDir(drives.Local(kProgram))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

// The share answered EIO for a second while the first machine put its
// record (a reconnect): its three tries failed, it kept the top with no
// record, and the next machine took the top too, one number and one work
// folder for both; at its next start the first machine was moved away.
TEST_P(ReconnectTest, AMachineNeverKeepsTheTopWithoutItsRecord) {
    const ReconnectCase& c = GetParam();
    const QStringList before = TopEntries(drives);
    const std::string p = Run("P", [&] {
        platform::FakeClock clock;
        platform::InstallFakeClock(&clock);
        std::optional<int64_t> from;  // when the put began
        const testenv::CallSeam reconnecting([&](testenv::Call call, const char* path, const char*) {
            if (!from && call == testenv::Call::Open && path &&
                QByteArray(path).endsWith(kMachineRecordFile.toLatin1()))
                from = clock.now;
            return from && (c.outageMs < 0 || clock.now - *from < c.outageMs) ? EIO : 0;
        });
        QStringList facts = Start();
        platform::InstallFakeClock(nullptr);
        return facts;
    });
    const char* top = TopEntries(drives) == before ? "top as it was" : "top written";
    const std::string q = Run("Q", [&] { return Start(); });
    const std::string again = Run("P", [&] { return Start(); });
    EXPECT_EQ(p + " / " + top + " / " + q + " / " + again, c.facts);
}

const ReconnectCase kReconnectCases[] = {
    {"ARecordIsPutOnceTheShareIsBack", 1000,
     "login | 3 | 800 | WORK | 0 / top written / end |  | 800 |  | 1 / login | 3 | 800 | WORK | 0"},
    {"AShareThatStaysAwayEndsTheStartWithNothingWrittenAtTheTop", -1,
     "end |  | 800 |  | 0 | 「C:\\KIPORIN」に書き込めませんでした。きぽりんを終了します。 | "
     "しばらくしてから、もう一度起動してください。 / top as it was / login | 3 | 800 | WORK | 0 / "
     "end |  | 800 |  | 1"},
};

INSTANTIATE_TEST_SUITE_P(Machines, ReconnectTest, ::testing::ValuesIn(kReconnectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A first machine died with its drive dialog open on a folder set up by
// nobody yet: the next machine's dialog said the folder's settings were put
// in, every field empty, and its キャンセル installed the stamp library and
// said the stamps were taken in instead of what was not set.
TEST_F(MachinesTest, AfterAFirstMachineDiedInItsDialogTheNextIsToldWhatIsNotSet) {
    for (const char* file : {"KIPODRV.DAT", "IMG\\STPSET.DAT", "IMG\\STPMST.TXT"})
        platform::RemoveFile(kProgram + file);
    const pid_t p = Machine("P", [&] {
        startupHooks.ShowDriveDialog = [] {
            Form24_Load();
            ::_exit(9);
            return false;
        };
        return Start();
    });
    EXPECT_EQ(testenv::ExitCode(p), 9);
    EXPECT_EQ(Run("Q",
                  [&] {
                      QStringList shown;
                      int installs = 0;
                      startupHooks.ShowDriveDialog = [&] {
                          Form24_Load();
                          shown << Dialog();
                          return Form24_Command8_Click() == Form24Outcome::Ended;  // キャンセル
                      };
                      startupHooks.FirstStartInstall = [&] { ++installs; };
                      const QStringList facts = Start();
                      return QStringList{facts.value(0), QString::number(installs)} << shown;
                  }),
              ("end | 0 | told nothing offered///network/// | told nothing offered///network/// | " +
               kDriveSettingsNotSet)
                  .toStdString());
}

// The folders in use came back from the file every machine writes at its
// login: a pupil's file went to another class, their mail to another pupil.
TEST_F(MachinesTest, TheReturnToTheListKeepsThisMachinesFolderNumberAndClass) {
    Run("P", [&] { return Start(); });
    Run("Q", [&] { return StartAnsweringDriveDialog("7"); });
    struct Login {
        const char* host;
        const char* folder;
        const char* schoolClass;
    };
    const Login logins[] = {{"P", "C:\\DATA\\CLASS_31\\", "さくら小学校3-1"},
                            {"Q", "C:\\Kiporin\\CLASS_11\\", "さくら小学校1-1"}};
    for (const Login& l : logins) drives.WriteBytes(QString::fromUtf8(l.folder) + "KIPOMENU2.DAT", testenv::Cp932Lines({" 0 "}));
    for (int first = 0; first < 2; ++first) {
        const Login& me = logins[first];
        const Login& other = logins[1 - first];
        auto logIn = [&](const Login& l) {
            Start();
            store::folders.CurrentFolder = QString::fromUtf8(l.folder);
            store::session.SchoolClassName = QString::fromUtf8(l.schoolClass);
            WriteCurrentSettings(store::session.SchoolClassName);
        };
        Gate loggedIn, otherDone;
        const pid_t mine = Machine(me.host, [&] {
            logIn(me);
            loggedIn.Open();
            otherDone.Wait();
            store::folders.CurrentFolder.clear();
            ReturnToFileList();
            return QStringList{store::folders.CurrentFolder, state.MachineNumber, store::session.SchoolClassName};
        });
        loggedIn.Wait();
        Run(other.host, [&] {
            logIn(other);
            return QStringList();
        });
        // An older program on the folder writes its file too.
        drives.WriteBytes(kProgram + "KIPODRV2.DAT",
                          testenv::Cp932Lines({"C:\\DATA\\CLASS_21\\", "", "", "", "", "9", "さくら小学校2-1", "単体"}));
        otherDone.Open();
        EXPECT_EQ(Facts(mine, me.host),
                  std::string(me.folder) + " | " + (first == 0 ? "3" : "7") + " | " + me.schoolClass)
            << me.host;
    }
}

// One work folder for every machine: another machine's start or exit emptied
// the file this machine had open from the command line. So did another copy
// on this very computer that the one-copy check lets run beside it (a copy in
// a PID namespace of its own, as a second user's copy is), and it wrote its
// current settings over this copy's.
TEST_F(MachinesTest, AnotherMachinesStartAndExitLeaveTheFileThisMachineHasOpen) {
    Run("P", [&] { return Start(); });
    Run("Q", [&] { return StartAnsweringDriveDialog("7"); });
    drives.WriteBytes("C:\\IN\\SAKU.KPO", testenv::StoredLhaArchive({
                                              {"KIPOMENU.DAT", testenv::Cp932Lines({" 1 ", "うんどうかい"})},
                                              {"NFRAME.DAT", testenv::Cp932Lines({" 1 ", " 1 "})},
                                              {"N_1.DAT", testenv::Cp932Lines({"！カード 1"})},
                                          }));
    // The current settings are kept beside the work folder.
    const auto settings = [] {
        return platform::LocalPath(store::folders.WorkFolder.chopped(4) + kCurrentSettingsFile);
    };
    const std::pair<const char*, const char*> pairs[] = {{"P", "Q"}, {"Q", "P"}, {"P", "P"}, {"Q", "Q"}};
    for (const auto& [opener, other] : pairs) {
        Gate opened, otherDone;
        const pid_t mine = Machine(opener, [&] {
            Start(QStringLiteral("C:\\IN\\SAKU.KPO"));
            const QString mySettings = settings();
            opened.Open();
            otherDone.Wait();
            return QStringList{platform::FileExists(store::folders.FilePrefix + "_1.DAT") ? "card there" : "card gone",
                               platform::FileExists(store::folders.FilePrefix + "FRAME.DAT") ? "order there"
                                                                                            : "order gone",
                               mySettings};
        });
        opened.Wait();
        const pid_t copy = Machine(other, [&] {
            Start();
            const QStringList facts{settings()};
            Form1_Command14_Click();  // 終わり
            return facts;
        });
        // Both copies of one computer write their facts under its name: the
        // other's are read before this one's are written.
        const QString otherSettings = QString::fromStdString(Facts(copy, other)).section(QStringLiteral(" | "), 0, 0);
        otherDone.Open();
        const QString mine_ = QString::fromStdString(Facts(mine, opener));
        EXPECT_EQ(mine_.section(QStringLiteral(" | "), 0, 1).toStdString(), "card there | order there")
            << opener << " beside " << other;
        EXPECT_NE(mine_.section(QStringLiteral(" | "), 2), otherSettings) << opener << " beside " << other;
    }
}

namespace {

// What a first machine left of the record, and how the next machines look at it.
enum class Left {
    ClaimOfAMachineSwitchedOff,  // its empty claim, for good
    ClaimOfAPutOnItsWay,         // its empty claim, the record renamed over it a second later
    RecordThatCannotBeRead,      // a record every read of which fails
};

struct RecordCase {
    const char* name;
    Left left;
    const char* outcome;  // of the two machines that start at once, and whom the record names
};

class RecordTest : public MachinesTest, public ::testing::WithParamInterface<RecordCase> {
protected:
    void SetUp() override {
        MachinesTest::SetUp();
        // A claim stands the stale time of a lock before it is taken over.
        platform::LockTiming timing;
        timing.staleMs = 2000;
        timing.waitMs = 6000;
        platform::SetLockTimingForTest(timing);
    }
    void TearDown() override { platform::SetLockTimingForTest(platform::LockTiming{}); }
};

}  // namespace

// An empty or unreadable record counted as no record: every later machine
// kept its files at the top of the folder, one number and one work folder
// for all of them.
TEST_P(RecordTest, ARecordWithoutANameNeverMakesTwoMachinesTheFirst) {
    const RecordCase& c = GetParam();
    drives.WriteBytes(kProgram + kMachineRecordFile, QByteArray());
    pid_t put = -1;
    if (c.left == Left::ClaimOfAPutOnItsWay)
        put = Machine("P", [&] {
            ::sleep(1);
            drives.WriteBytes(kProgram + "RECORD.TMP", platform::TextFileBytes({platform::ThisMachineName()}));
            ::rename(QFile::encodeName(drives.Local(kProgram + "RECORD.TMP")).constData(),
                     QFile::encodeName(drives.Local(kProgram + kMachineRecordFile)).constData());
            return QStringList();
        });
    if (c.left == Left::RecordThatCannotBeRead) drives.WriteBytes(kProgram + kMachineRecordFile, "P_0000\r\n");
    const auto start = [&] {
        std::optional<testenv::CallSeam> failingReads;
        if (c.left == Left::RecordThatCannotBeRead)
            failingReads.emplace([](testenv::Call call, const char* path, const char*) {
                return call == testenv::Call::Open && QByteArray(path).endsWith('/' + kMachineRecordFile.toLatin1()) ? EIO
                                                                                                              : 0;
            });
        const StartOutcome o = RunStartup(kProgram, QString());
        return QStringList{OwnsProgramFolder() ? "top" : "own folder", Outcome(o)};
    };
    const pid_t q = Machine("Q", start);
    const pid_t r = Machine("R", start);
    const std::string qFacts = Facts(q, "Q"), rFacts = Facts(r, "R");
    if (put > 0) Facts(put, "P");
    const QString atTop = qFacts.rfind("top", 0) == 0 ? QStringLiteral("Q") : QStringLiteral("R");
    const QString record = platform::DecodeCP932(drives.ReadBytes(kProgram + kMachineRecordFile)).section(u'_', 0, 0);
    const std::string named = record.isEmpty() ? "nobody" : record == atTop ? "the one at top" : record.toStdString();
    EXPECT_EQ(std::min(qFacts, rFacts) + " / " + std::max(qFacts, rFacts) + " / record of " + named, c.outcome);
}

const RecordCase kRecordCases[] = {
    {"AClaimLeftByAMachineSwitchedOffIsTakenOverByOne", Left::ClaimOfAMachineSwitchedOff,
     "own folder | end / top | login / record of the one at top"},
    {"ARecordOnItsWayIsWaitedFor", Left::ClaimOfAPutOnItsWay,
     "own folder | end / own folder | end / record of P"},
    {"ARecordThatCannotBeReadEndsTheStart", Left::RecordThatCannotBeRead,
     "own folder | end | 「C:\\KIPORIN」を読み取れませんでした。きぽりんを終了します。 | "
     "しばらくしてから、もう一度起動してください。 / own folder | end | 「C:\\KIPORIN」を読み取れませんでした。"
     "きぽりんを終了します。 | しばらくしてから、もう一度起動してください。 / record of P"},
};

INSTANTIATE_TEST_SUITE_P(Machines, RecordTest, ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The share refused both the rename of the first machine's record over its
// claim and the claim's removal: the record stood empty for good, and the
// next machine took the folder's top, the first machine's settings with it.
TEST_F(MachinesTest, AFirstMachineWhoseRecordTheShareRefusedKeepsItsFolder) {
    const auto refusingShare = [](testenv::Call call, const char* path, const char* to) {
        const QByteArray record = '/' + kMachineRecordFile.toLatin1();
        const bool rename = call == testenv::Call::Rename && to && QByteArray(to).endsWith(record);
        const bool unlink = call == testenv::Call::Unlink && QByteArray(path).endsWith(record);
        return rename || unlink ? EACCES : 0;
    };
    EXPECT_EQ(Run("P",
                  [&] {
                      const testenv::CallSeam share(refusingShare, true);
                      return Start();
                  }),
              "login | 3 | 800 | WORK | 0");
    EXPECT_EQ(Run("Q", [&] { return StartAnsweringDriveDialog("7"); }),
              "end |  | 800 |  | 1 | set | ドライブ設定を変更しました。「きぽりん」を再度立ち上げしてください。");
    EXPECT_EQ(Run("P", [&] { return Start(); }), "login | 3 | 800 | WORK | 0");
}
