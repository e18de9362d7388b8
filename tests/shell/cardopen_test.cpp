#include "cardpanel_fixture.h"

#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/filelock.h"
#include "render/canvases.h"
#include "shell/cardfinish.h"
#include "shell/menus.h"
#include "store/textblock.h"

using namespace shell;
using namespace cardpanel_test;

namespace {

class CardOpenTest : public CardPanelTest {
protected:
    void SetUp() override {
        CardPanelTest::SetUp();
        cardPanelHooks.ResetEditorState = [this] { ++editorResets; };
        cardPanelHooks.EditorReady = [this] { ++editorsReady; };
        state.CurrentPanelMode = static_cast<int16_t>(PanelMode::Edit);
        state.CurrentScreen = static_cast<int16_t>(ScreenCode::CardList);
    }
    void WriteCard(int number, const QString& transition) {
        drives.WriteBytes(kFileFolder + QStringLiteral("N_%1.DAT").arg(number),
                          testenv::Cp932Lines({QStringLiteral("！カード %1,%2").arg(number).arg(transition),
                                               "＞カードタイトル 'はる'", "！テキスト", "！表", "！ボタン", "！提示",
                                               "＞座標箱,100,100,150,140,0,-1,0", "！回答", "！ゲーム"}));
    }
    QByteArray OrderBytes() const { return drives.ReadBytes(kFileFolder + "NFRAME.DAT"); }

    int editorResets = 0;
    int editorsReady = 0;
};

}  // namespace

TEST_F(CardOpenTest, ACardOpensInTheEditor) {
    MakeCardCount(3);
    WriteCard(2, QString());
    store::editPoints.PointCount = 2;
    store::editPoints.LineColour = 5;
    render::view.CurrentTool = 14;
    platform::SetControlVisible("Form1", "Picture2", true);
    platform::ScriptedDialogs dialogs;
    ClickCard(1, 2);
    EXPECT_EQ(store::openFile.CardPosition, 2);
    EXPECT_EQ(store::openFile.CurrentCardNumber, 2);
    EXPECT_EQ(store::card.CardTitle, QStringLiteral("はる"));
    EXPECT_EQ(store::card.CardLineCount, 1);
    EXPECT_EQ(state.CardEditingFlag, 1);
    EXPECT_EQ(state.CurrentScreen, 5);
    EXPECT_EQ(state.CurrentPanelMode, 1);
    EXPECT_EQ(store::editPoints.PointCount, 0);
    EXPECT_EQ(store::editPoints.LineColour, 0);
    EXPECT_EQ(render::view.CurrentTool, 0);
    EXPECT_EQ(render::view.FillColour, -1);
    EXPECT_EQ(render::view.FillStyle, 0);
    EXPECT_EQ(render::view.GridFlag, 1);
    EXPECT_EQ(editorResets, 1);
    EXPECT_EQ(editorsReady, 1);
    EXPECT_FALSE(Visible("Picture2"));
    EXPECT_TRUE(Visible("Picture5"));
    EXPECT_TRUE(Visible("Picture10"));
    EXPECT_EQ(platform::ControlText("Form1", "Command28"), QStringLiteral("固"));
    EXPECT_TRUE(MenuChecked("MNUNON"));
    EXPECT_FALSE(MenuVisible("MNUFILE2"));
    EXPECT_TRUE(MenuVisible("mnuedit"));
    // The card is drawn: its box stands on the canvas.
    EXPECT_EQ(render::Picture5().Point(8 + 100, 8 + 120), platform::RGB(0, 0, 0));
    EXPECT_TRUE(dialogs->seen.empty());
}

TEST_F(CardOpenTest, EditingCanvasAndBarsFollowTheScreen) {
    MakeCardCount(1);
    struct Case {
        int16_t width, height, cardWidth, cardHeight;
        QPoint strip, bar, end;  // Picture10, Picture19, Command10
    } cases[] = {
        {640, 480, 616, 380, {0, 399}, {40, 399}, {500, 402}},
        {800, 600, 776, 462, {0, 490}, {70, 490}, {600, 490}},
        {800, 600, 776, 492, {0, 513}, {70, 513}, {600, 513}},
        {1024, 745, 1000, 640, {105, 665}, {192, 665}, {740, 665}},
    };
    for (const Case& c : cases) {
        store::geometry = {c.width, c.height, 8, 8, c.cardWidth, c.cardHeight};
        ClickCard(1, 1);
        EXPECT_EQ(platform::ControlGeometry("Form1", "Picture5"), QRect(0, 0, c.cardWidth + 16, c.cardHeight + 16));
        EXPECT_EQ(platform::ControlGeometry("Form1", "Picture10").topLeft(), c.strip) << c.width << " " << c.cardHeight;
        EXPECT_EQ(platform::ControlGeometry("Form1", "Picture19").topLeft(), c.bar) << c.width << " " << c.cardHeight;
        EXPECT_EQ(platform::ControlGeometry("Form1", "Command10").topLeft(), c.end) << c.width << " " << c.cardHeight;
        EXPECT_FALSE(Visible("Picture19"));
        state.CurrentScreen = static_cast<int16_t>(ScreenCode::CardList);
    }
}

TEST_F(CardOpenTest, ACardOpenedWhileTheTextBarIsOpenClosesIt) {
    MakeCardCount(2);
    WriteCard(2, QString());
    platform::DefineControl("Form1", "Picture15");
    platform::SetControlVisible("Form1", "Picture15", true);
    platform::SetControlVisible("Form1", "Picture10", false);
    render::view.CurrentTool = 14;
    platform::ScriptedDialogs dialogs;
    ClickCard(1, 2);
    EXPECT_TRUE(platform::ControlVisible("Form1", "Picture10"));
    EXPECT_FALSE(platform::ControlVisible("Form1", "Picture15"));
    EXPECT_EQ(render::view.CurrentTool, 0);
}

TEST_F(CardOpenTest, TransitionMenuShowsTheCardsTransition) {
    MakeCardCount(2);
    struct Case {
        const char* transition;
        const char* checked;
    } cases[] = {{"モザイク", "MNUMOZAIKU"}, {"右へ押す", "MNURIGHTPUSH"}, {"", "MNUNON"}, {"ふしぎ", nullptr}};
    const char* items[] = {"MNUMOZAIKU", "MNURIGHTPUSH", "MNUBUNKATU", "MNUNON"};
    for (const Case& c : cases) {
        WriteCard(1, QString::fromUtf8(c.transition));
        SetMenuChecked("MNUBUNKATU", true);
        ClickCard(1, 1);
        for (const char* item : items) {
            EXPECT_EQ(MenuChecked(item), c.checked && qstrcmp(item, c.checked) == 0) << c.transition << " " << item;
        }
    }
}

TEST_F(CardOpenTest, TheNewCardSlotMakesACard) {
    for (int cards : {7, 0}) {
        QDir(drives.Local(kFileFolder)).removeRecursively();  // no card files of the round before
        MakeCardCount(cards);
        ClickCard(1, cards + 1);
        EXPECT_EQ(store::openFile.CardCount, cards + 1);
        EXPECT_EQ(store::openFile.CardPosition, cards + 1);
        EXPECT_EQ(store::openFile.CardOrder[cards + 1], cards + 1);
        EXPECT_EQ(state.CurrentScreen, 5);
        EXPECT_TRUE(platform::FileExists(kFileFolder + QStringLiteral("N_%1.DAT").arg(cards + 1)));
        EXPECT_TRUE(platform::FileExists(kFileFolder + QStringLiteral("N_%1.BMP").arg(cards + 1)));
        EXPECT_TRUE(OrderBytes().startsWith(testenv::Cp932Lines({QStringLiteral(" %1 ").arg(cards + 1)})));
        EXPECT_EQ(store::card.CardLineCount, 0);
    }
}

TEST_F(CardOpenTest, AFullFileOnlyBeeps) {
    MakeCardCount(1000);
    state.GridTopRow = 122;  // positions 977..1008
    const QByteArray before = OrderBytes();
    platform::ScriptedDialogs dialogs;
    ClickCard(1, 1001);
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(dialogs->Texts(), QStringList{});
    EXPECT_EQ(store::openFile.CardCount, 1000);
    EXPECT_EQ(OrderBytes(), before);
    EXPECT_FALSE(platform::FileExists(kFileFolder + "N_1001.DAT"));
    EXPECT_EQ(state.CurrentScreen, 2);
    EXPECT_EQ(state.CardEditingFlag, 0);
}

TEST_F(CardOpenTest, ACardThatCannotBeWrittenIsReported) {
    MakeCardCount(2);
    store::folders.FilePrefix = QStringLiteral("C:\\DATA\\GONE\\N");
    platform::ScriptedDialogs dialogs;
    ClickCard(1, 3);
    EXPECT_EQ(dialogs->Texts(),
              QStringList{"ファイルに書き込めませんでした。ディスクの空きや書き込み先を確かめてください。"});
    EXPECT_EQ(store::openFile.CardCount, 2);
    EXPECT_EQ(state.CurrentScreen, 2);
    EXPECT_EQ(state.CardEditingFlag, 0);
}

TEST_F(CardOpenTest, SidePanelsOfNotesAndDatabases) {
    MakeCardCount(2);
    store::geometry = {1024, 745, 8, 8, 600, 650};
    store::openFile.FileTypeCode = QStringLiteral("ノート");
    ClickCard(1, 1);
    EXPECT_EQ(platform::ControlGeometry("Form1", "Text18"), QRect(622, 42, 388, 621));
    EXPECT_EQ(platform::ControlGeometry("Form1", "Text20").topLeft(), QPoint(622, 4));
    EXPECT_EQ(platform::ControlText("Form1", "Text20"), QStringLiteral("カード1"));
    Command34_Click();
    EXPECT_FALSE(Visible("Text18"));

    store::geometry = store::Geometry{};
    store::openFile.FileTypeCode = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ");
    state.CurrentPanelMode = 1;
    ClickCard(1, 2);
    EXPECT_EQ(platform::ControlGeometry("Form1", "Text18"), QRect(0, 420, 545, 90));
    EXPECT_EQ(platform::ControlGeometry("Form1", "Picture14").topLeft(), QPoint(550, 0));
    EXPECT_TRUE(Visible("Picture14"));
}

TEST_F(CardOpenTest, FinishReturnsToThePanelAndKeepsTheCardFile) {
    MakeCards({1, 2});
    const QByteArray cardBefore = drives.ReadBytes(kFileFolder + "N_2.DAT");
    ClickCard(1, 2);
    store::card.CardTitle = QStringLiteral("かわった");
    Command34_Click();
    EXPECT_EQ(state.CurrentScreen, 2);
    EXPECT_EQ(state.CardEditingFlag, 0);
    EXPECT_EQ(state.CurrentPanelMode, 1);
    EXPECT_TRUE(Visible("Picture2"));
    EXPECT_FALSE(Visible("Picture5"));
    EXPECT_FALSE(Visible("Picture10"));
    EXPECT_TRUE(MenuVisible("MNUFILE2"));
    EXPECT_FALSE(MenuVisible("mnuedit"));
    EXPECT_EQ(drives.ReadBytes(kFileFolder + "N_2.DAT"), cardBefore);
    EXPECT_EQ(ThumbAt(1, 0), ThumbColour(2));
}

TEST_F(CardOpenTest, ACardWithoutItsThumbnailIsMadeAndTheUserTold) {
    MakeCardCount(2);
    platform::MakeFolder(kFileFolder + "N_3.BMP");  // the thumbnail cannot be written there
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    ClickCard(1, 3);
    EXPECT_EQ(dialogs->Texts(), QStringList{kThumbnailNotWrittenMessage});
    EXPECT_EQ(store::openFile.CardCount, 3);
    EXPECT_TRUE(platform::FileExists(kFileFolder + "N_3.DAT"));
    EXPECT_EQ(state.CurrentScreen, 5);  // the card opens all the same
}

TEST_F(CardOpenTest, AFileAnotherProgramKeepsLockedIsReported) {
    MakeCardCount(2);
    platform::FileLock other(kFileFolder + "NFRAME.DAT");
    ASSERT_EQ(other.Acquire(), platform::LockResult::Held);
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    ClickCard(1, 3);
    platform::InstallFakeClock(nullptr);
    EXPECT_EQ(dialogs->Texts(), QStringList{kCardFileBusyMessage});
    EXPECT_EQ(store::openFile.CardCount, 2);
    EXPECT_FALSE(platform::FileExists(kFileFolder + "N_3.DAT"));
    EXPECT_EQ(state.CurrentScreen, 2);
    EXPECT_EQ(state.CardEditingFlag, 0);
}
