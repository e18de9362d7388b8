#include "run/answertable.h"

#include "quiz_fixture.h"
#include "run/judging.h"
#include "run/quizsetup.h"

using namespace quiz_test;

namespace {

class AnswerTableTest : public QuizTest {
protected:
    // The typed quiz set up on the card being edited.
    void Open(const QStringList& answers = {}) {
        EditCard(answers);
        run::MNUKAITO01_Click();
    }
    // Row 1 starts at y = 48, below the header band, and each row is 20 high. The click lands in
    // the middle of the row: row 1 gives 28 + 20 + 10 = 58.
    static void ClickRow(int row) { run::Picture13_MouseDown(1, 0, 100, 28 + 20 * row + 10); }
    static void Fill(const char16_t* mark, const QString& answer, const QString& reply) {
        SetText(QStringLiteral("Combo4"), QString::fromUtf16(mark));
        SetText(QStringLiteral("Text22"), answer);
        SetText(QStringLiteral("Combo2"), reply);
    }
    static QStringList Editors() {
        return {Text(QStringLiteral("Combo4")), Text(QStringLiteral("Text22")),
                Text(QStringLiteral("Combo2"))};
    }
};

TEST_F(AnswerTableTest, AFirstAnswerWithTheMarksReply) {
    Open();
    EXPECT_EQ(Record(), QStringList{QStringLiteral("タイプ１,0,416,1")});
    EXPECT_TRUE(Shown(QStringLiteral("Picture13")));
    EXPECT_TRUE(Shown(QStringLiteral("Picture21")));
    EXPECT_EQ(platform::ControlGeometry(kForm, QStringLiteral("Picture21")),
              QRect(8, 8 + 416, 489, 76));
    EXPECT_EQ(platform::ControlGeometry(kForm, QStringLiteral("Picture13")).topLeft(),
              QPoint(53, 20));
    EXPECT_EQ(run::state.AnswerRow, 1);
    SetText(QStringLiteral("Text22"), QStringLiteral("3こ"));
    SetText(QStringLiteral("Combo4"), QStringLiteral("正答"));
    // The handler puts the mark's standard reply in Combo2. It goes by the mark passed to it: the
    // call at the end of the test gives the other mark as its argument alone and gets the other
    // reply.
    run::Combo4_Click(QStringLiteral("正答"));
    EXPECT_EQ(Text(QStringLiteral("Combo2")), QStringLiteral("よくできました。次もがんばろう"));
    run::Command59_Click();
    EXPECT_EQ(Record(), (QStringList{QStringLiteral("タイプ１,0,416,1"),
                                     QStringLiteral("C'3こ'<'よくできました。次もがんばろう'>")}));
    EXPECT_FALSE(Shown(QStringLiteral("Picture13")));
    EXPECT_FALSE(Shown(QStringLiteral("Picture21")));
    run::Combo4_Click(QStringLiteral("ご答"));
    EXPECT_EQ(Text(QStringLiteral("Combo2")), QStringLiteral("ざんねん。がんばって"));
}

TEST_F(AnswerTableTest, RowsAreCommittedSelectedAndReloaded) {
    Open();
    Fill(u"ご答", QStringLiteral("4こ"), QString());
    // Row 5 is beyond the answers in both clicks, but the state differs. At the first, row 1 is
    // still new, so it is stored and AnswerCount becomes 1. At the second, row 1 is an existing
    // answer, so the selection moves on to new row 2.
    ClickRow(5);  // below the answers: the new row is committed and stays selected
    EXPECT_EQ(store::card.AnswerCount, 1);
    EXPECT_EQ(run::state.AnswerRow, 1);
    EXPECT_EQ(store::card.AnswerLines[2], QStringLiteral("W'4こ'<''>"));
    ClickRow(5);  // again: the next new row, empty editors
    EXPECT_EQ(run::state.AnswerRow, 2);
    EXPECT_EQ(Editors(), (QStringList{QStringLiteral("なし"), QString(), QString()}));
    // Clicking an answer row stores the new row even when it is empty.
    ClickRow(1);
    EXPECT_EQ(store::card.AnswerCount, 2);
    EXPECT_EQ(store::card.AnswerLines[3], QStringLiteral("''<''>"));
    EXPECT_EQ(Editors(), (QStringList{QStringLiteral("ご答"), QStringLiteral("4こ"), QString()}));
    // Clicking the current row again drops the edits.
    SetText(QStringLiteral("Text22"), QStringLiteral("changed"));
    // Choosing the current row loads it from the card again instead of storing the editors, unlike
    // a click on another row.
    ClickRow(1);
    EXPECT_EQ(Text(QStringLiteral("Text22")), QStringLiteral("4こ"));
    // "チェック" stores the row being edited.
    SetText(QStringLiteral("Text22"), QStringLiteral("5こ"));
    run::Command45_Click();
    EXPECT_EQ(store::card.AnswerLines[2], QStringLiteral("W'5こ'<''>"));
    // A click on the header band selects row 1.
    run::Picture13_MouseDown(1, 0, 100, 5);
    EXPECT_EQ(run::state.AnswerRow, 1);
    run::Picture13_MouseDown(1, 0, 800, 200);  // right of the table: nothing
    EXPECT_EQ(run::state.AnswerRow, 1);
}

TEST_F(AnswerTableTest, DeletingRows) {
    platform::ScriptedDialogs dialogs;
    // One answer for each question asked: No keeps all three rows, the first Yes removes a, the
    // second removes c. The fourth press, on the new row, must ask nothing, so three texts are
    // expected in the end.
    dialogs->answers = {platform::MsgAnswer::No, platform::MsgAnswer::Yes,
                        platform::MsgAnswer::Yes};
    Open({QStringLiteral("タイプ１,0,416,1"), QStringLiteral("C'a'<'1'>"),
          QStringLiteral("W'b'<'2'>"), QStringLiteral("'c'<'3'>")});
    EXPECT_EQ(Editors(),
              (QStringList{QStringLiteral("正答"), QStringLiteral("a"), QStringLiteral("1")}));
    run::Command12_Click();  // No
    EXPECT_EQ(store::card.AnswerCount, 3);
    run::Command12_Click();  // the row below moves up into the current row
    EXPECT_EQ(Record(), (QStringList{QStringLiteral("タイプ１,0,416,1"),
                                     QStringLiteral("W'b'<'2'>"), QStringLiteral("'c'<'3'>")}));
    EXPECT_EQ(Editors(),
              (QStringList{QStringLiteral("ご答"), QStringLiteral("b"), QStringLiteral("2")}));
    ClickRow(2);
    run::Command12_Click();  // the last answer: the new row is current, empty
    EXPECT_EQ(store::card.AnswerCount, 1);
    // Row 2 was in slot 3; the slot is emptied as well as the count lowered.
    EXPECT_EQ(store::card.AnswerLines[3], QString());
    EXPECT_EQ(Editors(), (QStringList{QStringLiteral("なし"), QString(), QString()}));
    ClickRow(2);
    run::Command12_Click();  // the new row: nothing asked
    EXPECT_EQ(dialogs->Texts(), QStringList(3, QStringLiteral("このらんを消します。")));
    EXPECT_EQ(dialogs->unexpected, 0);
}

TEST_F(AnswerTableTest, ThePanelsPlaceAndKeyRows) {
    struct Case {
        int cardWidth;
        int centred;
    };
    // The expected places fit (width - 472) / 2, lowered to an even number: 530 gives 29 and so
    // 28, 750 gives 139 and so 138. A card of 440 gives -16, so a negative place must be kept in
    // the record. Command58 switches between this place and 0.
    for (const Case c : {Case{776, 152}, Case{1000, 264}, Case{440, -16}, Case{600, 64},
                         Case{530, 28}, Case{750, 138}}) {
        store::geometry.CardWidth = static_cast<int16_t>(c.cardWidth);
        Open();
        run::Command58_Click();
        EXPECT_EQ(render::rs.AnswerPanelX, c.centred);
        EXPECT_EQ(store::card.AnswerLines[1], QStringLiteral("タイプ１,%1,416,1").arg(c.centred));
        run::Command58_Click();
        EXPECT_EQ(store::card.AnswerLines[1], QStringLiteral("タイプ１,0,416,1"));
    }
    store::geometry.CardWidth = 776;
    // The index is one less than the number of rows in the record. Each further row moves the
    // panel up by 38, from 416 to 378 and 340, while its height grows from 76 to 113 and 149.
    run::Option6_Click(2);
    EXPECT_EQ(store::card.AnswerLines[1], QStringLiteral("タイプ１,0,340,3"));
    EXPECT_EQ(platform::ControlGeometry(kForm, QStringLiteral("Picture21")),
              QRect(8, 8 + 340, 489, 149));
    run::Option6_Click(1);
    EXPECT_EQ(platform::ControlGeometry(kForm, QStringLiteral("Picture21")).height(), 113);
    EXPECT_EQ(store::card.AnswerLines[1], QStringLiteral("タイプ１,0,378,2"));
}

// Apostrophes separate the fields of a stored line, so one inside a text would shift the answer
// and the reply when the line is split. Three are taken out here with two beeps: one for each
// change, not for each character.
TEST_F(AnswerTableTest, AnApostropheIsRefusedAsItIsTyped) {
    platform::ScriptedDialogs dialogs;
    Open();
    SetText(QStringLiteral("Text22"), QStringLiteral("it's"));
    run::Text22_Change();
    EXPECT_EQ(Text(QStringLiteral("Text22")), QStringLiteral("its"));
    SetText(QStringLiteral("Combo2"), QStringLiteral("'よし'"));
    run::Combo2_Change();
    EXPECT_EQ(Text(QStringLiteral("Combo2")), QStringLiteral("よし"));
    EXPECT_EQ(dialogs->beeps, 2);
    run::Command59_Click();
    EXPECT_EQ(store::card.AnswerLines[2], QStringLiteral("'its'<'よし'>"));
}

TEST_F(AnswerTableTest, TheTableFollowsTheTyping) {
    Open();
    platform::Canvas& table = platform::CanvasOf(kForm, QStringLiteral("Picture13"));
    EXPECT_EQ(table.Point(660, 40), platform::RGB(255, 255, 200));            // header band
    EXPECT_EQ(table.Point(660, 28 + 20 + 10), platform::RGB(200, 255, 255));  // row 1, current
    EXPECT_EQ(table.Point(660, 28 + 40 + 10), platform::RGB(192, 255, 192));  // row 2
    EXPECT_EQ(table.Point(2, 200), platform::RGB(0, 0, 0));                   // the frame
    EXPECT_EQ(platform::ControlGeometry(kForm, QStringLiteral("Combo4")).topLeft(), QPoint(32, 49));
    SetText(QStringLiteral("Text22"), QStringLiteral("■■■"));
    run::Text22_Change();
    // The typed text stands in the expected-answer cell.
    bool dark = false;
    // Row 1 has its middle at y = 58. The scan needs just one black point, so it does not depend
    // on where exactly the font sets the squares.
    for (int x = 83; x < 120; ++x) dark |= table.Point(x, 58) == platform::RGB(0, 0, 0);
    EXPECT_TRUE(dark);
}

TEST_F(AnswerTableTest, TheRecordHoldsNineteenAnswers) {
    platform::ScriptedDialogs dialogs;
    QStringList answers{QStringLiteral("タイプ１,0,416,1")};
    for (int i = 1; i <= 19; ++i) answers << QStringLiteral("C'%1'<''>").arg(i);
    Open(answers);
    // Row 20 would need slot 21, one more than the record holds. The store must report false and
    // leave the count at 19.
    run::state.AnswerRow = 20;
    Fill(u"正答", QStringLiteral("20"), QString());
    EXPECT_FALSE(run::StoreAnswerRow(20));
    EXPECT_EQ(store::card.AnswerCount, 19);
    EXPECT_EQ(dialogs->beeps, 1);
}

}  // namespace

#include <QComboBox>

#include "shell/form1.h"

namespace {

// On the main window the answer table is made when it is first shown; until
// then its reply box, which start-up shows, stays out of sight.
TEST(AnswerTableWindow, TheTableIsMadeWhenFirstShownWithItsReplyBoxInside) {
    platform::ResetForms();
    shell::Form1 form;
    run::BuildQuizControls(&form);
    // Qt reports a child as visible only while its window is shown too, so without this the last
    // visibility check would fail.
    form.show();
    auto* reply = form.findChild<QComboBox*>(QStringLiteral("Combo2"));
    ASSERT_NE(reply, nullptr);
    // The request comes before the table exists. The box stays hidden for now, but must appear
    // once the table is made, with no second request.
    platform::SetControlVisible(kForm, QStringLiteral("Combo2"), true);
    EXPECT_FALSE(reply->isVisible());
    EXPECT_EQ(form.findChild<QWidget*>(QStringLiteral("Picture13")), nullptr);

    platform::SetControlVisible(kForm, QStringLiteral("Picture13"), true);
    auto* table = form.findChild<QWidget*>(QStringLiteral("Picture13"));
    ASSERT_NE(table, nullptr);
    // The box has moved from the form into the table, so its geometry is now counted from the
    // table's corner. Qt hides a widget when its parent changes, so it has to be shown again after
    // the move.
    EXPECT_EQ(reply->parentWidget(), table);
    EXPECT_EQ(reply->geometry(), QRect(304, 49, 277, 21));
    EXPECT_TRUE(reply->isVisible());
    EXPECT_NE(form.findChild<QWidget*>(QStringLiteral("Command58")), nullptr);
}

}  // namespace
