/*
 * Checks putting a text block into the card's text section and taking it out again. A block is a
 * ＞設定情報 head line followed by its text lines, up to the next head or the end of the section.
 * Putting builds the head from editPoints and textBlock and the lines from PendingText; taking
 * returns the text, closes the gap and hands the head's values back through the Saved fields.
 * TextBlockIndex is the line of the head, counted from 1.
 */
#include "platform/dialogs.h"
#include "store/card.h"
#include "store/textblock.h"

#include <gtest/gtest.h>

using namespace store;

namespace {

QStringList Section() {
    QStringList out;
    for (int i = 1; i <= card.TextLineCount; ++i) out.append(card.TextLines[i]);
    return out;
}

void SetSection(const QStringList& lines) {
    // Empties all slots first, so that no line of a longer section before stays past the new
    // count.
    card.TextLines.fill(QString());
    for (int i = 0; i < lines.size(); ++i) card.TextLines[i + 1] = lines[i];
    card.TextLineCount = static_cast<int16_t>(lines.size());
}

struct TextBlockTest : ::testing::Test {
    void SetUp() override {
        card = CurrentCard{};
        editPoints = EditPoints{};
        textBlock = TextBlockState{};
    }
    // The block of the examples: (120, 40), colour 3, length 288, size 24.
    void Prepare(const QString& text, int index) {
        // Putting reads the position from point 2, but taking stores it in point 1, so this has to
        // be set again before a block is put back.
        editPoints.PointsX[2] = 120;
        editPoints.PointsY[2] = 40;
        editPoints.LineColour = 3;
        textBlock.TextBlockLength = 288;
        textBlock.TextBlockFontSize = 24;
        textBlock.TextBlockEffect = 0;
        textBlock.TextBlockVertical = 0;
        textBlock.TextBlockIndex = static_cast<int16_t>(index);
        card.PendingText = text;
    }
};

const QString kHead = QStringLiteral("＞設定情報120,40,3,288,24,0,0");

}  // namespace

TEST_F(TextBlockTest, PutTakeAndPutBackRoundTrip) {
    Prepare(QStringLiteral("abc\r\ndef"), 1);
    ASSERT_EQ(PutTextBlock(), 0);
    EXPECT_EQ(Section(), (QStringList{kHead, "abc", "def"}));

    textBlock.TextBlockIndex = 1;
    // Taking ends each line with a line end, even the last, which had none when it was put in.
    // Putting such text back adds no empty line.
    EXPECT_EQ(TakeTextBlock(), QStringLiteral("abc\r\ndef\r\n"));
    EXPECT_EQ(card.TextLineCount, 0);
    EXPECT_TRUE(card.TextLines[1].isEmpty() && card.TextLines[3].isEmpty());
    EXPECT_EQ(editPoints.PointsX[1], 120);
    EXPECT_EQ(editPoints.PointsY[1], 40);
    EXPECT_EQ(editPoints.MarkX, 120);
    EXPECT_EQ(editPoints.MarkY, 40);
    EXPECT_EQ(textBlock.SavedTextBlockColour, 3);
    EXPECT_EQ(textBlock.SavedTextBlockLength, 288);
    EXPECT_EQ(textBlock.SavedTextBlockFontSize, 24);
    EXPECT_EQ(textBlock.SavedTextBlockEffect, 0);
    EXPECT_EQ(textBlock.SavedTextBlockVertical, 0);
    EXPECT_EQ(textBlock.TextBlockIndex, 1);

    // Put back unchanged in the middle of a section: line for line as before.
    const QStringList before{QStringLiteral("＞設定情報1,2,0,100,12,0,0"), "x", kHead, "abc", "def",
                             QStringLiteral("＞設定情報5,6,1,50,9,1,1")};
    SetSection(before);
    textBlock.TextBlockIndex = 3;
    card.PendingText = TakeTextBlock();
    EXPECT_EQ(card.TextLineCount, 3);
    // Taking leaves the index at 3, where the next head has moved up, so the block goes back in
    // front of it.
    Prepare(card.PendingText, textBlock.TextBlockIndex);
    ASSERT_EQ(PutTextBlock(), 0);
    EXPECT_EQ(Section(), before);
}

TEST_F(TextBlockTest, TextIsSplitAtCrAndControlCharactersDropped) {
    struct Case {
        QString text;
        QStringList lines;
    };
    // CR alone ends a line; LF is dropped like the tab, so "一\n二" stays one line. A line end at
    // the close of the text starts no further line, yet "\r\n" by itself is one empty line.
    const Case cases[] = {
        {QStringLiteral("abc\r\ndef\r\n"), {"abc", "def"}},
        {QStringLiteral("abc\r\n\r\ndef"), {"abc", "", "def"}},
        {QStringLiteral("a\tb"), {"ab"}},
        {QString(), {}},
        {QStringLiteral("\r\n"), {""}},
        {QStringLiteral("一\n二"), {QStringLiteral("一二")}},
    };
    for (const Case& c : cases) {
        card = CurrentCard{};
        Prepare(c.text, 1);
        ASSERT_EQ(PutTextBlock(), 0);
        QStringList expected{kHead};
        expected += c.lines;
        EXPECT_EQ(Section(), expected) << c.text.toStdString();
    }
}

TEST_F(TextBlockTest, EmptyBlockAndBlocksAroundIt) {
    const QString second = QStringLiteral("＞設定情報5,6,1,50,9,1,1");
    SetSection({kHead, second, "z"});
    textBlock.TextBlockIndex = 1;
    // The next line is already a head, so the text is empty and only one line goes.
    EXPECT_EQ(TakeTextBlock(), QString());
    EXPECT_EQ(Section(), (QStringList{second, "z"}));

    // The second block a head line alone moves up to line 1.
    SetSection({kHead, "abc", second});
    textBlock.TextBlockIndex = 1;
    EXPECT_EQ(TakeTextBlock(), QStringLiteral("abc\r\n"));
    EXPECT_EQ(Section(), QStringList{second});
    // The slot that held "abc" is emptied, not just left behind the count.
    EXPECT_TRUE(card.TextLines[2].isEmpty());
}

TEST_F(TextBlockTest, InsertAtLastHeadMovesItDown) {
    const QString last = QStringLiteral("＞設定情報5,6,1,50,9,1,1");
    SetSection({"a", last});
    Prepare(QStringLiteral("new"), 2);
    ASSERT_EQ(PutTextBlock(), 0);
    EXPECT_EQ(Section(), (QStringList{"a", kHead, "new", last}));
    // One past the end appends; an empty section ignores the index.
    Prepare(QStringLiteral("end"), card.TextLineCount + 1);
    ASSERT_EQ(PutTextBlock(), 0);
    EXPECT_EQ(card.TextLines[5], kHead);
    EXPECT_EQ(card.TextLines[6], "end");
    card = CurrentCard{};
    Prepare(QStringLiteral("q"), 40);
    ASSERT_EQ(PutTextBlock(), 0);
    EXPECT_EQ(Section(), (QStringList{kHead, "q"}));
}

TEST_F(TextBlockTest, ShortHeadsReadMissingValuesAsZero) {
    struct Case {
        QString head;
        int effect, vertical;
    };
    const Case cases[] = {
        {QStringLiteral("＞設定情報10,20,3,160,24"), 0, 0},
        {QStringLiteral("＞設定情報10,20,3,160,24,1"), 1, 0},
        {QStringLiteral("＞設定情報10,20,3,160,24,1,1"), 1, 1},
    };
    for (const Case& c : cases) {
        // No head here has a 9, so a field left untouched would show.
        textBlock.SavedTextBlockEffect = textBlock.SavedTextBlockVertical = 9;
        SetSection({c.head, "t"});
        textBlock.TextBlockIndex = 1;
        EXPECT_EQ(TakeTextBlock(), QStringLiteral("t\r\n"));
        EXPECT_EQ(textBlock.SavedTextBlockFontSize, 24);
        EXPECT_EQ(textBlock.SavedTextBlockEffect, c.effect) << c.head.toStdString();
        EXPECT_EQ(textBlock.SavedTextBlockVertical, c.vertical) << c.head.toStdString();
    }
    // Sizes are rounded half to even.
    SetSection({QStringLiteral("＞設定情報10.5,20,2.5,160.5,23.5,0,0")});
    textBlock.TextBlockIndex = 1;
    TakeTextBlock();
    EXPECT_FLOAT_EQ(editPoints.PointsX[1], 10.5f);
    // 2.5 becomes 2, 160.5 becomes 160 and 23.5 becomes 24, while the position keeps its fraction.
    EXPECT_EQ(textBlock.SavedTextBlockColour, 2);
    EXPECT_EQ(textBlock.SavedTextBlockLength, 160);
    EXPECT_EQ(textBlock.SavedTextBlockFontSize, 24);
}

// The section takes at most 100 lines, and a block goes in whole or not at all: at 101 the count
// stays 98 and no head is left without its text.
TEST_F(TextBlockTest, FullSectionRefusesTheBlockWithABeep) {
    platform::ScriptedDialogs dialogs;
    QStringList lines;
    for (int i = 0; i < 98; ++i) lines.append(QStringLiteral("x"));
    SetSection(lines);
    Prepare(QStringLiteral("one\r\ntwo"), 99);  // head + 2 lines: 101
    EXPECT_EQ(PutTextBlock(), 1);
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(card.TextLineCount, 98);
    Prepare(QStringLiteral("one"), 99);  // exactly 100
    EXPECT_EQ(PutTextBlock(), 0);
    EXPECT_EQ(card.TextLineCount, 100);
    EXPECT_EQ(card.TextLines[100], "one");
}
