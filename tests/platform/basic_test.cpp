/*
 * Pins how numbers are read from text, written back as text and rounded to integers, as lists of
 * inputs with their expected results. The tests are independent of each other except through the
 * clock function behind CardStamp, which the last one replaces and then clears.
 */
#include "platform/basic.h"

#include <gtest/gtest.h>
#include <limits>

using namespace platform;

// Blanks are skipped even between digits, and reading stops at the first character that cannot
// continue the number, so "1e" gives 1. Hex of four digits is signed 16-bit: &HFFFF is -1.
TEST(Basic, ValReadsLeadingNumbers) {
    struct Case {
        const char16_t* text;
        double value;
    } cases[] = {
        {u"12abc", 12},     {u"  42", 42},   {u"-5", -5},      {u".5", 0.5},    {u"0.5", 0.5},
        {u"1 2 3", 123},    {u"AC12", 0},    {u"", 0},         {u"&H10", 16},   {u"&HFF", 255},
        {u"&HFFFF", -1},    {u"&O17", 15},   {u"1.5e2x", 150}, {u" 800 ", 800}, {u"- 3", -3},
        {u"3,4", 3},        {u"1e", 1},      {u"+7", 7},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Val(QString::fromUtf16(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
}

TEST(Basic, StrAndNumberLines) {
    EXPECT_EQ(Str(800), " 800");
    EXPECT_EQ(Str(-3), "-3");
    EXPECT_EQ(Str(0.5), " .5");
    EXPECT_EQ(Str(-0.25), "-.25");
    EXPECT_EQ(Str(0), " 0");
    EXPECT_EQ(NumberLine(800), " 800 ");
    EXPECT_EQ(NumText(1.0 / 3.0), ".333333333333333");
    EXPECT_EQ(NumTextSingle(1.0f / 3.0f), ".3333333");
    EXPECT_EQ(NumTextSingle(0.1f), ".1");
    EXPECT_EQ(NumTextSingle(2.5f), "2.5");
    EXPECT_EQ(NumText(1e16), "1E+16");
    EXPECT_EQ(NumText(123456), "123456");
}

TEST(Basic, RoundingIsHalfEven) {
    EXPECT_EQ(CInt(0.5), 0);
    EXPECT_EQ(CInt(1.5), 2);
    EXPECT_EQ(CInt(2.5), 2);
    EXPECT_EQ(CInt(-16.5), -16);
    EXPECT_EQ(CInt(-0.6), -1);
    EXPECT_EQ(IntDiv(7.5, 2), 4);   // 8 \ 2
    // The quotient -3.5 is cut toward zero, as Fix does; Int goes down instead.
    EXPECT_EQ(IntDiv(-7, 2), -3);
    EXPECT_EQ(Int(-2.5), -3);
    EXPECT_EQ(Fix(-2.5), -2);
}

// Numbers read from damaged files may lie far beyond 64 bits.
TEST(Basic, RoundingOutsideTheIntegerRangeIsHeldAtItsEnds) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(RoundHalfEven(Val("77777777777777777777")), kMax);
    EXPECT_EQ(RoundHalfEven(1e300), kMax);
    EXPECT_EQ(RoundHalfEven(-1e300), kMin);
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::infinity()), kMax);
    EXPECT_EQ(RoundHalfEven(-0x1p63), kMin);
    EXPECT_EQ(RoundHalfEven(0x1p62), int64_t(1) << 62);
    // The held 64-bit maximum is cut to its low 32 bits, all ones, so the expected value is -1.
    EXPECT_EQ(CLng(1e300), static_cast<int32_t>(kMax));
    // The dividend is held at kMin, whose negation does not fit in 64 bits.
    EXPECT_EQ(IntDiv(-1e300, -1), kMax);
    EXPECT_EQ(IntDiv(9, -1), -9);
}

TEST(Basic, CardStampLayout) {
    SetNowFunction([] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); });
    EXPECT_EQ(CardStamp(), "2026/01/02 <03:04:05>");
    SetNowFunction({});
}
