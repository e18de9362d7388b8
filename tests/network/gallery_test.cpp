#include "network/gallery.h"

#include <QAction>
#include <QThread>

#include "network/connect.h"
#include "network_fixture.h"
#include "platform/clock.h"
#include "platform/filecalls.h"
#include "platform/waiting.h"
#include "shell/form1.h"
#include "shell/newfile.h"
#include "store/order.h"
#include "network/friends.h"
#include "support/callseam.h"
#include "support/linkedout.h"
#include "support/stalledstep.h"

using namespace netfixture;

namespace {

// Another machine, while the first card's claim is on its way: it took the
// stalled sender's lock over and gave number 3 to a card of its own (whose
// file it writes later), the claim not there yet when it looked.
// Or only another machine's put that lands late, under the claim's name.
bool g_tookOver = false;
bool g_lateFileOnly = false;
int OtherMachineFirst(const char* to) {
    if (g_tookOver || !QString::fromLocal8Bit(to).endsWith(QStringLiteral("/N_3.DAT"))) return 0;
    g_tookOver = true;
    const QString file = network::GalleryFolder() + QStringLiteral("KIPO_1\\");
    if (g_lateFileOnly) {
        QFile late(platform::LocalPath(file + QStringLiteral("N_3.DAT")));
        return late.open(QIODevice::WriteOnly) && late.write("late") == 4;
    }
    QFile::remove(platform::LocalPath(file + QStringLiteral("NFRAME.LCK")));
    return store::AddTargetCardNumber();
}
int LinkAfterOther(const char* from, const char* to) {
    OtherMachineFirst(to);
    return platform::sys::SystemCalls().link(from, to);
}
int RenameNoReplaceAfterOther(const char* from, const char* to) {
    OtherMachineFirst(to);
    return platform::sys::SystemCalls().renameNoReplace(from, to);
}
int RenameAfterOther(const char* from, const char* to) {
    OtherMachineFirst(to);
    return platform::sys::SystemCalls().rename(from, to);
}

class GalleryTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        network::ResetTargetList();
        const QString gallery = network::GalleryFolder();
        WriteCatalogue(gallery, {{QStringLiteral("みんなの"), QStringLiteral("KIPO_1"), QString()},
                                 {QStringLiteral("たろうの"), QStringLiteral("KIPO_2"),
                                  QStringLiteral("たろう ＜ひかり小3-1＞")}});
        const QString file = gallery + QStringLiteral("KIPO_1\\");
        QDir().mkpath(drives.Local(file));
        drives.WriteBytes(file + QStringLiteral("NFRAME.DAT"),
                          testenv::Cp932Lines({" 3 ", " 1 ", " 2 ", " 4 "}));
        drives.WriteBytes(file + QStringLiteral("NFRAMESIZE.DAT"),
                          testenv::Cp932Lines({" 800 ", " 700 ", " 0 ", " 0 ", " 776 ", " 492 "}));
        // The open file: cards 7 and 9 marked; card 7 has buttons to 9 and to 12.
        MakeUserFile(1, {7, 9, 12});
        auto& f = store::folders;
        f.FileFolder = kUser + QStringLiteral("KIPO_1\\");
        f.FilePrefix = f.FileFolder + u'N';
        auto& o = store::openFile;
        o.CardCount = 3;
        o.CardOrder[1] = 7;
        o.CardOrder[2] = 9;
        o.CardOrder[3] = 12;
        o.CardMarks[1] = 1;
        o.CardMarks[2] = 1;
        store::card = store::CurrentCard{};
        store::card.CardTitle = QStringLiteral("七");
        store::card.LinkButtons[1] = QStringLiteral("'つぎへ',1, 9,10,10,60,30,1,0");
        store::card.LinkButtons[2] = QStringLiteral("'とおく',1, 12,10,50,60,30,1,0");
        store::card.LinkButtonCount = 2;
        platform::WriteTextFile(f.FileFolder + QStringLiteral("N_7.DAT"), store::CardFileLines(7));
        store::card = store::CurrentCard{};
    }
    // The dialog answers with its line `line` chosen and OK pressed.
    void Choose(int line) {
        network::windowHooks.ShowModal = [line](const QString&) {
            network::targetList.TargetSelectedListRow = static_cast<int16_t>(line);
            network::Form28_Command1_Click();
        };
    }
};

// Another machine gives number 3 to a card of its own as soon as no card
// file holds it, and writes that card's thumbnail and file.
bool g_otherWrote = false;
int UnlinkThenOtherWrites(const char* path) {
    const int done = platform::sys::SystemCalls().unlink(path);
    const QString file = network::GalleryFolder() + QStringLiteral("KIPO_1\\");
    if (!g_otherWrote && !platform::FileExists(file + QStringLiteral("N_3.DAT"))) {
        g_otherWrote = true;
        for (const char* name : {"N_3.BMP", "N_3.DAT"}) {
            QFile f(platform::LocalPath(file + QString::fromLatin1(name)));
            if (f.open(QIODevice::WriteOnly)) f.write("other machine's");
        }
    }
    return done;
}

}  // namespace

TEST_F(GalleryTest, MarkedCardsAreAppendedAndTheirLinksFollow) {
    Choose(1);
    dialogs->answers = {platform::MsgAnswer::Ok};
    network::mnusendgal_Click();
    EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("マークしたカードを転送します。")});
    const QString file = network::GalleryFolder() + QStringLiteral("KIPO_1\\");
    QList<int16_t> order;
    ASSERT_TRUE(store::ReadCardOrderFile(file + QStringLiteral("NFRAME.DAT"), order));
    EXPECT_EQ(order, (QList<int16_t>{1, 2, 4, 3, 5}));
    EXPECT_TRUE(platform::FileExists(file + QStringLiteral("N_3.BMP")));
    const QStringList card = Lines(file + QStringLiteral("N_3.DAT"));
    EXPECT_EQ(card.value(0), QStringLiteral("！カード 3"));
    EXPECT_TRUE(card.contains(QStringLiteral("'つぎへ',1, 5,10,10,60,30,1,0")));
    EXPECT_TRUE(card.contains(QStringLiteral("'とおく',1, 12,10,50,60,30,1,0")));
    EXPECT_TRUE(platform::FileExists(file + QStringLiteral("N_5.DAT")));
}

// The gallery, or the file chosen in it, is a link out of the drives:
// nothing of the send is made or read there, a lock neither, and the pupil
// is told the folder and what a teacher does of it.
TEST_F(GalleryTest, NothingIsSentWhereALinkOutOfTheDrivesLeads) {
    if (!testenv::HoldsLinks(drives.root()))
        GTEST_SKIP() << "SKIPPED: this file system cannot hold a symbolic link";
    const char* const links[] = {"S:\\DUVEZER\\GALLERY", "S:\\DUVEZER\\GALLERY\\KIPO_1"};
    for (const char* link : links) {
        SCOPED_TRACE(link);
        Choose(1);
        const testenv::LinkedOutFolder linked(QString::fromUtf8(link));
        ASSERT_TRUE(linked.Moved());
        dialogs->seen.clear();
        dialogs->answers = {platform::MsgAnswer::Ok};
        const QStringList opened = linked.OpenedBy(network::mnusendgal_Click);
        EXPECT_EQ(
            dialogs->Texts(),
            QStringList{
                u'「' + QString::fromUtf8(link) +
                QStringLiteral(
                    "」は、ドライブの外を指すリンクなので、その中にはカードを保存できません。\n"
                    "先生に、このリンクを、ドライブの中のふつうのフォルダにかえてもらってください"
                    "。")});
        EXPECT_TRUE(opened.isEmpty()) << opened.join(u'\n').toStdString();
        EXPECT_EQ(linked.Changed().toStdString(), "");
    }
}

// Where the gallery had no file yet, the send said that the teacher's
// machine gathers the gallery, on that machine too and while it ran: what
// is missing is a file made with the gallery tab's 作る, on that machine.
// A pupil was told to have the teacher make it, and the teacher's file then
// refused the pupil's cards as another's: a pupil makes their own there.
TEST_F(GalleryTest, AGalleryWithoutFilesSaysWhereToMakeOne) {
    const char* const pupils =
        "ギャラリーには、まだファイルがありません。\n"
        "カードを送れるのは、自分の名前で作ったギャラリーのファイルだけです。\n"
        "先生のコンピュータ（番号0）で、いまと同じ名前を入れて同じクラスをえらび、"
        "ホーム画面の「ギャラリー」の「作る」から、自分のファイルを作ってください。";
    const char* const teachers =
        "ギャラリーには、まだファイルがありません。\n"
        "ホーム画面の「ギャラリー」で「作る」をおして、カードを送るファイルを作ってください。";
    const struct {
        const char* what;
        const char* machine;
        bool catalogue;  // a catalogue of no rows stands; else none
        const char* told;
    } cases[] = {
        {"no catalogue, a pupil's machine", "2", false, pupils},
        {"no catalogue, the teacher's machine", "0", false, teachers},
        {"a catalogue of no files, the teacher's machine", "0", true, teachers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::RemoveFile(network::GalleryFolder() + store::kCatalogueFileName);
        if (c.catalogue) WriteCatalogue(network::GalleryFolder(), {});
        shell::state.MachineNumber = QString::fromLatin1(c.machine);
        bool asked = false;
        network::windowHooks.ShowModal = [&asked](const QString&) { asked = true; };
        const qsizetype before = dialogs->Texts().size();
        dialogs->answers = {platform::MsgAnswer::Ok};
        network::mnusendgal_Click();
        EXPECT_EQ(dialogs->Texts().mid(before), QStringList{QString::fromUtf8(c.told)});
        EXPECT_FALSE(asked);
        EXPECT_EQ(Files(network::GalleryFolder() + QStringLiteral("KIPO_1\\")).size(), 2);
    }
    // As the pupil was told: the file made on the teacher's machine under
    // the pupil's name and class takes the pupil's cards.
    shell::state.MachineNumber = QStringLiteral("0");
    store::folders.CurrentFolder = network::GalleryFolder();
    ASSERT_EQ(shell::MakeNewFile(QStringLiteral("はなこの"), QStringLiteral("カード")).change,
              store::CatalogueChange::Written);
    store::folders.CurrentFolder = kUser;
    shell::state.MachineNumber = QStringLiteral("2");
    Choose(1);
    const qsizetype before = dialogs->Texts().size();
    dialogs->answers = {platform::MsgAnswer::Ok};
    network::mnusendgal_Click();
    EXPECT_EQ(dialogs->Texts().mid(before), QStringList{QStringLiteral("マークしたカードを転送します。")});
    QList<int16_t> order;
    ASSERT_TRUE(store::ReadCardOrderFile(store::target.TargetFileFolder + QStringLiteral("NFRAME.DAT"), order));
    EXPECT_EQ(order.size(), 2);
}

// A marked card whose file cannot be read is not sent as an empty card: the
// send fails and the gallery stays as it was.
TEST_F(GalleryTest, ACardThatCannotBeReadFailsTheSend) {
    ASSERT_TRUE(platform::RemoveFile(kUser + QStringLiteral("KIPO_1\\N_9.DAT")));
    Choose(1);
    dialogs->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Ok};
    network::mnusendgal_Click();
    EXPECT_EQ(dialogs->Texts(),
              (QStringList{QStringLiteral("マークしたカードを転送します。"),
                           QStringLiteral("ギャラリーにカードを転送できませんでした。")}));
    const QString file = network::GalleryFolder() + QStringLiteral("KIPO_1\\");
    QList<int16_t> order;
    ASSERT_TRUE(store::ReadCardOrderFile(file + QStringLiteral("NFRAME.DAT"), order));
    EXPECT_EQ(order, (QList<int16_t>{1, 2, 4}));
    EXPECT_FALSE(platform::FileExists(file + QStringLiteral("N_3.DAT")));
    EXPECT_FALSE(platform::FileExists(file + QStringLiteral("N_5.DAT")));
}

// While the first card's claim is on its way: another machine took the
// sender's lock over and gave out the claim's number (the sender claims
// again, and every number stands in the order once), or another machine's
// file landed under the claim's name (it stays; the claim takes the next
// free number).
TEST_F(GalleryTest, AClaimMetByAnotherMachineTakesOtherNumbers) {
    struct Case {
        bool lateFileOnly;
        QList<int16_t> order;
        QByteArray three;  // what stands as N_3.DAT
    };
    platform::sys::FileCalls calls = platform::sys::SystemCalls();
    calls.link = LinkAfterOther;
    calls.renameNoReplace = RenameNoReplaceAfterOther;
    calls.rename = RenameAfterOther;
    const QString file = network::GalleryFolder() + QStringLiteral("KIPO_1\\");
    const QByteArray order = drives.ReadBytes(file + QStringLiteral("NFRAME.DAT"));
    for (const Case& c :
         {Case{false, {1, 2, 4, 3, 5, 6}, {}}, Case{true, {1, 2, 4, 5, 6}, "late"}}) {
        SCOPED_TRACE(c.lateFileOnly);
        drives.WriteBytes(file + QStringLiteral("NFRAME.DAT"), order);
        g_tookOver = false;
        g_lateFileOnly = c.lateFileOnly;
        platform::sys::InstallFileCalls(&calls);
        Choose(1);
        dialogs->seen.clear();
        dialogs->answers = {platform::MsgAnswer::Ok};
        network::mnusendgal_Click();
        platform::sys::InstallFileCalls(nullptr);
        ASSERT_TRUE(g_tookOver);
        EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("マークしたカードを転送します。")});
        QList<int16_t> numbers;
        ASSERT_TRUE(store::ReadCardOrderFile(file + QStringLiteral("NFRAME.DAT"), numbers));
        EXPECT_EQ(numbers, c.order);
        // Number 3 is the other machine's: the sender's claim of it is gone.
        EXPECT_EQ(drives.ReadBytes(file + QStringLiteral("N_3.DAT")), c.three);
        EXPECT_TRUE(Lines(file + QStringLiteral("N_5.DAT"))
                        .contains(QStringLiteral("'つぎへ',1, 6,10,10,60,30,1,0")));
        for (const char* name : {"N_3.DAT", "N_5.DAT", "N_5.BMP", "N_6.DAT", "N_6.BMP"})
            QFile::remove(platform::LocalPath(file + QString::fromLatin1(name)));
    }
}

// A failed send takes its cards away card file last: a machine that gives a
// freed number to its own card meanwhile keeps that card's thumbnail.
TEST_F(GalleryTest, AFailedSendLeavesTheFilesOfACardThatTookANumberMeanwhile) {
    platform::SetWriteFaultHook([](const QString& local) {
        return local.endsWith(QStringLiteral("/NFRAME.DAT")) ? platform::WriteResult::Failed
                                                             : platform::WriteResult::Ok;
    });
    platform::sys::FileCalls calls = platform::sys::SystemCalls();
    calls.unlink = UnlinkThenOtherWrites;
    g_otherWrote = false;
    platform::sys::InstallFileCalls(&calls);
    Choose(1);
    dialogs->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Ok};
    network::mnusendgal_Click();
    platform::sys::InstallFileCalls(nullptr);
    platform::SetWriteFaultHook({});
    ASSERT_TRUE(g_otherWrote);
    const QString file = network::GalleryFolder() + QStringLiteral("KIPO_1\\");
    EXPECT_EQ(drives.ReadBytes(file + QStringLiteral("N_3.BMP")), QByteArray("other machine's"));
    EXPECT_EQ(drives.ReadBytes(file + QStringLiteral("N_3.DAT")), QByteArray("other machine's"));
    EXPECT_FALSE(platform::FileExists(file + QStringLiteral("N_5.DAT")));
}

TEST_F(GalleryTest, AnotherUsersFileAndAnEmptyChoiceAreRefused) {
    store::target.TargetFolder = network::GalleryFolder();
    ASSERT_TRUE(network::ReadTargetCatalogue());
    network::DrawTargetCatalogue();
    network::targetList.TargetSelectedListRow = 2;
    network::Form28_Command1_Click();
    EXPECT_EQ(dialogs->seen.back().text, QStringLiteral("他の人のファイルには転送できません。"));
    EXPECT_TRUE(store::target.TargetFileFolder.isEmpty());
    // A click below the last entry selects the last entry.
    network::Form28_Picture1_MouseDown(1, 0, 10, 17 * 10 + 5);
    EXPECT_EQ(network::targetList.TargetSelectedListRow, 2);
    network::Form28_Picture1_MouseDown(1, 0, 10, 17 * 1 + 5);
    network::Form28_Command1_Click();
    EXPECT_EQ(store::target.TargetFileFolder,
              network::GalleryFolder() + QStringLiteral("KIPO_1\\"));
}

TEST_F(GalleryTest, ADifferentCardSizeIsRefusedAndCancelWritesNothing) {
    store::geometry.CardWidth = 440;
    Choose(1);
    dialogs->answers = {platform::MsgAnswer::Ok};
    network::mnusendgal_Click();
    EXPECT_EQ(dialogs->seen.back().text, QStringLiteral("転送先の画面サイズがちがいます。"));
    EXPECT_EQ(dialogs->seen.back().title, QStringLiteral("エラーメッセージ"));
    store::geometry.CardWidth = 776;
    network::windowHooks.ShowModal = [](const QString&) { network::Form28_Command2_Click(); };
    network::mnusendgal_Click();
    EXPECT_EQ(Lines(network::GalleryFolder() + QStringLiteral("KIPO_1\\NFRAME.DAT")).size(), 4);
}

// The card panel's file menu carries the gallery send, and the network answers it.
TEST_F(GalleryTest, TheCardPanelsFileMenuSendsToTheGallery) {
    shell::Form1 form;
    network::ConnectNetwork();
    QAction* item = platform::FindMenuItem("Form1", "mnusendgal");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("ｷﾞｬﾗﾘｰへ送る"));
    for (const char* hidden : {"mnutenso", "MNUFILETUNAGU2"}) {
        QAction* a = platform::FindMenuItem("Form1", QString::fromLatin1(hidden));
        ASSERT_NE(a, nullptr) << hidden;
        EXPECT_FALSE(a->isVisible()) << hidden;
    }
    Choose(1);
    item->trigger();
    QList<int16_t> order;
    ASSERT_TRUE(store::ReadCardOrderFile(
        network::GalleryFolder() + QStringLiteral("KIPO_1\\NFRAME.DAT"), order));
    EXPECT_EQ(order.size(), 5);
    network::DestroyNetworkWindows();
}

// A card, or the order file, that cannot be written: the user is told, and
// the gallery file keeps its old cards and nothing else.
TEST_F(GalleryTest, AFailedCopyIsToldAndLeavesTheGalleryFileAsItWas) {
    const QString file = network::GalleryFolder() + QStringLiteral("KIPO_1\\");
    const QByteArray order = drives.ReadBytes(file + QStringLiteral("NFRAME.DAT"));
    struct Case {
        const char* file;
        int failingWrite;  // which write of that file fails (the first claims a number)
    };
    for (const Case c :
         {Case{"N_3.DAT", 2}, Case{"N_5.DAT", 2}, Case{"N_5.DAT", 1}, Case{"NFRAME.DAT", 1}}) {
        SCOPED_TRACE(c.file);
        int writes = 0;
        platform::SetWriteFaultHook([&](const QString& local) {
            if (!local.endsWith(u'/' + QString::fromLatin1(c.file)))
                return platform::WriteResult::Ok;
            return ++writes == c.failingWrite ? platform::WriteResult::Failed
                                              : platform::WriteResult::Ok;
        });
        Choose(1);
        dialogs->seen.clear();
        dialogs->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Ok};
        network::mnusendgal_Click();
        platform::SetWriteFaultHook({});
        EXPECT_EQ(dialogs->Texts(),
                  (QStringList{QStringLiteral("マークしたカードを転送します。"),
                               QStringLiteral("ギャラリーにカードを転送できませんでした。")}));
        EXPECT_EQ(drives.ReadBytes(file + QStringLiteral("NFRAME.DAT")), order);
        EXPECT_EQ(Files(file),
                  (QStringList{QStringLiteral("NFRAME.DAT"), QStringLiteral("NFRAMESIZE.DAT")}));
    }
    // The open file's own card keeps its buttons.
    EXPECT_TRUE(Lines(kUser + QStringLiteral("KIPO_1\\N_7.DAT"))
                    .contains(QStringLiteral("'つぎへ',1, 9,10,10,60,30,1,0")));
}

// A send to the gallery whose call on the share stalls for seconds: meanwhile
// the window shows that the cards are being sent and goes on painting, a
// click made then is never acted on, and the cards go all the same.
TEST_F(GalleryTest, OneStalledCallOfTheSendShowsTheSignAndDropsTheClicksOfItsTime) {
    Choose(1);
    dialogs->answers = {platform::MsgAnswer::Ok};
    const testenv::StalledStep seen =
        testenv::RunWithOneStalledCall(".N_3.BMP", network::mnusendgal_Click);
    EXPECT_TRUE(seen.stalled);
    EXPECT_TRUE(seen.shownDuring) << "the window showed nothing while the cards were sent";
    EXPECT_TRUE(seen.boxShown);
    EXPECT_TRUE(seen.headings.contains(network::kSendingHeading)) << seen.headings.join(u' ').toStdString();
    EXPECT_GT(seen.paints, 0);
    EXPECT_EQ(seen.clicksActedOn, 0);
    EXPECT_TRUE(seen.clickAfterActedOn);
    EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("マークしたカードを転送します。")});
    EXPECT_TRUE(platform::FileExists(network::GalleryFolder() + QStringLiteral("KIPO_1\\N_5.DAT")));
}

// A send to the gallery on a slow share is one step with one sign. The
// locks it takes between its parts (the order file's, nobody holding it)
// put up the sign of a wait for another machine's turn, and back: from its
// first moment to its end the sign says the cards are being sent, and goes
// once.
TEST_F(GalleryTest, ASendOnASlowShareShowsOneSignThroughout) {
    Choose(1);
    dialogs->answers = {platform::MsgAnswer::Ok};
    QStringList shown;
    int hiddenAfter = 0;
    platform::SetWaitSign({[&](const QString& heading) { shown << heading; },
                           [&] { hiddenAfter += shown.contains(network::kSendingHeading); },
                           {}});
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    {
        // Every call a round trip on the share, long enough for the window
        // to look at the sign between two of them.
        testenv::CallSeam seam([&](testenv::Call, const char*, const char*) {
            clock.now += 20;
            QThread::msleep(1);
            return 0;
        });
        network::mnusendgal_Click();
    }
    platform::InstallFakeClock(nullptr);
    platform::SetWaitSign({});
    ASSERT_TRUE(shown.contains(network::kSendingHeading));
    EXPECT_EQ(shown.mid(shown.indexOf(network::kSendingHeading)), QStringList{network::kSendingHeading});
    EXPECT_EQ(hiddenAfter, 1);
    EXPECT_TRUE(platform::FileExists(network::GalleryFolder() + QStringLiteral("KIPO_1\\N_5.DAT")));
}
