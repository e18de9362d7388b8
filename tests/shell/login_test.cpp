#include "shell/login.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "render/state.h"
#include "shell/exit.h"
#include "shell/mailrecords.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/catalogue.h"
#include "store/state.h"
#include "store/textblock.h"
#include "support/testenv.h"

using namespace shell;
using platform::MsgAnswer;

namespace {

const QString kProgram = QStringLiteral("C:\\KIPORIN\\");

class LoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        store::ResetSharedState();
        store::ResetCatalogueState();
        ResetShellState();
        ResetMailState();
        render::ResetRenderState();
        platform::ResetForms();
        loginHooks = LoginHooks{};
        store::folders.ProgramFolder = kProgram;
        store::folders.DataFolder = QStringLiteral("C:\\DATA\\");
        store::folders.NetworkRoot = QStringLiteral("A:\\");
        state.SchoolName = QStringLiteral("ひかり小");
        state.MachineNumber = QStringLiteral("3");
        state.NetworkModeText = QStringLiteral("単体");
        state.CrsFolder = QStringLiteral("C:\\DATA\\CRS\\");
        platform::MakeFolder("C:\\KIPORIN");
        drives.WriteBytes("C:\\DATA\\KIPOMENU2.DAT", testenv::Cp932Lines({" 0 "}));
        platform::SetControlText("Form1", "Command8", QStringLiteral("スタート"));
    }
    void UseNetwork() {
        state.NetworkModeText = QStringLiteral("ネットワーク");
        store::folders.NetworkRoot = QStringLiteral("F:\\DUVEZER\\");
        for (const char* f : {"F:\\DUVEZER", "F:\\DUVEZER\\SANKASYA", "F:\\DUVEZER\\ZYUSIN"}) {
            QDir().mkpath(drives.Local(f));
        }
    }
    // Runs the start button with a dialog in which button k is pressed until it closes.
    void StartAndPress(int k, int presses = 1) {
        loginHooks.ShowForm38Modal = [this, k, presses] {
            for (int i = 0; i < presses; ++i) outcomes.push_back(Form38_Command9_Click(k));
        };
        Form1_Command8_Click();
    }

    testenv::TempDrives drives;
    testenv::FixedClock clock;
    std::vector<LoginOutcome> outcomes;
};

}  // namespace

TEST_F(LoginTest, ClassButtons) {
    struct Case {
        int k;
        int grade, cls;
        const char* code;
        const char* folder;
        const char16_t* caption;
    };
    const Case cases[] = {
        {0, 1, 1, "1-1", "CLASS_11", u"１年１組"},  {4, 1, 5, "1-5", "CLASS_15", u"１年５組"},
        {27, 6, 3, "6-3", "CLASS_63", u"６年３組"}, {29, 6, 5, "6-5", "CLASS_65", u"６年５組"},
        {30, 0, 0, "", "", u"先生用"},              {31, 0, 1, "01", "CLASS_01", u"みんなで１"},
        {32, 0, 2, "02", "CLASS_02", u"みんなで２"},
    };
    for (const Case& c : cases) {
        const LoginClassInfo info = LoginClassFor(c.k);
        EXPECT_EQ(info.grade, c.grade) << c.k;
        EXPECT_EQ(info.cls, c.cls) << c.k;
        EXPECT_EQ(info.classCode, QString::fromLatin1(c.code)) << c.k;
        EXPECT_EQ(info.folderName, QString::fromLatin1(c.folder)) << c.k;
        EXPECT_EQ(info.caption, QString::fromUtf16(c.caption)) << c.k;
    }
}

TEST_F(LoginTest, DefaultNameLogsInAtOnce) {
    drives.WriteBytes(kProgram + "RIYOUSYA.DAT", testenv::Cp932Lines({"たろう"}));
    platform::ScriptedDialogs dialogs;
    StartAndPress(27);
    ASSERT_EQ(outcomes, std::vector<LoginOutcome>{LoginOutcome::LoggedIn});
    EXPECT_EQ(dialogs->Texts(), QStringList());  // a beep only
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(platform::ControlText("Form38", "Text10"), QStringLiteral("たろう"));
    EXPECT_EQ(state.DefaultUserName, QStringLiteral("たろう"));
    EXPECT_EQ(store::session.UserName, QStringLiteral("たろう"));
    EXPECT_FALSE(platform::FileExists(kProgram + "riyousya27.dat"));
    EXPECT_EQ(state.ClassCode, QStringLiteral("6-3"));
    EXPECT_EQ(state.LoginGrade, 6);
    EXPECT_EQ(state.LoginClass, 3);
    EXPECT_EQ(store::session.SchoolClassName, QStringLiteral("ひかり小6-3"));
    EXPECT_EQ(store::folders.CurrentFolder, QStringLiteral("C:\\DATA\\CLASS_63\\"));
    EXPECT_EQ(store::folders.ScrapbookFolder, QStringLiteral("C:\\DATA\\CLASS_63\\SCRAPBOOK\\"));
    EXPECT_EQ(store::folders.ImageFolder, QStringLiteral("C:\\DATA\\CLASS_63\\IMG\\"));
    for (const char* f : {"IMG", "MMDRV", "SCRAPBOOK\\IMG", "SCRAPBOOK\\IMG1", "SCRAPBOOK\\IMG2", "SCRAPBOOK\\MMDRV",
                          "SCRAPBOOK\\MMDRV1"}) {
        EXPECT_TRUE(platform::FolderExists(QStringLiteral("C:\\DATA\\CLASS_63\\") + f)) << f;
    }
    EXPECT_EQ(platform::ControlText("Form1", "Label24"), QStringLiteral("使用者 たろう <ひかり小6-3>"));
    EXPECT_EQ(platform::ControlText("Form1", "Label28"), QStringLiteral("【ファイルをえらぶ】使用者 たろう <ひかり小6-3>"));
    EXPECT_EQ(platform::ControlText("Form1", "Label14"), QStringLiteral("フォルダ名=C:\\DATA\\CLASS_63\\"));
    EXPECT_EQ(state.CurrentScreen, 1);
    EXPECT_TRUE(platform::ControlVisible("Form1", "Picture1"));
    EXPECT_FALSE(platform::ControlVisible("Form1", "Command8"));
    EXPECT_EQ(platform::ControlText("Form1", "Command8"), QStringLiteral("はじめから"));
    EXPECT_EQ(platform::ControlBackColor("Form1", "Command55"), 0xFF0000);
    EXPECT_EQ(platform::ControlBackColor("Form1", "Command56"), 0xFFC0C0);
    EXPECT_EQ(store::session.FileListRefreshFlag, 1);
    // An empty catalogue is written as the count 0.
    EXPECT_EQ(drives.ReadBytes("C:\\DATA\\CLASS_63\\KIPOMENU2.DAT"), testenv::Cp932Lines({" 0 "}));
    EXPECT_EQ(drives.ReadBytes(kProgram + "KIPODRV2.DAT"),
              testenv::Cp932Lines({"C:\\DATA\\CLASS_63\\", "C:\\DATA\\CLASS_63\\IMG\\", "C:\\DATA\\CLASS_63\\MMDRV\\",
                                   "C:\\DATA\\CRS\\", "A:\\", "3", "ひかり小6-3", "単体"}));
    // Stand-alone: nothing on the share.
    EXPECT_FALSE(platform::FolderExists("A:\\SANKASYA"));
}

TEST_F(LoginTest, NameQuestionsAndRefusals) {
    // No default name, no remembered name for the button.
    {
        platform::ScriptedDialogs dialogs;
        StartAndPress(5);
        EXPECT_EQ(outcomes.back(), LoginOutcome::StayOpen);
        EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("名前を書いてください。")});
        EXPECT_EQ(dialogs->seen[0].title, QString());
        EXPECT_FALSE(platform::FolderExists("C:\\DATA\\CLASS_21"));
    }
    // A remembered name is offered; an empty answer refuses.
    drives.WriteBytes(kProgram + "riyousya5.dat", testenv::Cp932Lines({"  はなこ,x"}));
    {
        platform::ScriptedDialogs dialogs;
        dialogs->inputs = {QString()};
        EXPECT_EQ(Form38_Command9_Click(5), LoginOutcome::StayOpen);
        EXPECT_EQ(dialogs->Texts(), (QStringList{"名前を入力してください", "名前を書いてください。"}));
    }
    {
        platform::ScriptedDialogs dialogs;
        dialogs->inputs = {QStringLiteral("はなこ")};
        EXPECT_EQ(Form38_Command9_Click(5), LoginOutcome::LoggedIn);
        EXPECT_EQ(dialogs->seen[0].kind, QStringLiteral("input"));
        EXPECT_EQ(dialogs->seen[0].title, QString());
        EXPECT_EQ(dialogs->unexpected, 0);
        EXPECT_EQ(drives.ReadBytes(kProgram + "riyousya5.dat"), testenv::Cp932Lines({"はなこ"}));
        EXPECT_EQ(store::folders.CurrentFolder, QStringLiteral("C:\\DATA\\CLASS_21\\"));
    }
    // Names that would reach into a path or split a field.
    for (const char* bad : {"a\\b", "..\\x", "a/b", "a:b", "a'b", "a,b", "a*b", "a\"b"}) {
        SetUp();
        platform::SetControlText("Form38", "Text10", QString::fromUtf8(bad));
        platform::ScriptedDialogs dialogs;
        EXPECT_EQ(Form38_Command9_Click(0), LoginOutcome::StayOpen) << bad;
        EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("名前には、\\ / : * ? \" < > | ' , は使えません。")}) << bad;
        EXPECT_FALSE(platform::FileExists(kProgram + "riyousya0.dat"));
        EXPECT_FALSE(platform::FolderExists("C:\\DATA\\CLASS_11"));
    }
}

TEST_F(LoginTest, TeacherOnTheNetwork) {
    UseNetwork();
    drives.WriteBytes("C:\\DATA\\KIPOMENU2.DAT", testenv::Cp932Lines({" 1 ", "'t','KIPO_1','先生 ＜ひかり小＞','26/12/14 09','カード','',' 1'"}));
    platform::SetControlText("Form38", "Text10", QStringLiteral("先生"));
    platform::ScriptedDialogs dialogs;
    EXPECT_EQ(Form38_Command9_Click(30), LoginOutcome::LoggedIn);
    EXPECT_EQ(store::folders.CurrentFolder, QStringLiteral("C:\\DATA\\"));
    EXPECT_EQ(store::session.SchoolClassName, QStringLiteral("ひかり小"));
    EXPECT_EQ(platform::ControlText("Form1", "Label24"), QStringLiteral("使用者 先生 <ひかり小>"));
    EXPECT_TRUE(platform::FolderExists("F:\\DUVEZER\\ZYUSIN\\CLASS"));
    EXPECT_EQ(drives.ReadBytes("F:\\DUVEZER\\SANKASYA\\RIYOSYA3.DAT"),
              testenv::Cp932Lines({"先生", "2026-12-14", "09:30:15", "CLASS"}));
    // The catalogue with a file is left as it was.
    EXPECT_EQ(store::catalogue.CatalogueCount, 1);
    EXPECT_EQ(drives.ReadBytes("C:\\DATA\\KIPOMENU2.DAT").left(5), QByteArray(" 1 \r\n"));
    // The name differs from the (empty) default, so the button remembers it.
    EXPECT_EQ(drives.ReadBytes(kProgram + "riyousya30.dat"), testenv::Cp932Lines({"先生"}));

    // A class inbox and an old participant file replaced.
    drives.WriteBytes("F:\\DUVEZER\\SANKASYA\\RIYOSYA3.DAT", "old");
    platform::SetControlText("Form38", "Text10", QStringLiteral("じろう"));
    EXPECT_EQ(Form38_Command9_Click(31), LoginOutcome::LoggedIn);
    EXPECT_TRUE(platform::FolderExists("F:\\DUVEZER\\ZYUSIN\\CLASS01"));
    EXPECT_EQ(drives.ReadBytes("F:\\DUVEZER\\SANKASYA\\RIYOSYA3.DAT"),
              testenv::Cp932Lines({"じろう", "2026-12-14", "09:30:15", "CLASS01"}));
}

// Two copies of one computer (two pupils taking turns at it, each with an
// account of their own) share its number and its one participant file: the
// later login replaced the earlier pupil, who could no longer be chosen, and
// either copy's end took the other's pupil off the list. The copy that lists
// its pupil holds a lock while it runs: a copy that started first sees one
// that started after it and listed its pupil, and a listing whose copy runs
// no more is no one's.
TEST_F(LoginTest, ASecondCopyOfTheComputerLeavesTheListedPupilListedAndSaysSo) {
    UseNetwork();
    const QString file = QStringLiteral("F:\\DUVEZER\\SANKASYA\\RIYOSYA3.DAT");
    enum class Other {
        None,   // no other copy runs (one that ran ended, a crash included)
        Runs,   // another copy holds the machine folder, its pupil not listed
        Lists,  // and lists its pupil
    };
    struct Case {
        bool secondCopy;     // another copy of this computer held the machine folder at start
        Other other;
        const char* listed;  // the pupil the participant file names; "" no file
        const char* told;    // whom the login is told is logged in; null: not told
        const char* after;   // whom the file names after the login
        bool keptAtEnd;      // the file stays after this copy's end
    };
    const Case cases[] = {
        {true, Other::Lists, "たろう", "たろう", "たろう", true},
        {true, Other::Lists, "", "", "", false},
        // The same name logged in on both: listed already.
        {true, Other::Lists, "じろう", nullptr, "じろう", true},
        // The copy that listed たろう runs no more: what it left is replaced.
        {true, Other::Runs, "たろう", nullptr, "じろう", false},
        {true, Other::Runs, "", nullptr, "じろう", false},
        {true, Other::None, "たろう", nullptr, "じろう", false},
        // A first copy sees a copy that started after it and listed its pupil.
        {false, Other::Lists, "たろう", "たろう", "たろう", true},
        {false, Other::Runs, "たろう", nullptr, "じろう", false},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.listed) + (c.secondCopy ? " second" : " first") +
                                  (c.other == Other::Lists ? " other lists"
                                   : c.other == Other::Runs ? " other runs"
                                                            : "");
        platform::RemoveFile(file);
        if (*c.listed)
            drives.WriteBytes(
                file, testenv::Cp932Lines({c.listed, "2026-12-14", "09:00:00", "CLASS1-1"}));
        drives.WriteBytes(kProgram + "KIPOCOPY.LCK", "");
        drives.WriteBytes(kProgram + "KIPOLIST.LCK", "");
        // The other copy: a process that holds the machine folder's lock,
        // and the listing's where it lists, until it is told to end.
        int told[2], ready[2];
        ASSERT_EQ(::pipe(told), 0);
        ASSERT_EQ(::pipe(ready), 0);
        const QByteArray copyLock = QFile::encodeName(drives.Local(kProgram + "KIPOCOPY.LCK"));
        const QByteArray listLock = QFile::encodeName(drives.Local(kProgram + "KIPOLIST.LCK"));
        const pid_t other = c.other != Other::None ? ::fork() : 0;
        if (c.other != Other::None && other == 0) {
            ::close(told[1]);
            const auto hold = [](const QByteArray& path) {
                const int fd = ::open(path.constData(), O_RDONLY);
                return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            };
            const char held =
                hold(copyLock) && (c.other != Other::Lists || hold(listLock)) ? 'y' : 'n';
            char end = 0;
            if (::write(ready[1], &held, 1) != 1 || ::read(told[0], &end, 1) < 0) ::_exit(1);
            ::_exit(0);
        }
        char held = 'n';
        if (c.other != Other::None) ASSERT_TRUE(::read(ready[0], &held, 1) == 1 && held == 'y');
        store::folders.CopyFolder = c.secondCopy ? kProgram + "COPIES\\U1001_P1\\" : kProgram;
        platform::SetControlText("Form38", "Text10", QStringLiteral("じろう"));
        {
            platform::ScriptedDialogs dialogs;
            dialogs->answers = {MsgAnswer::Ok};
            EXPECT_EQ(Form38_Command9_Click(0), LoginOutcome::LoggedIn) << label;
            EXPECT_EQ(dialogs->Texts(), c.told ? QStringList{OtherPupilListedMessage(c.told)}
                                               : QStringList())
                << label;
        }
        QString listed;
        EXPECT_TRUE(ReadListedPupil(listed)) << label;
        EXPECT_EQ(listed, QString::fromUtf8(c.after)) << label;
        // This copy's end takes only its own listing off.
        RemoveParticipantFile();
        EXPECT_EQ(platform::FileExists(file), c.keptAtEnd) << label;
        for (int fd : {told[0], told[1], ready[0], ready[1]}) ::close(fd);
        if (other > 0) ::waitpid(other, nullptr, 0);
    }
    EXPECT_EQ(
        OtherPupilListedMessage("たろう"),
        QStringLiteral(
            "このコンピュータでは、「たろう」さんがログインしています。"
            "あなたあてのメールや友だちからのファイルは、このコンピュータにはとどきません。"));
}

TEST_F(LoginTest, UnusableMachineNumberWritesNoParticipantFile) {
    UseNetwork();
    state.MachineNumber = QStringLiteral("..\\..\\X");
    EXPECT_EQ(ParticipantFilePath(), QString());
    platform::SetControlText("Form38", "Text10", QStringLiteral("じろう"));
    platform::ScriptedDialogs dialogs;
    EXPECT_EQ(Form38_Command9_Click(0), LoginOutcome::LoggedIn);
    EXPECT_TRUE(platform::ListFiles("F:\\DUVEZER\\SANKASYA").isEmpty());
}

TEST_F(LoginTest, MailRecords) {
    const QStringList received = {
        "おしらせ", "3 はなこ", "2026-12-01 10:00:00", "未読",
        "", "一行目", "", "", "二行目", "", "//END",
        "むだい", "5 たろう", "2026-12-02 11:00:00", "",
        "本文", "",  // the last record has no //END
    };
    drives.WriteBytes("C:\\DATA\\CLASS_11\\MAILREC_たろう.TXT", testenv::Cp932Lines(received));
    drives.WriteBytes("C:\\DATA\\CLASS_11\\sMAILREC_たろう.TXT", QByteArray());
    platform::SetControlText("Form38", "Text10", QStringLiteral("たろう"));
    platform::ScriptedDialogs dialogs;
    ASSERT_EQ(Form38_Command9_Click(0), LoginOutcome::LoggedIn);
    ASSERT_EQ(mail.ReceivedMailCount, 2);
    EXPECT_EQ(mail.ReceivedMails[1][0], QStringLiteral("おしらせ"));
    EXPECT_EQ(mail.ReceivedMails[1][1], QStringLiteral("3 はなこ"));
    EXPECT_EQ(mail.ReceivedMails[1][2], QStringLiteral("2026-12-01 10:00:00"));
    EXPECT_EQ(mail.ReceivedMails[1][3], QStringLiteral("\r\n一行目\r\n\r\n\r\n二行目\r\n"));
    EXPECT_EQ(mail.ReceivedMails[1][4], QStringLiteral("未読"));
    EXPECT_EQ(mail.ReceivedMails[2][3], QStringLiteral("本文\r\n"));
    EXPECT_EQ(mail.ReceivedMails[2][4], QStringLiteral("　　"));
    EXPECT_EQ(mail.SentMailCount, 0);

    // At most 100 records are held.
    QStringList many;
    for (int i = 1; i <= 105; ++i) many << QStringLiteral("t%1").arg(i) << "p" << "d" << "" << "b" << "//END";
    drives.WriteBytes("C:\\DATA\\MANY.TXT", testenv::Cp932Lines(many));
    MailTable table;
    EXPECT_EQ(ReadMailRecords("C:\\DATA\\MANY.TXT", table), 100);
    EXPECT_EQ(table[100][0], QStringLiteral("t100"));
    EXPECT_EQ(ReadMailRecords("C:\\DATA\\NONE.TXT", table), 0);
}

TEST_F(LoginTest, StartButtonRestartsTheQuiz) {
    platform::SetControlText("Form1", "Command8", QStringLiteral("はじめから"));
    // Running: the compared pairs are cleared and the card shown again.
    render::view.CurrentRunMode = 1;
    store::card.AnswerCount = 2;
    render::rs.AnswerPieces[1][6] = 5;
    render::rs.AnswerPieces[2][7] = 6;
    render::rs.AnswerPieces[2][5] = 7;
    store::editPoints.PointCount = 3;
    int redisplays = 0;
    loginHooks.Redisplay = [&] { ++redisplays; };
    platform::ScriptedDialogs dialogs;
    Form1_Command8_Click();
    EXPECT_EQ(redisplays, 1);
    EXPECT_EQ(render::rs.AnswerPieces[1][6], 0);
    EXPECT_EQ(render::rs.AnswerPieces[2][7], 0);
    EXPECT_EQ(render::rs.AnswerPieces[2][5], 7);
    EXPECT_EQ(store::editPoints.PointCount, 0);
    EXPECT_TRUE(dialogs->seen.empty());

    // Editing: asked first; No changes nothing.
    render::view.CurrentRunMode = 0;
    dialogs->answers = {MsgAnswer::No};
    Form1_Command8_Click();
    EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("はじめからやり直します。")});
    EXPECT_EQ(dialogs->seen[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(store::card.AnswerCount, 2);
}

TEST_F(LoginTest, ACatalogueThatCannotBeReadIsNeverWrittenOver) {
    const QString path = QStringLiteral("C:\\DATA\\CLASS_63\\KIPOMENU2.DAT");
    const QByteArray rows = testenv::Cp932Lines({"'うさぎ','KIPO_1','たろう ＜ひかり小6-3＞','26/12/14 09','カード','','1'"});
    struct Case {
        const char* what;
        QByteArray bytes;  // empty: a folder stands under the catalogue's name
    };
    const Case cases[] = {
        {"count line damaged", "x1\r\n" + rows},
        {"negative count", " -1 \r\n" + rows},
        {"cannot be opened", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        platform::RemoveFile(path);
        if (c.bytes.isEmpty()) {
            QDir().mkpath(drives.Local(path));
        } else {
            drives.WriteBytes(path, c.bytes);
        }
        platform::SetControlText("Form38", "Text10", QStringLiteral("たろう"));
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {MsgAnswer::Ok};
        EXPECT_EQ(Form38_Command9_Click(27), LoginOutcome::LoggedIn);
        EXPECT_EQ(dialogs->unexpected, 0);
        EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("ファイルの一覧 C:\\DATA\\CLASS_63\\KIPOMENU2.DAT が読めません。"
                                                               "一覧はそのままにしてあります。先生に知らせてください。")});
        EXPECT_EQ(store::catalogue.CatalogueCount, 0);
        if (c.bytes.isEmpty()) {
            EXPECT_TRUE(platform::FolderExists(path));
        } else {
            EXPECT_EQ(drives.ReadBytes(path), c.bytes);
        }
    }
}

TEST_F(LoginTest, AnEmptyCatalogueFileGetsTheCountZero) {
    drives.WriteBytes("C:\\DATA\\CLASS_63\\KIPOMENU2.DAT", QByteArray());
    platform::SetControlText("Form38", "Text10", QStringLiteral("たろう"));
    platform::ScriptedDialogs dialogs;
    EXPECT_EQ(Form38_Command9_Click(27), LoginOutcome::LoggedIn);
    EXPECT_EQ(dialogs->Texts(), QStringList());
    EXPECT_EQ(drives.ReadBytes("C:\\DATA\\CLASS_63\\KIPOMENU2.DAT"), QByteArray(" 0 \r\n"));
}
