#include "cardpanel_fixture.h"

#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/filelock.h"
#include "render/canvases.h"
#include "shell/cardfinish.h"
#include "shell/menus.h"
#include "shell/runbar.h"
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
    void ClickCard(int button, int position) {
        const int i = position - 1 - 8 * state.GridTopRow;
        const QPoint at = CellCentre(i % 8, i / 8);
        Picture2_MouseDown(button, 0, at.x(), at.y());
    }
    void WriteCard(int number, const QString& transition) {
        drives.WriteBytes(kFileFolder + QStringLiteral("N_%1.DAT").arg(number),
                          testenv::Cp932Lines({QStringLiteral("！カード %1,%2").arg(number).arg(transition),
                                               "＞カードタイトル 'はる'", "！テキスト", "！表", "！ボタン", "！提示",
                                               "＞座標箱,100,100,150,140,0,-1,0", "！回答", "！ゲーム"}));
    }
    QByteArray OrderBytes() const { return drives.ReadBytes(kFileFolder + "NFRAME.DAT"); }
    static bool Visible(const char* c) { return platform::ControlVisible("Form1", c); }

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
    state.CurrentPanelMode = 2;
    ClickCard(1, 1);
    EXPECT_EQ(platform::ControlGeometry("Form1", "Text18"), QRect(622, 42, 388, 625));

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

TEST_F(CardOpenTest, RunStartsFromTheClickedCard) {
    MakeCards({4, 2, 9});
    store::openFile.CardMarks[2] = 1;
    state.CurrentPanelMode = 2;
    platform::ScriptedDialogs dialogs;
    ClickCard(2, 2);
    EXPECT_EQ(store::openFile.CardPosition, 2);
    EXPECT_EQ(store::openFile.CurrentCardNumber, 2);
    EXPECT_EQ(MenuCaption("mnumark"), QStringLiteral("マーク あり"));
    EXPECT_TRUE(MenuVisible("mnumark"));
    EXPECT_TRUE(MenuVisible("mnuback2"));
    EXPECT_FALSE(MenuEnabled("MNUFILE2"));
    EXPECT_EQ(state.RunHistoryCount, 1);
    EXPECT_EQ(state.RunHistory[1], 2);
    EXPECT_EQ(state.CurrentScreen, 5);
    EXPECT_EQ(render::view.CurrentRunMode, 1);
    EXPECT_EQ(render::view.LastNavigation, 1);
    EXPECT_EQ(render::view.GridFlag, 0);
    EXPECT_EQ(state.RunPenColour, 2);
    EXPECT_TRUE(Visible("Picture11"));
    EXPECT_TRUE(Visible("Picture7"));
    EXPECT_FALSE(Visible("Picture2"));
    EXPECT_FALSE(Visible("Picture5"));
    // The card is copied onto the run canvas.
    EXPECT_EQ(render::Picture11().Point(400, 300), render::Picture5().Point(400, 300));
    EXPECT_EQ(render::Picture11().Point(4, 4), platform::RGB(255, 255, 176));
    EXPECT_GT(render::rs.ExtentWidth, 100);
    EXPECT_EQ(platform::CanvasOf("Form1", "Picture7").Point(740, 15), static_cast<int>(store::PaletteColour(2)));
    EXPECT_EQ(platform::CanvasOf("Form1", "Picture7").Point(720, 3), platform::RGB(0, 0, 0));
    EXPECT_TRUE(dialogs->seen.empty());
}

TEST_F(CardOpenTest, RunFrameAndBarFollowTheScreen) {
    MakeCardCount(1);
    state.CurrentPanelMode = 2;
    render::hooks.ShowCardWithEffect = [] {};  // leave the ground as the run start draws it
    const platform::Colour ground = platform::RGB(236, 230, 32), frame = platform::RGB(236, 0, 0);
    struct Case {
        int16_t width, height, cardWidth, cardHeight;
        QPoint corner, bar;  // the frame's lower right corner, the run bar's place
    } cases[] = {
        {800, 600, 776, 462, {784, 470}, {12, 490}},  {800, 600, 776, 492, {784, 500}, {12, 513}},
        {800, 600, 776, 480, {784, 470}, {12, 513}},  {640, 480, 616, 380, {626, 390}, {0, 399}},
        {1024, 745, 1000, 640, {1008, 650}, {100, 665}},
    };
    // Each case twice: a second run draws the same ground.
    for (const Case& c : cases) {
        for (int run = 0; run < 2; ++run) {
            store::geometry = {c.width, c.height, 8, 8, c.cardWidth, c.cardHeight};
            ClickCard(1, 1);
            const platform::Canvas& canvas = render::Picture11();
            EXPECT_EQ(canvas.Width(), c.cardWidth + 16) << c.width;
            EXPECT_EQ(canvas.Point(5, 300), ground) << c.width;
            EXPECT_EQ(canvas.Point(10, 10), frame) << c.width;
            EXPECT_EQ(canvas.Point(c.corner.x(), c.corner.y()), frame) << c.width << " " << c.cardHeight;
            EXPECT_EQ(canvas.Point(c.corner.x() - 1, c.corner.y() - 1), ground) << c.width << " run " << run;
            EXPECT_EQ(canvas.Point(300, 300), ground) << c.width << " run " << run;
            EXPECT_NE(canvas.Point(8 + 15, 8 + 30 + 5), ground);  // the title banner
            EXPECT_EQ(platform::ControlGeometry("Form1", "Picture7").topLeft(), c.bar) << c.width;
        }
    }
    // The banner: a rounded box in palette 61 framed in palette 12 around the title.
    EXPECT_EQ(render::rs.TypedText, QStringLiteral("「きぽりん　for　Ｗｉｎｏｄｗｓ」"));
    const int h = render::rs.ExtentHeight;
    const int left = platform::CInt(8 + 15 - h / 6.0), middle = 8 + 30 + h / 2;
    EXPECT_EQ(render::Picture11().Point(left, middle), static_cast<int>(store::PaletteColour(12)));
    EXPECT_EQ(render::Picture11().Point(left + 2, middle), static_cast<int>(store::PaletteColour(61)));
    EXPECT_EQ(render::Picture11().Point(left - 1, middle), ground);
}

TEST_F(CardOpenTest, RunOfAnEmptyFileDoesNothingAndPastTheEndRunsTheLast) {
    state.CurrentPanelMode = 2;
    ClickCard(1, 1);
    EXPECT_EQ(state.CurrentScreen, 2);
    EXPECT_EQ(render::view.CurrentRunMode, 0);
    EXPECT_TRUE(MenuEnabled("MNUFILE2"));
    EXPECT_FALSE(MenuVisible("mnumark"));
    MakeCardCount(5);
    ClickCard(1, 6);
    EXPECT_EQ(store::openFile.CardPosition, 5);
    EXPECT_EQ(state.CurrentScreen, 5);
}

TEST_F(CardOpenTest, RunBarStepsAndEnds) {
    MakeCards({3, 1, 2});
    state.CurrentPanelMode = 2;
    ClickCard(1, 1);
    Command24_Click();
    EXPECT_EQ(store::openFile.CardPosition, 2);
    EXPECT_EQ(store::openFile.CurrentCardNumber, 1);
    EXPECT_EQ(platform::ControlText("Form1", "Label6"), QStringLiteral("2 カード1"));
    Command22_Click();
    EXPECT_EQ(store::openFile.CardPosition, 1);
    EXPECT_EQ(render::view.LastNavigation, -1);
    {
        platform::ScriptedDialogs dialogs;
        Command22_Click();  // the first card: only a beep
        EXPECT_EQ(dialogs->beeps, 1);
        EXPECT_EQ(store::openFile.CardPosition, 1);
    }
    Command24_Click();
    Command24_Click();
    EXPECT_EQ(state.RunHistoryCount, 5);
    EXPECT_EQ(state.RunHistory[5], 3);
    {
        // Past the last card the run asks to end; Cancel goes on.
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Cancel};
        Command24_Click();
        EXPECT_EQ(dialogs->Texts(), QStringList{"実行モードを終了します。"});
        EXPECT_EQ(dialogs->seen[0].title, QStringLiteral("実行終了"));
        EXPECT_EQ(dialogs->seen[0].buttons, platform::MsgButtons::OkCancel);
        EXPECT_EQ(state.CurrentScreen, 5);
    }
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    Command23_Click();
    EXPECT_EQ(state.CurrentScreen, 2);
    EXPECT_EQ(render::view.CurrentRunMode, 0);
    EXPECT_EQ(state.CurrentPanelMode, 1);
    EXPECT_TRUE(Visible("Picture2"));
    EXPECT_FALSE(Visible("Picture11"));
    EXPECT_FALSE(Visible("Picture7"));
    EXPECT_FALSE(MenuVisible("mnumark"));
    EXPECT_TRUE(MenuEnabled("MNUFILE2"));
    EXPECT_EQ(platform::ControlBackColor("Form1", "Form1"), platform::RGB(192, 255, 192));
    EXPECT_EQ(platform::ControlBackColor("Form1", "Command5"), 0xC0C0FF);
}

TEST_F(CardOpenTest, RunSkipsCardsHiddenBySearch) {
    MakeCardCount(5);
    store::openFile.FileTypeCode = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ");
    store::openFile.CardHitFlags[2] = 0;
    store::openFile.CardHitFlags[3] = 0;
    state.CurrentPanelMode = 2;
    state.HomeTab = 1;
    ClickCard(1, 1);
    Command24_Click();
    EXPECT_EQ(store::openFile.CardPosition, 4);
    Command22_Click();
    EXPECT_EQ(store::openFile.CardPosition, 1);
    store::openFile.CardHitFlags[5] = 0;
    Command24_Click();
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    Command24_Click();  // nothing visible after 4: the end question
    EXPECT_EQ(dialogs->Texts(), QStringList{"実行モードを終了します。"});
    EXPECT_EQ(state.CurrentScreen, 2);
    EXPECT_EQ(state.CurrentPanelMode, 2);  // a file of another tab stays in its run mode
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
