#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <utime.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "network/mailfiles.h"
#include "network/polling.h"
#include "network/takenmails.h"
#include "network_fixture.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/filecalls.h"
#include "platform/filelock.h"
#include "platform/onecopy.h"
#include "shell/exit.h"
#include "shell/login.h"
#include "shell/machinefolder.h"
#include "store/card.h"
#include "store/unsaved.h"
#include "support/callseam.h"
#include "support/linkedout.h"

using namespace netfixture;

namespace {

class MailTest : public NetworkTest {
protected:
    void TearDown() override {
        network::FinishTakenMails();
        platform::SetRefusedFileHook({});
        platform::SetWriteFaultHook({});
        NetworkTest::TearDown();
    }
    QString Mail() const { return network::MailFolder(); }
    void Participant(int m, const QByteArray& first, const char* loggedIn = "09:00:00") const {
        drives.WriteBytes(kRoot + QStringLiteral("SANKASYA\\RIYOSYA%1.DAT").arg(m),
                          testenv::Cp932Lines({QString::fromUtf8(first), "2026-12-14",
                                               QString::fromLatin1(loggedIn)}));
    }
    void Drop(const QString& name, const QStringList& lines) const {
        drives.WriteBytes(Mail() + name, testenv::Cp932Lines(lines));
    }
    // Makes a file look as if it was written `seconds` ago.
    void Age(const QString& path, int seconds) const {
        const QByteArray local = QFile::encodeName(platform::LocalPath(path));
        const time_t t = ::time(nullptr) - seconds;
        const utimbuf times{t, t};
        ::utime(local.constData(), &times);
    }
    // Ticks of the poll, a second apart: the look for mail begun off the
    // window's thread at one is done by the next.
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            network::Timer2_Timer();
            network::WaitForMailLook();
        }
    }
};

}  // namespace

TEST_F(MailTest, TimeCodes) {
    EXPECT_EQ(network::TimeCode(QTime(9, 5, 37)), QStringLiteral("95b"));
    EXPECT_EQ(network::TimeCode(QTime(14, 30, 59)), QStringLiteral("EUx"));
    EXPECT_EQ(network::TimeCode(QTime(0, 0, 0)), QStringLiteral("000"));
    EXPECT_EQ(network::TimeCode(QTime(23, 59, 59)), QStringLiteral("Nxx"));
}

TEST_F(MailTest, ParticipantsInMachineOrderSkippingEmptyFiles) {
    Participant(99, "くみ");
    Participant(0, "せんせい, x");
    Participant(5, "はなこ");
    drives.WriteBytes(kRoot + QStringLiteral("SANKASYA\\RIYOSYA3.DAT"), "");
    network::FillParticipants();
    ASSERT_EQ(network::net.ParticipantCount, 3);
    EXPECT_EQ(network::net.Participants[1][1], QStringLiteral("せんせい"));
    EXPECT_EQ(network::net.Participants[1][2], QStringLiteral("0"));
    EXPECT_EQ(network::net.Participants[2][2], QStringLiteral("5"));
    EXPECT_EQ(network::net.Participants[3][2], QStringLiteral("99"));
}

// A machine switched off while its pupil was logged in left its entry: the
// pupil, logged in again elsewhere, was listed twice, and mail to the old
// entry went to that machine's next pupil. Which login is the latest is told
// by the share's time of the files: the time a login writes in its file is
// its own machine's clock, which may be wrong.
TEST_F(MailTest, APupilListedByTwoMachinesIsListedOnceWhereTheyLoggedInLast) {
    struct Case {
        std::vector<std::tuple<int, const char*, const char*, int>>
            entries;  // machine, name, login time by its clock, minutes since the file was written
        QStringList listed;  // name@machine
    };
    const Case cases[] = {
        {{{5, "きゅう", "09:00:00", 20}, {6, "きゅう", "09:10:00", 10}}, {"きゅう@6"}},
        {{{5, "きゅう", "09:20:00", 0}, {6, "きゅう", "09:10:00", 10}, {7, "はち", "08:00:00", 80}},
         {"きゅう@5", "はち@7"}},
        {{{5, "じろう", "09:20:00", 0}, {6, "きゅう", "09:10:00", 10}}, {"じろう@5", "きゅう@6"}},
        {{{2, "Taro", "09:00:00", 30}, {4, "taro", "09:30:00", 0}}, {"taro@4"}},
        // Machine 5 crashed with its clock five minutes fast.
        {{{5, "きゅう", "09:15:00", 10}, {6, "きゅう", "09:12:00", 3}}, {"きゅう@6"}},
    };
    for (const Case& c : cases) {
        for (const QString& name : Files(kRoot + "SANKASYA\\"))
            platform::RemoveFile(kRoot + "SANKASYA\\" + name);
        for (const auto& [m, name, time, minutes] : c.entries) {
            Participant(m, name, time);
            Age(kRoot + QStringLiteral("SANKASYA\\RIYOSYA%1.DAT").arg(m), minutes * 60);
        }
        network::FillParticipants();
        QStringList listed;
        for (int k = 1; k <= network::net.ParticipantCount; ++k)
            listed << network::net.Participants[k][1] + u'@' + network::net.Participants[k][2];
        EXPECT_EQ(listed, c.listed);
    }
}

// The taker filed every mail of its machine for its pupil: a mail to a pupil
// whose machine was switched off went to the machine's next pupil.
TEST_F(MailTest, AMailIsFiledOnlyForThePupilItWasWrittenTo) {
    struct Case {
        QString name;  // dropped for this machine, 5, where はなこ is logged in
        QStringList lines;
        const char* after;  // "filed", "returned", "left"
    };
    const Case cases[] = {
        {DropName("MAIL_5_3_AAA", "はなこ"), {"やあ", "たろう", "本文"}, "filed"},
        {DropName("MAIL_5_3_AAB", "ハナコ"), {"ちがう", "たろう", "x"}, "returned"},
        {DropName("MAIL_5_3_AAC", "きゅう"), {"あした", "たろう", "いち", "に"}, "returned"},
        // An older machine's drop names nobody: it is this machine's pupil's.
        {"MAIL_5_3_AAD.TXT", {"むかし", "じろう", "y"}, "filed"},
        // Mail that came back is not sent back again.
        {DropName("MAIL_5_3_AAE", "きゅう"), {"（とどきませんでした）まえ", "たろう", "z"}, "left"},
        {DropName("MAIL_5_4_AAF_2", "Hanako"), {"大文字", "しろう", "w"}, "returned"},
        {DropName("MAIL_5_3_AAG_2", "はなこ"), {"にばんめ", "たろう", "v"}, "filed"},
        // As older machines named the addressee: the name itself after "-".
        {"MAIL_5_3_AAH-はなこ.TXT", {"まえのかたち", "たろう", "u"}, "filed"},
        {"MAIL_5_3_AAI_2-はなこ.TXT", {"にばんめのまえ", "たろう", "t"}, "filed"},
        // Written by hand or by a stranger: digits that are no name are nobody's.
        {"MAIL_5_3_AAJ~E381.TXT", {"きれた", "たろう", "s"}, "returned"},
    };
    QStringList filed, left;
    for (const Case& c : cases) {
        Drop(c.name, c.lines);
        if (QByteArray(c.after) == "filed") filed << c.lines[0];
        if (QByteArray(c.after) == "left") left << c.name;
    }
    for (int tick = 0; tick < 20 && network::ReadOneMail(); ++tick) {
    }
    QStringList titles;
    for (int r = 1; r <= shell::mail.ReceivedMailCount; ++r)
        titles << shell::mail.ReceivedMails[r][0];
    EXPECT_EQ(titles, filed);
    // Back to the sender's machine, for the sender: it names the pupil it did
    // not reach and says why, and does not read as written by that pupil.
    const QString back = QStringLiteral("（とどきませんでした）");
    const auto returned = [&](const QString& to, const QString& title, QStringList body) {
        body.prepend("");
        body.prepend(to +
                     "さんは、メールがついたコンピュータ（5番）に、ログインしていませんでした。");
        body.prepend(to + "さんに、このメールはとどきませんでした。");
        return QStringList{back + title, to + "さんあて"} + body;
    };
    left << DropName("MAIL_3_5_9UF", "たろう") << DropName("MAIL_3_5_9UF_2", "たろう")
         << DropName("MAIL_3_5_9UF_3", "たろう") << DropName("MAIL_4_5_9UF", "しろう");
    left.sort();
    EXPECT_EQ(Files(Mail()), left);
    EXPECT_EQ(Lines(Mail() + DropName("MAIL_3_5_9UF", "たろう")),
              returned("ハナコ", "ちがう", {"x"}));
    EXPECT_EQ(Lines(Mail() + DropName("MAIL_3_5_9UF_2", "たろう")),
              returned("きゅう", "あした", {"いち", "に"}));
    EXPECT_EQ(Lines(Mail() + DropName("MAIL_4_5_9UF", "しろう")),
              returned("Hanako", "大文字", {"w"}));
    EXPECT_EQ(network::DropAddressee("MAIL_4_5_9UF-し-ろう.TXT"), QStringLiteral("し-ろう"));
}

// Two pupils logged in on two copies of one computer share its number and
// its drops, and its participant file names one of them: the other copy
// sent that pupil's mail back, or filed it for its own pupil.
TEST_F(MailTest, AMailForThePupilAnotherCopyOfThisComputerListedIsLeftForIt) {
    struct Case {
        const char* listed;  // named by machine 5's participant file; "?" unreadable
        QString drop;
        const char* after;  // "filed", "returned", "left"
    };
    const Case cases[] = {
        {"たろう", DropName("MAIL_5_3_AAA", "たろう"), "left"},
        {"たろう", "MAIL_5_3_AAA-たろう.TXT", "left"},
        {"たろう", "MAIL_5_3_AAA.TXT", "left"},
        {"たろう", DropName("MAIL_5_3_AAA", "じろう"), "returned"},
        {"たろう", DropName("MAIL_5_3_AAA", "はなこ"), "filed"},
        {"はなこ", "MAIL_5_3_AAA.TXT", "filed"},
        {"はなこ", DropName("MAIL_5_3_AAA", "じろう"), "returned"},
        {"", "MAIL_5_3_AAA.TXT", "filed"},
        {"?", DropName("MAIL_5_3_AAA", "じろう"), "left"},
        {"?", DropName("MAIL_5_3_AAA", "はなこ"), "filed"},
    };
    const QString participant = kRoot + "SANKASYA\\RIYOSYA5.DAT";
    for (const Case& c : cases) {
        const std::string label = std::string(c.listed) + " " + c.drop.toStdString();
        for (const QString& f : Files(Mail())) platform::RemoveFile(Mail() + f);
        platform::RemoveFile(participant);
        shell::ResetMailState();
        if (*c.listed) Participant(5, c.listed);
        Drop(c.drop, {"やあ", "しろう", "本文"});
        {
            // A participant file the share will not give.
            testenv::CallSeam seam([&](testenv::Call call, const char* path, const char*) {
                return call == testenv::Call::Open && QByteArray(c.listed) == "?" && path &&
                               QByteArray(path).endsWith("RIYOSYA5.DAT")
                           ? EIO
                           : 0;
            });
            network::ReadOneMail();
        }
        const QString after =
            shell::mail.ReceivedMailCount == 1                                      ? "filed"
            : Files(Mail()) == QStringList{c.drop}                                  ? "left"
            : Files(Mail()).size() == 1 && Files(Mail())[0].startsWith("MAIL_3_5_") ? "returned"
                                                                                    : "?";
        EXPECT_EQ(after, QString::fromLatin1(c.after)) << label;
    }
}

// Copy 1 of this computer listed たろう, copy 2 logged in はなこ and was
// told, then copy 1 crashed: copy 2 left every mail for たろう waiting for
// good, and for an older machine's drop that names nobody, and friends still
// saw たろう at this computer, until its next start. A pupil whose copy runs
// no more is not here: their listing goes, this copy's pupil is listed, and
// their mail goes back as any mail for a pupil who is not there.
TEST_F(MailTest, APupilWhoseCopyRunsNoMoreIsNotHereAndTheirMailGoesBack) {
    enum class First { Runs, Killed, Ended };
    struct Case {
        const char* what;
        First first;
        const char* listed;    // whom the participant file names after the ticks
        const char* theirs;    // what became of たろう's mails: "left" or "returned"
        const char* nobodys;   // and of the older machine's drop: "left" or "filed"
    };
    const Case cases[] = {
        {"copy 1 runs", First::Runs, "たろう", "left", "left"},
        {"copy 1 killed", First::Killed, "はなこ", "returned", "filed"},
        {"copy 1 ended", First::Ended, "はなこ", "returned", "filed"},
    };
    const QStringList theirs = {DropName("MAIL_5_3_AAA", "たろう"), DropName("MAIL_5_3_AAB", "たろう"),
                                DropName("MAIL_5_3_AAC", "たろう")};
    const QString nobodys = QStringLiteral("MAIL_5_3_AAD.TXT");
    const auto logIn = [&](const char* name) {
        platform::SetControlText("Form38", "Text10", QString::fromUtf8(name));
        return shell::Form38_Command9_Click(10) == shell::LoginOutcome::LoggedIn;  // 3-1
    };
    for (const Case& c : cases) {
        for (const QString& f : Files(Mail())) platform::RemoveFile(Mail() + f);
        platform::RemoveFile(kRoot + "SANKASYA\\RIYOSYA5.DAT");
        platform::RemoveFile(kUser + "MAILREC_はなこ.TXT");
        network::ResetNetworkState();
        shell::ResetMailState();
        dialogs->seen.clear();
        dialogs->answers = {platform::MsgAnswer::Ok};

        // Copy 1: the machine folder's, たろう logged in and listed. It goes
        // on as a process of its own, holding what it held.
        store::folders.CopyFolder.clear();
        ASSERT_EQ(shell::ChooseCopyFolder(), QString()) << c.what;
        ASSERT_EQ(shell::CopyFolder(), shell::MachineFolder()) << c.what;
        ASSERT_TRUE(logIn("たろう")) << c.what;
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        const pid_t first = ::fork();
        if (first == 0) {
            ::close(go[1]);
            char end = 0;
            if (::read(go[0], &end, 1) == 1 && end == 'e') shell::RemoveParticipantFile();
            ::_exit(0);
        }
        ::close(go[0]);
        platform::ReleaseFolderOfThisCopy();
        platform::ReleaseListingOfThisCopy();

        // Copy 2: a folder of its own, はなこ logged in and told.
        ASSERT_EQ(shell::ChooseCopyFolder(), QString()) << c.what;
        ASSERT_NE(shell::CopyFolder(), shell::MachineFolder()) << c.what;
        ASSERT_TRUE(logIn("はなこ")) << c.what;
        EXPECT_EQ(dialogs->Texts(), QStringList{shell::OtherPupilListedMessage("たろう")}) << c.what;

        if (c.first == First::Killed) ::kill(first, SIGKILL);
        if (c.first == First::Ended) (void)!::write(go[1], "e", 1);
        if (c.first != First::Runs) ::waitpid(first, nullptr, 0);

        for (const QString& name : theirs) Drop(name, {"やあ", "しろう", "たろうへ"});
        Drop(nobodys, {"むかし", "じろう", "y"});
        Ticks(40);

        QString listed;
        EXPECT_TRUE(shell::ReadListedPupil(listed)) << c.what;
        EXPECT_EQ(listed, QString::fromUtf8(c.listed)) << c.what;
        network::FillParticipants();
        QStringList atFive;
        for (int k = 1; k <= network::net.ParticipantCount; ++k)
            if (network::net.Participants[k][2] == QStringLiteral("5"))
                atFive << network::net.Participants[k][1];
        EXPECT_EQ(atFive, QStringList{QString::fromUtf8(c.listed)}) << c.what;
        const QStringList files = Files(Mail());
        const auto count = [&](const char* head) {
            return files.filter(QRegularExpression(QStringLiteral("^") + head)).size();
        };
        const QString fate = count("MAIL_5_3_AA[ABC]") == 3 && count("MAIL_3_5_") == 0 ? "left"
                             : count("MAIL_5_3_AA[ABC]") == 0 && count("MAIL_3_5_") == 3
                                 ? "returned"
                                 : QString::number(count("MAIL_5_3_AA[ABC]")) + " left, " +
                                       QString::number(count("MAIL_3_5_")) + " returned";
        EXPECT_EQ(fate, QString::fromLatin1(c.theirs)) << c.what;
        const bool filed = shell::mail.ReceivedMailCount == 1 && shell::mail.ReceivedMails[1][0] == "むかし";
        EXPECT_EQ(filed ? "filed" : files.contains(nobodys) ? "left" : "?", std::string(c.nobodys))
            << c.what;

        if (c.first == First::Runs) {
            (void)!::write(go[1], "x", 1);
            ::waitpid(first, nullptr, 0);
        }
        ::close(go[1]);
        shell::RemoveParticipantFile();
        platform::ReleaseFolderOfThisCopy();
    }
}

// The share's client lists some characters of a name otherwise than they
// were written ("%" as "%25", "@" as "%40"), and a share refuses others: a
// drop's name holds its addressee in a form every share keeps, and reads
// back as written.
TEST_F(MailTest, TheAddresseeReadsBackAsWrittenWhateverTheShareDoesToNames) {
    const QString names[] = {
        "はなこ", "50%", "a@b", "x*y",      "な?",      "\"い\"",          "<ろ>",
        "は|に",  "a-b", "c~d", "Ｔａｒｏ", "たろう_2", QString(20, u'あ')};
    // How a URL-based share client lists a name written as it was.
    const auto listed = [](QString name) { return name.replace("%", "%25").replace("@", "%40"); };
    for (const QString& name : names) {
        for (const QString& f : Files(Mail())) platform::RemoveFile(Mail() + f);
        ASSERT_TRUE(network::WriteDropFile("3", name, "95b", "t", "はなこ", "b")) << name.toStdString();
        const QStringList files = Files(Mail());
        ASSERT_EQ(files.size(), 1) << name.toStdString();
        EXPECT_TRUE(platform::NameWindowsHolds(files[0])) << files[0].toStdString();
        EXPECT_EQ(listed(files[0]), files[0]) << name.toStdString();
        EXPECT_EQ(network::DropAddressee(listed(files[0])), name);
        // As an older machine named it, the name itself, listed as the client spells it.
        const QString old = "MAIL_3_5_95b-" + name + ".TXT";
        if (platform::NameWindowsHolds(old))
            EXPECT_EQ(network::DropAddressee(listed(old)), name) << old.toStdString();
    }
}

TEST_F(MailTest, RecordFilesReadBackAsWritten) {
    shell::mail.ReceivedMails[1] = {QStringLiteral("やあ"), QStringLiteral("たろう"),
                                    QStringLiteral("12-14-2026 09:30:15"),
                                    QStringLiteral("一\r\n\r\n三\r\n"), network::kUnread};
    shell::mail.ReceivedMails[2] = {QStringLiteral("わな"), QStringLiteral("じろう"),
                                    QStringLiteral("12-14-2026 09:30:15"),
                                    QStringLiteral("//END\r\nあと\r\n"), network::kRead};
    shell::mail.ReceivedMailCount = 2;
    ASSERT_TRUE(network::SaveReceivedRecords());
    const QString path = kUser + QStringLiteral("MAILREC_はなこ.TXT");
    EXPECT_EQ(Lines(path).mid(0, 9), (QStringList{"やあ", "たろう", "12-14-2026 09:30:15", "未読",
                                                  "一", "", "三", "", "//END"}));
    shell::MailTable back;
    ASSERT_EQ(shell::ReadMailRecords(path, back), 2);
    EXPECT_EQ(back[1][3], QStringLiteral("一\r\n\r\n三\r\n"));
    // A body line that reads like the end mark does not split the record.
    EXPECT_EQ(back[2][0], QStringLiteral("わな"));
    EXPECT_EQ(back[2][3], QStringLiteral("／/END\r\nあと\r\n"));
}

TEST_F(MailTest, TwoSendsInOneSecondKeepBothMails) {
    ASSERT_TRUE(network::WriteDropFile(QStringLiteral("3"), QStringLiteral("たろう"),
                                       QStringLiteral("95b"), QStringLiteral("a"),
                                       QStringLiteral("は"), QStringLiteral("1")));
    ASSERT_TRUE(network::WriteDropFile(QStringLiteral("3"), QStringLiteral("たろう"),
                                       QStringLiteral("95b"), QStringLiteral("b"),
                                       QStringLiteral("は"), QStringLiteral("2")));
    // たろう is E3 81 9F, E3 82 8D, E3 81 86 in UTF-8.
    EXPECT_EQ(Files(Mail()), (QStringList{QStringLiteral("MAIL_3_5_95b_2~E3819FE3828DE38186.TXT"),
                                          QStringLiteral("MAIL_3_5_95b~E3819FE3828DE38186.TXT")}));
    EXPECT_EQ(Lines(Mail() + DropName("MAIL_3_5_95b_2", "たろう")), (QStringList{"b", "は", "2"}));
}

TEST_F(MailTest, OneMailATenthTickOnlyAfterLogin) {
    Drop(QStringLiteral("MAIL_5_3_AAA.TXT"), {"こんにちは", "たろう", "いっしょに", "あそぼう"});
    Drop(QStringLiteral("MAIL_6_3_AAA.TXT"), {"ほかの", "たろう", "x"});
    store::session.UserName.clear();
    Ticks(16);
    EXPECT_EQ(shell::mail.ReceivedMailCount, 0);
    EXPECT_EQ(Files(Mail()).size(), 2);

    store::session.UserName = QStringLiteral("はなこ");
    Ticks(9);
    EXPECT_EQ(shell::mail.ReceivedMailCount, 0);
    Ticks(1);
    ASSERT_EQ(shell::mail.ReceivedMailCount, 1);
    const auto& row = shell::mail.ReceivedMails[1];
    EXPECT_EQ(row[0], QStringLiteral("こんにちは"));
    EXPECT_EQ(row[1], QStringLiteral("たろう"));
    EXPECT_EQ(row[2], QStringLiteral("12-14-2026 09:30:15"));
    EXPECT_EQ(row[3], QStringLiteral("いっしょに\r\nあそぼう\r\n"));
    EXPECT_EQ(row[4], network::kUnread);
    EXPECT_EQ(dialogs->beeps, 2);
    EXPECT_EQ(network::net.MailWaitingFlag, 1);
    EXPECT_EQ(Files(Mail()), QStringList{QStringLiteral("MAIL_6_3_AAA.TXT")});
    EXPECT_TRUE(platform::FileExists(kUser + QStringLiteral("MAILREC_はなこ.TXT")));
    // The mail button blinks on the ticks between.
    Ticks(2);
    EXPECT_EQ(platform::ControlBackColor("Form1", "Command51"), 0x0000FF);
    Ticks(1);
    EXPECT_EQ(platform::ControlBackColor("Form1", "Command51"), 0xFFC0FF);
}

// On a share where a call takes long, the poll holds the window for no
// file call while no mail is there for this machine: the mail folder is
// looked at off the window's thread, and the mail found is taken at the
// tenth tick as ever. A pupil listed by a copy that runs no more is
// replaced by this copy's there too.
TEST_F(MailTest, ThePollLooksForMailOffTheWindowsThread) {
    const struct Case {
        const char* what;
        QStringList dropped;
        int taken;
        const char* left;    // whom a listing left by a copy that runs no more names; null: none
        const char* listed;  // whom the participant file names after the ticks
    } cases[] = {
        {"no mail", {}, 0, nullptr, ""},
        {"mail for other machines only", {"MAIL_6_3_AAA.TXT", "MAIL_50_3_AAA.TXT"}, 0, nullptr, ""},
        {"a mail for this machine", {"MAIL_5_3_AAA.TXT"}, 1, nullptr, ""},
        {"a listing left by a copy that runs no more", {}, 0, "たろう", "はなこ"},
    };
    store::session.UserName = QStringLiteral("はなこ");
    const QString participant = kRoot + QStringLiteral("SANKASYA\\RIYOSYA5.DAT");
    const QString listingLock = store::folders.ProgramFolder + QStringLiteral("KIPOLIST.LCK");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell::ResetMailState();
        platform::ReleaseListingOfThisCopy();
        platform::RemoveFile(participant);
        platform::RemoveFile(listingLock);
        if (c.left) {
            Participant(5, c.left);
            drives.WriteBytes(listingLock, "");  // nobody holds it
        }
        for (const QString& name : Files(Mail())) platform::RemoveFile(Mail() + name);
        for (const QString& name : c.dropped) Drop(name, {"こんにちは", "たろう", "本文"});
        network::net.PollTickCount = 0;
        const std::thread::id windowThread = std::this_thread::get_id();
        std::atomic<int> onWindow = 0, elsewhere = 0;
        {
            testenv::CallSeam slow([&](testenv::Call, const char*, const char*) {
                ++(std::this_thread::get_id() == windowThread ? onWindow : elsewhere);
                return 0;
            });
            Ticks(16);
        }
        if (c.taken == 0) EXPECT_EQ(onWindow, 0);
        EXPECT_GT(elsewhere, 0);
        EXPECT_EQ(shell::mail.ReceivedMailCount, c.taken);
        QString listed;
        EXPECT_TRUE(shell::ReadListedPupil(listed));
        EXPECT_EQ(listed, QString::fromUtf8(c.listed));
        EXPECT_EQ(platform::HoldsListing(), c.left != nullptr);
    }
    platform::ReleaseListingOfThisCopy();
}

// 終わり while the poll's look takes over the listing of a copy that runs no
// more, the look held at one of its calls: the pupil whose program ended is
// listed nowhere, locally or on the share, and no lock of the listing stays.
TEST_F(MailTest, AnEndDuringTheLooksTakeOverListsNobody) {
    const QString listingLock = store::folders.ProgramFolder + QStringLiteral("KIPOLIST.LCK");
    const struct Case {
        const char* what;
        std::function<bool(testenv::Call, const QByteArray& path, const QByteArray& to)> heldAt;
    } cases[] = {
        {"at its look at the lock",
         [](testenv::Call call, const QByteArray& path, const QByteArray&) {
             return call == testenv::Call::Open && path.endsWith("/KIPOLIST.LCK");
         }},
        {"after it took the lock, before its write",
         [](testenv::Call, const QByteArray& path, const QByteArray&) { return path.contains("/SANKASYA/"); }},
        {"as its write is put in place",
         [](testenv::Call call, const QByteArray&, const QByteArray& to) {
             return (call == testenv::Call::Rename || call == testenv::Call::Link) && to.endsWith("/RIYOSYA5.DAT");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell::BeginListingTakeOvers();  // a login again
        Participant(5, "たろう");
        drives.WriteBytes(listingLock, "");  // its copy crashed: nobody holds it
        network::net.PollTickCount = 8;
        const std::thread::id windowThread = std::this_thread::get_id();
        std::atomic<bool> held = false, endAsked = false;
        {
            testenv::CallSeam seam([&](testenv::Call call, const char* path, const char* to) {
                if (std::this_thread::get_id() == windowThread || held ||
                    !c.heldAt(call, QByteArray(path ? path : ""), QByteArray(to ? to : "")))
                    return 0;
                held = true;
                held.notify_all();
                endAsked.wait(false);
                return 0;
            });
            network::Timer2_Timer();  // the ninth tick starts the look
            // Only a look that never comes to its hold ends this wait (a failure).
            for (int i = 0; i < 6000 && !held; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_TRUE(held);
            endAsked = true;
            endAsked.notify_all();
            shell::RemoveParticipantFile();
            network::WaitForMailLook();
        }
        network::Timer2_Timer();
        QString listed;
        EXPECT_TRUE(shell::ReadListedPupil(listed));
        EXPECT_EQ(listed, QString());
        EXPECT_FALSE(platform::HoldsListing());
        EXPECT_EQ(platform::LookAtCopyLock(platform::LocalPath(listingLock)), platform::CopyLock::Free);
    }
}

TEST_F(MailTest, StandAloneTicksChangeNothing) {
    shell::state.NetworkModeText = QStringLiteral("単体");
    Ticks(20);
    EXPECT_EQ(network::net.PollTickCount, 0);
}

TEST_F(MailTest, ACutDropFileDoesNotHoldUpTheMailAfterIt) {
    Drop(QStringLiteral("MAIL_5_1_AAA.TXT"), {"題だけ"});
    Drop(QStringLiteral("MAIL_5_2_AAA.TXT"), {"ふつう", "じろう", "本文"});
    ASSERT_TRUE(network::ReadOneMail());
    EXPECT_EQ(shell::mail.ReceivedMails[1][0], QStringLiteral("ふつう"));
    // Fresh, the cut file may still be arriving; once old it is set aside.
    EXPECT_FALSE(network::ReadOneMail());
    EXPECT_TRUE(platform::FileExists(Mail() + QStringLiteral("MAIL_5_1_AAA.TXT")));
    Age(Mail() + QStringLiteral("MAIL_5_1_AAA.TXT"), network::kUnreadableMailSeconds + 5);
    EXPECT_FALSE(network::ReadOneMail());
    EXPECT_EQ(Files(Mail()), QStringList{QStringLiteral("BAD_MAIL_5_1_AAA.TXT")});
    EXPECT_EQ(shell::mail.ReceivedMailCount, 1);
}

TEST_F(MailTest, AHundredWaitingMailsAllArriveAndTheTableKeepsItsLimit) {
    for (int i = 1; i <= 100; ++i)
        Drop(QStringLiteral("MAIL_5_1_%1.TXT").arg(i, 3, 10, QChar(u'0')),
             {QStringLiteral("m%1").arg(i), "たろう", "x"});
    shell::mail.ReceivedMailCount = 0;
    for (int i = 1; i <= 3; ++i)
        network::AppendMailRow(shell::mail.ReceivedMails, shell::mail.ReceivedMailCount,
                               {QStringLiteral("old%1").arg(i), "x", "d", "b",
                                i == 2 ? network::kRead : network::kUnread});
    int read = 0;
    while (network::ReadOneMail()) ++read;
    EXPECT_EQ(read, 100);
    EXPECT_TRUE(Files(Mail()).isEmpty());
    EXPECT_EQ(shell::mail.ReceivedMailCount, 100);
    // The mail already read made room first, then the oldest.
    EXPECT_EQ(shell::mail.ReceivedMails[1][0], QStringLiteral("m1"));
    EXPECT_EQ(shell::mail.ReceivedMails[100][0], QStringLiteral("m100"));
}

// A share that keeps a taken drop file (held open, or a folder where a pupil
// may make files but not remove them): the mail arrives once, also after the
// program is started again, and its file goes once the share lets it.
TEST_F(MailTest, AMailWhoseFileStaysIsTakenOnceAcrossARestart) {
    const QString name = QStringLiteral("MAIL_5_3_AAA.TXT");
    Drop(name, {"こんにちは", "たろう", "本文"});
    platform::SetRefusedFileHook([](const QString& from, const QString& to) {
        return to.isEmpty() && from.contains(QStringLiteral("/MAIL/")) ? EACCES : 0;
    });
    ASSERT_TRUE(network::ReadOneMail());
    EXPECT_FALSE(network::ReadOneMail());
    EXPECT_EQ(shell::mail.ReceivedMailCount, 1);
    EXPECT_EQ(Files(Mail()), QStringList{name});

    // Started again: what is known is what the files hold.
    const QString record = kUser + QStringLiteral("MAILREC_はなこ.TXT");
    network::FinishTakenMails();
    network::ResetNetworkState();
    shell::ResetMailState();
    shell::mail.ReceivedMailCount = int16_t(shell::ReadMailRecords(record, shell::mail.ReceivedMails));
    ASSERT_EQ(shell::mail.ReceivedMailCount, 1);
    for (int tick = 0; tick < 3; ++tick) EXPECT_FALSE(network::ReadOneMail());
    EXPECT_EQ(shell::mail.ReceivedMailCount, 1);
    EXPECT_EQ(dialogs->beeps, 2);
    // The record file is as an older program reads it.
    EXPECT_EQ(Lines(record), (QStringList{"こんにちは", "たろう", "12-14-2026 09:30:15", "未読", "本文", "",
                                          "//END"}));

    // The share lets it go; a later mail under the same name is new mail.
    network::WaitForTakenMails();
    platform::SetRefusedFileHook({});
    EXPECT_FALSE(network::ReadOneMail());
    EXPECT_TRUE(Files(Mail()).isEmpty());
    Drop(name, {"またね", "たろう", "あしたもあそぼう"});
    ASSERT_TRUE(network::ReadOneMail());
    EXPECT_EQ(shell::mail.ReceivedMailCount, 2);
    EXPECT_EQ(shell::mail.ReceivedMails[2][0], QStringLiteral("またね"));
}

// A program folder on the server, shared by machines 5 and 7, on a share that
// keeps taken drop files: what one machine has taken is not taken again after
// a restart, whatever the other machine took in between.
TEST_F(MailTest, MachinesSharingTheProgramFolderKeepEachOthersTakenMails) {
    platform::SetRefusedFileHook([](const QString& from, const QString& to) {
        return to.isEmpty() && from.contains(QStringLiteral("/MAIL/")) ? EACCES : 0;
    });
    int shown = 0;
    network::windowHooks.ShowScreenLock = [&] { ++shown; };
    const QString record = kUser + QStringLiteral("MAILREC_はなこ.TXT");
    // Machine `m` started again with the user's record read back.
    const auto start = [&](const char* m, const char* user) {
        network::FinishTakenMails();
        network::ResetNetworkState();
        shell::ResetMailState();
        shell::state.MachineNumber = QString::fromLatin1(m);
        store::session.UserName = QString::fromUtf8(user);
        shell::mail.ReceivedMailCount = int16_t(shell::ReadMailRecords(
            kUser + QStringLiteral("MAILREC_%1.TXT").arg(store::session.UserName),
            shell::mail.ReceivedMails));
    };
    start("7", "はなこ");
    Drop(QStringLiteral("MAIL_7_3_AAA.TXT"), {"こんにちは", "たろう", "本文"});
    Drop(QStringLiteral("MAIL_7_0_AAB.TXT"), {"！画面表示停止", "せんせい"});
    ASSERT_TRUE(network::ReadOneMail());
    ASSERT_TRUE(network::ReadOneMail());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shell::mail.ReceivedMailCount, 1);

    // Machine 5 takes a mail of its own meanwhile.
    start("5", "じろう");
    Drop(QStringLiteral("MAIL_5_3_AAC.TXT"), {"やあ", "たろう", "本文"});
    ASSERT_TRUE(network::ReadOneMail());
    EXPECT_FALSE(network::ReadOneMail());

    start("7", "はなこ");
    for (int tick = 0; tick < 3; ++tick) EXPECT_FALSE(network::ReadOneMail());
    EXPECT_EQ(shell::mail.ReceivedMailCount, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Lines(record).size(), 7);

    start("5", "じろう");
    EXPECT_FALSE(network::ReadOneMail());
    EXPECT_EQ(shell::mail.ReceivedMailCount, 1);

    // Once the share lets machine 7's files go, its entries go with them; machine 5's stays.
    network::FinishTakenMails();
    platform::SetRefusedFileHook([](const QString& from, const QString& to) {
        return to.isEmpty() && from.contains(QStringLiteral("/MAIL_5_")) ? EACCES : 0;
    });
    start("7", "はなこ");
    EXPECT_FALSE(network::ReadOneMail());
    EXPECT_EQ(Files(Mail()), QStringList{QStringLiteral("MAIL_5_3_AAC.TXT")});
    network::WaitForTakenMails();
    const QStringList list = Lines(store::folders.ProgramFolder + QStringLiteral("MAILTAKEN.DAT"));
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list[0].startsWith(QStringLiteral("MAIL_5_3_AAC.TXT\t")));
}

namespace {

// The list of taken mail files while another machine works on it: its lock
// held by a running process (busy for the whole wait), or this machine
// stalling inside its write while another machine takes the lock over and
// adds its entry.
std::thread::id g_windowThread;
std::atomic<bool> g_lockOnWindowThread = false;
std::atomic<bool> g_stallInside = false;
const testenv::TempDrives* g_listDrives = nullptr;
const QString kList = QStringLiteral("C:\\KIPORIN\\MAILTAKEN.DAT");
const QString kListLock = QStringLiteral("C:\\KIPORIN\\MAILTAKEN.LCK");
const QString kTheirs = QStringLiteral("MAIL_7_3_OLD.TXT\t1/1");
const QString kTheirsMeanwhile = QStringLiteral("MAIL_7_3_NEW.TXT\t2/2");

int OpenBesideAnotherMachine(const char* path, int flags, mode_t mode) {
    const QString name = QString::fromLocal8Bit(path);
    if (name.endsWith(QStringLiteral("MAILTAKEN.LCK")) &&
        std::this_thread::get_id() == g_windowThread)
        g_lockOnWindowThread = true;
    if ((flags & O_CREAT) && name.contains(QStringLiteral(".kptmp.")) &&
        name.endsWith(QStringLiteral("MAILTAKEN.DAT")) && g_stallInside.exchange(false)) {
        g_listDrives->WriteBytes(kList, testenv::Cp932Lines({kTheirs, kTheirsMeanwhile}));
        platform::RemoveFile(kListLock);  // taken over, then let go
    }
    return platform::sys::SystemCalls().open(path, flags, mode);
}

}  // namespace

// The list of taken mail files is written under its lock off the window's
// thread, read again and put only while the lock is its own: a machine that
// stalls inside the write erases no other machine's entry, and a list that
// could not be written (the lock busy) is written at the next poll. Started
// again, the machine takes its mail once.
TEST_F(MailTest, TheTakenListKeepsEveryMachinesEntryAndIsWrittenOffTheWindowsThread) {
    struct Case {
        const char* what;
        bool lockBusy, stallInside;
        QStringList others;  // the other machine's entries at the end
    };
    const Case cases[] = {
        {"stalled inside the write past the stale time", false, true, {kTheirs, kTheirsMeanwhile}},
        {"the lock busy for the whole wait", true, false, {kTheirs}},
    };
    QProcess holder;
    holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(holder.waitForStarted());
    platform::SetRefusedFileHook([](const QString& from, const QString& to) {
        return to.isEmpty() && from.contains(QStringLiteral("/MAIL/")) ? EACCES : 0;
    });
    platform::sys::FileCalls calls = platform::sys::SystemCalls();
    calls.open = OpenBesideAnotherMachine;
    g_windowThread = std::this_thread::get_id();
    g_listDrives = &drives;
    platform::FakeClock fake;
    platform::InstallFakeClock(&fake);
    for (const Case& c : cases) {
        network::ResetNetworkState();
        shell::ResetMailState();
        for (const QString& name : Files(Mail())) platform::RemoveFile(Mail() + name);
        const QString name = QStringLiteral("MAIL_5_3_AAA.TXT");
        Drop(name, {"こんにちは", "たろう", "本文"});
        drives.WriteBytes(kList, testenv::Cp932Lines({kTheirs}));
        if (c.lockBusy)
            drives.WriteBytes(kListLock, platform::LockContents(QSysInfo::machineHostName(),
                                                                holder.processId(), "busy"));
        g_lockOnWindowThread = false;
        g_stallInside = c.stallInside;
        platform::sys::InstallFileCalls(&calls);

        ASSERT_TRUE(network::ReadOneMail()) << c.what;
        network::WaitForTakenMails();
        platform::RemoveFile(kListLock);                 // the other machine lets go
        EXPECT_FALSE(network::ReadOneMail()) << c.what;  // the next poll
        network::WaitForTakenMails();
        platform::sys::InstallFileCalls(nullptr);

        EXPECT_FALSE(g_lockOnWindowThread) << c.what;
        QStringList list = Lines(kList);
        list.sort();
        QStringList expected = c.others;
        expected << network::TakenMailEntry(name, platform::LocalPath(Mail() + name));
        expected.sort();
        EXPECT_EQ(list.join(u' ').toStdString(), expected.join(u' ').toStdString()) << c.what;

        // Started again: the mail is not taken again.
        network::ResetNetworkState();
        shell::ResetMailState();
        EXPECT_FALSE(network::ReadOneMail()) << c.what;
        network::WaitForTakenMails();  // before the next case changes the calls and the clock
        EXPECT_EQ(shell::mail.ReceivedMailCount, 0) << c.what;
    }
    platform::InstallFakeClock(nullptr);
    holder.kill();
    holder.waitForFinished();
}

// A list of taken mail files that stands but cannot be read (the share
// failing its opens for a while, or refusing them) was written over with
// this machine's entry alone: the other machines' entries were lost. It is
// left as it is, and written at the first poll that reads it.
TEST_F(MailTest, ATakenListThatCannotBeReadIsNotWrittenOver) {
    platform::SetRefusedFileHook([](const QString& from, const QString& to) {
        return to.isEmpty() && from.contains(QStringLiteral("/MAIL/")) ? EACCES : 0;
    });
    const QString name = QStringLiteral("MAIL_5_3_AAA.TXT");
    for (const int error : {EIO, EACCES}) {
        SCOPED_TRACE(error);
        network::ResetNetworkState();
        shell::ResetMailState();
        for (const QString& file : Files(Mail())) platform::RemoveFile(Mail() + file);
        Drop(name, {"こんにちは", "たろう", "本文"});
        drives.WriteBytes(kList, testenv::Cp932Lines({kTheirs}));
        std::atomic<bool> failing = true;
        {
            testenv::CallSeam unreadable([&](testenv::Call call, const char* path, const char*) {
                const bool list =
                    path && QFileInfo(QString::fromLocal8Bit(path)).fileName() == "MAILTAKEN.DAT";
                return failing && call == testenv::Call::Open && list ? error : 0;
            });
            // Taken once the list has stayed unreadable, without it.
            for (int look = 1; look < network::kUnreadableTakenListLooks; ++look)
                EXPECT_FALSE(network::ReadOneMail()) << look;
            ASSERT_TRUE(network::ReadOneMail());
            network::WaitForTakenMails();
            failing = false;
            EXPECT_EQ(Lines(kList).join(u' ').toStdString(), kTheirs.toStdString());
            EXPECT_FALSE(network::ReadOneMail());  // the next poll
            network::WaitForTakenMails();
        }
        QStringList list = Lines(kList);
        list.sort();
        QStringList expected = {kTheirs, network::TakenMailEntry(name, platform::LocalPath(Mail() + name))};
        expected.sort();
        EXPECT_EQ(list.join(u' ').toStdString(), expected.join(u' ').toStdString());

        // Started again: the mail is not taken again.
        network::ResetNetworkState();
        shell::ResetMailState();
        EXPECT_FALSE(network::ReadOneMail());
        network::WaitForTakenMails();
        EXPECT_EQ(shell::mail.ReceivedMailCount, 0);
    }
}

// A share that keeps a taken drop file, and a list of the mail taken whose
// opens fail at the first looks after a start: a list that stands is read
// again at a later look before any mail is taken, so the kept mail does not
// come again. Only a list that stays unreadable lets mail be taken without it.
TEST_F(MailTest, AKeptMailIsNotTakenAgainWhileTheTakenListCannotBeRead) {
    platform::SetRefusedFileHook([](const QString& from, const QString& to) {
        return to.isEmpty() && from.contains(QStringLiteral("/MAIL/")) ? EACCES : 0;
    });
    const QString record = kUser + QStringLiteral("MAILREC_はなこ.TXT");
    const QString kept = QStringLiteral("MAIL_5_3_AAB.TXT"), later = QStringLiteral("MAIL_5_3_AAA.TXT");
    const struct {
        const char* what;
        int failing;  // looks at which the list's opens fail
        int held;     // looks that take nothing before the later mail is taken
    } cases[] = {
        {"failing at the first look", 1, 1},
        {"failing for good", 1000, network::kUnreadableTakenListLooks - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        network::FinishTakenMails();
        network::ResetNetworkState();
        shell::ResetMailState();
        QDir(drives.Local(Mail())).removeRecursively();
        QDir().mkpath(drives.Local(Mail()));
        QFile::remove(drives.Local(kList));
        QFile::remove(drives.Local(record));
        Drop(kept, {"こんにちは", "たろう", "本文"});
        ASSERT_TRUE(network::ReadOneMail());
        network::WaitForTakenMails();

        // Started again, with a later mail waiting beside the kept one.
        network::ResetNetworkState();
        shell::ResetMailState();
        shell::mail.ReceivedMailCount = int16_t(shell::ReadMailRecords(record, shell::mail.ReceivedMails));
        ASSERT_EQ(shell::mail.ReceivedMailCount, 1);
        Drop(later, {"またね", "たろう", "本文"});
        std::atomic<int> look = 0;  // the list is read off the window's thread too
        testenv::CallSeam unreadable([&](testenv::Call call, const char* path, const char*) {
            const bool list =
                path && QFileInfo(QString::fromLocal8Bit(path)).fileName() == "MAILTAKEN.DAT";
            return look <= c.failing && call == testenv::Call::Open && list ? EIO : 0;
        });
        for (look = 1; look <= c.held; ++look) {
            EXPECT_FALSE(network::ReadOneMail()) << look;
            network::WaitForTakenMails();
        }
        ASSERT_TRUE(network::ReadOneMail());
        network::WaitForTakenMails();
        EXPECT_EQ(shell::mail.ReceivedMailCount, 2);
        EXPECT_EQ(shell::mail.ReceivedMails[2][0], QStringLiteral("またね"));
        if (c.failing > c.held + 1) continue;
        for (++look; look <= c.held + 4; ++look) EXPECT_FALSE(network::ReadOneMail()) << look;
        network::WaitForTakenMails();
        EXPECT_EQ(shell::mail.ReceivedMailCount, 2);
    }
}

// A user folder that will not take the record: the mail stays on the share,
// and the pupil is told why once, not at every tick.
TEST_F(MailTest, ARecordThatCannotBeWrittenIsToldOnce) {
    Drop(QStringLiteral("MAIL_5_3_AAA.TXT"), {"一通目", "たろう", "x"});
    Drop(QStringLiteral("MAIL_5_3_AAB.TXT"), {"二通目", "たろう", "y"});
    platform::SetWriteFaultHook([](const QString& local) {
        return local.contains(QStringLiteral("MAILREC_")) ? platform::WriteResult::Failed
                                                           : platform::WriteResult::Ok;
    });
    dialogs->answers = {platform::MsgAnswer::Ok};
    Ticks(3 * network::kPollCycle);
    EXPECT_EQ(dialogs->Texts(),
              QStringList{QStringLiteral("あなたのフォルダに書き込めないため、メールを受け取れません。")});
    EXPECT_EQ(shell::mail.ReceivedMailCount, 0);
    EXPECT_EQ(Files(Mail()).size(), 2);
    EXPECT_EQ(network::net.MailWaitingFlag, 0);

    platform::SetWriteFaultHook({});
    Ticks(network::kPollCycle);
    EXPECT_EQ(shell::mail.ReceivedMailCount, 1);
    EXPECT_EQ(dialogs->Texts().size(), 1);
}

TEST_F(MailTest, ScreenCommandsAreObeyedOnlyFromTheMasterMachine) {
    int shown = 0, hidden = 0;
    network::windowHooks.ShowScreenLock = [&] { ++shown; };
    network::windowHooks.HideScreenLock = [&] { ++hidden; };
    Drop(QStringLiteral("MAIL_5_5_AAA.TXT"), {"！画面表示停止", "いたずら"});
    ASSERT_TRUE(network::ReadOneMail());
    EXPECT_FALSE(network::net.ScreenLocked);
    EXPECT_EQ(shown, 0);

    Drop(QStringLiteral("MAIL_5_0_AAB.TXT"), {"！画面表示停止", "せんせい"});
    ASSERT_TRUE(network::ReadOneMail());
    EXPECT_TRUE(network::net.ScreenLocked);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shell::mail.ReceivedMailCount, 0);
    EXPECT_EQ(dialogs->beeps, 4);

    Drop(QStringLiteral("MAIL_5_0_AAC.TXT"), {"！画面表示再開", "せんせい"});
    ASSERT_TRUE(network::ReadOneMail());
    EXPECT_FALSE(network::net.ScreenLocked);
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(Files(Mail()).isEmpty());
}

namespace {

class MailWindowTest : public MailTest {
protected:
    void SetUp() override {
        MailTest::SetUp();
        Participant(0, "せんせい");
        Participant(3, "たろう");
        Participant(8, "じろう");
        Participant(9, "さぶろう");
    }
    void Compose(const QString& title, const QString& body) {
        network::Form18_Command4_Click();
        platform::SetControlText(network::kForm18, "Text2", title);
        platform::SetControlText(network::kForm18, "Text1", body);
    }
};

}  // namespace

TEST_F(MailWindowTest, OneSendToThreeSharesItsTimeCode) {
    network::Command51_Click();
    EXPECT_EQ(platform::ControlItems(network::kForm18, "List2"),
              (QStringList{"せんせい", "たろう", "じろう", "さぶろう"}));
    Compose(QStringLiteral("しゅくだい"), QStringLiteral("あした\r\nもってきて"));
    EXPECT_TRUE(platform::ControlVisible(network::kForm18, "Command5"));
    for (int k : {1, 2, 3}) network::net.ParticipantSelected[k] = true;
    dialogs->answers = {platform::MsgAnswer::Ok};
    network::Form18_Command5_Click();
    EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("メールを送りました。")});
    // Each named for its addressee.
    EXPECT_EQ(Files(Mail()),
              (QStringList{DropName("MAIL_3_5_9UF", "たろう"), DropName("MAIL_8_5_9UF", "じろう"),
                           DropName("MAIL_9_5_9UF", "さぶろう")}));
    EXPECT_EQ(Lines(Mail() + DropName("MAIL_8_5_9UF", "じろう")),
              (QStringList{"しゅくだい", "はなこ", "あした", "もってきて"}));
    ASSERT_EQ(shell::mail.SentMailCount, 3);
    EXPECT_EQ(shell::mail.SentMails[2][1], QStringLiteral("じろう"));
    EXPECT_EQ(shell::mail.SentMails[2][4], network::kSent);
    EXPECT_TRUE(platform::FileExists(kUser + QStringLiteral("sMAILREC_はなこ.TXT")));
    EXPECT_FALSE(platform::ControlVisible(network::kForm18, "Command5"));
    // The next mail starts with nobody chosen: it went to the same three
    // again unless the pupil saw the highlight.
    EXPECT_EQ(platform::ControlItems(network::kForm18, "List2"),
              (QStringList{"せんせい", "たろう", "じろう", "さぶろう"}));
    Compose(QStringLiteral("つぎ"), QStringLiteral("x"));
    dialogs->seen.clear();
    dialogs->answers = {platform::MsgAnswer::Ok};
    network::Form18_Command5_Click();
    EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("だれに送りますか。")});
    EXPECT_EQ(Files(Mail()).size(), 3);
}

// The pupil's folder, where the mail records are kept, is a link out of
// the drives: the record is neither made nor read there, a lock neither, and
// the pupil is told the folder and what a teacher does of it; a mail taken
// in stays on the share.
TEST_F(MailWindowTest, RecordsInAFolderThatLinksOutOfTheDrivesAreNeitherMadeNorReadThere) {
    if (!testenv::HoldsLinks(drives.root()))
        GTEST_SKIP() << "SKIPPED: this file system cannot hold a symbolic link";
    const QString linkedOut = QStringLiteral(
        "「C:\\DATA\\CLASS_31」は、ドライブの外を指すリンクなので、その中には書き込めません。\n"
        "先生に、このリンクを、ドライブの中のふつうのフォルダにかえてもらってください。");
    const struct {
        const char* step;
        std::function<void()> run;
        QStringList told;
    } steps[] = {
        {"a mail taken in",
         [&] {
             Drop(QStringLiteral("MAIL_5_3_AAA.TXT"), {"一通目", "たろう", "x"});
             Ticks(network::kPollCycle);
             EXPECT_EQ(Files(Mail()).size(), 1);
         },
         {linkedOut}},
        {"a mail sent",
         [&] {
             network::Command51_Click();
             Compose(QStringLiteral("しゅくだい"), QStringLiteral("あした"));
             network::net.ParticipantSelected[1] = true;
             network::Form18_Command5_Click();
         },
         {QStringLiteral("メールを送りました。"), linkedOut}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        const testenv::LinkedOutFolder linked(kUser);
        ASSERT_TRUE(linked.Moved());
        dialogs->seen.clear();
        dialogs->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Ok};
        const QStringList opened = linked.OpenedBy(s.run);
        network::WaitForTakenMails();
        EXPECT_EQ(dialogs->Texts(), s.told);
        EXPECT_TRUE(opened.isEmpty()) << opened.join(u'\n').toStdString();
        EXPECT_EQ(linked.Changed().toStdString(), "");
    }
}

TEST_F(MailWindowTest, MissingPartsAreToldBodyFirst) {
    network::Command51_Click();
    const struct {
        const char* title;
        const char* body;
        bool pick;
        const char16_t* message;
    } cases[] = {
        {"", "", true, u"本文が書かれていません。"},
        {"", "x", true, u"タイトルが書かれていません。"},
        {"t", "x", false, u"だれに送りますか。"},
    };
    for (const auto& c : cases) {
        Compose(QString::fromUtf8(c.title), QString::fromUtf8(c.body));
        network::net.ParticipantSelected.fill(false);
        network::net.ParticipantSelected[1] = c.pick;
        dialogs->seen.clear();
        dialogs->answers = {platform::MsgAnswer::Ok};
        network::Form18_Command5_Click();
        EXPECT_EQ(dialogs->Texts(), QStringList{QString::fromUtf16(c.message)});
    }
    EXPECT_TRUE(Files(Mail()).isEmpty());
}

// The mail files are CP932: a title or body they cannot hold is refused
// before anything goes, naming the characters, and the mail stays as typed.
TEST_F(MailWindowTest, AMailTheFilesCannotHoldIsRefusedNamingItsCharacters) {
    network::Command51_Click();
    const struct {
        const char* title;
        const char* body;
        const char* refused;
    } cases[] = {
        {"ぱん😀", "x", "😀"},
        {"t", "café\r\n𠮷", "é𠮷"},
    };
    for (const auto& c : cases) {
        Compose(QString::fromUtf8(c.title), QString::fromUtf8(c.body));
        network::net.ParticipantSelected[1] = true;
        dialogs->seen.clear();
        dialogs->answers = {platform::MsgAnswer::Ok};
        network::Form18_Command5_Click();
        EXPECT_EQ(dialogs->Texts(), QStringList{store::RefusedCharactersLine(QString::fromUtf8(c.refused)) +
                                                QStringLiteral("\nほかの文字で書いてください。")});
        EXPECT_EQ(platform::ControlText(network::kForm18, "Text2"), QString::fromUtf8(c.title));
        EXPECT_EQ(platform::ControlText(network::kForm18, "Text1"), QString::fromUtf8(c.body));
    }
    EXPECT_TRUE(Files(Mail()).isEmpty());
    EXPECT_EQ(shell::mail.SentMailCount, 0);
}

TEST_F(MailWindowTest, ReadingMarksReadAndAReplyQuotes) {
    shell::mail.ReceivedMails[1] = {"やあ", "たろう", "12-14-2026 09:00:00", "一行目\r\n二行目\r\n",
                                    network::kUnread};
    shell::mail.ReceivedMailCount = 1;
    network::Command51_Click();
    EXPECT_EQ(platform::ControlItems(network::kForm18, "List1").value(0),
              QStringLiteral("未読 12-14-2026 09:00:00 たろう　　　　　　　 やあ"));
    network::Form18_List1_Click(0);
    EXPECT_EQ(shell::mail.ReceivedMails[1][4], network::kRead);
    EXPECT_EQ(platform::ControlText(network::kForm18, "Text2"), QStringLiteral("やあ"));
    network::Form18_Command2_Click();
    EXPECT_EQ(platform::ControlText(network::kForm18, "Text1"),
              QStringLiteral(">一行目\r\n>二行目\r\n>"));
    EXPECT_EQ(platform::ControlText(network::kForm18, "Text2"), QStringLiteral("へんじ:やあ"));
    dialogs->answers = {platform::MsgAnswer::No};
    network::Form18_Command6_Click();
    EXPECT_TRUE(network::net.Composing);
    dialogs->answers = {platform::MsgAnswer::Yes};
    network::Form18_Command6_Click();
    EXPECT_FALSE(network::net.Composing);
    network::Form18_Command3_Click();
    EXPECT_EQ(Lines(kUser + QStringLiteral("MAILREC_はなこ.TXT")).value(3), network::kRead);
    EXPECT_EQ(platform::ControlBackColor("Form1", "Command51"), 0xFFC0FF);
}

// A mail is written and sent from the mail window whichever home tab it was
// opened from (my files, a friend's file, the board, the gallery).
TEST_F(MailWindowTest, SendIsOfferedOnEveryTab) {
    for (int16_t tab = 0; tab <= 3; ++tab) {
        SCOPED_TRACE(tab);
        shell::state.HomeTab = tab;
        network::Command51_Click();
        Compose("t", "b");
        EXPECT_TRUE(platform::ControlVisible(network::kForm18, "Command5"));
        EXPECT_TRUE(platform::ControlVisible(network::kForm18, "Command6"));
        network::Form18_Command1_Click();
        EXPECT_FALSE(platform::ControlVisible(network::kForm18, "Command5"));
    }
}

TEST_F(MailWindowTest, ScreenCommandsAreOfferedOnlyToTheTeacherOnTheMasterMachine) {
    network::Command51_Click();
    Compose(network::kScreenLock, QStringLiteral("x"));
    network::net.ParticipantSelected[1] = true;
    dialogs->answers = {platform::MsgAnswer::Ok};
    network::Form18_Command5_Click();
    EXPECT_EQ(dialogs->Texts(),
              QStringList{QStringLiteral("このタイトルは、先生だけが使えます。")});
    EXPECT_TRUE(Files(Mail()).isEmpty());

    shell::state.MachineNumber = QStringLiteral("0");
    shell::state.LoginGrade = 0;
    shell::state.LoginClass = 0;
    shell::state.ClassCode.clear();
    dialogs->seen.clear();
    dialogs->answers = {platform::MsgAnswer::Ok};
    network::Form18_Command5_Click();
    EXPECT_EQ(Files(Mail()), QStringList{DropName("MAIL_3_0_9UF", "たろう")});
}

TEST_F(MailWindowTest, TheLockKeepsAMailBeingWritten) {
    network::Command51_Click();
    Compose(QStringLiteral("とちゅう"), QStringLiteral("まだ\r\nかいてる"));
    QStringList hidden;
    network::windowHooks.Hide = [&](const QString& form) { hidden << form; };
    network::LockScreen();
    EXPECT_TRUE(hidden.contains(QStringLiteral("Form18")));
    EXPECT_TRUE(hidden.contains(QStringLiteral("Form17")));
    EXPECT_TRUE(platform::ControlText(network::kForm18, "Text1").isEmpty());
    network::Form13_Click();
    EXPECT_FALSE(network::net.ScreenLocked);
    network::Command51_Click();
    EXPECT_TRUE(network::net.Composing);
    EXPECT_EQ(platform::ControlText(network::kForm18, "Text2"), QStringLiteral("とちゅう"));
    EXPECT_EQ(platform::ControlText(network::kForm18, "Text1"), QStringLiteral("まだ\r\nかいてる"));
}

// The question before a mail being written is thrown away keeps it on Enter
// (いいえ is its default), and no plain letter answers it: a pupil who types
// on after a stray Escape loses nothing.
TEST_F(MailWindowTest, TheQuestionBeforeALetterIsThrownAwayTakesNoPlainLetter) {
    network::Command51_Click();
    Compose(QStringLiteral("やぎ"), QStringLiteral("かいた"));
    dialogs->answers = {platform::MsgAnswer::No};
    network::Form18_Command6_Click();
    ASSERT_EQ(dialogs->seen.size(), 1u);
    const platform::DialogRecord& asked = dialogs->seen.back();
    EXPECT_EQ(asked.text, QStringLiteral("この文を取り消します。"));
    EXPECT_EQ(asked.defaultButton, platform::MsgDefault::Second);
    EXPECT_EQ(asked.letters, platform::MsgLetters::Ignore);
    EXPECT_TRUE(network::net.Composing);
}
