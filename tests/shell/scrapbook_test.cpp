#include "cardpanel_fixture.h"
#include "shell/cardops.h"
#include "shell/scrapbook.h"
#include "store/order.h"
#include "platform/folders.h"
#include "support/heldopen.h"

using cardpanel_test::CardPanelTest;
using cardpanel_test::kFileFolder;
using cardpanel_test::kScrapFolder;

namespace {

class ScrapbookTest : public CardPanelTest {
protected:
    void SetUp() override {
        CardPanelTest::SetUp();
        shell::form12Answer = [] { return true; };
        shell::InstallScrapbook();
    }
    void TearDown() override { shell::form12Answer = {}; }

    // Scrapbook cards with these numbers, in slot order.
    void MakeScraps(const QList<int>& numbers) {
        QStringList list{QStringLiteral(" %1 ").arg(numbers.size())};
        for (int i = 0; i < numbers.size(); ++i) {
            const int n = numbers[i];
            shell::state.ScrapOrder[i + 1] = int16_t(n);
            list << QStringLiteral(" %1 ").arg(n);
            drives.WriteBytes(kScrapFolder + QStringLiteral("N_%1.DAT").arg(n),
                              testenv::Cp932Lines({QStringLiteral("！カード %1").arg(n),
                                                   QStringLiteral("＞カードタイトル 'スクラップ%1'").arg(n), "！テキスト",
                                                   "！表", "！ボタン", "！提示", "！回答", "！ゲーム"}));
            WriteThumbnail(kScrapFolder + QStringLiteral("N_%1.BMP").arg(n), 50 + n);
        }
        shell::state.ScrapCount = int16_t(numbers.size());
        drives.WriteBytes(kScrapFolder + "FRAME.DAT", testenv::Cp932Lines(list));
    }
    static QList<int> Order() {
        QList<int> out;
        for (int p = 1; p <= store::openFile.CardCount; ++p) out << store::openFile.CardOrder[p];
        return out;
    }
    static QList<int> Scraps() {
        QList<int> out;
        for (int i = 1; i <= shell::state.ScrapCount; ++i) out << shell::state.ScrapOrder[i];
        return out;
    }
    QList<int> OnDisk(const QString& path) const {
        QList<int16_t> n;
        store::ReadCardOrderFile(path, n);
        return QList<int>(n.begin(), n.end());
    }
};

}  // namespace

// A new scrapbook card takes the smallest free number and the last slot.
TEST_F(ScrapbookTest, RecordTakesTheFreeNumber) {
    MakeCards({1, 2});
    MakeScraps({1, 3});
    shell::Command30_Click();
    EXPECT_EQ(shell::state.CurrentPanelMode, int16_t(shell::PanelMode::ScrapStore));
    store::openFile.CardPosition = 2;
    platform::ScriptedDialogs dialogs;
    shell::RecordIntoScrapbook();
    EXPECT_EQ(Scraps(), (QList<int>{1, 3, 2}));
    EXPECT_EQ(OnDisk(kScrapFolder + "FRAME.DAT"), Scraps());
    EXPECT_TRUE(platform::TextReader(kScrapFolder + "N_2.DAT").Lines().contains(QStringLiteral("＞カードタイトル 'カード2'")))
        << platform::TextReader(kScrapFolder + "N_2.DAT").Lines().join(u'|').toStdString();
    EXPECT_EQ(drives.ReadBytes(kScrapFolder + "N_2.BMP"), drives.ReadBytes(kFileFolder + "N_2.BMP"));
    EXPECT_EQ(Order(), (QList<int>{1, 2}));  // the file is not changed
    // "もどる" gives the mode in force before.
    shell::Command39_Click();
    EXPECT_EQ(shell::state.CurrentPanelMode, int16_t(0));
    EXPECT_EQ(platform::ControlText("Form1", "Command39"), QStringLiteral("すべて消す"));
}

TEST_F(ScrapbookTest, FullScrapbookRecordsNothing) {
    MakeCards({1});
    MakeScraps({1, 2, 3, 4, 5, 6, 7, 8, 9});
    store::openFile.CardPosition = 1;
    platform::ScriptedDialogs dialogs;
    shell::RecordIntoScrapbook();
    EXPECT_EQ(shell::state.ScrapCount, 9);
    EXPECT_FALSE(platform::FileExists(kScrapFolder + "N_10.DAT"));
}

// A scrapbook card taken in at position 2, then past the last card; the
// scrapbook keeps it and the panel is back to picking.
TEST_F(ScrapbookTest, TakeInAtTheClickedPlace) {
    MakeCards({1, 2, 3, 4, 5});
    MakeScraps({7});
    shell::Command3_Click();
    platform::ScriptedDialogs dialogs;
    shell::state.ScrapSlot = 4;  // past the last slot: the last card
    shell::PickScrapbookCard();
    EXPECT_EQ(shell::state.CurrentPanelMode, int16_t(shell::PanelMode::ScrapTarget));
    store::openFile.CardPosition = 2;
    shell::InsertScrapbookCardHere();
    EXPECT_EQ(Order(), (QList<int>{1, 6, 2, 3, 4, 5}));
    EXPECT_EQ(OnDisk(kFileFolder + "NFRAME.DAT"), Order());
    EXPECT_EQ(drives.ReadBytes(kFileFolder + "N_6.DAT"), drives.ReadBytes(kScrapFolder + "N_7.DAT"));
    EXPECT_EQ(shell::state.CurrentPanelMode, int16_t(shell::PanelMode::ScrapInsert));
    shell::PickScrapbookCard();
    store::openFile.CardPosition = 50;
    shell::InsertScrapbookCardHere();
    EXPECT_EQ(Order(), (QList<int>{1, 6, 2, 3, 4, 5, 7}));
    EXPECT_EQ(Scraps(), QList<int>{7});
}

// "すべてﾌｧｲﾙへ" fills the gap first, then goes on after the count.
TEST_F(ScrapbookTest, AppendAllUsesFreeNumbers) {
    MakeCards({1, 2, 4});
    MakeScraps({1, 2});
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Yes};
    shell::Command54_Click();
    EXPECT_EQ(dialogs->Texts(), QStringList{"スクラップブック中の全カードをファイルについかします。"});
    EXPECT_EQ(Order(), (QList<int>{1, 2, 4, 3, 5}));
    EXPECT_EQ(OnDisk(kFileFolder + "NFRAME.DAT"), Order());
    EXPECT_EQ(store::openFile.CardMarks[4], 0);
    EXPECT_EQ(Scraps(), (QList<int>{1, 2}));
    // An empty scrapbook only beeps.
    shell::state.ScrapCount = 0;
    shell::Command54_Click();
    EXPECT_EQ(dialogs->beeps, 1);
}

// Deleting a slot; on an empty strip the whole scrapbook is emptied only when asked.
TEST_F(ScrapbookTest, DeleteSlotsThenEmptyWhenAsked) {
    MakeScraps({4});
    drives.WriteBytes(kScrapFolder + "IMG\\P.PNG", "p");
    shell::Command53_Click();
    platform::ScriptedDialogs dialogs;
    shell::state.ScrapSlot = 1;
    shell::DeleteScrapbookCard();
    EXPECT_EQ(shell::state.ScrapCount, 0);
    EXPECT_FALSE(platform::FileExists(kScrapFolder + "N_4.DAT"));
    EXPECT_TRUE(platform::FileExists(kScrapFolder + "IMG\\P.PNG"));  // media copies stay
    dialogs->answers = {platform::MsgAnswer::No};
    shell::DeleteScrapbookCard();
    EXPECT_TRUE(platform::FileExists(kScrapFolder + "IMG\\P.PNG"));
    dialogs->answers = {platform::MsgAnswer::Yes};
    shell::DeleteScrapbookCard();
    EXPECT_FALSE(platform::FileExists(kScrapFolder + "IMG\\P.PNG"));
    EXPECT_EQ(drives.ReadBytes(kScrapFolder + "FRAME.DAT"), testenv::Cp932Lines({" 0 "}));
    EXPECT_EQ(dialogs->Texts(), (QStringList{"スクラップブック中の全カードを消します", "スクラップブック中の全カードを消します"}));
}

// 全部消す on the share with a card another machine held open took 18.8 s
// with no sign, and told nothing of the card that stayed. It runs inside a
// wait, gives the card up within one busy time, takes the rest and names it.
TEST_F(ScrapbookTest, EmptyingRunsInsideAWaitAndNamesACardHeldElsewhere) {
    MakeScraps({1, 2, 3});
    drives.WriteBytes(kScrapFolder + "IMG\\P.PNG", "p");
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Ok};
    {
        const testenv::HeldOpen held({"N_2.BMP"});
        shell::Command39_Click();
        EXPECT_EQ(held.RemovalsOutsideWaits(), 0);
        EXPECT_LE(held.Tries(), held.TriesOfOneBusyTime());
    }
    EXPECT_EQ(dialogs->Texts(), (QStringList{"スクラップブック中の全カードを消します",
                                             platform::NotAllRemovedMessage({kScrapFolder + "N_2.BMP"})}));
    EXPECT_EQ(shell::state.ScrapCount, 0);
    EXPECT_FALSE(platform::FileExists(kScrapFolder + "N_2.DAT"));
    EXPECT_FALSE(platform::FileExists(kScrapFolder + "N_3.BMP"));
    EXPECT_FALSE(platform::FileExists(kScrapFolder + "IMG\\P.PNG"));
    EXPECT_TRUE(platform::FileExists(kScrapFolder + "N_2.BMP"));
}

// 全部消す showed an empty scrapbook while a card's file stayed: a card whose
// file another machine holds is still listed, the rest are gone.
TEST_F(ScrapbookTest, ACardWhoseFileStaysAfterEmptyingIsStillListed) {
    MakeScraps({1, 2, 3});
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Ok};
    {
        const testenv::HeldOpen held({"N_2.DAT"});
        shell::Command39_Click();
    }
    EXPECT_EQ(dialogs->Texts(), (QStringList{"スクラップブック中の全カードを消します",
                                             platform::NotAllRemovedMessage({kScrapFolder + "N_2.DAT"})}));
    EXPECT_EQ(shell::state.ScrapCount, 1);
    EXPECT_EQ(shell::state.ScrapOrder[1], 2);
    EXPECT_TRUE(platform::FileExists(kScrapFolder + "N_2.DAT"));
    EXPECT_FALSE(platform::FileExists(kScrapFolder + "N_1.DAT"));
}
