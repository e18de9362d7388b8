#include "store/parser.h"
#include "store/tables.h"

#include <gtest/gtest.h>

using namespace store;

TEST(Tables, LineKindsAndPalette) {
    InitTables();
    struct Case {
        const char16_t* line;
        int kind;
    } cases[] = {
        {u"＞イメージ部品 'a.bmp',1,2", 22}, {u"＞イメージ 'a.bmp'", 23}, {u"＞座標円,1,2,3", 21},
        {u"！カード 1", 0},                  {u"＞ふしぎ", 0},             {u"", 0},
        {u"！プログラム 'x',1,2,3,4", 27},    {u"＞画像自由移動 'a'", 35},   {u"＞画像移動 'a'", 31},
        {u"＞ウィンド'a','b',1,2,3,4", 36},
    };
    for (const Case& c : cases) EXPECT_EQ(LineKind(QString::fromUtf16(c.line)), c.kind) << QString::fromUtf16(c.line).toStdString();
    EXPECT_EQ(PaletteColour(7), 0xFFFFFFu);
    EXPECT_EQ(PaletteColour(71), 0xF0F0F0u);
    EXPECT_EQ(PaletteColour(1), 0xFF0000u);  // blue sits in the high byte
    EXPECT_EQ(PaletteColour(10), 0x004090u);
    EXPECT_EQ(PaletteColour(100), 0u);
    EXPECT_EQ(PaletteColour(8), PaletteColour(64));
    EXPECT_EQ(tables.ToolHintTable[12], QStringLiteral("↓/←:縮小　↑/→:拡大　P:不透過　T:透過　X:回転  Z:反転"));
    EXPECT_EQ(tables.ToolLabelTable[22], QStringLiteral("ﾃｷｽﾄｳｨﾝﾄﾞ"));
}

TEST(Parser, FieldsAsTheLinesHoldThem) {
    struct Case {
        const char16_t* line;
        int position;
        std::vector<float> values;
    } cases[] = {
        {u"＞設定情報10,20,3,160,24,0,0", 6, {10, 20, 3, 160, 24, 0, 0}},
        {u"10,,30", 1, {10, 0, 30}},
        {u"10, ,30", 1, {10, 0, 30}},
        {u"10,20,", 1, {10, 20}},
        {u"1;2,3", 1, {1}},
        {u"AC12,12abc,-5,0.5", 1, {0, 12, -5, 0.5f}},
        {u"5;", 2, {}},
        {u"5", 9, {}},
        {u" 7 , 8", 1, {7, 8}},
        {u"1 2,-1.5e2,+3", 1, {12, -150, 3}},  // blanks inside a number are skipped; sign and exponent read
    };
    for (const Case& c : cases) {
        ParseFieldsOf(QString::fromUtf16(c.line), c.position);
        ASSERT_EQ(parser.ParsedCount, static_cast<int>(c.values.size())) << QString::fromUtf16(c.line).toStdString();
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_FLOAT_EQ(parser.ParsedValues[i + 1], c.values[i]);
        EXPECT_TRUE(parser.ParseLine.endsWith(u';'));
    }
}

// A line from a file may be longer than a 16-bit position: the fields past
// that point are still read, and the position kept stops at its limit.
TEST(Parser, LinesLongerThanTheSixteenBitPosition) {
    ParseFieldsOf(QStringLiteral("1") + QString(40000, u' ') + QStringLiteral(",2,3;9"), 1);
    ASSERT_EQ(parser.ParsedCount, 3);
    EXPECT_FLOAT_EQ(parser.ParsedValues[2], 2);
    EXPECT_FLOAT_EQ(parser.ParsedValues[3], 3);
    EXPECT_EQ(parser.ParsePosition, 32767);
    // A position that wrapped below 1 starts at the line's beginning.
    ParseFieldsOf(QStringLiteral("4,5"), -25536);
    ASSERT_EQ(parser.ParsedCount, 2);
    EXPECT_FLOAT_EQ(parser.ParsedValues[1], 4);
}

TEST(Parser, CapacityAndSwap) {
    QString many;
    for (int i = 0; i < 2100; ++i) many += QStringLiteral("1,");
    ParseFieldsOf(many, 1);
    EXPECT_EQ(parser.ParsedCount, kMaxParsedValues);
    short a = 5;
    float b = 3.5f;
    SwapValues(a, b);
    EXPECT_EQ(a, 4);  // 3.5 stored in a 16-bit integer rounds to the even 4
    EXPECT_FLOAT_EQ(b, 5.0f);
    short five = 5, three = 3;
    SwapValues(five, three);
    EXPECT_EQ(five, 3);
    EXPECT_EQ(three, 5);
    float x1 = 700.25f, x2 = 12.5f;  // corners of a rectangle put in order
    SwapValues(x1, x2);
    EXPECT_EQ(x1, 12.5f);
    EXPECT_EQ(x2, 700.25f);
}
