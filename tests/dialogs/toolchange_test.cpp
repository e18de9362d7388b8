// Every tool, menu and picker that takes over the canvas while an object is
// out of the card (taken out for its re-edit, or a text block picked up to be
// moved) leaves the object on the card as it was.
#include <QFile>
#include <functional>
#include <vector>

#include "dialogs/linkbuttons.h"
#include "dialogs/placing.h"
#include "dialogs/soundpicker.h"
#include "dialogs/videopicker.h"
#include "editor/edit.h"
#include "editor/form2.h"
#include "editor/reedit.h"
#include "editor/textbar.h"
#include "picking_fixture.h"
#include "pictures/cardpictures.h"
#include "platform/textfile.h"
#include "run/game.h"
#include "run/quizsetup.h"

using namespace editor_test;
using drawing::ToolCode;

namespace {

const QString kBox = QStringLiteral("＞座標箱,100,100,200,200,0,-1, 1,1,0");
const QString kLine = QStringLiteral("＞座標線,300,50,500,50,0,1,0");
const QString kBlockHead = QStringLiteral("＞設定情報120,120,0,200,24,0,0");
const QString kButton = QStringLiteral("'つぎへ',1,-2,600,500,80,30,1,0");

struct Leaving {
    const char* name;
    std::function<void()> run;
};

class ToolChangeTest : public dialogs_test::PickingTest {
protected:
    void SetUp() override {
        PickingTest::SetUp();
        AnswerForms();
        store::card.LinkButtons[1] = kButton;
        store::card.LinkButtonCount = 1;
    }
    static int SubMode() { return render::view.CurrentEditSubMode; }
    // The program and link set-ups are answered with ＯＫ on a typed name (a
    // document of the data folder, which a program area opens);
    // every other dialog is left at once, as if closed unanswered.
    void AnswerForms() {
        store::folders.DataFolder = QStringLiteral("C:\\DATA\\");
        platform::WriteBinaryFile(QStringLiteral("C:\\DATA\\a.txt"), "a");
        editor::modalForms.answer = [this](const QString& form) {
            forms << form;
            if (form == QStringLiteral("Form11")) {
                platform::SetControlText(form, QStringLiteral("Text1"), QStringLiteral("a.txt"));
                dialogs::Form11_Command1_Click();
            } else if (form == QStringLiteral("Form16")) {
                platform::SetControlText(form, QStringLiteral("Text1"), QStringLiteral("つぎ"));
                dialogs::Form16_Command1_Click();
            }
        };
    }
};

// What leaves a re-edit or a text-block move: the toolbox, the menus, the pickers and "終".
std::vector<Leaving> Leavers() {
    return {
        {"線", editor::Form2_Command2_Click},
        {"字", editor::Form2_Command18_Click},
        {"文", editor::Form2_Command19_Click},
        {"範囲削除", editor::Form2_Command15_Click},
        {"ﾎﾞﾀﾝ編集 of the toolbox", editor::Form2_Command16_Click},
        {"ﾎﾞﾀﾝ編集 of the menu", dialogs::Form1_MNUBUTTONHENSYU_Click},
        {"リンクボタン設定", dialogs::Form1_MNUBUTTON_Click},
        {"部分イメージ保存", pictures::MNUIMGBSAVE_Click},
        {"音", dialogs::ShowForm8},
        {"外部ﾌﾟﾛｸﾞﾗﾑ", editor::Form2_Command31_Click},
        {"回答６（線でむすぶ）", run::MNUKAITO02_Click},
        {"回答２（がめんをえらぶ）", run::MNUBUTTON2_Click},
        {"ゲームの初期設定", run::MNUGAME_Click},
        {"a picker's ＯＫ arming the picture tool", [] { drawing::SetTool(ToolCode::Picture); }},
        {"the video picker's ＯＫ",
         [] {
             editor::modalForms.answer = [](const QString& form) {
                 if (form != dialogs::kForm21) return;
                 dialogs::Form21_File1_Click(QStringLiteral("a.avi"));
                 dialogs::Form21_Command1_Click();
             };
             dialogs::ShowForm21();
         }},
        {"終", [] { EXPECT_EQ(editor::StoreEditedCard(), 0); }},
    };
}

TEST_F(ToolChangeTest, AnObjectBeingReeditedStaysOnTheCard) {
    drives->WriteBytes(kFileFolder + QStringLiteral("MMDRV1\\a.avi"), QByteArrayLiteral("RIFF"));
    for (const Leaving& l : Leavers()) {
        platform::ScriptedDialogs dialogs;
        dialogs->fallback = platform::MsgAnswer::Ok;
        AnswerForms();
        drawing::SetTool(ToolCode::Select);
        Card({kBox, kLine});
        Click(150, 170);
        Click(150, 170);
        ASSERT_TRUE(editor::ReeditOpen()) << l.name;
        ASSERT_TRUE(store::card.CardLines[1].isEmpty()) << l.name;
        Move(400, 400);
        l.run();
        EXPECT_FALSE(editor::ReeditOpen()) << l.name;
        EXPECT_EQ(Lines(), (QStringList{kBox, kLine})) << l.name;
        // The card written on the way (the link set-up writes it) holds the object too.
        if (QFile::exists(drives->Local(kFileFolder + QStringLiteral("N_1.DAT"))))
            EXPECT_TRUE(drives->ReadBytes(kFileFolder + QStringLiteral("N_1.DAT"))
                            .contains(testenv::Cp932Lines({kBox})))
                << l.name;
        // What the tool does next with a press writes no slot of the old object.
        EXPECT_NE(SubMode(), 2) << l.name;
        editor::Command10_Click();
    }
}

// A picture out for its re-edit is not replaced by the next picture the
// picture tool is armed with: the re-edit ends with the tool change.
TEST_F(ToolChangeTest, ARepickedPictureDoesNotTakeTheReeditedSlot) {
    Hold(ToolCode::Picture, QStringLiteral("＞イメージ部品 '1:P.PNG'"));
    const QString picture =
        QStringLiteral("＞イメージ部品 '1:P.PNG', 100, 100,1, 999, 0,0 < 15, 10");
    drawing::SetTool(ToolCode::Select);
    Card({picture});
    Click(107, 105);
    Click(107, 105);
    ASSERT_TRUE(editor::ReeditOpen());
    drawing::SetTool(ToolCode::Picture);  // the stamp button
    Hold(ToolCode::Picture, QStringLiteral("＞イメージ部品 '1:Q.PNG'"));  // its ＯＫ
    Move(300, 300);
    Click(300, 300);
    ASSERT_EQ(Lines().size(), 2);
    EXPECT_EQ(Lines().first(), picture);
    EXPECT_TRUE(Lines().last().startsWith(QStringLiteral("＞イメージ部品 '1:Q.PNG'")));
}

TEST_F(ToolChangeTest, APickedUpTextBlockGoesBackWhenAnotherToolTakesOver) {
    const QStringList block = {kBlockHead, QStringLiteral("あいう")};
    for (const Leaving& l : Leavers()) {
        platform::ScriptedDialogs dialogs;
        dialogs->fallback = platform::MsgAnswer::Ok;
        AnswerForms();
        drawing::SetTool(ToolCode::Select);
        Card({kLine});
        Blocks(block);
        Click(130, 130);
        Click(130, 130);
        ASSERT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::TextBlockMove)) << l.name;
        ASSERT_EQ(store::card.TextLineCount, 0) << l.name;
        Move(300, 300);
        l.run();
        EXPECT_EQ(TextLines(), block) << l.name;
        EXPECT_TRUE(store::card.PendingText.isEmpty()) << l.name;
        EXPECT_EQ(Lines(), QStringList{kLine}) << l.name;
        editor::Command10_Click();
    }
}

// "終" writes the block that was picked up: the file read back holds it.
TEST_F(ToolChangeTest, FinishingWritesAPickedUpTextBlock) {
    const QStringList block = {kBlockHead, QStringLiteral("あいう")};
    Card({kLine});
    Blocks(block);
    Click(130, 130);
    Click(130, 130);
    ASSERT_EQ(store::card.TextLineCount, 0);
    ASSERT_EQ(editor::StoreEditedCard(), 0);
    store::card = store::CurrentCard{};
    store::LoadCard();
    EXPECT_EQ(TextLines(), block);
    EXPECT_EQ(Lines(), QStringList{kLine});
}

}  // namespace

namespace {

// A picture link button taken up with the link-button edit tool: the canvas
// keys scale it as they scale one being placed, and the readout follows the drag.
TEST_F(ToolChangeTest, TheKeysScaleAPictureButtonBeingMoved) {
    Hold(ToolCode::Picture, QStringLiteral("＞イメージ部品 '1:P.PNG'"));
    store::card.LinkButtons[1] = QStringLiteral("'1:P.PNG',5,-2,100,100,15,10,1,0");
    store::card.LinkButtonCount = 1;
    drawing::SetTool(ToolCode::LinkEdit);
    Draw();
    Click(105, 105);
    Click(105, 105);
    ASSERT_EQ(store::editPoints.PointCount, 1);
    platform::Canvas& strip =
        platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture10"));
    strip.Resize(790, 37);
    strip.Cls();
    const QImage before = strip.image().copy();
    Move(200, 200);
    EXPECT_NE(strip.image(), before);
    editor::Picture5_KeyDown(50, 0);  // "2": scale 0.4
    Click(200, 200);
    EXPECT_EQ(store::card.LinkButtons[1], QStringLiteral("'1:P.PNG',5,-2,200,200,6,4,.4,0"));
}

}  // namespace
