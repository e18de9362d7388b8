/*
 * Runs the search dialog's two buttons over a small set of record cards and checks which cards
 * stay visible. MakeRecords writes the cards and sets up the categories; a test then fills boxes
 * on Form19, and Form19_Command1_Click narrows the hit flags in store::openFile until
 * Form19_Command2_Click sets them all again.
 */
#include "cardpanel_fixture.h"
#include "shell/search.h"

using cardpanel_test::CardPanelTest;
using cardpanel_test::kFileFolder;

namespace {

class SearchTest : public CardPanelTest {
protected:
    // Cards 1..4 with tag 1 and item 1 as given.
    void MakeRecords(const QList<QPair<QString, QString>>& records) {
        QList<int> numbers;
        for (int i = 1; i <= records.size(); ++i) numbers << i;
        MakeCards(numbers, false);
        // Must come after MakeCards: these card files with tag and item lines are the ones the
        // search has to read.
        for (int i = 1; i <= records.size(); ++i)
            drives.WriteBytes(kFileFolder + QStringLiteral("N_%1.DAT").arg(i),
                              testenv::Cp932Lines({QStringLiteral("！カード %1").arg(i),
                                                   QStringLiteral("＞タグ'%1','','',''").arg(records[i - 1].first),
                                                   QStringLiteral("＞項目'%1','','',''").arg(records[i - 1].second),
                                                   "！テキスト", "！表", "！ボタン", "！提示", "！回答", "！ゲーム"}));
        store::openFile.FileTypeCode = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ");
        // Only category 0 gets captions, which leaves 1 to 3 not in use. The boxes are emptied so
        // that a search starts without conditions.
        for (int k = 0; k < 4; ++k) {
            platform::SetControlText("Form19", QStringLiteral("Label1(%1)").arg(k), k == 0 ? "しゅるい" : "");
            platform::SetControlText("Form19", QStringLiteral("Label2(%1)").arg(k), k == 0 ? "ばしょ" : "");
            platform::SetControlText("Form19", QStringLiteral("Combo1(%1)").arg(k), "");
            platform::SetControlText("Form19", QStringLiteral("Text1(%1)").arg(k), "");
        }
    }
    // The hit flags in file order, 1 for a visible card and 0 for a hidden one.
    static QList<int> Shown() {
        QList<int> out;
        for (int p = 1; p <= store::openFile.CardCount; ++p) out << store::openFile.CardHitFlags[p];
        return out;
    }
};

}  // namespace

TEST_F(SearchTest, NarrowStepByStepAndShowAll) {
    MakeRecords({{"ちょう", "にわ"}, {"せみ", "にわ"}, {"ちょう", "こうえん"}, {"", "にわ"}});
    store::openFile.CardMarks[2] = 1;
    store::openFile.CardMarks[3] = 1;
    store::openFile.CardPosition = 2;
    shell::Form19_Command1_Click();  // every box empty: nothing hidden
    EXPECT_EQ(Shown(), (QList<int>{1, 1, 1, 1}));
    platform::SetControlText("Form19", "Combo1(0)", "ちょう");
    shell::Form19_Command1_Click();
    EXPECT_EQ(Shown(), (QList<int>{1, 0, 1, 0}));
    EXPECT_EQ(store::openFile.CardMarks[2], 0);  // a hidden card loses its mark
    EXPECT_EQ(store::openFile.CardMarks[3], 1);
    // The position stays at 2 even though the card there is now hidden.
    EXPECT_EQ(store::openFile.CardPosition, 2);
    platform::SetControlText("Form19", "Combo1(0)", "");
    platform::SetControlText("Form19", "Text1(0)", "にわ");
    shell::Form19_Command1_Click();
    // A search only looks among the cards still shown. "にわ" fits cards 1, 2 and 4, but 2 and 4
    // were hidden by the first step, so card 1 alone remains.
    EXPECT_EQ(Shown(), (QList<int>{1, 0, 0, 0}));
    shell::Form19_Command2_Click();
    EXPECT_EQ(Shown(), (QList<int>{1, 1, 1, 1}));
    EXPECT_EQ(store::openFile.CardMarks[3], 0);  // cleared marks stay cleared
}

// A value in the box of a category not in use matches every card.
TEST_F(SearchTest, UnusedCategoryHasNoEffect) {
    MakeRecords({{"ちょう", "にわ"}, {"せみ", "にわ"}});
    platform::SetControlText("Form19", "Combo1(2)", "なにか");
    platform::SetControlText("Form19", "Text1(3)", "なにか");
    shell::Form19_Command1_Click();
    EXPECT_EQ(Shown(), (QList<int>{1, 1}));
}
