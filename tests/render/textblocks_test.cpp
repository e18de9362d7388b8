#include <QList>
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "render/drawcard.h"
#include "render/steps.h"
#include "render/text_support.h"

using namespace render;
using platform::RGB;
using texttest::ColourAt;
using texttest::Ink;

namespace {

constexpr platform::Colour kBlack = RGB(0, 0, 0);
constexpr platform::Colour kRed = RGB(255, 0, 0);  // palette 2

class TextBlocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        texttest::ResetAll();
        clock_.now = 0;
        shows_ = 0;
        frames_.clear();
        platform::InstallFakeClock(&clock_);
        Picture11().Resize(776 + 20, 492 + 20);
        hooks.ShowCardWithEffect = [this] {
            ++shows_;
            CopyPicture5ToPicture11();
        };
        QObject::connect(&Picture11(), &platform::Canvas::changed, &Picture11(),
                         [this](QRect) { frames_.append(Picture11().image().copy()); });
    }
    void TearDown() override {
        QObject::disconnect(&Picture11(), nullptr, nullptr, nullptr);
        platform::InstallFakeClock(nullptr);
    }
    static void SetText(const QStringList& lines) {
        store::card.TextLineCount = 0;
        for (const QString& l : lines) store::card.TextLines[++store::card.TextLineCount] = l;
    }
    const QImage& Image() { return Picture5().image(); }

    platform::FakeClock clock_;
    int shows_ = 0;
    QList<QImage> frames_;
};

}  // namespace

TEST_F(TextBlocksTest, WithoutTextOnlyTheFaceIsSet) {
    Picture5().FontName = QStringLiteral("x");
    DrawTextBlocks();
    EXPECT_EQ(Picture5().FontName, QStringLiteral("ＭＳ 明朝"));
    view.CurrentPrintMode = 2;
    DrawTextBlocks();
    EXPECT_EQ(Picture5().FontName, QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(shows_, 0);
    EXPECT_TRUE(Ink(Image(), Image().rect()).isEmpty());
}

// Heads of five, six and seven numbers; each block drawn from its own head
// and shown after it, also while editing.
TEST_F(TextBlocksTest, BlocksFromTheirHeads) {
    SetText({
        QStringLiteral("＞設定情報100,100,2,32,12"),  // five numbers: horizontal
        QStringLiteral("あいう"),
        QStringLiteral("＞設定情報400,100,0,32,12,0,1"),  // vertical
        QStringLiteral("かきく"),
        QStringLiteral("＞設定情報100,300,0,200,12,1"),  // six numbers: zoom-in, horizontal
        QStringLiteral("さ"),
    });
    DrawTextBlocks();
    EXPECT_EQ(shows_, 3);
    // Horizontal, two to a line of 32: "あい" then "う".
    const QRect first = Ink(Image(), QRect(100, 100, 100, 60));
    EXPECT_TRUE(first == ColourAt(Image(), QRect(100, 100, 100, 60), kRed));
    EXPECT_GE(first.left(), 108);
    EXPECT_LE(first.right(), 108 + 31);
    EXPECT_GE(first.top(), 108);
    EXPECT_LE(first.bottom(), 108 + 31);
    EXPECT_GT(first.bottom(), 108 + 16);
    // Vertical, two to a column of 32; columns 20 apart, right to left.
    const QRect second = Ink(Image(), QRect(350, 100, 70, 60));
    EXPECT_LE(second.right(), 407);
    EXPECT_GE(second.left(), 408 - 16 - 20);
    EXPECT_LT(second.left(), 408 - 16);
    EXPECT_LE(second.bottom(), 108 + 31);
    // The zoom-in block drawn once at full size while editing.
    EXPECT_FALSE(Ink(Image(), QRect(108, 308, 16, 16)).isEmpty());
    EXPECT_EQ(clock_.now, 0);
}

TEST_F(TextBlocksTest, LinesBeforeTheFirstHeadAndEmptyBlocksDrawNothing) {
    SetText({
        QStringLiteral("ぬ"),
        QStringLiteral("＞設定情報100,100,0,200,12,0,0"),
        QStringLiteral("＞設定情報100,200,0,200,12,0,0"),
        QStringLiteral("あ"),
        QStringLiteral("＞設定情報100,300,0,200,12,0,0"),
    });
    DrawTextBlocks();
    EXPECT_EQ(shows_, 1);
    EXPECT_TRUE(Ink(Image(), QRect(0, 0, 800, 200)).isEmpty());
    EXPECT_FALSE(Ink(Image(), QRect(108, 208, 16, 16)).isEmpty());
    EXPECT_TRUE(Ink(Image(), QRect(0, 240, 800, 300)).isEmpty());
}

// The text of a block ends with a line break; an empty line is a line.
TEST_F(TextBlocksTest, EmptyLinesKeepTheirPlace) {
    SetText({QStringLiteral("＞設定情報100,100,0,200,12"), QStringLiteral("あ"), QString(), QStringLiteral("い")});
    DrawTextBlocks();
    EXPECT_FALSE(Ink(Image(), QRect(108, 108, 16, 16)).isEmpty());
    EXPECT_TRUE(Ink(Image(), QRect(108, 124, 16, 16)).isEmpty());
    EXPECT_FALSE(Ink(Image(), QRect(108, 140, 16, 16)).isEmpty());
}

TEST_F(TextBlocksTest, ColourMarkupStartsFromTheHeadsColourInEachBlock) {
    SetText({
        QStringLiteral("＞設定情報100,100,0,200,12"),
        QStringLiteral("あ＞色02い"),
        QStringLiteral("＞設定情報100,200,0,200,12"),
        QStringLiteral("う"),
    });
    DrawTextBlocks();
    EXPECT_FALSE(ColourAt(Image(), QRect(108, 108, 16, 16), kBlack).isEmpty());
    EXPECT_FALSE(ColourAt(Image(), QRect(124, 108, 16, 16), kRed).isEmpty());
    EXPECT_TRUE(ColourAt(Image(), QRect(124, 108, 16, 16), kBlack).isEmpty());
    EXPECT_TRUE(ColourAt(Image(), QRect(108, 208, 16, 16), kRed).isEmpty());
}

// In run mode a zoom-in block grows in four steps, each centred in the line
// length, the first 40 pixels lower and each next 8 higher; then full size.
TEST_F(TextBlocksTest, ZoomInSteps) {
    struct Case {
        int direction;
    } cases[] = {{0}, {1}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        view.CurrentRunMode = 1;
        SetText({QStringLiteral("＞設定情報400,100,0,200,20,1,%1").arg(c.direction), QStringLiteral("■■■")});
        DrawTextBlocks();
        EXPECT_EQ(shows_, 2);
        // The card before the block, four steps, the finished card.
        ASSERT_EQ(frames_.size(), 6);
        EXPECT_GE(clock_.now, 4 * 16);
        EXPECT_TRUE(Ink(frames_[0], QRect(0, 0, 796, 512)).isEmpty());
        for (int s = 1; s <= 4; ++s) {
            const QRect ink = Ink(frames_[s], QRect(0, 0, 796, 512));
            ASSERT_FALSE(ink.isEmpty()) << s;
            const double shift = (5 - s) * 200 / 10.0;
            const double cell = (20 * s / 5.0 - 0.3) * 96 / 72;
            EXPECT_GE(ink.top(), 8 + 100 + (6 - s) * 8) << s;
            EXPECT_LE(ink.top(), 8 + 100 + (6 - s) * 8 + cell / 4 + 1) << s;
            if (c.direction == 0) {
                EXPECT_GE(ink.left(), 8 + 400 + shift) << s;
                EXPECT_LE(ink.left(), 8 + 400 + shift + cell / 4 + 1) << s;
            } else {
                EXPECT_LE(ink.right(), 8 + 400 - shift + 1) << s;
                EXPECT_GE(ink.right(), 8 + 400 - shift - cell / 2) << s;
            }
        }
        const QRect final = Ink(frames_[5], QRect(0, 0, 796, 512));
        if (c.direction == 0) EXPECT_LE(final.left(), 8 + 400 + 4);
        else EXPECT_GE(final.right(), 8 + 400 - 8);
        EXPECT_EQ(Picture5().image().copy(0, 0, 796, 512), frames_[5]);
    }
}

// A block cannot be drawn with a colour outside the palette or a head
// without its size; the other blocks still draw.
TEST_F(TextBlocksTest, UndrawableBlocksAreLeftOut) {
    SetText({
        QStringLiteral("＞設定情報100,100,200,200,12"),
        QStringLiteral("あ"),
        QStringLiteral("＞設定情報100,150,0,200"),
        QStringLiteral("あ"),
        QStringLiteral("＞設定情報100,200,2,200,12"),
        QStringLiteral("い"),
    });
    DrawTextBlocks();
    EXPECT_TRUE(Ink(Image(), QRect(0, 0, 800, 200)).isEmpty());
    EXPECT_FALSE(ColourAt(Image(), QRect(108, 208, 16, 16), kRed).isEmpty());
}

// A vertical block at a size no font has is drawn at the largest size, and
// the next block still draws (the first brought the program down).
TEST_F(TextBlocksTest, VerticalBlockBeyondAnyFontSize) {
    SetText({QStringLiteral("＞設定情報100,20,2,1,300300,0,200"), QStringLiteral("さ"),
             QStringLiteral("＞設定情報100,200,2,200,12"), QStringLiteral("い")});
    DrawTextBlocks();
    EXPECT_FALSE(ColourAt(Image(), QRect(108, 208, 16, 16), kRed).isEmpty());
}

// DrawCard draws the blocks among its overlays, on top of the command lines.
TEST_F(TextBlocksTest, DrawnByDrawCard) {
    SetText({QStringLiteral("＞設定情報100,100,2,200,12"), QStringLiteral("あ")});
    DrawCard();
    EXPECT_FALSE(ColourAt(Image(), QRect(108, 108, 16, 16), kRed).isEmpty());
    EXPECT_EQ(shows_, 1);
}
