/*
 * Checks which stored object a pointer position finds. Each test writes object lines into the
 * shared store::card. Pick then puts one line at a time into store::parser.ParseLine and calls
 * drawing::HitTestObject, which answers through its result argument. Positions are canvas pixels
 * while the lines hold card numbers, so with the card at (8, 8) a stored 100 is met at 108. Text
 * blocks take another path: HitTestTextBlock looks through card.TextLines, leaves the block found
 * in store::textBlock and its corners in drawing::objects.SelectedValues, and draws a frame that
 * ToggleTextBlockFrame takes away.
 */
#include "drawing/objects.h"
#include "drawing_fixture.h"
#include "store/parser.h"

namespace {

// The select tool's walk: the last line first, the first line that reports
// a hit wins. Returns the line found (0 none) and its code.
int Pick(float x, float y, int* code = nullptr) {
    int result = 0;
    for (int i = store::card.CardLineCount; i >= 1; --i) {
        // HitTestObject gets only the position as an argument, so the line to test must be in the
        // parser before the call.
        store::parser.ParseLine = store::card.CardLines[i];
        drawing::HitTestObject(x, y, result);
        if (result == drawing::kHitObject || result == drawing::kHitInside) {
            // Written only on a hit. After a miss the caller's variable keeps its old value, so
            // callers must look at the returned line first.
            if (code) *code = result;
            return i;
        }
    }
    // Zero can stand for no hit because card lines count from 1.
    return 0;
}

void SetLines(const QStringList& lines) {
    store::card.CardLineCount = static_cast<int16_t>(lines.size());
    for (int i = 0; i < lines.size(); ++i) store::card.CardLines[i + 1] = lines[i];
}

struct HitCase {
    const char* line;
    float x, y;  // canvas pixels; the card lies at (8, 8)
    int code;    // 0: not hit
};

TEST_F(DrawingTest, HitTestEdgesByKind) {
    // The first dot lies at canvas 108, so 112 is 4 away and hit, while 113 is 5 away and missed.
    // With a size given, the limit itself still counts: size 12 is hit at 120, and size 3 at 113.
    // The slanted line passes x 58 at y 58, so 63 is missed at 5 along x although it is only about
    // 3.5 away at right angles. The scaled image starts at (18, 28) and measures 50 by 30, which
    // puts its last hit at (68, 58).
    const HitCase cases[] = {
        {"＞座標点,100,100,0", 112, 108, -1},
        {"＞座標点,100,100,0", 113, 108, 0},  // exactly 5 away
        {"＞座標点,100,100,0,12", 120, 108, -1},
        {"＞座標点,100,100,0,12", 121, 108, 0},
        {"＞座標点,100,100,0,3", 113, 108, -1},  // a small dot is found within 5
        {"＞座標点,100,100,0,3", 114, 108, 0},
        {"＞座標線,100,100,200,100,0", 158, 112, -1},
        {"＞座標線,100,100,200,100,0", 158, 113, 0},
        {"＞座標線,100,100,200,100,0", 212, 108, -1},  // near its end point
        {"＞座標線,100,100,200,100,0", 213, 108, 0},
        {"＞座標線,100,100,100,200,0", 112, 158, -1},
        {"＞座標線,100,100,100,200,0", 113, 158, 0},
        {"＞座標線,0,0,100,100,0", 62, 58, -1},  // 45 degrees: measured along x
        {"＞座標線,0,0,100,100,0", 63, 58, 0},
        {"＞座標箱,200,100,100,50,0,-1,1", 112, 62, -3},  // near a corner
        {"＞座標箱,200,100,100,50,0,-1,1", 158, 58, -3},  // on the edge, drawn backwards
        {"＞座標箱,200,100,100,50,0,-1,1", 158, 57, 0},
        {"＞座標角丸,100,50,200,100,0,-1,1", 208, 108, -3},
        {"＞座標円,100,100,20,0,-1,1", 128, 108, -3},  // on the rim
        {"＞座標円,100,100,20,0,-1,1", 129, 108, 0},
        {"＞座標楕円,100,100,40,0,-1,1,.5", 108, 128, -3},
        {"＞座標楕円,100,100,40,0,-1,1,.5", 108, 129, 0},
        {"＞座標楕円,100,100,40,0,-1,1,.5", 148, 108, -3},
        {"＞座標楕円,100,100,40,0,-1,1,2", 108, 148, -3},  // from ratio 1 up, #3 is vertical
        {"＞座標楕円,100,100,40,0,-1,1,2", 129, 108, 0},
        {"＞座標円弧,100,100,20,0,0,3", 108, 108, 0},
        {"＞座標塗,100,100,3,0,0", 108, 108, 0},
        {"＞イメージ部品'a.bmp',10,20,.5,999,0 < 100, 60", 68, 58, -1},  // half its stored size
        {"＞イメージ部品'a.bmp',10,20,.5,999,0 < 100, 60", 69, 58, 0},
        {"＞イメージ部品'a.bmp',10,20,1,999,0", 20, 30, 0},  // not drawn yet: no size
        {"＞サウンド'a.wav',10,10,0,1", 50, 50, -1},
        {"＞サウンド'a.wav',10,10,0,1", 51, 50, 0},
        {"＞ビデオ'a.avi',10,10,320,240,0", 338, 258, -1},
        {"＞ビデオ'a.avi',10,10,320,240,0", 339, 258, 0},
        {"＞矢印10,10,100,10,0", 68, 22, -1},
        {"＞矢印10,10,100,10,0", 68, 23, 0},
        {"＞動くスタンプ'a.bmp',10,10,1", 20, 20, 0},
        // Damaged lines are passed over.
        {"＞座標線,100", 108, 108, 0},
        {"＞座標箱", 108, 108, 0},
        {"＞座標", 8, 8, 0},
        {"＞倍角'abc", 8, 8, 0},
        {"＞イメージ部品'x' <", 8, 8, 0},
        {"＞ビデオ'a.avi'", 8, 8, 0},
        {"＞座標楕円,100,100,40", 108, 108, 0},
        {"garbage", 8, 8, 0},
    };
    for (const HitCase& c : cases) {
        // Each row gets a card of one line, so Pick can only return 1 or 0.
        SetLines({QString::fromUtf8(c.line)});
        int code = 0;
        const int line = Pick(c.x, c.y, &code);
        EXPECT_EQ(line == 1 ? code : 0, c.code) << c.line << " at " << c.x << "," << c.y;
    }
}

TEST_F(DrawingTest, CharactersAreHitInsideTheirLaidOutBox) {
    // Vertical characters run leftward from their anchor; a box widens them.
    const QString horizontal = QStringLiteral("＞倍角'あい<CR>う',100,100,0,0,20,-1,0");
    const QString vertical = QStringLiteral("＞倍角'あい',100,100,0,10,20,-1,0");
    const QString boxed = QStringLiteral("＞倍角'あい',100,100,0,0,20,3,0");
    auto hits = [](const QString& line, float x, float y) {
        SetLines({line});
        return Pick(x, y) == 1;
    };
    // The anchor is at canvas 108. Horizontal text is hit 5 pixels to its right and missed 5 to
    // its left, and the vertical line below gives the opposite answers.
    EXPECT_TRUE(hits(horizontal, 113, 118));
    EXPECT_FALSE(hits(horizontal, 103, 118));
    // Must follow the horizontal checks directly, while that line is the last one laid out. Its
    // <CR> mark has become a real line break in the typed text.
    EXPECT_EQ(render::rs.TypedText, QStringLiteral("あい\r\nう"));
    EXPECT_TRUE(hits(vertical, 103, 118));
    EXPECT_FALSE(hits(vertical, 113, 118));
    EXPECT_FALSE(hits(horizontal, 106, 106));
    // The same point missed the horizontal line above. Here the seventh value is 3 instead of -1,
    // and the box reaches at least 2 pixels left of and above the anchor.
    EXPECT_TRUE(hits(boxed, 106, 106));
}

TEST_F(DrawingTest, TheLaterOfTwoOverlappingObjectsWinsAPick) {
    SetLines({QStringLiteral("＞座標箱,0,0,200,200,0,-1,1"), QStringLiteral("＞座標円,100,100,30,0,-1,1"),
              QStringLiteral("＞座標線,0,100,300,100,0")});
    int code = 0;
    EXPECT_EQ(Pick(108, 108, &code), 3);
    EXPECT_EQ(code, drawing::kHitObject);
    // Card y is 112 here, 12 below the straight line and so out of its reach, but well within the
    // circle's radius of 30.
    EXPECT_EQ(Pick(108, 120, &code), 2);
    EXPECT_EQ(code, drawing::kHitInside);
    EXPECT_EQ(Pick(20, 20, &code), 1);
    // Card x 692 is far past the line's end at 300 and outside both other shapes.
    EXPECT_EQ(Pick(700, 500), 0);
}

TEST_F(DrawingTest, TheCorrectButtonFollowsTheLineHit) {
    std::vector<bool> seen;
    drawing::drawingHooks.EnableCorrectButton = [&](bool on) { seen.push_back(on); };
    // The image covers canvas 108 to 118 both ways: it starts at 100 and its stored size is 10 by
    // 10 at scale 1.
    SetLines({QStringLiteral("＞座標線,0,0,10,10,0"), QStringLiteral("＞イメージ部品'a.bmp',100,100,1,999,0 < 10, 10")});
    EXPECT_EQ(Pick(110, 110), 2);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    seen.clear();
    EXPECT_EQ(Pick(10, 10), 1);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));  // the last word is the line's
}

TEST_F(DrawingTest, PickingOnEmptyFullAndDamagedCards) {
    EXPECT_EQ(Pick(100, 100), 0);
    QStringList lines;
    for (int i = 0; i < store::kMaxCardLines; ++i) lines << QStringLiteral("＞座標線,%1,0,%1,400,0").arg(i % 700);
    SetLines(lines);
    EXPECT_EQ(Pick(8 + 650, 108), 655);  // lines 647 to 655 lie within 5 pixels: the last wins
    lines.clear();
    // 1e39 is beyond the range of a float, and the numbers after it are empty. Boxes and lines
    // alternate so that both kinds meet such input on a full card.
    for (int i = 0; i < store::kMaxCardLines; ++i)
        lines << QStringLiteral("＞座標%1,1e39,,").arg(i % 2 ? QStringLiteral("線") : QStringLiteral("箱"));
    SetLines(lines);
    EXPECT_EQ(Pick(100, 100), 0);
}

TEST_F(DrawingTest, TextBlocksAreHitOverTheirLaidOutTextAndFramed) {
    auto& card = store::card;
    card.TextLines[1] = QStringLiteral("＞設定情報100,100,0,200,20");
    card.TextLines[2] = QStringLiteral("あいう");
    card.TextLines[3] = QStringLiteral("＞設定情報500,100,0,200,20,0,1");
    card.TextLines[4] = QStringLiteral("かき");
    card.TextLineCount = 4;
    platform::Canvas& c = render::Picture5();
    const QImage before = c.image().copy();
    int result = 5;
    drawing::HitTestTextBlock(118, 125, result);
    EXPECT_EQ(result, drawing::kHitTextBlock);
    EXPECT_EQ(store::textBlock.TextBlockIndex, 1);
    // A reference, so the checks further down see the values of the latest hit. Slots 1 and 2 hold
    // the anchor corner, 3 and 4 the opposite one: 108 + 200 gives 308.
    const auto& f = drawing::objects.SelectedValues;
    const int lineHeight = static_cast<int>(f[4]) - 108;
    EXPECT_GT(lineHeight, 10);
    EXPECT_EQ(f[1], 108);
    EXPECT_EQ(f[2], 108);
    EXPECT_EQ(f[3], 308);
    EXPECT_NE(c.image(), before);
    EXPECT_EQ(c.DrawMode, 13);
    drawing::ToggleTextBlockFrame();
    EXPECT_EQ(c.image(), before);
    // Below the one line of text: nothing.
    drawing::HitTestTextBlock(118, 108 + lineHeight, result);
    EXPECT_EQ(result, 0);
    // With no block hit the index is one past the text lines, 4 + 1.
    EXPECT_EQ(store::textBlock.TextBlockIndex, 5);
    // The vertical block lies left of its anchor.
    drawing::HitTestTextBlock(500, 150, result);
    EXPECT_EQ(result, drawing::kHitTextBlock);
    EXPECT_EQ(store::textBlock.TextBlockIndex, 3);
    EXPECT_EQ(f[1], 508);
    // The corners are not put in order: for a vertical block slot 3 is the left edge and lies
    // below slot 1.
    EXPECT_LT(f[3], 508);
    drawing::ToggleTextBlockFrame();
    drawing::HitTestTextBlock(509, 150, result);
    EXPECT_EQ(result, 0);
    // The frame was toggled off before the last call, so this also shows that a miss draws
    // nothing.
    EXPECT_EQ(c.image(), before);
}

}  // namespace
