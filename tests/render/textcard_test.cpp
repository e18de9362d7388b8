// The text fixture card drawn whole, as tools/render_card shows it.
#include <gtest/gtest.h>

#include "render/drawcard.h"
#include "render/text_support.h"
#include "support/canvas_dump.h"

using namespace render;
using texttest::ColourAt;
using texttest::Ink;

TEST(TextCardTest, FixtureCardDraws) {
    texttest::ResetAll();
    const store::CardReadResult r = store::ReadCardFile(QStringLiteral(KIPORIN_FIXTURES "/render/text_card.DAT"));
    ASSERT_TRUE(r.opened);
    ASSERT_FALSE(r.damaged);
    ASSERT_EQ(store::card.CardLineCount, 5);
    ASSERT_EQ(store::card.TextLineCount, 10);
    DrawCard();
    testenv::DumpCanvas(Picture5(), QStringLiteral("text_card"));
    const QImage& img = Picture5().image();
    // The boxed line "箱入りの文字" at (300, 30), 20 points, white on magenta.
    EXPECT_FALSE(ColourAt(img, QRect(300, 30, 170, 40), texttest::Palette(3)).isEmpty());
    EXPECT_FALSE(ColourAt(img, QRect(310, 40, 150, 27), texttest::Palette(7)).isEmpty());
    // The red markup of the first line, on its second line.
    EXPECT_FALSE(ColourAt(img, QRect(28, 60, 120, 32), texttest::Palette(5)).isEmpty());
    // The vertical block's first column just left of x = 768.
    const QRect column = Ink(img, QRect(746, 250, 34, 230));
    EXPECT_LE(column.right(), 767);
    EXPECT_GE(column.left(), 768 - 19);  // the next column starts 4 further left
    // The zoom-in block drawn at its place while editing.
    EXPECT_FALSE(ColourAt(img, QRect(388, 338, 120, 40), texttest::Palette(2)).isEmpty());
}
