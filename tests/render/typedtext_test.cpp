#include <QList>
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/gdi.h"
#include "render/drawcard.h"
#include "render/steps.h"
#include "render/text_support.h"
#include "render/textlayout.h"

using namespace render;
using platform::RGB;
using texttest::ColourAt;
using texttest::Ink;

namespace {

constexpr platform::Colour kBlack = RGB(0, 0, 0);
constexpr platform::Colour kWhite = RGB(255, 255, 255);
constexpr platform::Colour kRed = RGB(255, 0, 0);  // palette 2

class TypedTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        texttest::ResetAll();
        clock_.now = 0;
        shows_ = 0;
        frames_.clear();
        platform::InstallFakeClock(&clock_);
        Picture11().Resize(776 + 20, 492 + 20);  // the run canvas has the card's size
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
    static void SetLines(const QStringList& lines) {
        store::card.CardLineCount = 0;
        for (const QString& l : lines) store::card.CardLines[++store::card.CardLineCount] = l;
    }
    // Draws one line through the step, as DrawCard hands it over.
    static void Step(const QString& line) {
        store::parser.ParseLine = line;
        DrawTypedTextLine();
    }
    const QImage& Image() { return Picture5().image(); }

    platform::FakeClock clock_;
    int shows_ = 0;
    QList<QImage> frames_;
};

}  // namespace

// "あいう" at 12 points: 48 by 16, margin 16 / 6, corners 8.
TEST_F(TypedTextTest, HorizontalBoxCorners) {
    SetLines({QStringLiteral("＞倍角 'あいう',100,50,0,0,12, 2,0")});
    DrawCard();
    const platform::Canvas& c = Picture5();
    // left 105, top 55, right 159, bottom 77; the right and bottom edges excluded.
    EXPECT_EQ(c.Point(130, 55), kBlack);
    EXPECT_EQ(c.Point(130, 76), kBlack);
    EXPECT_EQ(c.Point(130, 77), kWhite);
    EXPECT_EQ(c.Point(130, 54), kWhite);
    EXPECT_EQ(c.Point(105, 66), kBlack);
    EXPECT_EQ(c.Point(158, 66), kBlack);
    EXPECT_EQ(c.Point(159, 66), kWhite);
    EXPECT_EQ(c.Point(106, 66), kRed);
    EXPECT_EQ(c.Point(105, 55), kWhite);  // a rounded corner
    EXPECT_FALSE(ColourAt(Image(), QRect(108, 58, 48, 16), kBlack).isEmpty());  // the text on it
    EXPECT_EQ(rs.TypedText, QStringLiteral("あいう"));
}

// Vertical: the box reaches the text's width plus the margin left of X.
TEST_F(TypedTextTest, VerticalBoxCorners) {
    SetLines({QStringLiteral("＞倍角 'あいう',300,50,0,10,12, 2,0")});
    DrawCard();
    const platform::Canvas& c = Picture5();
    // left 289, right 311, top 55, bottom 109.
    EXPECT_EQ(c.Point(289, 80), kBlack);
    EXPECT_EQ(c.Point(288, 80), kWhite);
    EXPECT_EQ(c.Point(310, 80), kBlack);
    EXPECT_EQ(c.Point(311, 80), kWhite);
    EXPECT_EQ(c.Point(300, 55), kBlack);
    EXPECT_EQ(c.Point(300, 108), kBlack);
    EXPECT_EQ(c.Point(300, 109), kWhite);
    EXPECT_EQ(c.Point(290, 80), kRed);
    const QRect text = ColourAt(Image(), QRect(290, 60, 20, 44), kBlack);
    EXPECT_GE(text.left(), 292);
    EXPECT_LE(text.right(), 307);
}

TEST_F(TypedTextTest, NoBoxAndFillPatterns) {
    SetLines({QStringLiteral("＞倍角 'あ',100,50,2,0,12,-1,0"), QStringLiteral("＞倍角 'あ',200,50,2,0,12, 0,1")});
    DrawCard();
    EXPECT_TRUE(Ink(Image(), QRect(100, 50, 30, 30)) == ColourAt(Image(), QRect(100, 50, 30, 30), kRed));
    EXPECT_EQ(Picture5().Point(105, 66), kWhite);  // no box
    // Colour 0 box with transparent fill: an outline in the text colour, nothing inside.
    EXPECT_EQ(Picture5().Point(205, 66), kRed);
    EXPECT_EQ(Picture5().Point(206, 66), kWhite);
    EXPECT_EQ(Picture5().FillStyle, 1);
}

// Face and direction from the font code.
TEST_F(TypedTextTest, FontCodes) {
    struct Case {
        int code;
        const char16_t* font;
        bool vertical;
    } cases[] = {{0, u"ＭＳ 明朝", false}, {1, u"ＭＳ ゴシック", false}, {10, u"ＭＳ 明朝", true},
                 {11, u"ＭＳ ゴシック", true}, {5, u"ＭＳ ゴシック", false}, {12, u"ＭＳ ゴシック", true}};
    for (const Case& c : cases) {
        Step(QStringLiteral("＞倍角 'あいう',100,50,0,%1,12,-1,0").arg(c.code));
        EXPECT_EQ(Picture5().FontName, QString::fromUtf16(c.font)) << c.code;
        EXPECT_EQ(rs.ExtentWidth, c.vertical ? 16 : 48) << c.code;
        EXPECT_EQ(rs.ExtentHeight, c.vertical ? 48 : 16) << c.code;
    }
}

TEST_F(TypedTextTest, LineBreaksAndMarkupInPlacedText) {
    SetLines({QStringLiteral("＞倍角 'あ<CR>＞色02い',100,50,0,0,12,-1,0")});
    DrawCard();
    EXPECT_EQ(rs.TypedText, QStringLiteral("あ\r\n＞色02い"));
    EXPECT_FALSE(ColourAt(Image(), QRect(108, 58, 16, 16), kBlack).isEmpty());
    EXPECT_FALSE(ColourAt(Image(), QRect(108, 74, 16, 16), kRed).isEmpty());
}

// In editing mode a sliding line is drawn at once at its place.
TEST_F(TypedTextTest, NoSlideWhileEditing) {
    SetLines({QStringLiteral("＞倍角 'あいう',100,50,0,0,12, 2,0,1")});
    DrawCard();
    EXPECT_EQ(shows_, 0);
    EXPECT_TRUE(frames_.isEmpty());
    EXPECT_EQ(clock_.now, 0);
    EXPECT_EQ(Picture5().Point(106, 66), kRed);
}

// Seven numbers never slide, also in run mode; the card is unchanged by the
// save and restore around the line.
TEST_F(TypedTextTest, SevenNumbersDoNotSlide) {
    view.CurrentRunMode = 1;
    SetLines({QStringLiteral("＞倍角 'あいう',100,50,0,0,12, 2,0")});
    DrawCard();
    EXPECT_EQ(shows_, 0);
    EXPECT_TRUE(frames_.isEmpty());
    EXPECT_EQ(Picture5().Point(106, 66), kRed);
}

// A slide: the card so far is shown, then 16 frames each lasting at least
// one display frame, then the text at its place.
TEST_F(TypedTextTest, SlideFramesFromEachEdge) {
    struct Case {
        int code;
        bool horizontalMove;
        // Expected left (or top) of the box fill at frame k.
        std::function<int(int)> fillAt;
    } cases[] = {
        {1, false, [](int k) { return int(std::nearbyint(8 + std::nearbyint(k * ((200.0f + 20) / 15) - 20) - 16 / 6.0)) + 1; }},
        {2, false, [](int k) { return int(std::nearbyint(8 + std::nearbyint(492 - k * ((492.0f - 200 - 10) / 15) + 10) - 16 / 6.0)) + 1; }},
        {3, true, [](int k) { return int(std::nearbyint(8 + std::nearbyint(776 - k * ((776.0f - 100) / 15)) - 16 / 6.0)) + 1; }},
        {4, true, [](int k) { return int(std::nearbyint(8 + std::nearbyint(k * ((48.0f + 100) / 15) - 48) - 16 / 6.0)) + 1; }},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        view.CurrentRunMode = 1;
        SetLines({QStringLiteral("＞倍角 'あいう',100,200,0,0,12, 2,0,%1").arg(c.code)});
        DrawCard();
        EXPECT_EQ(shows_, 1) << c.code;
        ASSERT_EQ(frames_.size(), 1 + 16 + 1) << c.code;  // shown card, frames, final
        EXPECT_GE(clock_.now, 16 * 16) << c.code;
        for (int k = 0; k < 16; ++k) {
            const QImage& f = frames_[1 + k];
            const int expected = c.fillAt(k);
            const QRect red = c.horizontalMove ? ColourAt(f, QRect(0, 216, 800, 1), kRed)
                                               : ColourAt(f, QRect(131, 0, 1, 600), kRed);
            const int first = c.horizontalMove ? red.left() : red.top();
            if (expected >= 9 && expected < (c.horizontalMove ? 780 : 496)) {
                EXPECT_EQ(first, expected) << "code " << c.code << " frame " << k;
            } else if (expected > (c.horizontalMove ? 784 : 500)) {
                EXPECT_TRUE(red.isEmpty()) << "code " << c.code << " frame " << k;  // beyond the card
            }
        }
        // The final picture has the text at its place.
        EXPECT_EQ(frames_.last().pixel(106, 216), platform::ToQRgb(kRed)) << c.code;
        EXPECT_EQ(Picture5().Point(106, 216), kRed);
    }
}

// From the bottom the last frame stands 20 pixels below the text's place.
TEST_F(TypedTextTest, FromTheBottomLastFrameIsTwentyBelow) {
    view.CurrentRunMode = 2;  // the card-list strip counts as running
    SetLines({QStringLiteral("＞倍角 'あいう',100,200,0,0,12, 2,0,2")});
    DrawCard();
    ASSERT_EQ(frames_.size(), 18);
    const int finalTop = ColourAt(frames_.last(), QRect(131, 0, 1, 600), kRed).top();
    const int lastFrameTop = ColourAt(frames_[16], QRect(131, 0, 1, 600), kRed).top();
    EXPECT_EQ(lastFrameTop - finalTop, 20);
}

// From the left, vertical text starts its column height (not its width) off
// the card. As the card's last line, the slide shows the card with the line
// index at the line count, which is what lets the card's media start.
TEST_F(TypedTextTest, FromTheLeftVerticalTextStartsItsHeightOffTheCard) {
    view.CurrentRunMode = 1;
    int shownAt = 0;
    hooks.ShowCardWithEffect = [this, &shownAt] {
        ++shows_;
        shownAt = rs.CardLineIndex;
        CopyPicture5ToPicture11();
    };
    SetLines({QStringLiteral("＞座標点,1,1,0"), QStringLiteral("＞倍角 'あいう',300,200,0,10,12, 2,0,4")});
    DrawCard();
    EXPECT_EQ(shownAt, 2);
    ASSERT_EQ(frames_.size(), 18);
    for (int k = 0; k < 16; ++k) {
        // X_k = k * ((48 + 300) / 15) - 48; the red inside ends two pixels
        // before the box's right side at X + 8 + 16 / 6.
        const int xk = int(std::nearbyint(float(k) * ((48.0f + 300.0f) / 15.0f) - 48.0f));
        const int right = int(std::nearbyint(8 + xk + 16 / 6.0)) - 2;
        const QRect red = ColourAt(frames_[1 + k], QRect(0, 230, 800, 1), kRed);
        if (right < 8) {
            EXPECT_TRUE(red.isEmpty()) << "frame " << k;
        } else {
            EXPECT_EQ(red.right(), right) << "frame " << k;
        }
    }
    EXPECT_TRUE(ColourAt(frames_[1], QRect(0, 0, 800, 600), kRed).isEmpty());
}

// The box corners are half the text's height across its lines, at most 60.
TEST_F(TypedTextTest, TallTextKeepsTheBoxCornerAt60) {
    QString text;
    for (int i = 0; i < 8; ++i) text += QStringLiteral("あいうえお<CR>");
    text.chop(4);
    SetLines({QStringLiteral("＞倍角 '%1',100,50,0,0,12, 2,0").arg(text)});
    DrawCard();
    // Eight lines of 16: E = 128, margin 21.33; corners (87, 37) - (209, 207).
    platform::Canvas reference(800, 600);
    reference.BackColor = kWhite;
    reference.Cls();
    reference.ForeColor = kBlack;
    reference.FillColor = kRed;
    reference.FillStyle = 0;
    platform::RoundRect(reference, 87, 37, 209, 207, 60, 60);
    const QRect corner(87, 37, 21, 21);  // clear of the text at (108, 58)
    EXPECT_EQ(Image().copy(corner), reference.image().copy(corner));
    EXPECT_EQ(Picture5().Point(87, 37), kWhite);
    EXPECT_EQ(Picture5().Point(87, 120), kBlack);
}

// A newer drawing begun during a slide ends the older one's slide at once.
TEST_F(TypedTextTest, NewerDrawingEndsTheSlide) {
    view.CurrentRunMode = 1;
    SetLines({QStringLiteral("＞倍角 'あいう',100,200,0,0,12, 2,0,3")});
    bool nested = false;
    QObject::connect(&Picture11(), &platform::Canvas::changed, &Picture11(), [&](QRect) {
        if (frames_.size() == 4 && !nested) {
            nested = true;
            SetLines({QStringLiteral("＞倍角 'あ',400,300,2,0,12,-1,0")});
            DrawCard();
        }
    });
    DrawCard();
    EXPECT_TRUE(nested);
    EXPECT_EQ(frames_.size(), 4);  // the shown card and three frames; the newer card shows nothing
    EXPECT_TRUE(ColourAt(Image(), QRect(0, 0, 800, 600), kRed).isEmpty() ||
                ColourAt(Image(), QRect(0, 0, 800, 600), kRed).left() >= 408);
    EXPECT_FALSE(ColourAt(Image(), QRect(408, 308, 16, 16), kRed).isEmpty());
}

// A line that cannot be drawn is left out; the rest of the card draws.
TEST_F(TypedTextTest, UndrawableLinesAreLeftOut) {
    SetLines({
        QStringLiteral("＞倍角 'あ',100,50,200,0,12,-1,0"),  // text colour outside the palette
        QStringLiteral("＞倍角 'あ',150,50,0,0,12, 129,0"),  // box colour outside the palette
        QStringLiteral("＞倍角 'あ',200,50,0,0,12"),         // too few numbers
        QStringLiteral("＞倍角 'あ,250,50,0,0,12,-1,0"),     // no closing quote
        QStringLiteral("＞倍角 'い',300,50,2,0,12,-1,0"),
    });
    DrawCard();
    EXPECT_TRUE(Ink(Image(), QRect(100, 40, 180, 40)).isEmpty());
    EXPECT_FALSE(ColourAt(Image(), QRect(308, 58, 16, 16), kRed).isEmpty());
}

// The pen goes back to the card's width after the line.
// Vertical text at a size no font has is drawn at the largest size; the
// card once brought the program down.
TEST_F(TypedTextTest, VerticalTextBeyondAnyFontSize) {
    SetLines({QStringLiteral("＞倍角 'さ',100,50,0,10,300300,-1,0"), QStringLiteral("＞座標点,500,300,0")});
    DrawCard();
    EXPECT_EQ(Picture5().Point(508, 308), kBlack);  // the next line still drew
}

TEST_F(TypedTextTest, CardPenWidthIsRestored) {
    rs.CardDrawWidth = 3;
    Picture5().DrawWidth = 3;
    Step(QStringLiteral("＞倍角 'あ',100,50,0,0,12, 2,0"));
    EXPECT_EQ(Picture5().DrawWidth, 3);
    // The box outline was drawn 1 wide.
    EXPECT_EQ(Picture5().Point(115, 55), kBlack);
    EXPECT_EQ(Picture5().Point(115, 54), kWhite);
    EXPECT_EQ(Picture5().Point(115, 56), kRed);
}
