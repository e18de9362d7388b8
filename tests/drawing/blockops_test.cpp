/*
 * Runs the block operations on a card kept as text lines: mode 1 deletes the objects inside a
 * rectangle, 2 moves them and 3 appends moved copies. A test fills the shared card, calls the
 * operation, and reads back the card and its undo copy. Since a run that finds objects alters the
 * card, it is filled again before the next one. Deletion also serves as the probe for containment:
 * a card of one line that ends up empty had its object inside. The remaining tests cover runs that
 * must change nothing, the card's capacity, undo and damaged lines.
 */
#include <QBuffer>
#include <QImage>

#include "drawing/objects.h"
#include "drawing_fixture.h"
#include "platform/pointer.h"

namespace {

// Supplies real picture files, because picture objects are measured from them. A bare name is
// looked up in the image folder, while the prefix 1: leads to IMG1 below the file folder.
class BlockTest : public DrawingOnDrivesTest {
protected:
    void SetUp() override {
        DrawingOnDrivesTest::SetUp();
        store::folders.ImageFolder = QStringLiteral("C:\\KIPO\\IMG\\");
        store::folders.FileFolder = QStringLiteral("C:\\KIPO\\F1\\");
        Picture(QStringLiteral("C:\\KIPO\\IMG\\P100.BMP"), 100, 50);
        Picture(QStringLiteral("C:\\KIPO\\F1\\IMG1\\S40.BMP"), 40, 30);
        // The tests compare the count of waits with fixed numbers, so it has to start afresh.
        platform::ResetPointerRecord();
    }
    // Encodes a plain picture in memory and writes it through the test drives; just its size
    // matters to the tests.
    void Picture(const QString& path, int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        drives_.WriteBytes(path, bytes);
    }
    // Card lines count from 1, so list item 0 goes to slot 1. Slots past the count keep what an
    // earlier card left there, and the count alone ends the card.
    static void SetLines(const QStringList& lines) {
        store::card.CardLineCount = static_cast<int16_t>(lines.size());
        for (int i = 0; i < lines.size(); ++i) store::card.CardLines[i + 1] = lines[i];
    }
    static QStringList Lines() {
        QStringList out;
        for (int i = 1; i <= store::card.CardLineCount; ++i) out << store::card.CardLines[i];
        return out;
    }
    static QStringList UndoLines() {
        QStringList out;
        for (int i = 1; i <= store::card.UndoLineCount; ++i) out << store::card.UndoLines[i];
        return out;
    }
    // The offset reaches the operation through shared state, not as arguments. It is set on each
    // call, so a delete runs with (0, 0) and not with the offset of an earlier move.
    static void Apply(int mode, float x1, float y1, float x2, float y2, int dx = 0, int dy = 0) {
        drawing::objects.BlockOffsetX = static_cast<int16_t>(dx);
        drawing::objects.BlockOffsetY = static_cast<int16_t>(dy);
        drawing::ApplyBlockOperation(static_cast<int16_t>(mode), x1, y1, x2, y2);
    }
};

struct Rewrite {
    const char* line;
    const char* moved;  // the line moved by (10, -20); empty: stays as it is
};

// Every kind, moved by (10, -20) out of the rectangle (0, 0)-(300, 300).
const Rewrite kRewrites[] = {
    {"＞座標点,100,100,3", "＞座標点,110,80,3"},
    {"＞座標点, 100, 100, 3, 5", "＞座標点,110,80,3,5"},
    {"＞座標線,10,10,100,100,0,2,1", "＞座標線,20,-10,110,80,0,2,1"},
    {"＞座標箱,10,10,100,100,0,5,0,2,1", "＞座標箱,20,-10,110,80,0, 5,0, 2,1"},
    {"＞座標　角丸,10,10,100,100,0,5,0", "＞座標角丸,20,-10,110,80,0, 5,0"},
    {"＞座標円,100,100,50,0,5,0,2,1", "＞座標円,110,80,50,0, 5, 0, 2, 1"},
    {"＞座標楕円,100,100,50,0,5,0,.5,1,0", "＞座標楕円,110,80,50,0, 5, 0, .5, 1, 0"},
    {"＞座標円弧,100,100,50,0,0,3.14", "＞座標円弧,110,80,50,0,0,3.14"},
    {"＞座標楕円弧,100,100,50,0,.5,1,2,0", "＞座標楕円弧,110,80,50,0,.5,1,2,0"},
    {"＞座標楕円弧,100,100,50,0,.5,1,2", "＞座標楕円弧,110,80,50,0,.5,1,2"},
    {"＞座標塗,100,100,5,0,0", "＞座標塗,110,80, 5, 0, 0"},
    {"＞座標自由線,2,0,10.4,10.6,20,20,30.5,30,1,0", "＞座標自由線,2,0,20,-9,30,0,40,10,1,0"},
    {"＞矢印10,10,100,100,0", "＞矢印20,-10,110,80,0"},
    {"＞マス目10,10,100,100,0,16,1,0", "＞マス目20,-10,110,80, 0, 16,1,0"},
    {"＞イメージ部品'P100.BMP',10,10,2,998,0,3 < 100, 50", "＞イメージ部品'P100.BMP',20,-10, 2, 998, 0, 3"},
    {"＞イメージ部品 '1:S40.BMP',10,10,1,999", "＞イメージ部品'1:S40.BMP',20,-10, 1, 999"},
    {"＞倍角'あ<CR>い',100,100,0,0,20,-1,1", "＞倍角'あ<CR>い',110,80, 0, 0, 20,-1, 1"},
    {"＞サウンド'a.wav',10,10,0,2,40,40", "＞サウンド'a.wav',20,-10, 0, 2, 40, 40"},
    {"＞ビデオ '1:v.avi',0,0,300,200,1", "＞ビデオ'1:v.avi',10,-20, 300, 200, 1"},
    {"＞動くスタンプ'1:S40.BMP',10,10,1,0,998", "＞動くスタンプ'1:S40.BMP',20,-10, 1, 0, 998"},
    // Kept where they are, in every mode.
    {"＞線種2,1", ""},
    {"！プログラム'a.exe',0,0,10,10", ""},
    {"＞画像移動'a.bmp',1,2,3", ""},
    {"＞停止", ""},
    {"＞ウィンド'a','b',1,2,3,4", ""},
    {"＞座標星,1,2,3", ""},
    {"＞座標線,10", ""},
    {"＞座標線10,10,20,20,0", ""},
    {"＞倍角'abc,1,2,3,4,5,6", ""},
    {"＞座標点,1e39,2,3", ""},
    {"＞座標点,400,400,3", ""},  // outside
    {"＞座標円,100,100,120,0,5,0", ""},  // its centre inside, its box not
    {"ごみ", ""},
};

// Puts all the kinds on one card, so the order of the lines is checked along with their text.
TEST_F(BlockTest, EveryKindMovedCopiedAndDeletedAsText) {
    QStringList lines, moved, copies, kept;
    for (const Rewrite& r : kRewrites) {
        const QString line = QString::fromUtf8(r.line);
        const QString to = QString::fromUtf8(r.moved);
        lines << line;
        // An empty second column means the line is expected back letter for letter, both after a
        // move and among those that a delete keeps.
        moved << (to.isEmpty() ? line : to);
        if (to.isEmpty()) kept << line;
        else copies << to;
    }
    SetLines(lines);
    Apply(2, 0, 0, 300, 300, 10, -20);
    EXPECT_EQ(Lines(), moved);
    EXPECT_EQ(UndoLines(), lines);
    // The waiting pointer was shown at least once during the work.
    EXPECT_GE(platform::LastPointerMove().waits, 1);

    SetLines(lines);
    Apply(3, 0, 0, 300, 300, 10, -20);
    // The originals stay untouched in place, and the copies follow at the end in the order of
    // their originals.
    EXPECT_EQ(Lines(), lines + copies);
    EXPECT_EQ(UndoLines(), lines);

    SetLines(lines);
    Apply(1, 0, 0, 300, 300);
    EXPECT_EQ(Lines(), kept);
    EXPECT_EQ(UndoLines(), lines);
}

// A line, a rectangle and whether a delete with that rectangle must take the line.
struct Edge {
    const char* line;
    float x1, y1, x2, y2;
    bool inside;
};

// Objects may stick out of the rectangle by one pixel on a side, so most cases come in pairs
// around that limit. The picture at scale 2 reaches 10 + 200 - 1 = 209: a right edge of 208 takes
// it, 207 does not. The sound button reaches 10 + 32 - 1 = 41, so 40 is enough, and the 100,100 in
// its line plays no part.
TEST_F(BlockTest, ContainmentEdges) {
    const Edge edges[] = {
        {"＞座標線,9,50,100,60,0", 10, 10, 200, 200, true},  // one pixel left of the rectangle
        {"＞座標線,8,50,100,60,0", 10, 10, 200, 200, false},
        {"＞座標線,50,50,201,201,0", 10, 10, 200, 200, true},
        {"＞座標線,50,50,202,201,0", 10, 10, 200, 200, false},
        {"＞座標円,100,100,20,0,5,0", 80, 80, 120, 120, true},
        {"＞座標円,100,100,20,0,5,0", 82, 80, 120, 120, false},
        // An arc through angle 0 reaches right to cx + r, one above from π/4 to 3π/4 up to cy - r.
        {"＞座標円弧,100,100,20,0,4.712389,1.570796", 99, 79, 119, 121, true},
        {"＞座標円弧,100,100,20,0,4.712389,1.570796", 99, 79, 118, 121, false},
        {"＞座標円弧,100,100,20,0,.7853982,2.356194", 85, 81, 115, 90, true},
        {"＞座標円弧,100,100,20,0,.7853982,2.356194", 85, 82, 115, 90, false},
        {"＞座標楕円,100,100,40,0,5,0,.5", 60, 80, 140, 120, true},
        {"＞座標楕円,100,100,40,0,5,0,.5", 60, 82, 140, 120, false},
        {"＞座標楕円,100,100,40,0,5,0,2", 80, 60, 120, 140, true},
        {"＞座標楕円弧,100,100,40,0,.5,1", 100, 80, 140, 120, true},  // the right half
        {"＞座標楕円弧,100,100,40,0,.5,1", 102, 80, 140, 120, false},
        {"＞座標楕円弧,100,100,40,0,.5,9", 60, 80, 140, 120, true},  // no side: the whole box
        {"＞座標自由線,1,0,10,10,20,20", 11, 11, 30, 30, true},
        {"＞座標自由線,1,0,10,10,20,20", 12, 11, 30, 30, false},
        // A picture of 100 x 50 at scale 2: (10, 10) to (209, 109).
        {"＞イメージ部品'P100.BMP',10,10,2,999,0 < 100, 50", 10, 10, 208, 108, true},
        {"＞イメージ部品'P100.BMP',10,10,2,999,0 < 100, 50", 10, 10, 207, 107, false},
        // Turned a quarter: 50 x 100.
        {"＞イメージ部品'P100.BMP',10,10,1,999,4", 10, 10, 58, 108, true},
        {"＞イメージ部品'P100.BMP',10,10,1,999,4", 10, 10, 58, 107, false},
        // A picture that cannot be loaded is tested by its corner alone.
        {"＞イメージ部品'NONE.BMP',10,10,1,999,0", 10, 10, 11, 11, true},
        {"＞イメージ部品'..\\P100.BMP',10,10,1,999,0", 10, 10, 11, 11, true},
        {"＞動くスタンプ'1:S40.BMP',10,10,1", 10, 10, 48, 38, true},
        {"＞動くスタンプ'1:S40.BMP',10,10,1", 10, 10, 47, 38, false},
        {"＞動くスタンプ'P100.BMP',10,10,1", 10, 10, 48, 38, false},
        {"＞ビデオ'a.avi',0,0,320,240,0", 0, 0, 318, 238, true},
        {"＞ビデオ'a.avi',0,0,320,240,0", 0, 0, 317, 238, false},
        {"＞サウンド'a.wav',10,10,0,2,100,100", 10, 10, 40, 40, true},  // the note icon's size
        {"＞サウンド'a.wav',10,10,0,2,100,100", 10, 10, 39, 40, false},
    };
    for (const Edge& e : edges) {
        const QString line = QString::fromUtf8(e.line);
        SetLines({line});
        Apply(1, e.x1, e.y1, e.x2, e.y2);
        EXPECT_EQ(store::card.CardLineCount == 0, e.inside) << e.line << " " << e.x2 << "," << e.y2;
    }
}

TEST_F(BlockTest, CharactersAreMeasuredAsLaidOut) {
    // Find the size of two characters by growing the rectangle until they fit.
    const QString plain = QStringLiteral("＞倍角'ああ',100,100,0,0,20,-1,0");
    // Gives the smallest right and bottom edge at which the characters are deleted, or -1 if 200
    // steps do not reach it. Both edges grow together, so the larger extent decides.
    auto fitsFrom = [&](const QString& line, float from) {
        for (float x2 = from; x2 < from + 200; ++x2) {
            // Refilled at each step, so every try starts from the same single line.
            SetLines({line});
            Apply(1, 50, 50, x2, x2);
            if (store::card.CardLineCount == 0) return x2;
        }
        return -1.0f;
    };
    const float bare = fitsFrom(plain, 100);
    // Also stops the test if the search gave -1, against which the comparison below would prove
    // nothing.
    ASSERT_GT(bare, 120);
    const float boxed = fitsFrom(QStringLiteral("＞倍角'ああ',100,100,0,0,20,3,0"), 100);
    EXPECT_GT(boxed, bare);  // a box widens them by a sixth of their height
    // Vertical characters stand left of their anchor, as drawn.
    const QString vertical = QStringLiteral("＞倍角'ああ',100,100,0,10,20,-1,0");
    SetLines({vertical});
    // The right edge is the anchor's own x of 100, so a fit means that nothing reaches right of it
    // by more than the one pixel allowed.
    Apply(1, 40, 90, 100, 200);
    EXPECT_EQ(store::card.CardLineCount, 0);
    SetLines({vertical});
    // The opposite check: a rectangle starting at 99 leaves the characters' left part outside, so
    // the line stays.
    Apply(1, 99, 90, 200, 200);
    EXPECT_EQ(store::card.CardLineCount, 1);
}

// An empty card beeps; a card without an object inside stays silent. Neither may overwrite the
// undo copy, or the user would lose the way back to the earlier card.
TEST_F(BlockTest, NothingToDoChangesNothingAndKeepsTheUndoCopy) {
    platform::ScriptedDialogs dialogs;
    store::card.UndoLines[1] = QStringLiteral("earlier");
    store::card.UndoLineCount = 1;
    Apply(1, 0, 0, 500, 500);  // an empty card
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(store::card.CardLineCount, 0);
    EXPECT_EQ(platform::LastPointerMove().waits, 0);
    // A point outside the rectangle and a line style, which has no place on the card and so is
    // never selected.
    const QStringList lines{QStringLiteral("＞座標点,400,400,3"), QStringLiteral("＞線種1,0")};
    for (int mode : {1, 2, 3}) {
        SetLines(lines);
        Apply(mode, 0, 0, 100, 100, 5, 5);  // no object inside
        EXPECT_EQ(Lines(), lines);
        EXPECT_EQ(UndoLines(), QStringList{QStringLiteral("earlier")});
    }
    // Still the one beep of the empty card.
    EXPECT_EQ(dialogs->beeps, 1);
}

// 501 lines and 501 copies would make 1002, so the whole copy is refused with a beep, without a
// partial result or a new undo copy. 500 and 500 make exactly 1000, which fits.
TEST_F(BlockTest, ACopyPastTheCardsCapacityIsRefused) {
    platform::ScriptedDialogs dialogs;
    QStringList lines;
    for (int i = 0; i < 501; ++i) lines << QStringLiteral("＞座標点,%1,10,3").arg(i % 700);
    SetLines(lines);
    Apply(3, 0, 0, 700, 20, 0, 30);
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(Lines(), lines);
    EXPECT_EQ(store::card.UndoLineCount, 0);
    lines.removeLast();
    SetLines(lines);
    Apply(3, 0, 0, 700, 20, 0, 30);
    EXPECT_EQ(store::card.CardLineCount, 1000);
    // The last copy comes from the last original, with x = 499 and y = 10 + 30 = 40.
    EXPECT_EQ(store::card.CardLines[1000], QStringLiteral("＞座標点,499,40,3"));
}

// The card includes an empty line and a box line with spaces after its commas. A move writes that
// box anew, so the undo copy has to hold the text from before the rewriting.
TEST_F(BlockTest, UndoAfterEachOperationGivesBackTheCardByteForByte) {
    const QStringList lines{QStringLiteral("＞座標線,10,10,20,20,0"), QString(), QStringLiteral("＞線種2,1"),
                            QStringLiteral("＞座標箱, 30, 30, 40, 40, 0, 5, 0"), QStringLiteral("＞座標点,400,400,3")};
    for (int mode : {1, 2, 3}) {
        SetLines(lines);
        Apply(mode, 0, 0, 100, 100, -50, 7);
        // Makes sure the operation did something; otherwise the comparison with the undo copy
        // would show little.
        EXPECT_NE(Lines(), lines);
        // もどす: the undo copy becomes the card.
        const QStringList undo = UndoLines();
        EXPECT_EQ(undo, lines) << mode;
        for (int i = 0; i < undo.size(); ++i) EXPECT_EQ(undo[i].toUtf8(), lines[i].toUtf8());
    }
}

// The rectangle covers far more than the canvas, so a line that stays does so because it cannot be
// read as an object and not because it lies outside. The card is filled to its limit, and the
// modes run one after another without refilling, as each must leave it whole.
TEST_F(BlockTest, AWholeCardOfDamagedLinesStaysAsItWas) {
    QStringList lines;
    const char* damaged[] = {"＞座標", "＞座標箱,", "＞イメージ部品'", "＞倍角''", "＞サウンド'a',x", "＞矢印",
                             "＞マス目1,2", "＞座標自由線,5,0,1,1", "＞座標自由線,-1,0,1,1", "＞ビデオ'a'"};
    for (int i = 0; i < store::kMaxCardLines; ++i) lines << QString::fromUtf8(damaged[i % std::size(damaged)]);
    SetLines(lines);
    for (int mode : {1, 2, 3}) {
        Apply(mode, -10000, -10000, 10000, 10000, 3, 3);
        EXPECT_EQ(Lines(), lines);
    }
}

}  // namespace
