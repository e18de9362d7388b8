#include "run/transitions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/clock.h"

namespace {

constexpr int W = 60, H = 40;

QImage Filled(QRgb colour) {
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Every pixel of the new card its own colour.
QImage NewCard() {
    QImage image(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) image.setPixel(x, y, qRgb(x, y, 200));
    }
    return image;
}

// Plays one effect and keeps every frame shown.
struct Played {
    std::vector<QImage> frames;
    std::vector<int> holds;
};

Played Play(const QString& code, bool back, int stopAfter = -1) {
    const QImage p = Filled(qRgb(1, 2, 3));
    const QImage n = NewCard();
    platform::Canvas r(W, H);
    r.image() = p;
    Played played;
    run::PlayEffect(code, back, p, n, r, [&](int hold) {
        played.frames.push_back(r.image().copy());
        played.holds.push_back(hold);
        return stopAfter < 0 || static_cast<int>(played.frames.size()) < stopAfter;
    });
    return played;
}

QRgb P() { return qRgb(1, 2, 3); }
QRgb N(int x, int y) { return qRgb(x, y, 200); }

}  // namespace

TEST(TransitionTest, EachEffectForwardAndBackHasItsSteps) {
    struct Case {
        const char16_t* code;
        int forward, back;
    } cases[] = {
        {u"右へ押す", 19, 19},     {u"左へ押す", 19, 19},
        {u"上へ押す", 19, 19},     {u"下へ押す", 19, 19},
        {u"右へワイプ", 5, 5},     {u"左へワイプ", 5, 5},
        {u"上へワイプ", 9, 9},     {u"下へワイプ", 9, 9},
        {u"外から中へ", 4, 4},     {u"中から外へ", 4, 4},
        {u"カードをぬく", 19, 19}, {u"カードを入れる", 19, 19},
        {u"ブラインド", 10, 10},   {u"画面分割", 200, 0},
        {u"モザイク", 9, 0},       {u"", 0, 0},
        {u"ななめ", 0, 0},
    };
    platform::Randomize(7);
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    for (const Case& c : cases) {
        const QString code = QString::fromUtf16(c.code);
        const Played forward = Play(code, false);
        EXPECT_EQ(static_cast<int>(forward.frames.size()), c.forward) << code.toStdString();
        EXPECT_EQ(static_cast<int>(Play(code, true).frames.size()), c.back) << code.toStdString();
        // Every frame stays at least one display frame.
        for (int hold : forward.holds) EXPECT_GE(hold, run::kFrameMs) << code.toStdString();
    }
    platform::InstallFakeClock(nullptr);
}

TEST(TransitionTest, PushesMoveBothPictures) {
    // "右へ押す": step 1 (s = 3) shows the new card's last 3 columns at the left edge.
    Played right = Play(QStringLiteral("右へ押す"), false);
    EXPECT_EQ(right.frames[0].pixel(0, 5), N(57, 5));
    EXPECT_EQ(right.frames[0].pixel(3, 5), P());
    EXPECT_EQ(right.frames[18].pixel(0, 5), N(3, 5));  // s = 57
    EXPECT_EQ(right.frames[18].pixel(57, 5), P());
    // Going back from it pushes left: the new card comes in from the right edge.
    Played back = Play(QStringLiteral("右へ押す"), true);
    EXPECT_EQ(back.frames[0].pixel(0, 5), P());  // i = 19: the old screen still fills 57 columns
    EXPECT_EQ(back.frames[0].pixel(57, 5), N(0, 5));
    EXPECT_EQ(back.frames[18].pixel(3, 5), N(0, 5));  // i = 1: s = 3
    EXPECT_EQ(back.frames[18].pixel(2, 5), P());
    // "上へ押す" rises from the bottom; "下へ押す" comes in from the top.
    Played up = Play(QStringLiteral("上へ押す"), false);
    EXPECT_EQ(up.frames[18].pixel(5, 1), P());  // i = 1: s = 2
    EXPECT_EQ(up.frames[18].pixel(5, 2), N(5, 0));
    Played down = Play(QStringLiteral("下へ押す"), false);
    EXPECT_EQ(down.frames[0].pixel(5, 0), N(5, 38));
    EXPECT_EQ(down.frames[0].pixel(5, 2), P());
}

TEST(TransitionTest, WipesAndBlindsEndWithTheWholeCard) {
    for (const char16_t* code : {u"右へワイプ", u"左へワイプ", u"ブラインド"}) {
        for (bool back : {false, true}) {
            const Played played = Play(QString::fromUtf16(code), back);
            EXPECT_EQ(played.frames.back(), NewCard())
                << QString::fromUtf16(code).toStdString() << back;
        }
    }
    // "右へワイプ" uncovers from the left, 15 columns a step.
    const Played right = Play(QStringLiteral("右へワイプ"), false);
    EXPECT_EQ(right.frames[0].pixel(14, 0), N(14, 0));
    EXPECT_EQ(right.frames[0].pixel(15, 0), P());
    // "上へワイプ" starts at the bottom band; its top rows wait for the final copy.
    const Played up = Play(QStringLiteral("上へワイプ"), false);
    EXPECT_EQ(up.frames[0].pixel(0, 35), P());
    EXPECT_EQ(up.frames[1].pixel(0, 35), N(0, 35));
    // The blinds copy bands of two rows every 20; back runs the passes in reverse.
    const Played blinds = Play(QStringLiteral("ブラインド"), false);
    EXPECT_EQ(blinds.frames[0].pixel(0, 1), N(0, 1));
    EXPECT_EQ(blinds.frames[0].pixel(0, 21), N(0, 21));
    EXPECT_EQ(blinds.frames[0].pixel(0, 2), P());
    const Played blindsBack = Play(QStringLiteral("ブラインド"), true);
    EXPECT_EQ(blindsBack.frames[0].pixel(0, 18), N(0, 18));
    EXPECT_EQ(blindsBack.frames[0].pixel(0, 1), P());
    // "外から中へ" closes from both edges, "中から外へ" opens from the middle.
    const Played in = Play(QStringLiteral("外から中へ"), false);
    EXPECT_EQ(in.frames[0].pixel(0, 0), N(0, 0));
    EXPECT_EQ(in.frames[0].pixel(53, 0), N(53, 0));
    EXPECT_EQ(in.frames[0].pixel(30, 0), P());
    const Played out = Play(QStringLiteral("中から外へ"), false);
    EXPECT_EQ(out.frames[0].pixel(30, 0), N(30, 0));
    EXPECT_EQ(out.frames[0].pixel(0, 0), P());
}

TEST(TransitionTest, CardSlides) {
    // "カードを入れる": the new card slides down over the old screen.
    const Played in = Play(QStringLiteral("カードを入れる"), false);
    EXPECT_EQ(in.frames[0].pixel(0, 0), N(0, 37));  // s = 2: rows H - s - 1 .. of the new card
    EXPECT_EQ(in.frames[0].pixel(0, 2), P());
    // "カードをぬく": the old screen slides up and out.
    const Played out = Play(QStringLiteral("カードをぬく"), false);
    EXPECT_EQ(out.frames[18].pixel(0, 0), P());
    EXPECT_EQ(out.frames[18].pixel(0, 3), N(0, 3));  // i = 1: s = 2
}

TEST(TransitionTest, ScreenSplitCopiesEveryTileOnceInANewOrder) {
    platform::Randomize(3);
    const Played first = Play(QStringLiteral("画面分割"), false);
    const Played second = Play(QStringLiteral("画面分割"), false);
    ASSERT_EQ(first.frames.size(), 200u);
    EXPECT_EQ(first.frames.back(), NewCard());
    int differ = 0;
    QImage before = Filled(P());
    for (size_t i = 0; i < first.frames.size(); ++i) {
        int changed = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x)
                changed += first.frames[i].pixel(x, y) != before.pixel(x, y);
        }
        EXPECT_EQ(changed, 12);  // one tile of 3 x 4 pixels
        before = first.frames[i];
        differ += first.frames[i] != second.frames[i];
    }
    EXPECT_GT(differ, 0);
}

TEST(TransitionTest, MosaicShowsEightLevelsForFiveSecondsEach) {
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    const Played mosaic = Play(QStringLiteral("モザイク"), false);
    platform::InstallFakeClock(nullptr);
    ASSERT_EQ(mosaic.frames.size(), 9u);
    for (int level = 0; level < 8; ++level) EXPECT_EQ(mosaic.holds[level], 5000);
    EXPECT_EQ(mosaic.holds[8], 3000);
    // Level 1: a 75-pixel block from (4, 4) in the colour of (8, 8).
    EXPECT_EQ(mosaic.frames[0].pixel(4, 4), N(8, 8));
    EXPECT_EQ(mosaic.frames[0].pixel(59, 39), N(8, 8));
    EXPECT_EQ(mosaic.frames[0].pixel(3, 3), P());
    // Level 8: 5-pixel blocks.
    EXPECT_EQ(mosaic.frames[7].pixel(9, 9), N(13, 13));
    EXPECT_EQ(mosaic.frames[7].pixel(58, 38), N(58, 38));
    EXPECT_EQ(mosaic.frames[7].pixel(59, 39),
              N(59, 39));  // the sample past the edge takes the edge
}

TEST(TransitionTest, AStopEndsTheEffectAtOnce) {
    const Played stopped = Play(QStringLiteral("右へワイプ"), false, 2);
    EXPECT_EQ(stopped.frames.size(), 2u);
}
