/*
 * Checks reading a card of another file, the target, into the global card, either by its position
 * in the target's order or by its number. The fixture writes three card files to the target folder
 * and sets up an open file and a form text beside them. A load by position first looks up the
 * number in TargetCardOrder; a load by number uses TargetCardNumber as it is. Loading must not
 * disturb the open file, though both share the same global state.
 */
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "store/othercard.h"
#include "store/state.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace store;

namespace {

QStringList CardLinesOf(int number, const QString& title) {
    return {
        QStringLiteral("！カード %1,右へ押す").arg(number),
        QStringLiteral("＞カードタイトル '%1'").arg(title),
        QStringLiteral("＞著作者 'はなこ','2025/04/01 <08:00:00>','2025/05/01 <09:00:00>'"),
        QStringLiteral("＞大本の資料情報 'a','','',''"),
        QStringLiteral("＞コメント"),
        QStringLiteral("いい天気"),
        QStringLiteral("＞タグ'A','B',''"),
        QStringLiteral("＞項目'10'"),
        QStringLiteral("＞メモ"),
        QStringLiteral("めも"),
        QStringLiteral("！テキスト"),
        QStringLiteral("！表"),
        QStringLiteral("！ボタン"),
        QStringLiteral("！オプション"),
        QStringLiteral("！提示"),
        QStringLiteral("＞座標点,10,20,0"),
        QStringLiteral("！回答"),
        QStringLiteral("！ゲーム"),
    };
}

struct OtherCardTest : ::testing::Test {
    testenv::TempDrives drives;
    platform::ScriptedDialogs dialogs;
    void SetUp() override {
        ResetSharedState();
        card = CurrentCard{};
        platform::ResetForms();
        target.TargetFileFolder = QStringLiteral("C:\\KIPORIN\\SHARE\\KIPO_4\\");
        // As a Windows machine wrote them: lower-case folder, upper-case names.
        for (int n : {5, 2, 9})
            drives.WriteBytes(QStringLiteral("C:\\kiporin\\share\\kipo_4\\N_%1.DAT").arg(n),
                              testenv::Cp932Lines(CardLinesOf(n, QStringLiteral("カード%1").arg(n))));
        // These belong to the open file and must be the same after a load.
        openFile.CurrentCardNumber = 3;
        openFile.CardPosition = 1;
        platform::SetControlText(QStringLiteral("Form1"), QStringLiteral("Text3"), QStringLiteral("開いた"));
    }
};

}  // namespace

TEST_F(OtherCardTest, AtPositionReadsTheNumberOfThatPosition) {
    target.TargetCardCount = 3;
    target.TargetCardOrder[1] = 5;
    target.TargetCardOrder[2] = 2;
    target.TargetCardOrder[3] = 9;
    // Position 3 holds card 9 and the folder has no card 3, so taking the position for a number
    // would fail.
    target.TargetPosition = 3;
    card.CurrentTransition = QStringLiteral("old");
    const CardReadResult r = LoadTargetCardAtPosition();
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(target.TargetPositionCard, 9);
    EXPECT_EQ(card.CardTitle, QStringLiteral("カード9"));
    EXPECT_EQ(card.CurrentTransition, QStringLiteral("右へ押す"));
    EXPECT_EQ(card.CardAuthor, QStringLiteral("はなこ"));
    EXPECT_EQ(card.CardCreated, QStringLiteral("2025/04/01 <08:00:00>"));
    EXPECT_EQ(card.CardUpdated, QStringLiteral("2025/05/01 <09:00:00>"));
    EXPECT_EQ(card.CardTags[2], QStringLiteral("B"));
    EXPECT_EQ(card.CardItems[1], QStringLiteral("10"));
    // Each line comes back with a line end, the last one too. The tag and item lines that follow
    // in the file are not part of the comment.
    EXPECT_EQ(card.CardComment, QStringLiteral("いい天気\r\n"));
    EXPECT_EQ(card.CardMemo, QStringLiteral("めも\r\n"));
    // The single line under ！提示; the headings ！回答 and ！ゲーム after it are not counted.
    EXPECT_EQ(card.CardLineCount, 1);
    // The open file and the window are left alone.
    EXPECT_EQ(openFile.CurrentCardNumber, 3);
    EXPECT_EQ(openFile.CardPosition, 1);
    EXPECT_EQ(platform::ControlText(QStringLiteral("Form1"), QStringLiteral("Text3")), QStringLiteral("開いた"));
    EXPECT_TRUE(platform::ControlText(QStringLiteral("Form1"), QStringLiteral("Label6")).isEmpty());
    EXPECT_TRUE(dialogs->seen.empty());
}

TEST_F(OtherCardTest, ByNumberAndMissingCard) {
    target.TargetCardNumber = 2;
    LoadTargetCardByNumber();
    EXPECT_EQ(card.CardTitle, QStringLiteral("カード2"));
    EXPECT_EQ(openFile.CurrentCardNumber, 3);

    // Card 2 is still in memory here. The failed load has to empty it, or its title would pass for
    // that of card 7; no dialog tells of the failure, only the result.
    target.TargetCardNumber = 7;
    const CardReadResult r = LoadTargetCardByNumber();
    EXPECT_FALSE(r.opened);
    EXPECT_TRUE(card.CardTitle.isEmpty());
    EXPECT_EQ(card.CardLineCount, 0);
    EXPECT_TRUE(dialogs->seen.empty());
}
