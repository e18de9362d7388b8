
/*
 * Checks what is drawn over the card for a moment and must leave no trace: the handles on the
 * selected line and the wait banner. Handles are drawn by inverting, so a second
 * ToggleSelectionMarks call at the same place restores the pixels. Tests choose a line through
 * store::card and render::view.SelectedLine, call the drawing code and compare copies of the
 * Picture5 image. The banner is gone again when ShowWaitBanner returns, so its picture is caught
 * from the canvas's changed signal.
 */
#include "drawing/objects.h"
#include "drawing_fixture.h"
#include "render/drawcard.h"

namespace {

class MarksTest : public DrawingOnDrivesTest {
protected:
    void SetUp() override {
        DrawingOnDrivesTest::SetUp();
        // Something under the handles, so that inverting has colours to restore.
        platform::Canvas& c = render::Picture5();
        c.FillStyle = 0;
        c.FillColor = platform::RGB(30, 160, 90);
        c.Line(40, 40, 500, 400, platform::RGB(200, 0, 0), platform::LineKind::Box);
        c.FillStyle = 1;
    }
    // Only stores the line and marks it as selected; nothing is drawn until a test calls
    // ToggleSelectionMarks. Handles of an earlier selection must be toggled off before this, since
    // afterwards their positions are no longer known.
    void Select(const QString& line) {
        store::card.CardLines[1] = line;
        store::card.CardLineCount = 1;
        render::view.SelectedLine = 1;
    }
};

QString Label7() { return platform::ControlText(QStringLiteral("Form1"), QStringLiteral("Label7")); }

TEST_F(MarksTest, HandlesDrawnTwiceLeaveTheCanvasAsItWas) {
    struct Case {
        const char* line;
        const char* caption;  // the kind label afterwards
        bool marked;          // whether one call shows anything
    };
    // The order of the rows matters. Kinds that set no caption leave the label of the row before
    // them: the arc still shows ペイント, sound and video still show 文字, and the moving stamp still
    // shows 矢印. The cut-off 線 line draws nothing yet does change the label, and the line without a
    // kind then keeps it.
    const Case cases[] = {
        {"＞座標点,100,100,0", "点", true},
        {"＞座標線,100,100,200,150,0", "線", true},
        {"＞座標線,60,60,60,60,0", "線", false},  // the two handles cancel
        {"＞座標箱,200,150,100,100,0,-1,1", "箱", true},
        {"＞座標角丸,100,100,200,150,0,-1,1", "角丸四角形", true},
        {"＞座標円,200,200,30,0,-1,1", "円", true},
        {"＞座標楕円,200,200,30,0,-1,1,.5", "楕円", true},
        {"＞座標塗,200,200,3,0,0", "ペイント", true},
        {"＞座標円弧,200,200,30,0,0,3", "ペイント", false},  // no handles, the label kept
        {"＞イメージ部品'a.bmp',100,100,1.5,999,0 < 33, 21", "スタンプ", true},
        {"＞倍角'あい<CR>う',100,100,0,10,20,3,0", "文字", true},
        {"＞サウンド'a.wav',100,100,0", "文字", true},
        {"＞ビデオ'a.avi',100,100,160,120,0", "文字", true},
        {"＞矢印100,100,200,100,0", "矢印", true},
        {"＞動くスタンプ'a.bmp',10,10,1", "矢印", false},
        {"＞座標線,100", "線", false},
        {"no kind", "線", false},
    };
    platform::Canvas& c = render::Picture5();
    const QImage before = c.image().copy();
    for (const Case& k : cases) {
        Select(QString::fromUtf8(k.line));
        drawing::ToggleSelectionMarks();
        EXPECT_EQ(c.image() != before, k.marked) << k.line;
        EXPECT_EQ(Label7(), QString::fromUtf8(k.caption)) << k.line;
        // The second call has to find the same line still selected. It also gives the next row a
        // clean canvas, since all rows are compared with one copy.
        drawing::ToggleSelectionMarks();
        EXPECT_EQ(c.image(), before) << k.line;
        EXPECT_EQ(c.DrawMode, 13);
    }
}

TEST_F(MarksTest, HandlesSitOnTheKeyPoints) {
    // A cleared canvas is white, so each inverted pixel reads as black.
    render::Picture5().Cls();
    Select(QStringLiteral("＞座標箱,200,150,100,100,0,-1,1"));
    drawing::ToggleSelectionMarks();
    const platform::Canvas& c = render::Picture5();
    const platform::Colour black = 0, white = 0xFFFFFF;
    // The stored corners (200, 150) and (100, 100) become canvas 208, 158 and 108, 108. A handle
    // reaches 5 pixels each way from its corner, 11 in all, so the sixth pixel is still white.
    for (QPoint corner : {QPoint(108, 108), QPoint(208, 108), QPoint(108, 158), QPoint(208, 158)}) {
        EXPECT_EQ(c.Point(corner.x(), corner.y()), black);
        EXPECT_EQ(c.Point(corner.x() - 5, corner.y() - 5), black);
        EXPECT_EQ(c.Point(corner.x() + 5, corner.y() + 5), black);
        EXPECT_EQ(c.Point(corner.x() + 6, corner.y()), white);
        EXPECT_EQ(c.Point(corner.x(), corner.y() - 6), white);
    }
    EXPECT_EQ(c.Point(158, 130), white);
    // A line keeps its numbers for the edit menu.
    Select(QStringLiteral("＞座標線,1,2,3,4,5"));
    drawing::ToggleSelectionMarks();
    const auto& v = drawing::objects.SelectedValues;
    // Slot 0 is 5, as many as the line has numbers, and the numbers follow from slot 1.
    EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 6), (std::vector<float>{5, 1, 2, 3, 4, 5}));
}

TEST_F(MarksTest, DrawCardBringsTheHandlesBack) {
    // Installed before the first DrawCard, so that the two drawings differ only in the selected
    // line.
    drawing::InstallRenderHooks();
    store::card.CardLines[1] = QStringLiteral("＞座標線,100,100,200,150,0");
    store::card.CardLineCount = 1;
    render::DrawCard();
    const QImage plain = render::Picture5().image().copy();
    render::view.SelectedLine = 1;
    render::DrawCard();
    EXPECT_NE(render::Picture5().image(), plain);
    // A single toggle is enough to get the plain card back, so DrawCard must have drawn the
    // handles just once.
    drawing::ToggleSelectionMarks();
    EXPECT_EQ(render::Picture5().image(), plain);
}

struct BannerCase {
    int left, top, width, height;
    QRect box;     // the banner's outer frame
    QPoint text;   // where its text starts
};

TEST_F(MarksTest, TheBannerShowsCentredAndLeavesTheStoredImage) {
    // The frame spans 400 by 60 around the card's centre, and the text starts 50 right and 15 down
    // from its corner. For the first row the centre is 8 + 776 / 2 = 396 and 8 + 492 / 2 = 254,
    // which gives 196 to 596 and 224 to 284. On the smallest card the left edge falls off the
    // canvas at 58 - 200 = -142.
    const BannerCase cases[] = {
        {8, 8, 776, 492, QRect(QPoint(196, 224), QPoint(596, 284)), QPoint(246, 239)},
        {8, 8, 440, 492, QRect(QPoint(28, 224), QPoint(428, 284)), QPoint(78, 239)},
        {8, 8, 530, 400, QRect(QPoint(73, 178), QPoint(473, 238)), QPoint(123, 193)},
        {8, 8, 100, 80, QRect(QPoint(-142, 18), QPoint(258, 78)), QPoint(-92, 33)},  // smaller than the banner
    };
    platform::Canvas& c = render::Picture5();
    for (const BannerCase& k : cases) {
        auto& g = store::geometry;
        g.CardLeft = static_cast<int16_t>(k.left);
        g.CardTop = static_cast<int16_t>(k.top);
        g.CardWidth = static_cast<int16_t>(k.width);
        g.CardHeight = static_cast<int16_t>(k.height);
        const QImage before = c.image().copy();
        QImage shown;
        // Each change of the canvas overwrites the copy, so shown ends as the picture at the last
        // signal.
        const auto connection =
            QObject::connect(&c, &platform::Canvas::changed, [&](QRect) { shown = c.image().copy(); });
        drawing::ShowWaitBanner();
        // The lambda refers to shown, which ends with this turn of the loop, so the connection
        // must not outlive it.
        QObject::disconnect(connection);
        EXPECT_EQ(c.image(), before) << k.width;
        ASSERT_FALSE(shown.isNull());
        const QRect b = k.box;
        // Off the canvas this returns a colour that none of the checks expect, so such a point
        // cannot match by chance. The mask drops the alpha byte.
        auto at = [&](int x, int y) { return shown.valid(x, y) ? shown.pixel(x, y) & 0xFFFFFF : 0x123456u; };
        // The last row's left edge is at -142, so its left corner cannot be read and only the
        // right one is checked.
        if (b.left() >= 0) {
            EXPECT_EQ(at(b.left(), b.top()), 0u) << k.width;
            EXPECT_EQ(at(b.left() + 2, b.top() + 2), 0x0000FFu) << k.width;  // the blue inner frame
            EXPECT_EQ(at(b.left() + 1, b.top() + 1), 0xFFFFFFu) << k.width;
            EXPECT_EQ(at(b.left() - 1, b.top() - 1), before.pixel(b.left() - 1, b.top() - 1) & 0xFFFFFF);
        }
        EXPECT_EQ(at(b.right(), b.bottom()), 0u) << k.width;
        EXPECT_EQ(at(b.right() + 1, b.bottom() + 1), before.pixel(b.right() + 1, b.bottom() + 1) & 0xFFFFFF);
        // Red text starts right of and below its corner, not before it.
        bool red = false;
        for (int y = k.text.y(); y < k.text.y() + 30; ++y)
            for (int x = std::max(0, k.text.x()); x < k.text.x() + 300; ++x) red = red || at(x, y) == 0xFF0000u;
        EXPECT_TRUE(red) << k.width;
        // Between the frame, 3 pixels thick, and the first text column all must be white: x 199 to
        // 245 and y 227 to 281 in the first row. With the text start at -92 the inner loop does
        // not run.
        for (int y = b.top() + 3; y < b.bottom() - 2; ++y)
            for (int x = std::max(0, b.left() + 3); x < k.text.x(); ++x) ASSERT_EQ(at(x, y), 0xFFFFFFu) << x << "," << y;
    }
}

TEST_F(MarksTest, FarOutNumbersDrawNothingAndCrashNothing) {
    platform::Canvas& c = render::Picture5();
    const QImage before = c.image().copy();
    // The values exceed what a 32-bit integer holds, such as 1e30 and 3e9, or a 16-bit one, such
    // as 40000.
    for (const char* line : {"＞座標点,1e30,1e30,0", "＞座標円,100,100,1e30,0,-1,1", "＞座標線,-3e9,5,3e9,5,0",
                             "＞イメージ部品'a.bmp',100,100,1e30,999,0 < 100, 100",
                             "＞ビデオ'a.avi',40000,40000,40000,40000,0", "＞倍角'あ',100,100,0,0,1e30,-1,0"}) {
        Select(QString::fromUtf8(line));
        drawing::ToggleSelectionMarks();
        drawing::ToggleSelectionMarks();
        // Compared only after both calls, so what a single call shows for these lines is not
        // checked here.
        EXPECT_EQ(c.image(), before) << line;
    }
}

}  // namespace
