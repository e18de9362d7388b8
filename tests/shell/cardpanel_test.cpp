/*
 * Drives the card panel by calling its event handlers, mostly directly, and reads the outcome from
 * the shared state, the control properties and the pixels of the panel's canvas. The operations a
 * click or button can start are replaced by recorders, so a test sees which one was reached
 * without running it. A typical test fills the open file, sets the panel mode, sends a click and
 * then looks at what changed. The base fixture resets the global state before each test, because
 * the handlers keep their mode, scroll row, hover cell and card position there.
 */
#include "cardpanel_fixture.h"

#include "shell/cardmarks.h"
#include "shell/form1.h"
#include "shell/menus.h"

#include <QAbstractButton>
#include <QScrollBar>
#include <QAction>
#include <QMenu>
#include <QtTest/QTest>

using namespace shell;
using namespace cardpanel_test;

namespace {

// Records which mode operation a click reached.
class CardPanelClickTest : public CardPanelTest {
protected:
    // Installs a recorder in each of the hooks named here. Ending the program is one of them, so a
    // test can reach that step and still go on to its checks.
    void SetUp() override {
        // This has to come first: the base SetUp assigns a fresh CardPanelHooks, which would wipe
        // recorders installed earlier.
        CardPanelTest::SetUp();
        // Builds one closure per hook. It keeps the fixture and the pointer to the name, which
        // stays valid because the names passed are string literals.
        auto record = [this](const char* name) { return [this, name] { reached << QString::fromLatin1(name); }; };
        auto& h = cardPanelHooks;
        h.PickLinkTarget = record("link");
        h.CancelLinkPick = record("cancel-link");
        h.RecordIntoScrapbook = record("scrap-store");
        h.PickScrapbookCard = record("scrap-insert");
        h.DeleteScrapbookCard = record("scrap-delete");
        h.InsertCard = record("insert");
        h.PickCardToMoveOrCopy = record("move-copy");
        h.DeleteCard = record("delete");
        h.MoveCardHere = record("move-here");
        h.CopyCardHere = record("copy-here");
        h.InsertScrapbookCardHere = record("scrap-here");
        h.ReturnToFileList = record("file-list");
        h.EndProgram = record("end");
    }
    // Takes raw panel pixels, so tests can aim between, above or below the cells. CellCentre
    // supplies the point when a certain cell is meant.
    void Click(int button, QPoint at) { Picture2_MouseDown(button, 0, at.x(), at.y()); }
    // The state holds the mode as a 16-bit number rather than as the enum, hence the cast.
    void SetMode(PanelMode m) { state.CurrentPanelMode = static_cast<int16_t>(m); }

    // Operation names in the order they were reached. The list grows over a whole test, so a test
    // that checks several clicks one by one clears it in between.
    QStringList reached;
};

}  // namespace

// A position counts from 1 across rows of eight, and GridTopRow adds eight for each row scrolled
// away: column 3 of the second row is 8 + 3 + 1 = 12, and 28 with two rows scrolled off. Points
// outside the cells are pulled to the nearest column and row, and no result goes beyond the card
// count plus one, the new-card slot.
TEST_F(CardPanelClickTest, PositionOfAClick) {
    struct Case {
        int cards, top;
        double x, y;
        int position;
    } cases[] = {
        {40, 0, 10, 56, 1},                      // left of and above the first cell
        {40, 0, 26 + 81 * 3 + 5, 60 + 82 + 5, 12},
        {40, 2, 26 + 81 * 3 + 5, 60 + 82 + 5, 28},  // scrolled
        {40, 0, 700, 389, 32},                   // right edge, bottom of the grid band
        {13, 0, 26 + 81 * 6 + 40, 60 + 82 * 2 + 40, 14},  // past the new-card slot: that slot
        {13, 0, 26 + 81 * 5 + 40, 60 + 82 + 40, 14},      // the slot itself
        {16, 0, 26 + 81 * 4 + 40, 60 + 82 * 3 + 40, 17},
        {0, 0, 500, 300, 1},                     // no cards: the first card can be made
        {200, 22, 300, 300, 8 * 24 + 3 + 1},
    };
    // The mapping depends only on the point, the card count and the top row here, so no card files
    // are made.
    for (const Case& c : cases) {
        store::openFile.CardCount = static_cast<int16_t>(c.cards);
        state.GridTopRow = static_cast<int16_t>(c.top);
        EXPECT_EQ(GridPositionAt(c.x, c.y), c.position) << c.cards << " " << c.x << "," << c.y;
    }
}

// The grid modes refuse points above and below the grid, and the scrapbook modes refuse everything
// above their strip. For the strip, y 390 is still outside, while the next test has 391 accepted.
TEST_F(CardPanelClickTest, ClicksOutsideTheModesAreaOnlyBeep) {
    MakeCardCount(10);
    struct Case {
        PanelMode mode;
        int y;
    } cases[] = {{PanelMode::Edit, 50},        {PanelMode::Edit, 395},       {PanelMode::Run, 450},
                 {PanelMode::ScrapInsert, 54}, {PanelMode::ScrapDelete, 390}, {PanelMode::ScrapInsert, 200}};
    for (const Case& c : cases) {
        SetMode(c.mode);
        // Cleared for each case, so a refused click that still chose a card would show up as a
        // position other than 0.
        store::openFile.CardPosition = 0;
        // A new script for each case starts the beep count afresh, so exactly one beep belongs to
        // this click.
        platform::ScriptedDialogs dialogs;
        Click(1, {100, c.y});
        EXPECT_EQ(dialogs->beeps, 1) << static_cast<int>(c.mode) << " y " << c.y;
        EXPECT_TRUE(reached.isEmpty());
        EXPECT_EQ(store::openFile.CardPosition, 0);
        EXPECT_EQ(state.CurrentScreen, 0);
    }
}

// Slots are 81 pixels wide from x 16 and count from 1: x 188 gives (188 - 16) / 81 = 2 whole
// slots, so slot 3. Points left of the strip give slot 1 and points past the last card give the
// last slot.
TEST_F(CardPanelClickTest, StripClicksPickASlotInTheScrapbookModes) {
    state.ScrapCount = 4;
    SetMode(PanelMode::ScrapInsert);
    Click(1, {16 + 81 * 2 + 10, 391});
    EXPECT_EQ(state.ScrapSlot, 3);
    SetMode(PanelMode::ScrapDelete);
    Click(2, {700, 450});  // past the last card: the last slot
    EXPECT_EQ(state.ScrapSlot, 4);
    Click(1, {2, 450});
    EXPECT_EQ(state.ScrapSlot, 1);
    EXPECT_EQ(reached, (QStringList{"scrap-insert", "scrap-delete", "scrap-delete"}));
    // With an empty scrapbook the limit to the last card wins over the lower limit of 1, so the
    // slot becomes 0, meaning that no card is chosen.
    state.ScrapCount = 0;
    Click(1, {300, 450});
    EXPECT_EQ(state.ScrapSlot, 0);
}

// Cell (2, 0) is card 3 of 10, so the click lands on an existing card in every case. The mouse
// button matters for a link pick, where the left one picks and the right one cancels; inserting
// accepts either.
TEST_F(CardPanelClickTest, EachModeReachesItsOperation) {
    MakeCardCount(10);
    struct Case {
        PanelMode mode;
        int button;
        const char* operation;
    } cases[] = {
        {PanelMode::ScrapStore, 1, "scrap-store"}, {PanelMode::Insert, 1, "insert"},   {PanelMode::Insert, 2, "insert"},
        {PanelMode::Move, 1, "move-copy"},         {PanelMode::Copy, 2, "move-copy"},  {PanelMode::Delete, 1, "delete"},
        {PanelMode::MoveTarget, 1, "move-here"},   {PanelMode::CopyTarget, 1, "copy-here"},
        {PanelMode::ScrapTarget, 1, "scrap-here"}, {PanelMode::LinkTarget, 1, "link"},
        {PanelMode::GameLinkTarget, 1, "link"},    {PanelMode::LinkTarget, 2, "cancel-link"},
    };
    for (const Case& c : cases) {
        // Without this the names from earlier cases would stay in the list and the comparison with
        // a single name would fail.
        reached.clear();
        SetMode(c.mode);
        Click(c.button, CellCentre(2, 0));
        EXPECT_EQ(reached, QStringList{QString::fromLatin1(c.operation)}) << static_cast<int>(c.mode);
    }
}

// A link pick stores its result apart from the current card, because the card being edited must
// remain current. Cell (1, 1) is position 8 + 1 + 1 = 10; the pick puts 10 in LinkTargetPosition
// and leaves 7 alone, while the same click in insert mode moves CardPosition to 10.
TEST_F(CardPanelClickTest, LinkPickKeepsTheCardPosition) {
    MakeCardCount(10);
    store::openFile.CardPosition = 7;
    SetMode(PanelMode::LinkTarget);
    Click(1, CellCentre(1, 1));
    EXPECT_EQ(state.LinkTargetPosition, 10);
    EXPECT_EQ(store::openFile.CardPosition, 7);
    SetMode(PanelMode::Insert);
    Click(1, CellCentre(1, 1));
    EXPECT_EQ(store::openFile.CardPosition, 10);
}

// A click that leaves the current card behind must clear what that card left on the window and in
// the drawing state.
TEST_F(CardPanelClickTest, AGridClickResetsThePenAndTheTexts) {
    MakeCardCount(3);
    SetMode(PanelMode::Insert);
    int closed = 0;
    render::hooks.CloseMedia = [&] { ++closed; };
    platform::SetControlText("Form1", "Text3", "題");
    platform::SetControlText("Form1", "Label6", "3 題");
    platform::SetControlVisible("Form1", "Label13", true);
    // The starting values all differ from those expected after the click, so a reset that was
    // skipped cannot pass unnoticed.
    render::view.LineStyle = 3;
    render::view.LineWidth = 5;
    render::view.ShownCardNumber = 4;
    render::view.GridFlag = 0;
    render::rs.LastPictureName = QStringLiteral("x.bmp");
    Click(1, CellCentre(0, 0));
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(platform::ControlText("Form1", "Text3").isEmpty());
    EXPECT_TRUE(platform::ControlText("Form1", "Label6").isEmpty());
    EXPECT_FALSE(platform::ControlVisible("Form1", "Label13"));
    EXPECT_EQ(platform::ControlFontSize("Form1", "Text18"), 14);
    EXPECT_EQ(render::view.LineStyle, 0);
    EXPECT_EQ(render::view.LineWidth, 1);
    EXPECT_EQ(render::view.ShownCardNumber, 0);
    EXPECT_EQ(render::view.GridFlag, 1);
    EXPECT_TRUE(render::rs.LastPictureName.isEmpty());
}

// Picking a link button's or a game cell's target returns to the card being
// edited: its title, card line and pen stay, so "終" writes the title it had.
TEST_F(CardPanelClickTest, PickingATargetKeepsTheEditedCardsTitleAndPen) {
    // The texts and pen are set again for every mode and button, so each of the four clicks is
    // judged by itself. Both buttons count, since cancelling returns to the same edited card as
    // picking does.
    MakeCardCount(3);
    for (PanelMode mode : {PanelMode::LinkTarget, PanelMode::GameLinkTarget}) {
        for (int button : {1, 2}) {
            SetMode(mode);
            platform::SetControlText("Form1", "Text3", "どうぶつ");
            platform::SetControlText("Form1", "Label6", "2 どうぶつ");
            render::view.LineStyle = 3;
            render::view.LineWidth = 5;
            render::view.ShownCardNumber = 2;
            Click(button, CellCentre(0, 0));
            const int m = static_cast<int>(mode);
            EXPECT_EQ(platform::ControlText("Form1", "Text3"), QStringLiteral("どうぶつ")) << m << " " << button;
            EXPECT_EQ(platform::ControlText("Form1", "Label6"), QStringLiteral("2 どうぶつ")) << m << " " << button;
            EXPECT_EQ(render::view.LineStyle, 3) << m << " " << button;
            EXPECT_EQ(render::view.LineWidth, 5) << m << " " << button;
            EXPECT_EQ(render::view.ShownCardNumber, 2) << m << " " << button;
        }
    }
}

// A hit flag of 0 hides a card from both buttons: the left one must not open it and the right one
// must not mark it. MakeCards sets the flags of cards 1 to 10 to 1, and only card 5 is then
// cleared.
TEST_F(CardPanelClickTest, CardsHiddenBySearchOnlyBeep) {
    MakeCardCount(10);
    store::openFile.FileTypeCode = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ");
    store::openFile.CardHitFlags[5] = 0;
    for (int button : {1, 2}) {
        platform::ScriptedDialogs dialogs;
        Click(button, CellCentre(4, 0));
        EXPECT_EQ(dialogs->beeps, 1);
        EXPECT_EQ(state.CurrentScreen, 0);
    }
    EXPECT_EQ(store::openFile.CardMarks[5], 0);
    // Past the last card a click passes.
    SetMode(PanelMode::Insert);
    // Cell (2, 1) is position 11, one past the ten cards. MakeCards gives that slot no hit flag,
    // so the search test must not be applied to it, or no card could be added at the end.
    Click(1, CellCentre(2, 1));
    EXPECT_EQ(reached, QStringList{"insert"});
}

// The label is read from the canvas straight after the click with no separate grid drawing, so the
// handler has to repaint the cell as well as change the mark.
TEST_F(CardPanelClickTest, RightClickInMode1TogglesTheMark) {
    MakeCards({1, 2, 3});
    SetMode(PanelMode::Edit);
    store::openFile.CardMarks[2] = 1;
    Click(2, CellCentre(1, 0));
    EXPECT_EQ(store::openFile.CardMarks[2], 0);
    EXPECT_EQ(LabelAt(1, 0), platform::RGB(255, 255, 0));
    Click(2, CellCentre(1, 0));
    EXPECT_EQ(store::openFile.CardMarks[2], 1);
    EXPECT_EQ(LabelAt(1, 0), platform::RGB(130, 255, 30));
    EXPECT_EQ(state.CurrentScreen, 0);  // nothing opened
}

// In network mode a click first reads the card order from the file again, so a change made there
// since the last read is picked up.
TEST_F(CardPanelClickTest, NetworkModeReadsTheOrderAgain) {
    MakeCardCount(3);
    state.NetworkModeText = QStringLiteral("ネットワーク");
    SetMode(PanelMode::Insert);
    // The first line is the number of cards and the others are card numbers in order of position.
    // Here 4 cards follow as 3, 1, 2, 9, so position 1 holds card 3 and position 4 holds card 9.
    drives.WriteBytes(kFileFolder + "NFRAME.DAT", testenv::Cp932Lines({" 4 ", " 3 ", " 1 ", " 2 ", " 9 "}));
    Click(1, CellCentre(0, 0));
    EXPECT_EQ(store::openFile.CardCount, 4);
    EXPECT_EQ(store::openFile.CardOrder[1], 3);
    EXPECT_EQ(store::openFile.CardOrder[4], 9);
    // A short file changes nothing.
    drives.WriteBytes(kFileFolder + "NFRAME.DAT", testenv::Cp932Lines({" 6 ", " 5 "}));
    // The file now announces 6 cards but lists one. The order must be taken over whole or not at
    // all, so the count and first entry from the previous read remain.
    Click(1, CellCentre(0, 0));
    EXPECT_EQ(store::openFile.CardCount, 4);
    EXPECT_EQ(store::openFile.CardOrder[1], 3);
}

// The highlight works by inverting colours, so lighting a cell twice restores it. That makes the
// remembered hover cell part of the drawing: it tells which cell must be inverted back when the
// pointer moves on.
TEST_F(CardPanelClickTest, HoverLightsTheCellUnderThePointer) {
    MakeCardCount(13);
    DrawCardGrid();
    DrawScrapbookStrip();
    const platform::Colour yellow = platform::RGB(255, 255, 0), olive = platform::RGB(128, 128, 0);
    Picture2_MouseMove(0, 0, CellCentre(1, 0).x(), CellCentre(1, 0).y());
    EXPECT_EQ(state.HoverColumn, 1);
    EXPECT_EQ(state.HoverRow, 0);
    EXPECT_EQ(LabelAt(1, 0), platform::RGB(0, 0, 255));  // yellow inverted
    // Past the last card the new-card slot (position 14) lights.
    Picture2_MouseMove(0, 0, CellCentre(7, 3).x(), CellCentre(7, 3).y());
    // The pointer is over column 7 of row 3, but 13 cards put the new-card slot at position 14 = 8
    // + 5 + 1, which is column 5 of row 1.
    EXPECT_EQ(state.HoverColumn, 5);
    EXPECT_EQ(state.HoverRow, 1);
    // The cell lit before must be back to its plain colour, not left inverted.
    EXPECT_EQ(LabelAt(1, 0), yellow);
    EXPECT_EQ(LabelAt(5, 1), platform::RGB(127, 127, 255));
    // The strip: its first empty slot can be lit, no further.
    Picture2_MouseMove(0, 0, 600, 440);
    // By its x the point lies in slot (600 - 16) / 81 = 7 counted from 0, but it is pulled back to
    // the first empty one. The strip is reported as row 5, apart from the grid's rows 0 to 3.
    EXPECT_EQ(state.HoverColumn, 0);
    EXPECT_EQ(state.HoverRow, 5);
    EXPECT_EQ(LabelAt(5, 1), olive);
    EXPECT_EQ(CardPanelCanvas().DrawMode, 13);
    // Above the grid nothing changes.
    Picture2_MouseMove(0, 0, 100, 20);
    EXPECT_EQ(state.HoverRow, 5);
    // A redraw wipes the band; the next move over the same cell lights it again.
    Picture2_MouseMove(0, 0, CellCentre(2, 0).x(), CellCentre(2, 0).y());
    // The canvas loses the inverted band here, so the remembered cell must be forgotten too.
    // Otherwise the next move would either see no change of cell or invert a band that is no
    // longer there.
    DrawCardGrid();
    EXPECT_EQ(LabelAt(2, 0), yellow);
    // One pixel further is still the same cell, so the light can only return if the redraw cleared
    // the hover state.
    Picture2_MouseMove(0, 0, CellCentre(2, 0).x() + 1, CellCentre(2, 0).y());
    EXPECT_EQ(state.HoverColumn, 2);
    EXPECT_EQ(state.HoverRow, 0);
    EXPECT_EQ(LabelAt(2, 0), platform::RGB(0, 0, 255));
}

// The new-card slot has row index cards / 8, rounded down, and four rows are visible, so the
// highest top row is that index less 3, but at least 0. For 200 cards this is 25 - 3 = 22. With 31
// cards the slot still fits on the fourth row; with 32 it needs a fifth, so the top may be 1.
TEST_F(CardPanelClickTest, ScrollingStopsWithTheNewCardSlotOnTheBottomRow) {
    struct Case {
        int cards, asked, top;
    } cases[] = {{200, 50, 22}, {200, 10, 10}, {31, 5, 0}, {32, 5, 1}, {0, 3, 0}};
    for (const Case& c : cases) {
        store::openFile.CardCount = static_cast<int16_t>(c.cards);
        // The bar is given the wanted row before the handler runs. The handler must write the
        // limited value back, so that bar and grid agree.
        platform::SetControlValue("Form1", "VScroll1", c.asked);
        VScroll1_Change();
        EXPECT_EQ(state.GridTopRow, c.top) << c.cards;
        EXPECT_EQ(platform::ControlValue("Form1", "VScroll1"), c.top) << c.cards;
    }
    EXPECT_EQ(LabelAt(0, 0), platform::RGB(128, 128, 0));  // no cards: position 1 at the top
}

// Getting the focus redraws the panel and sets the caption only when an archive was given on the
// command line.
TEST_F(CardPanelClickTest, FocusRedrawsThePanelOfAnArchive) {
    MakeCardCount(3);
    store::catalogue.CatalogueCount = 2;
    store::catalogue.Catalogue[2][1] = QStringLiteral("こんちゅう");
    store::catalogue.SelectedListRow = 2;
    SetWindowCaption(kWindowCaption);
    Picture2_GotFocus();  // no archive: nothing
    EXPECT_EQ(WindowCaption(), kWindowCaption);
    // With three cards the new-card slot is cell (3, 0), whose olive label tells whether the grid
    // was drawn.
    EXPECT_NE(LabelAt(3, 0), platform::RGB(128, 128, 0));  // nothing drawn

    state.CommandLineArchive = QStringLiteral("C:\\SAMPLE.LZH");
    state.HoverColumn = 2;
    state.HoverRow = 1;
    Picture2_GotFocus();
    const QString head = QStringLiteral("「きぽりん」 Ver3.5.2 (2002.6.23)  「こんちゅう」");
    const QString caption = WindowCaption();
    // The title is padded with spaces to 134 characters, so the text after it starts at the same
    // place whatever the length of the file's name.
    EXPECT_EQ(caption.left(134), head + QString(134 - head.size(), u' '));
    EXPECT_GT(caption.size(), 134);  // the credit follows
    EXPECT_EQ(LabelAt(3, 0), platform::RGB(128, 128, 0));
    // The redraw also drops the hover cell, column 2 of row 1 set above, since its highlight is
    // gone from the canvas.
    EXPECT_EQ(state.HoverColumn, -1);
}

// The same five buttons serve two strips, and CurrentRunMode decides what a click means: 0 is the
// normal strip and 2 the edit strip. The steps build on each other, so their order matters.
TEST_F(CardPanelClickTest, ModeStripButtons) {
    const auto back = [] { return platform::ControlBackColor("Form1", "Form1"); };
    const auto selected = [](const char* b) { return platform::ControlBackColor("Form1", b) == 0xC0C0FF; };
    render::view.CurrentRunMode = 0;
    Command6_Click();
    EXPECT_EQ(state.CurrentPanelMode, 2);
    EXPECT_EQ(back(), 0xD09090);
    EXPECT_TRUE(selected("Command6"));
    EXPECT_FALSE(selected("Command5"));
    Command5_Click();
    EXPECT_EQ(state.CurrentPanelMode, 1);
    EXPECT_EQ(back(), 0xC0FFC0);

    // "編　集" twice: the edit strip with "あける", then "コピー".
    Command21_Click();
    EXPECT_EQ(render::view.CurrentRunMode, 2);
    EXPECT_EQ(state.CurrentPanelMode, 3);
    EXPECT_TRUE(selected("Command5"));
    EXPECT_EQ(back(), 0x70C070);
    // The order matches both caption lists, so one index compares a button with its text in either
    // strip.
    const char* names[] = {"Command5", "Command6", "Command21", "Command16", "Command20"};
    const QStringList editCaptions{"あける", "いどう", "コピー", "消　す", "もどる"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(platform::ControlText("Form1", names[i]), editCaptions[i]);
    Command21_Click();
    EXPECT_EQ(state.CurrentPanelMode, 5);
    EXPECT_TRUE(selected("Command21"));
    EXPECT_FALSE(selected("Command5"));
    Command6_Click();
    EXPECT_EQ(state.CurrentPanelMode, 4);
    Command16_Click();  // the file list's handler takes it
    EXPECT_EQ(reached, QStringList{"file-list"});
    reached.clear();
    // With the hook set, Command16 goes to it even in the edit strip. Only without it does the
    // button choose mode 6 there.
    cardPanelHooks.ReturnToFileList = nullptr;
    Command16_Click();
    EXPECT_EQ(state.CurrentPanelMode, 6);
    EXPECT_TRUE(platform::ControlFontBold("Form1", "Command16"));
    EXPECT_FALSE(platform::ControlFontBold("Form1", "Command6"));
    Command5_Click();
    EXPECT_EQ(state.CurrentPanelMode, 3);
    EXPECT_TRUE(reached.isEmpty());

    // "もどる" goes back to the normal strip.
    Command20_Click();
    EXPECT_EQ(render::view.CurrentRunMode, 0);
    EXPECT_EQ(state.CurrentPanelMode, 1);
    EXPECT_TRUE(selected("Command5"));
    EXPECT_EQ(back(), 0xC0FFC0);
    const QStringList normalCaptions{"作　る", "実　行", "編　集", "ﾌｧｲﾙ選択", "終わり"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(platform::ControlText("Form1", names[i]), normalCaptions[i]);
    Command16_Click();  // no file list: nothing in the normal strip
    EXPECT_EQ(state.CurrentPanelMode, 1);
}

// Command20 cancels while a destination is being picked. Each of these pick modes is numbered 10
// above the mode it returns to, and the edit strip itself stays.
TEST_F(CardPanelClickTest, CancelWhileADestinationIsPicked) {
    render::view.CurrentRunMode = 2;
    for (PanelMode m : {PanelMode::MoveTarget, PanelMode::CopyTarget}) {
        SetMode(m);
        platform::SetControlText("Form1", "Command20", "ｷｬﾝｾﾙ");
        platform::SetControlVisible("Form1", "Picture6", true);
        Command20_Click();
        EXPECT_EQ(state.CurrentPanelMode, static_cast<int>(m) - 10);
        EXPECT_EQ(platform::ControlText("Form1", "Command20"), QStringLiteral("もどる"));
        EXPECT_FALSE(platform::ControlVisible("Form1", "Picture6"));
        EXPECT_TRUE(platform::ControlVisible("Form1", "Label24"));
        EXPECT_TRUE(platform::ControlVisible("Form1", "Command5"));
        EXPECT_EQ(render::view.CurrentRunMode, 2);
    }
    // Files of another tab never get the make and edit buttons back.
    state.HomeTab = 1;
    // The buttons are hidden by hand first, so the cancel must leave them hidden rather than
    // merely not hide them.
    SetMode(PanelMode::MoveTarget);
    platform::SetControlVisible("Form1", "Command5", false);
    platform::SetControlVisible("Form1", "Command21", false);
    Command20_Click();
    EXPECT_FALSE(platform::ControlVisible("Form1", "Command5"));
    EXPECT_FALSE(platform::ControlVisible("Form1", "Command21"));
    // A link pick is cancelled.
    SetMode(PanelMode::GameLinkTarget);
    Command20_Click();
    EXPECT_EQ(reached, QStringList{"cancel-link"});
}

// Ending deletes the user file of this machine on the network drive and the files in the work
// folder, but only after the question is answered with OK.
TEST_F(CardPanelClickTest, EndFromTheNormalStripAsksFirst) {
    store::folders.NetworkRoot = QStringLiteral("F:\\DUVEZER\\");
    store::folders.WorkFolder = QStringLiteral("C:\\KIPORIN\\WORK");
    state.MachineNumber = QStringLiteral("3");
    state.NetworkModeText = QStringLiteral("ネットワーク");
    // The file name is built from the network root, a fixed folder and the machine number, here 3.
    drives.WriteBytes("F:\\DUVEZER\\SANKASYA\\RIYOSYA3.DAT", testenv::Cp932Lines({"たろう"}));
    drives.WriteBytes("C:\\KIPORIN\\WORK\\A.BMP", "x");
    SetNormalStrip();
    {
        // This script lives only to the end of the block, so the second click gets its own
        // answers.
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Cancel};
        Command20_Click();
        EXPECT_EQ(dialogs->Texts(), QStringList{"「きぽりん」を終了します。"});
        EXPECT_EQ(dialogs->seen[0].title, QStringLiteral("きぽりん"));
        EXPECT_EQ(dialogs->seen[0].buttons, platform::MsgButtons::OkCancel);
        EXPECT_TRUE(reached.isEmpty());
        // Cancel must come before any deletion: both files, the strip and its caption are as they
        // were.
        EXPECT_TRUE(platform::FileExists("F:\\DUVEZER\\SANKASYA\\RIYOSYA3.DAT"));
        EXPECT_TRUE(platform::FileExists("C:\\KIPORIN\\WORK\\A.BMP"));
        EXPECT_EQ(state.CurrentPanelMode, 1);
        EXPECT_EQ(render::view.CurrentRunMode, 0);
        EXPECT_EQ(platform::ControlText("Form1", "Command20"), QStringLiteral("終わり"));
    }
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    Command20_Click();
    EXPECT_EQ(reached, QStringList{"end"});
    EXPECT_FALSE(platform::FileExists("F:\\DUVEZER\\SANKASYA\\RIYOSYA3.DAT"));
    EXPECT_FALSE(platform::FileExists("C:\\KIPORIN\\WORK\\A.BMP"));
}

// The two commands differ in what they redraw: setting all marks repaints the grid and leaves the
// strip alone, while clearing them repaints both.
TEST_F(CardPanelClickTest, MarkMenus) {
    MakeCards({1, 2, 3, 4, 5});
    DrawCardGrid();
    DrawScrapbookStrip();
    // Something on the strip shows whether it is drawn again.
    CardPanelCanvas().Line(300, 470, 310, 480, 0x123456, platform::LineKind::FilledBox);
    mnuallmarkset_Click();
    // The loop starts at 0 because the commands also write that element, although card positions
    // start at 1. Element 6, just past the last card, must stay untouched.
    for (int p = 0; p <= 5; ++p) EXPECT_EQ(store::openFile.CardMarks[p], 1) << p;
    EXPECT_EQ(store::openFile.CardMarks[6], 0);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(LabelAt(c, 0), platform::RGB(130, 255, 30));
    EXPECT_EQ(CardPanelCanvas().Point(305, 475), 0x123456);
    mnumarkreset_Click();
    for (int p = 0; p <= 5; ++p) EXPECT_EQ(store::openFile.CardMarks[p], 0) << p;
    for (int c = 0; c < 5; ++c) EXPECT_EQ(LabelAt(c, 0), platform::RGB(255, 255, 0));
    EXPECT_NE(CardPanelCanvas().Point(305, 475), 0x123456);

    // An empty file: only the redraw shows; the new-card slot stays olive.
    store::openFile.CardCount = 0;
    for (auto* command : {&mnuallmarkset_Click, &mnumarkreset_Click}) {
        // Paints over the thumbnail area of the first cell, so the white found there afterwards
        // proves that the command redrew the grid even without cards.
        CardPanelCanvas().Line(26, 81, 105, 130, 0x123456, platform::LineKind::FilledBox);
        command();
        EXPECT_EQ(LabelAt(0, 0), platform::RGB(128, 128, 0));
        EXPECT_EQ(LabelAt(1, 0), platform::RGB(255, 0, 0));
        EXPECT_EQ(ThumbAt(0, 0), platform::RGB(255, 255, 255));
        EXPECT_EQ(store::openFile.CardMarks[1], 0);
    }
}

// Here the mark belongs to the card at CardPosition, and the menu caption must follow it after
// every change.
TEST_F(CardPanelClickTest, MarkMenuOfARun) {
    MakeCardCount(4);
    store::openFile.CardPosition = 3;
    ShowMarkOfShownCard();
    EXPECT_EQ(MenuCaption("mnumark"), QStringLiteral("マーク なし"));
    mnumark_Click();
    EXPECT_EQ(store::openFile.CardMarks[3], 1);
    EXPECT_EQ(MenuCaption("mnumark"), QStringLiteral("マーク あり"));
    mnumark_Click();
    EXPECT_EQ(store::openFile.CardMarks[3], 0);
    EXPECT_EQ(MenuCaption("mnumark"), QStringLiteral("マーク なし"));
    // Toggling has to test for 0 and not flip between 0 and 1, so a mark stored as 7 is cleared by
    // one click.
    store::openFile.CardMarks[3] = 7;  // any value but 0 is a mark
    mnumark_Click();
    EXPECT_EQ(store::openFile.CardMarks[3], 0);
}

// The other tests call the procedures themselves; this one goes through real widgets and menu
// items, to show that the window's signals lead to the same procedures.
TEST_F(CardPanelClickTest, WindowControlsAreWiredToTheProcedures) {
    MakeCards({1, 2, 3});
    Form1 form;
    ConnectCardPanel();
    for (const char* name : {"Command5", "Command6", "Command21", "Command16", "Command20", "Label13", "Label24",
                             "VScroll1", "Picture6", "Picture10", "Text3", "Command34", "Picture7", "Command22",
                             "Command23", "Command24", "Label6"}) {
        EXPECT_NE(platform::FindControl("Form1", name), nullptr) << name;
    }
    EXPECT_EQ(platform::FindControl("Form1", "Command20")->parentWidget()->objectName(), QStringLiteral("Picture2"));
    // The bar's 122 follows from the same limit as scrolling: 1000 / 8 - 3.
    EXPECT_EQ(platform::ControlGeometry("Form1", "VScroll1"), QRect(692, 60, 25, 317));
    // The bar reaches the last rows of a 1000-card file (the new-card slot's row at the bottom).
    EXPECT_EQ(qobject_cast<QScrollBar*>(platform::FindControl("Form1", "VScroll1"))->maximum(), 122);
    EXPECT_FALSE(platform::ControlVisible("Form1", "Label13"));

    render::view.CurrentRunMode = 0;
    qobject_cast<QAbstractButton*>(platform::FindControl("Form1", "Command6"))->click();
    EXPECT_EQ(state.CurrentPanelMode, 2);
    EXPECT_TRUE(platform::FindControl("Form1", "Command6")->font().bold());
    EXPECT_FALSE(platform::FindControl("Form1", "Command5")->font().bold());

    auto* panel = platform::FindControl("Form1", "Picture2");
    // The button click above left the panel in mode 2, and a right click toggles a mark in mode 1.
    state.CurrentPanelMode = 1;
    QTest::mouseClick(panel, Qt::RightButton, {}, CellCentre(2, 0));
    EXPECT_EQ(store::openFile.CardMarks[3], 1);

    // The mark menus are real menu items of the window.
    auto* markAll = form.findChild<QAction*>("mnuallmarkset");
    // An assertion that ends the test, because the pointer is used on the next line.
    ASSERT_NE(markAll, nullptr);
    markAll->trigger();
    EXPECT_EQ(store::openFile.CardMarks[1], 1);
    SetMenuCaption("mnumark", QStringLiteral("マーク あり"));
    EXPECT_EQ(form.findChild<QAction*>("mnumark")->text(), QStringLiteral("マーク あり"));
    SetMenuVisible("MNUFILE2", true);
    // An action's visibility is its own property, so it can be checked although the window is
    // never shown here.
    EXPECT_TRUE(form.findChild<QAction*>("MNUFILE2")->isVisible());
    // A menu named like its item is shown in the bar, never as a popup.
    platform::SetControlVisible("Form1", "MNUFILE1", false);
    EXPECT_FALSE(platform::FindMenuItem("Form1", "MNUFILE1")->isVisible());
    platform::SetControlVisible("Form1", "MNUFILE1", true);
    EXPECT_TRUE(platform::FindMenuItem("Form1", "MNUFILE1")->isVisible());
    // For a QMenu, being visible means that it is open as a popup, so showing the item must not
    // have been applied to the menu itself.
    for (QMenu* m : form.findChildren<QMenu*>()) EXPECT_FALSE(m->isVisible());
}
