#include "network/friends.h"

#include <QDir>

#include "network/mailfiles.h"
#include "network_fixture.h"
#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/waiting.h"
#include "shell/state.h"
#include "support/callseam.h"
#include "support/stalledcall.h"
#include "support/waitprobe.h"

using namespace netfixture;

namespace {

class FriendsTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        shell::state.MachineNumber = QStringLiteral("1");
        platform::SetNowFunction([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 20, 30)); });
        MakeUserFile(1, {1});
        MakeUserFile(2, {1, 2});
        WriteCatalogue(kUser, {{QStringLiteral("いち"), QStringLiteral("KIPO_1"), Own()},
                               {QStringLiteral("に"), QStringLiteral("KIPO_2"),
                                QStringLiteral("たろう ＜ひかり小3-1＞")}});
        for (auto [m, name] : {std::pair{3, "さぶ"}, std::pair{8, "はち"}})
            drives.WriteBytes(
                kRoot + QStringLiteral("SANKASYA\\RIYOSYA%1.DAT").arg(m),
                testenv::Cp932Lines({QString::fromUtf8(name), "2026-12-14", "10:00:00"}));
    }
    void Open(int row) {
        ShowList(kUser, row);
        network::Command36_Click();
    }
    void SendTo(std::initializer_list<int> items, bool tell) {
        for (int k : items) network::net.ParticipantSelected[k] = true;
        platform::SetControlChecked(network::kForm17, "Check1", tell);
        dialogs->answers.push_back(platform::MsgAnswer::Ok);
        network::Form17_Command1_Click();
    }
    QString Inbox(int m) const { return network::MachineInbox(QString::number(m)); }
};

}  // namespace

TEST_F(FriendsTest, EachFriendGetsTheFileItsFragmentAndAMail) {
    dialogs->answers = {platform::MsgAnswer::Yes};
    Open(2);
    EXPECT_EQ(dialogs->seen.at(0).text, QStringLiteral("他の人が作ったファイルです。送りますか。"));
    EXPECT_EQ(platform::ControlText(network::kForm17, "Label2"), QStringLiteral("に"));
    EXPECT_EQ(platform::ControlItems(network::kForm17, "List1"), (QStringList{"さぶ", "はち"}));
    SendTo({0, 1}, true);
    EXPECT_EQ(dialogs->seen.back().text, QStringLiteral("えらんだファイルを送りました。"));
    for (int m : {3, 8}) {
        EXPECT_TRUE(platform::FileExists(Inbox(m) + QStringLiteral("TKIPO_1_2_AKU\\NFRAME.DAT")))
            << m;
        EXPECT_TRUE(platform::FileExists(Inbox(m) + QStringLiteral("TKIPO_1_2_AKU\\N_2.DAT"))) << m;
        EXPECT_TRUE(platform::FileExists(Inbox(m) + QStringLiteral("TKIPO_1_2_AKU\\IMG\\pic.bmp")))
            << m;
        // The sender is the owner of what was sent.
        EXPECT_EQ(Lines(Inbox(m) + QStringLiteral("TKIPOMENU2_1_2_AKU.DAT")).value(1),
                  QStringLiteral("'に','TKIPO_1_2_AKU','") + Own() +
                      QStringLiteral("','26/12/01 10','カード','めも'"));
        // Named for the friend it tells.
        EXPECT_EQ(Lines(network::MailFolder() +
                        DropName(QStringLiteral("MAIL_%1_1_AKU").arg(m),
                                 m == 3 ? QStringLiteral("さぶ") : QStringLiteral("はち"))),
                  (QStringList{"はなこ ファイル送信", "はなこ", "「に」を送りました。", "",
                               "　　　　はなこより"}));
    }
}

TEST_F(FriendsTest, ASecondSendInTheSameSecondKeepsTheFirst) {
    Open(1);
    SendTo({0}, false);
    Open(1);
    SendTo({0}, false);
    EXPECT_TRUE(platform::FileExists(Inbox(3) + QStringLiteral("TKIPOMENU2_1_1_AKU.DAT")));
    EXPECT_TRUE(platform::FileExists(Inbox(3) + QStringLiteral("TKIPOMENU2_1_1_AKU_2.DAT")));
    EXPECT_TRUE(platform::FileExists(Inbox(3) + QStringLiteral("TKIPO_1_1_AKU_2\\NFRAME.DAT")));
    EXPECT_EQ(network::MergeFragments(Inbox(3)).merged, 2);
    EXPECT_TRUE(Files(network::MailFolder()).isEmpty());
}

// 送る with nobody chosen (a click that missed the list, or nobody logged
// in) says so, sends nothing and leaves the window open to choose in; a
// friend chosen then gets the file.
TEST_F(FriendsTest, NoFriendChosenIsToldAndNothingIsSent) {
    struct Case {
        const char* what;
        bool nobodyLoggedIn;
    };
    for (const Case c : {Case{"a click that missed the list", false},
                         Case{"nobody logged in", true}}) {
        SCOPED_TRACE(c.what);
        if (c.nobodyLoggedIn)
            for (int m : {3, 8})
                QFile::remove(drives.Local(kRoot + QStringLiteral("SANKASYA\\RIYOSYA%1.DAT").arg(m)));
        QStringList hidden;
        network::windowHooks.Hide = [&hidden](const QString& form) { hidden << form; };
        Open(1);
        dialogs->seen.clear();
        const QString inboxes = kRoot + QStringLiteral("ZYUSIN\\CLASS3-1");
        const QStringList before = platform::ListFolders(inboxes);
        SendTo({}, true);
        EXPECT_EQ(dialogs->Texts(), QStringList{network::kNoFriendChosenMessage});
        EXPECT_TRUE(hidden.isEmpty());
        EXPECT_EQ(platform::ListFolders(inboxes), before);
        EXPECT_TRUE(Files(network::MailFolder()).isEmpty());
        if (c.nobodyLoggedIn) continue;
        SendTo({0}, false);
        EXPECT_EQ(dialogs->seen.back().text, QStringLiteral("えらんだファイルを送りました。"));
        EXPECT_EQ(hidden, QStringList{network::kForm17});
        EXPECT_TRUE(platform::FileExists(Inbox(3) + QStringLiteral("TKIPOMENU2_1_1_AKU.DAT")));
    }
}

TEST_F(FriendsTest, AFailedCopyIsToldAndNotAnnounced) {
    platform::SetWriteFaultHook([](const QString& path) {
        return path.contains(QStringLiteral("NODE8")) && path.contains(QStringLiteral("NFRAMESIZE"))
                   ? platform::WriteResult::Failed
                   : platform::WriteResult::Ok;
    });
    Open(1);
    SendTo({0, 1}, true);
    platform::SetWriteFaultHook({});
    EXPECT_EQ(dialogs->seen.back().text,
              QStringLiteral("はちさんに、ファイルを送れませんでした。"));
    EXPECT_TRUE(Files(Inbox(8), QStringLiteral("TKIPOMENU*.*")).isEmpty());
    EXPECT_FALSE(platform::FileExists(network::MailFolder() + DropName("MAIL_8_1_AKU", "はち")));
    EXPECT_TRUE(platform::FileExists(Inbox(3) + QStringLiteral("TKIPOMENU2_1_1_AKU.DAT")));
}

// A friend of another class (the teacher, whose inbox is ZYUSIN\CLASS, or a
// pupil of 1-1) looks in its own class's inbox: the send goes there, as the
// friend's login named it. A participant file that names no class keeps the
// sender's class inbox, and so does one naming an inbox no login names.
TEST_F(FriendsTest, TheFileGoesToTheInboxOfTheFriendsOwnClass) {
    struct Case {
        const char* what;
        QStringList participantLines;
        QString friendClassCode;  // where the friend's tab looks
    };
    const Case cases[] = {
        {"teacher", {"先生", "2026-12-14", "10:00:00", "CLASS"}, ""},
        {"another class", {"いちのいち", "2026-12-14", "10:00:00", "CLASS1-1"}, "1-1"},
        {"the same class", {"さぶ", "2026-12-14", "10:00:00", "CLASS3-1"}, "3-1"},
        {"named no class", {"さぶ", "2026-12-14", "10:00:00"}, "3-1"},
        {"a path, not a class", {"さぶ", "2026-12-14", "10:00:00", "CLASS\\..\\X"}, "3-1"},
        {"everyone's account", {"みんな", "2026-12-14", "10:00:00", "CLASS01"}, "01"},
        // Inboxes no login names, which nobody would read.
        {"a full-width class", {"さぶ", "2026-12-14", "10:00:00", "CLASS１-１"}, "3-1"},
        {"dots", {"さぶ", "2026-12-14", "10:00:00", "CLASS.."}, "3-1"},
        {"a class no button has", {"さぶ", "2026-12-14", "10:00:00", "CLASS9-9"}, "3-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::RemoveFile(kRoot + QStringLiteral("SANKASYA\\RIYOSYA8.DAT"));
        QDir(drives.Local(kRoot + QStringLiteral("ZYUSIN"))).removeRecursively();
        platform::MakeFolder(kRoot + QStringLiteral("ZYUSIN"));
        drives.WriteBytes(kRoot + QStringLiteral("SANKASYA\\RIYOSYA3.DAT"),
                          testenv::Cp932Lines(c.participantLines));
        Open(1);
        SendTo({0}, false);
        EXPECT_EQ(dialogs->seen.back().text, QStringLiteral("えらんだファイルを送りました。"));
        // The friend's tab: its own class code and machine number.
        const QString sender = shell::state.ClassCode;
        shell::state.ClassCode = c.friendClassCode;
        const QString seen = Inbox(3);
        shell::state.ClassCode = sender;
        EXPECT_EQ(network::MergeFragments(seen).merged, 1) << seen.toStdString();
        EXPECT_TRUE(platform::FileExists(seen + QStringLiteral("TKIPO_1_1_AKU\\NFRAME.DAT")));
        const int inboxes = platform::ListFolders(kRoot + QStringLiteral("ZYUSIN")).size();
        EXPECT_EQ(inboxes, 1);
    }
}

// A send takes seconds on the share: every file call of it, from reading the
// file to the last friend's mail, is made inside a wait, which shows its sign
// and keeps the window painting; the pupil is told after it.
TEST_F(FriendsTest, EveryFileCallOfASendIsMadeInsideAWait) {
    Open(1);
    int inside = 0, outside = 0;
    {
        testenv::CallSeam seam([&](testenv::Call, const char*, const char*) {
            ++(platform::WaitUnderWay() ? inside : outside);
            return 0;
        });
        SendTo({0, 1}, true);
    }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_FALSE(platform::WaitUnderWay());
    EXPECT_EQ(dialogs->seen.back().text, QStringLiteral("えらんだファイルを送りました。"));
    EXPECT_TRUE(platform::FileExists(Inbox(8) + QStringLiteral("TKIPO_1_1_AKU\\NFRAME.DAT")));
}

// One folder made on a stalled share holds its call for seconds: meanwhile
// the window shows that the file is being sent, and the file goes all the same.
TEST_F(FriendsTest, AFolderMadeOnAStalledShareShowsTheSignWhileItIsMade) {
    Open(1);
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    {
        testenv::StalledCall stall(clock, "/TKIPO_1_1_AKU", 3000);
        testenv::WaitProbe probe(nullptr, [&] { stall.Shown(); });
        SendTo({0, 1}, true);
        probe.Stop();
        EXPECT_TRUE(stall.Stalled());
        EXPECT_TRUE(stall.ShownDuringTheStall()) << "the window showed nothing while the folder was made";
    }
    platform::InstallFakeClock(nullptr);
    EXPECT_EQ(dialogs->seen.back().text, QStringLiteral("えらんだファイルを送りました。"));
    EXPECT_TRUE(platform::FileExists(Inbox(8) + QStringLiteral("TKIPO_1_1_AKU\\NFRAME.DAT")));
}
