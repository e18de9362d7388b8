/*
 * Checks stamps that can be dragged and pictures that move across a card, by their recorded rows
 * and by the pixels they leave. Lines go through SetLines and DrawCard; the finished card is read
 * from Picture5, and the steps of a move from copies of Picture11 taken at each of its refreshes.
 * A fake clock stands in for real time, so pauses can be measured by clock.now. Canvas positions
 * are the card's plus 8, and a plain red 40 x 20 picture makes place and scale readable from the
 * box it covers.
 */
#include <QTimer>
#include <functional>

#include "platform/clock.h"
#include "render/drawcard.h"
#include "render/picture_fixtures.h"
#include "render/steps.h"
#include "store/parser.h"
#include "support/canvas_dump.h"

using namespace render;
using namespace picfix;
using platform::RGB;

namespace {

constexpr platform::Colour kWhite = 0xFFFFFF;
constexpr platform::Colour kRed = RGB(255, 0, 0);

QImage Solid(int w, int h, platform::Colour c) {
    return Rows(std::vector(h, std::vector<platform::Colour>(w, c)));
}

// The box covered by pixels of one colour; empty when there are none.
QRect Cover(const QImage& img, platform::Colour c) {
    // A null rectangle united with a pixel gives that pixel's box, so the first match needs no
    // special case, and without a match the result equals QRect().
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (platform::FromQRgb(img.pixel(x, y)) == c) r |= QRect(x, y, 1, 1);
    return r;
}

class MovesTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        platform::InstallFakeClock(&clock);
        Write(drives, kImages + "red.bmp", Solid(40, 20, kRed), "bmp");
        // Sized before the signal is connected, so that this change is not recorded as a step.
        Picture11().Resize(796, 512);  // the card area: copies need not resize it
        // Records what the run canvas shows at every refresh.
        connection = QObject::connect(&Picture11(), &platform::Canvas::changed, [this] {
            // A deep copy keeps each step as it was shown, whatever is drawn on the canvas
            // afterwards.
            shown.push_back(Picture11().image().copy());
            if (onShown) onShown(int(shown.size()));
        });
    }
    void TearDown() override {
        // The slot writes to members of this fixture and must be gone before they are; the clock
        // is a member too, so it is uninstalled here as well.
        QObject::disconnect(connection);
        platform::InstallFakeClock(nullptr);
        PictureTest::TearDown();
    }
    void SetLines(const QStringList& lines) {
        store::card.CardLineCount = int16_t(lines.size());
        for (int i = 0; i < lines.size(); ++i) store::card.CardLines[i + 1] = lines[i];
    }
    // The numbers are left, top, scale, orientation, paste mode and cut; those after the scale may
    // be missing.
    static QString Stamp(const QString& name, const QString& numbers) {
        return QStringLiteral("＞動くスタンプ '") + name + QStringLiteral("',") + numbers;
    }
    // The numbers begin with the start point, the end point, the start scale, the end scale, the
    // orientation and the paste mode. A 1 in the ninth place leaves no picture at the end.
    static QString Move(const QString& numbers) { return QStringLiteral("＞画像移動 'red.bmp',") + numbers; }
    // The second and third numbers are the start and end scale, the fifth is the last step, and
    // the points follow as pairs from point 0.
    static QString FreeMove(const QString& numbers) { return QStringLiteral("＞画像自由移動 'red.bmp',") + numbers; }
    // The red boxes of the steps shown on the run canvas.
    std::vector<QRect> ShownBoxes() const {
        std::vector<QRect> boxes;
        for (const QImage& img : shown) boxes.push_back(Cover(img, kRed));
        return boxes;
    }

    platform::FakeClock clock;
    QMetaObject::Connection connection;
    std::vector<QImage> shown;
    // Runs inside the refresh with the number of pictures shown so far. The first is the card
    // before the move, so in a straight move n belongs to step n - 1.
    std::function<void(int)> onShown;
};

}  // namespace

TEST_F(MovesTest, MovingStampIsRecordedAndDrawnOverTheSavedCard) {
    Write(drives, kImages + "cat.png", Marked(30, 20), "png");
    SetLines({Stamp("cat.png", "100,50,2,1,998,0")});
    DrawCard();
    ASSERT_EQ(store::card.MovingStampCount, 1);
    const auto& row = rs.MovingStampValues[1];
    // After the format come left and top, the drawn size 60 x 40 (30 x 20 doubled), the picture's
    // own size, the orientation, the paste mode and the cut.
    EXPECT_EQ(std::vector<int>(row.begin(), row.begin() + 10), (std::vector<int>{0, 108, 58, 60, 40, 30, 20, 1, 998, 0}));
    EXPECT_EQ(rs.MovingStampFiles[1], kImages + "cat.png");
    // Mirrored left to right, doubled: the first source column lands at the right edge.
    EXPECT_EQ(At(Picture5(), 108 + 59, 58), Marker(0, 0));
    EXPECT_EQ(At(Picture5(), 108, 58), Marker(29, 0));
    // The saved card for dragging has no stamp.
    EXPECT_EQ(At(Picture17(), 108, 58), kWhite);
}

TEST_F(MovesTest, AtMostTenStampsAreRecorded) {
    QStringList lines;
    for (int i = 0; i < 12; ++i) lines << Stamp("red.bmp", QStringLiteral("%1,10,1").arg(i * 50));
    SetLines(lines);
    DrawCard();
    EXPECT_EQ(store::card.MovingStampCount, 10);
    EXPECT_EQ(rs.MovingStampValues[10][1], 8 + 450);
    // Stamps are 40 wide and stand 50 apart, so the tenth covers 458 to 497 and cannot reach 508,
    // where the eleventh would begin.
    EXPECT_EQ(At(Picture5(), 8 + 450, 18), kRed);
    EXPECT_EQ(At(Picture5(), 8 + 500, 18), kWhite);
    EXPECT_EQ(At(Picture5(), 8 + 550, 18), kWhite);
}

TEST_F(MovesTest, ShortStampLinesTakeTheirPasteModeFromTheFileKind) {
    // With three numbers the file kind decides: hgr and pck give -1 and 998, others 0 and 999. A
    // fourth number sets the orientation and makes the paste mode 999 for either kind, a fifth
    // sets the paste mode itself. The cut is taken only from a line of exactly six numbers; a
    // seventh puts it back to 0.
    const struct {
        const char* line;
        int oldFormat, orientation, paste, cut;
    } cases[] = {
        {"'a.hgr',1,2,1", -1, 0, 998, 0},
        {"'a.PCK',1,2,1", -1, 0, 998, 0},
        {"'red.bmp',1,2,1", 0, 0, 999, 0},
        {"'red.bmp',1,2,1,3", 0, 3, 999, 0},
        {"'a.hgr',1,2,1,3", -1, 3, 999, 0},
        {"'red.bmp',1,2,1,3,5", 0, 3, 5, 0},
        {"'red.bmp',1,2,1,3,998,1", 0, 3, 998, 1},
        {"'red.bmp',1,2,1,3,998,1,7", 0, 3, 998, 0},
    };
    for (const auto& c : cases) {
        // Each call adds a row after the current count, so zeroing it puts every case in row 1.
        // The line is handed over in ParseLine, not as an argument.
        store::card.MovingStampCount = 0;
        store::parser.ParseLine = QStringLiteral("＞動くスタンプ ") + QString::fromUtf8(c.line);
        DrawMovingStampLine();
        ASSERT_EQ(store::card.MovingStampCount, 1) << c.line;
        const auto& row = rs.MovingStampValues[1];
        EXPECT_EQ(row[0], c.oldFormat) << c.line;
        EXPECT_EQ(row[7], c.orientation) << c.line;
        EXPECT_EQ(row[8], c.paste) << c.line;
        EXPECT_EQ(row[9], c.cut) << c.line;
    }
}

TEST_F(MovesTest, UnplaceableStampLinesAreLeftOut) {
    // In turn: a name without quotes, no scale, no numbers at all, and a scale that would make the
    // 40 pixel picture almost four million wide.
    for (const char* line : {"＞動くスタンプ red.bmp,1,2,1", "＞動くスタンプ 'red.bmp',1,2", "＞動くスタンプ 'red.bmp'",
                             "＞動くスタンプ 'red.bmp',1,2,99999"}) {
        store::card.MovingStampCount = 0;
        store::parser.ParseLine = QString::fromUtf8(line);
        DrawMovingStampLine();
        EXPECT_EQ(store::card.MovingStampCount, 0) << line;
    }
}

TEST_F(MovesTest, DrawMovingStampsLeavesOutTheCarriedOne) {
    SetLines({Stamp("red.bmp", "0,0,1"), Stamp("red.bmp", "100,0,1"), Stamp("red.bmp", "200,0,1")});
    DrawCard();
    // Brings back the card without stamps, so that the red found below comes from DrawMovingStamps
    // alone.
    CopyPicture17ToPicture5();
    int refreshes = 0;
    auto counter = QObject::connect(&Picture5(), &platform::Canvas::changed, [&] { ++refreshes; });
    DrawMovingStamps(2);
    EXPECT_EQ(At(Picture5(), 8, 8), kRed);
    EXPECT_EQ(At(Picture5(), 108, 8), kWhite);
    EXPECT_EQ(At(Picture5(), 208, 8), kRed);
    // One refresh serves the whole batch, not one for each stamp.
    EXPECT_EQ(refreshes, 1);
    store::card.MovingStampCount = 0;
    DrawMovingStamps(999);
    EXPECT_EQ(refreshes, 1);  // nothing to draw, no refresh
    QObject::disconnect(counter);
}

TEST_F(MovesTest, MaskedStampsShowTheCardThroughAndKeepTheirBoxWhenTurned) {
    const platform::Colour blue = RGB(0, 0, 255);
    // A picture with one transparent corner.
    Write(drives, kImages + "t.png", Rows({{-1, blue, blue}, {blue, blue, blue}}), "png");
    for (int orientation : {0, 2, 3}) {
        SetLines({Stamp("t.png", QStringLiteral("10,10,10,%1,998").arg(orientation)),
                  Stamp("t.png", QStringLiteral("50,10,10,%1,999").arg(orientation))});
        DrawCard();
        const QImage& img = Picture5().image();
        // The copy stops at column 50, before the second stamp at 58. The clear corner does not
        // shrink the box, since other cells still reach all four edges.
        EXPECT_EQ(Cover(img.copy(0, 0, 50, 100), blue), QRect(18, 18, 30, 20)) << orientation;
        testenv::DumpCanvas(Picture5(), QStringLiteral("stamps_o%1").arg(orientation));
        // The masked stamp lets the card show through its transparent cell; the opaque one does not.
        const int transparentX = orientation == 0 || orientation == 3 ? 0 : 2;
        // The clear cell starts at the top left; orientation 2 takes it to the bottom right, 3 to
        // the bottom left. Cells are 10 pixels wide and are probed at their middle: for
        // orientation 2 that is 18 + 20 + 5 = 43 across and 18 + 10 + 5 = 33 down.
        const int transparentY = orientation == 0 ? 0 : 1;
        EXPECT_NE(At(Picture5(), 18 + transparentX * 10 + 5, 18 + transparentY * 10 + 5), blue) << orientation;
        EXPECT_NE(At(Picture5(), 58 + transparentX * 10 + 5, 18 + transparentY * 10 + 5),
                  At(Picture5(), 18 + transparentX * 10 + 5, 18 + transparentY * 10 + 5))
            << orientation;
    }
}

TEST_F(MovesTest, VideoFramesAreOnePixelLargerThanTheArea) {
    store::card.VideoCount = 1;
    rs.VideoRects[1] = {108, 58, 1, 320, 240};
    Picture5().FillStyle = 0;  // a frame is never filled
    DrawVideoFrames();
    const QImage& img = Picture5().image();
    // Both corners are inclusive: 108 + 320 = 428 and 58 + 240 = 298, which makes 321 x 241
    // pixels.
    EXPECT_EQ(Cover(img, 0), QRect(QPoint(108, 58), QPoint(428, 298)));
    EXPECT_EQ(At(Picture5(), 200, 200), kWhite);
    // Without wiping the first frame, the second call could not be seen to draw nothing. Row 1
    // stays filled, so only the count holds it back.
    Picture5().Cls();
    store::card.VideoCount = 0;
    DrawVideoFrames();
    EXPECT_TRUE(Cover(Picture5().image(), 0).isEmpty());
}

TEST_F(MovesTest, EditingDrawsOnlyTheEndOfAMove) {
    const struct {
        const char* numbers;
        QRect box;
    } cases[] = {
        {"0,0,200,100,1,2,0,999,0,0", QRect(208, 108, 80, 40)},
        {"0,0,200,100,1,2,0,999,1,0", QRect()},
        {"0,0,200,100,1", QRect(208, 108, 40, 20)},  // five numbers: one scale, stays
        {"0,0,200,100,1,0.5", QRect(208, 108, 20, 10)},
        {"0,0,200,100", QRect()},  // no scale: left out
    };
    for (const auto& c : cases) {
        SetLines({Move(QString::fromUtf8(c.numbers))});
        DrawCard();
        EXPECT_EQ(Cover(Picture5().image(), kRed), c.box) << c.numbers;
    }
    // While editing, no step reaches the run canvas and no time passes.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(clock.now, 0);
}

TEST_F(MovesTest, RunModeShowsTwentyStepsAfterAPause) {
    view.CurrentRunMode = 1;
    SetLines({Move("0,0,200,100,1,2,0,999,0,0")});
    DrawCard();
    // The card up to the move, then each step.
    ASSERT_GE(shown.size(), 1u + 20u);
    const auto boxes = ShownBoxes();
    EXPECT_TRUE(boxes[0].isEmpty());
    // Step 1 is a twentieth of the way: 200 / 20 = 10 across, 100 / 20 = 5 down, and scale 1 +
    // 1/20, which makes 40 x 20 into 42 x 21.
    EXPECT_EQ(boxes[1], QRect(8 + 10, 8 + 5, 42, 21));
    EXPECT_EQ(boxes[20], QRect(208, 108, 80, 40));
    for (int i = 2; i <= 20; ++i) EXPECT_GT(boxes[i].left(), boxes[i - 1].left());
    EXPECT_EQ(Cover(Picture5().image(), kRed), QRect(208, 108, 80, 40));
    // The pause takes 1000 and each of the twenty steps at least 16.
    EXPECT_GE(clock.now, 1000 + 20 * 16);
    EXPECT_EQ(platform::TimerOf("Form1", "Timer1").Interval(), 10);
    testenv::DumpCanvas(Picture5(), "move_end");
}

TEST_F(MovesTest, MirroredMoveCoversTheSamePixels) {
    view.CurrentRunMode = 1;
    SetLines({Move("0,0,200,100,1,2,0,998,0,0")});
    DrawCard();
    const auto plain = ShownBoxes();
    // Emptied between runs so that each list of boxes covers one run and index 0 is again the card
    // before the move.
    shown.clear();
    SetLines({Move("0,0,200,100,1,2,1,998,0,0")});
    DrawCard();
    EXPECT_EQ(ShownBoxes(), plain);
    shown.clear();
    SetLines({Move("0,0,200,100,1,2,1.5,998,1,0")});  // no such orientation: nothing, but the steps still pass
    DrawCard();
    EXPECT_GE(shown.size(), 21u);
    EXPECT_GE(clock.now, 1000 + 20 * 16);
    for (const QRect& r : ShownBoxes()) EXPECT_TRUE(r.isEmpty());
}

TEST_F(MovesTest, FreeMoveFollowsItsPointsWithTheDivisorTwenty) {
    QStringList points;
    for (int k = 0; k <= 20; ++k) points << QStringLiteral("%1,%2").arg(k * 10).arg(k * 5);
    // Twenty steps reach the last point.
    SetLines({FreeMove("0,1,1,0,20," + points.join(u','))});
    DrawCard();
    EXPECT_EQ(Cover(Picture5().image(), kRed), QRect(8 + 200, 8 + 100, 40, 20));
    EXPECT_EQ(rs.FreeLinePoints[20].x(), 208);
    // Ten steps stop halfway to point 10, at the halfway scale.
    SetLines({FreeMove("0,1,3,0,10," + points.mid(0, 11).join(u','))});
    DrawCard();
    // Step 10 of 20 is half the way to point 10 at 100,50, hence 50,25. The scale is halfway too:
    // 1 + (3 - 1) x 10 / 20 = 2.
    EXPECT_EQ(Cover(Picture5().image(), kRed), QRect(8 + 50, 8 + 25, 80, 40));
    view.CurrentRunMode = 1;
    shown.clear();
    DrawCard();
    ASSERT_GE(shown.size(), 1u + 11u);
    const auto boxes = ShownBoxes();
    EXPECT_EQ(boxes[1], QRect(8, 8, 40, 20));  // step 0 at point 0
    EXPECT_EQ(boxes[11], QRect(8 + 50, 8 + 25, 80, 40));
    EXPECT_EQ(Cover(Picture5().image(), kRed), QRect(8 + 50, 8 + 25, 80, 40));
    // Steps 0 to 10 make eleven waits. The exact sum also shows that the two drawings made while
    // editing took no time.
    EXPECT_EQ(clock.now, 11 * 16);  // no pause before a free move
}

TEST_F(MovesTest, FreeMoveUsesOnlyThePointsItHolds) {
    // It claims point 50 but holds points 0 to 2.
    SetLines({FreeMove("0,1,1,0,50,0,0,20,0,40,0")});
    DrawCard();
    EXPECT_EQ(Cover(Picture5().image(), kRed), QRect(8 + 4, 8, 40, 20));  // step 2: 2 x 40 / 20
    // A negative last step leaves nothing on the card.
    SetLines({FreeMove("0,1,1,0,-3,0,0"), FreeMove("1,1,1,0,0,0,0")});
    DrawCard();
    EXPECT_TRUE(Cover(Picture5().image(), kRed).isEmpty());
}

TEST_F(MovesTest, StoppingTheRunEndsTheMoveAtItsEnd) {
    view.CurrentRunMode = 1;
    onShown = [](int n) {
        if (n == 6) view.CurrentRunMode = 0;  // the stop button during step 5
    };
    SetLines({Move("0,0,200,100,1,1,0,999,0,0")});
    DrawCard();
    ASSERT_GE(shown.size(), 6u);
    EXPECT_EQ(Cover(shown[5], kRed), QRect(8 + 50, 8 + 25, 40, 20));
    // The remaining steps are skipped, but the picture still lands at its end place, as it would
    // while editing.
    EXPECT_EQ(Cover(Picture5().image(), kRed), QRect(208, 108, 40, 20));
    // The wait of step 5 is not served in full once the run has stopped.
    EXPECT_LT(clock.now, 1000 + 5 * 16);
}

TEST_F(MovesTest, ANewerDrawingEndsTheMoveInProgress) {
    view.CurrentRunMode = 1;
    bool again = true;
    // A navigation during the wait of step 3 draws the card anew.
    onShown = [&](int n) {
        if (n == 4 && again) {
            again = false;
            // The timer fires only when events are handled, which happens in the wait after the
            // refresh. The new drawing thus runs to its end nested inside the first, and the first
            // finds itself outdated when its wait returns.
            QTimer::singleShot(0, [&] {
                store::card.CardLineCount = 1;
                store::card.CardLines[1] = Move("0,0,300,0,1,1,0,999,0,0");
                DrawCard();
            });
        }
    };
    SetLines({Move("0,0,200,100,1,1,0,999,0,0"), Move("0,300,0,300,1")});
    DrawCard();
    // The first drawing showed three steps, the second its own whole move;
    // the first went no further, not even to its second line.
    ASSERT_GE(shown.size(), 4u + 1u + 20u);
    // Entries 0 to 3 are the first drawing's card and steps 1 to 3, entry 4 is the second
    // drawing's card, and its steps 1 to 20 fill 5 to 24.
    const auto boxes = ShownBoxes();
    EXPECT_EQ(boxes[3], QRect(8 + 30, 8 + 15, 40, 20));
    EXPECT_EQ(boxes[24], QRect(308, 8, 40, 20));
    // The box at 8,308 is where the first card's second line would have put its picture.
    for (const QRect& r : boxes) EXPECT_FALSE(r.intersects(QRect(8, 308, 40, 20)));
    EXPECT_EQ(Cover(Picture5().image(), kRed), QRect(308, 8, 40, 20));
}

TEST_F(MovesTest, AMoveOnAGameCardEnds) {
    view.CurrentRunMode = 1;
    store::card.GameLineCount = 2;
    store::card.GameLines[1] = QStringLiteral("位置,20,20,740,490");
    store::card.GameLines[2] = QStringLiteral("'red.bmp'");
    SetLines({Move("0,0,200,100,1,1,0,999,0,0")});
    DrawCard();
    EXPECT_GE(shown.size(), 21u);
    // Twenty steps and the pause need about 1320, so this bound catches a move that goes on after
    // its last step.
    EXPECT_LT(clock.now, 5000);
}
