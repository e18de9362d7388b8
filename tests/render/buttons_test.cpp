/*
 * Checks how link button records turn into pixels, stored values and hit results. SetButtons puts
 * record texts into store::card; DrawLinkButtons reads them, draws on the canvas and fills
 * rs.LinkButtonValues, while ToggleLinkButtonMarks and HitTestLinkButton take the index of one
 * record. Drawing shifts a record's position by 8 pixels, but hit testing takes the record's own
 * coordinates. The run and print modes in view decide what is shown, and results are also left in
 * shared state such as rs.LinkButtonCaption and store::parser, so the order of calls matters when
 * those are read.
 */
#include "card_fixture.h"

#include "platform/basic.h"
#include "render/buttons.h"
#include "render/drawcard.h"
#include "render/loader.h"
#include "render/steps.h"
#include "store/parser.h"
#include "support/canvas_dump.h"

using namespace render;
using platform::RGB;

namespace {

constexpr platform::Colour kWhite = RGB(255, 255, 255);
// The body of a captioned button; inverted it becomes 255 - 224 = 31 in each channel, which the
// marks test relies on.
constexpr platform::Colour kGrey = RGB(224, 224, 224);
constexpr platform::Colour kRed = RGB(255, 0, 0);

class ButtonsTest : public CardFixture {
protected:
    // Stores the records from index 1 and sets the count to match. Records beyond the new count
    // are not erased, so the count alone keeps older ones out.
    void SetButtons(const QStringList& records) {
        store::card.LinkButtonCount = static_cast<int16_t>(records.size());
        for (int i = 0; i < records.size(); ++i) store::card.LinkButtons[i + 1] = records[i];
    }
    // The outer frame a captioned button gets at a size.
    static QSize FrameOf(const QString& caption, int size) {
        // Measures on a canvas of its own, so the font of the canvas under test is not disturbed.
        // The 12 added pixels are 6 on each side of the text, which is why the caption is looked
        // for at l + 6, t + 6.
        platform::Canvas probe;
        probe.FontName = QStringLiteral("ＭＳ ゴシック");
        probe.FontSize = 14.0 * size;
        return {probe.TextWidth(caption) + 12, probe.TextHeight(caption) + 12};
    }
};

}  // namespace

TEST_F(ButtonsTest, EachRecordFillsItsRowOfValues) {
    SetButtons({QStringLiteral("'つぎへ',1,3,100,50,80,30,2,0"),
                QStringLiteral("'',2,9999,10.5,20,40,40"),  // six numbers: size 1, orientation 0
                QString(),                                   // empty: skipped, row untouched
                QStringLiteral("'STP:ねこ.gif',5,2,300,200,64,48,1.5,1")});
    // Sevens are a value the empty third record could not produce, so finding them afterwards
    // proves the row was skipped and not zeroed.
    rs.LinkButtonValues[3] = {7, 7, 7, 7, 7, 7, 7, 7};
    DrawLinkButtons();
    using Row = std::array<int16_t, 8>;
    EXPECT_EQ(rs.LinkButtonValues[1], (Row{1, 3, 108, 58, 80, 30, 2, 0}));
    EXPECT_EQ(rs.LinkButtonValues[2], (Row{2, 9999, 18, 28, 40, 40, 1, 0}));  // 18.5 to even
    EXPECT_EQ(rs.LinkButtonValues[3], (Row{7, 7, 7, 7, 7, 7, 7, 7}));
    // Halves round to the even neighbour here as well: the size of 1.5 is stored as 2.
    EXPECT_EQ(rs.LinkButtonValues[4], (Row{5, 2, 308, 208, 64, 48, 2, 1}));
    // The caption is left over from the last record drawn, not from the first.
    EXPECT_EQ(rs.LinkButtonCaption, QStringLiteral("STP:ねこ.gif"));
}

TEST_F(ButtonsTest, TransparentButtonIsARedHatchedBoxWhileEditingOnly) {
    SetButtons({QStringLiteral("'',2,4,100,100,40,30,1,0")});
    DrawLinkButtons();
    testenv::DumpCanvas(Canvas(), QStringLiteral("transparent_button"));
    // Outline from (108, 108) to (147, 137), corners included.
    EXPECT_EQ(At(108, 108), kRed);
    EXPECT_EQ(At(147, 137), kRed);
    EXPECT_EQ(At(148, 120), kWhite);
    EXPECT_EQ(At(120, 138), kWhite);
    // Inside: red lines from upper left to lower right, white between them.
    int red = 0, white = 0;
    // Row 120 is scanned strictly between the left outline at 108 and the right one at 147, so
    // only hatch lines and the gaps between them are counted.
    for (int x = 110; x < 146; ++x) {
        const platform::Colour p = At(x, 120);
        red += p == kRed;
        white += p == kWhite;
        if (p == kRed) EXPECT_EQ(At(x + 1, 121), kRed) << x;  // the line goes down to the right
    }
    EXPECT_GT(red, 2);
    EXPECT_GT(white, red);
    // The fill style is canvas state that outlives the call; left at the hatch, it would fill
    // shapes drawn later.
    EXPECT_EQ(Canvas().FillStyle, 1);

    view.CurrentRunMode = 1;
    Canvas().Cls();
    // Emptied so that the 108 found below must come from the run mode call: the button is not
    // drawn, yet its row is still filled.
    rs.LinkButtonValues[1] = {};
    DrawLinkButtons();
    EXPECT_EQ(At(108, 108), kWhite);
    EXPECT_EQ(rs.LinkButtonValues[1][2], 108);
}

TEST_F(ButtonsTest, CaptionedButtonGrowsWithItsCaption) {
    for (int size : {1, 2}) {
        SCOPED_TRACE(size);
        Canvas().Cls();
        // Width and height are 0 in the record, so the frame can only come from the caption and
        // the size.
        SetButtons({QStringLiteral("'つぎのページ',1,3,100,50,0,0,%1,0").arg(size)});
        DrawLinkButtons();
        testenv::DumpCanvas(Canvas(), QStringLiteral("text_button_%1").arg(size));
        const QSize f = FrameOf(QStringLiteral("つぎのページ"), size);
        const int l = 108, t = 58, midY = t + f.height() / 2;
        // The outer outline covers l .. l + W - 1; the inner one starts 3 pixels in.
        EXPECT_EQ(At(l, midY), 0);
        EXPECT_EQ(At(l + f.width() - 1, midY), 0);
        EXPECT_EQ(At(l + f.width(), midY), kWhite);
        EXPECT_EQ(At(l + 1, midY), kGrey);
        EXPECT_EQ(At(l + 3, midY), 0);
        // The inner outline mirrors the left side: 3 pixels in from the last column, W - 1, is W -
        // 4.
        EXPECT_EQ(At(l + f.width() - 4, midY), 0);
        EXPECT_EQ(At(l + 4, midY), kGrey);
        // Round corners: the corner pixel is left alone.
        EXPECT_EQ(At(l, t), kWhite);
        // The caption is searched for at the font size it was drawn with, 14 or 28.
        Canvas().FontSize = 14.0 * size;
        EXPECT_TRUE(TextShownAt(QStringLiteral("つぎのページ"), l + 6, t + 6));
    }
    EXPECT_EQ(Canvas().FillStyle, 1);
}

TEST_F(ButtonsTest, TallCaptionKeepsTheCornerAt60) {
    SetButtons({QStringLiteral("'あ\r\nい\r\nう\r\nえ',1,3,100,50,0,0,2,0")});
    DrawLinkButtons();
    const QSize f = FrameOf(QStringLiteral("あ\r\nい\r\nう\r\nえ"), 2);
    // Half the height has to exceed 60, or a corner that simply followed the height would pass the
    // pixel checks as well.
    ASSERT_GT(f.height() / 2, 60);
    // A 60-pixel corner ellipse has ended 31 pixels below the top, and 20 below
    // it the body reaches 3 pixels in (a larger ellipse would leave that white).
    EXPECT_EQ(At(108, 58 + 31), 0);
    EXPECT_EQ(At(108 + 3, 58 + 20), kGrey);
    // With a radius of 30, the curve 10 rows down is still 30 - sqrt(900 - 400), about 7.6 pixels
    // in, so the left column stays white. At 20 rows it is only about 1.7 pixels in, which is why
    // the body is reached at offset 3.
    EXPECT_EQ(At(108, 58 + 10), kWhite);
}

TEST_F(ButtonsTest, ShortRecordDrawsASmallButton) {
    // Only six numbers follow the caption; the missing size and orientation are taken as 1 and 0,
    // as the last two checks show.
    SetButtons({QStringLiteral("'もどる',1,1,0,0,0,0")});
    DrawLinkButtons();
    const QSize f = FrameOf(QStringLiteral("もどる"), 1);
    EXPECT_EQ(At(8 + f.width() - 1, 8 + f.height() / 2), 0);
    EXPECT_EQ(At(8 + f.width() + 1, 8 + f.height() / 2), kWhite);
    EXPECT_EQ(rs.LinkButtonValues[1][6], 1);
    EXPECT_EQ(rs.LinkButtonValues[1][7], 0);
}

TEST_F(ButtonsTest, MarksInvertAndASecondCallRestores) {
    SetButtons({QStringLiteral("'つぎへ',1,3,100,50,0,0,1,0"), QStringLiteral("'',2,4,300,100,40,30,1,0"),
                QStringLiteral("'',2,4,500,100,40,30,1,0")});
    DrawLinkButtons();
    // A deep copy, so that later drawing on the canvas cannot change the picture compared against.
    const QImage before = Canvas().image().copy();
    const QSize f = FrameOf(QStringLiteral("つぎへ"), 1);

    ToggleLinkButtonMarks(1);
    testenv::DumpCanvas(Canvas(), QStringLiteral("button_marks"));
    const int midY = 58 + f.height() / 2;
    EXPECT_EQ(At(109, midY), RGB(31, 31, 31));        // grey body inverted
    EXPECT_EQ(At(108, midY), 0);                      // the black outline stays
    EXPECT_EQ(At(108 + f.width() / 2, 58), 0);
    // The handle reaches 5 pixels past the corner point (108 + W, 58 + H) and stops before the
    // sixth.
    EXPECT_EQ(At(108 + f.width() + 5, 58 + f.height() + 5), 0);  // handle on the far corner, white inverted
    EXPECT_EQ(At(108 + f.width() + 6, 58 + f.height() + 6), kWhite);
    // Drawing has to be back in plain copy mode, or whatever is drawn next would be combined with
    // the pixels below it.
    EXPECT_EQ(Canvas().DrawMode, 13);
    ToggleLinkButtonMarks(1);
    EXPECT_EQ(Canvas().image(), before);

    ToggleLinkButtonMarks(2);
    EXPECT_EQ(At(320, 108), RGB(0, 255, 255));         // red outline inverted
    // The far corner is 300 + 8 + 40 - 1 = 347 across and 100 + 8 + 30 - 1 = 137 down.
    EXPECT_EQ(At(347 + 5, 137 + 5), 0);                 // handle around (x + w - 1, y + h - 1)
    ToggleLinkButtonMarks(2);
    EXPECT_EQ(Canvas().image(), before);

    // Outside editing a transparent button shows no marks.
    view.CurrentRunMode = 1;
    ToggleLinkButtonMarks(3);
    EXPECT_EQ(Canvas().image(), before);
    // Index 9 is above the count of 3 and must leave the canvas alone.
    ToggleLinkButtonMarks(9);
    EXPECT_EQ(Canvas().image(), before);
}

// The hit argument works both ways: going in, 1 asks for a margin of 10 pixels around an
// uncaptioned button; coming out, it is 1 for a hit and 0 for a miss. Button 2 spans 300 to 339
// across, so with the margin 290 and 349 hit while 289 and 350 miss. No button is drawn first, so
// the test works from the records alone.
TEST_F(ButtonsTest, HitTestEdges) {
    SetButtons({QStringLiteral("'つぎへ',1,3,100,50,0,0,1,0"), QStringLiteral("'',5,7,300,100,40,30,1,0")});
    const QSize f = FrameOf(QStringLiteral("つぎへ"), 1);
    const struct {
        int index;
        float x, y;
        int16_t hitIn;
        int16_t hitOut;
    } cases[] = {
        {1, 100, 50, 0, 1},
        {1, 100.f + f.width(), 50.f + f.height(), 0, 1},  // the right edge of the outer frame hits
        {1, 101.f + f.width(), 60, 0, 0},
        {1, 99, 60, 1, 0},                                // no margin around captioned buttons
        {2, 339, 129, 0, 1},                              // x + w - 1, y + h - 1
        {2, 340, 110, 0, 0},
        {2, 349, 139, 1, 1},                              // with the margin, x + w + 9
        {2, 350, 110, 1, 0},
        {2, 290, 90, 1, 1},
        {2, 289, 110, 1, 0},
        {3, 100, 50, 0, 0},                               // above the count
    };
    for (const auto& c : cases) {
        int16_t hit = c.hitIn;
        HitTestLinkButton(c.index, c.x, c.y, hit);
        EXPECT_EQ(hit, c.hitOut) << c.index << " " << c.x << "," << c.y << " margin " << c.hitIn;
    }
    // The editor reads the kind and target of the button tested.
    int16_t hit = 0;
    HitTestLinkButton(2, 310, 110, hit);
    EXPECT_EQ(store::parser.ParsedValues[1], 5);
    EXPECT_EQ(store::parser.ParsedValues[2], 7);
    // Testing a captioned button measures its caption again, leaving the frame size and the
    // caption in rs.
    HitTestLinkButton(1, 110, 60, hit);
    EXPECT_EQ(rs.ExtentWidth, f.width());
    EXPECT_EQ(rs.ExtentHeight, f.height());
    EXPECT_EQ(rs.LinkButtonCaption, QStringLiteral("つぎへ"));
}

// A 20 x 10 picture in four quarters: red, blue on top; green, yellow below.
static QImage Quarters() {
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QPainter p(&image);
    p.fillRect(10, 0, 10, 5, Qt::blue);
    p.fillRect(0, 5, 10, 5, Qt::green);
    p.fillRect(10, 5, 10, 5, Qt::yellow);
    return image;
}

TEST_F(ButtonsTest, PictureButtonIsScaledAndMirroredInItsRectangle) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Quarters().save(&buffer, "BMP");
    // The "2:" in front of the file name in the record leads to this IMG2 folder.
    drives->WriteBytes(QStringLiteral("C:\\USER\\KIPO_1\\IMG2\\four.bmp"), bytes);
    const platform::Colour red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 255, 0), yellow = RGB(255, 255, 0);
    const struct {
        int orientation;
        std::array<platform::Colour, 4> corners;  // top left, top right, bottom left, bottom right
    } cases[] = {
        {0, {red, blue, green, yellow}},   {1, {blue, red, yellow, green}}, {2, {yellow, green, blue, red}},
        {3, {green, yellow, red, blue}},   {8, {kWhite, kWhite, kWhite, kWhite}},
    };
    // Orientation 1 swaps left and right, 3 swaps top and bottom, and 2 does both. With 8 nothing
    // is drawn, so all four corners stay white.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        Canvas().Cls();
        SetButtons({QStringLiteral("'2:four.bmp',5,1,100,50,40,20,2,%1").arg(c.orientation)});
        DrawLinkButtons();
        // Scale 2: 40 x 20 from (108, 58).
        EXPECT_EQ(At(108, 58), c.corners[0]);
        EXPECT_EQ(At(147, 58), c.corners[1]);
        EXPECT_EQ(At(108, 77), c.corners[2]);
        EXPECT_EQ(At(147, 77), c.corners[3]);
        EXPECT_EQ(At(148, 58), kWhite);
        EXPECT_EQ(At(108, 78), kWhite);
    }
}

TEST_F(ButtonsTest, StampButtonLoadsThePngOfAGifName) {
    QImage image = Quarters();
    {
        QPainter p(&image);
        // Under the default mode, painting a transparent colour would leave the red and green
        // pixels as they were; Source mode replaces them. The enclosing block ends the painter
        // before the image is saved.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(0, 0, 10, 10, Qt::transparent);  // left half see-through
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    drives->WriteBytes(QStringLiteral("C:\\KIPORIN\\IMG\\ねこ.PNG"), bytes);
    // A green canvas tells see-through pixels apart from ones painted white.
    Canvas().BackColor = RGB(0, 128, 0);
    Canvas().Cls();
    SetButtons({QStringLiteral("'STP:ねこ.gif',5,1,0,0,20,10,1,0"), QStringLiteral("'..\\ねこ.PNG',5,1,100,0,20,10,1,0")});
    DrawLinkButtons();
    // The picture's own transparency lets the canvas show through.
    EXPECT_EQ(At(9, 9), RGB(0, 128, 0));
    EXPECT_EQ(At(8 + 15, 8 + 2), RGB(0, 0, 255));
    // A name reaching outside its folder draws nothing, and its row is filled all the same.
    EXPECT_EQ(At(8 + 115, 8 + 2), RGB(0, 128, 0));
    EXPECT_EQ(rs.LinkButtonValues[2][2], 108);
}

TEST_F(ButtonsTest, ButtonsAreLeftOutOfOutput) {
    SetButtons({QStringLiteral("'つぎへ',1,3,100,50,0,0,1,0")});
    view.CurrentPrintMode = 1;
    DrawCard();
    EXPECT_EQ(At(108, 70), kWhite);
    view.CurrentPrintMode = 0;
    // The same pixel turns black in the normal mode, which proves the white found before was the
    // button being left out.
    DrawCard();
    EXPECT_EQ(At(108, 70), 0);
}

TEST_F(ButtonsTest, ButtonBeyondAnyCardIsLeftOut) {
    // 40000 does not fit the 16-bit values of a row, whose largest is 32767, so drawing, marking
    // and hit testing all have to pass over this record.
    SetButtons({QStringLiteral("'',2,4,40000,100,40,30,1,0")});
    const QImage before = Canvas().image().copy();
    DrawLinkButtons();
    ToggleLinkButtonMarks(1);
    EXPECT_EQ(Canvas().image(), before);
    int16_t hit = 1;
    HitTestLinkButton(1, 40000, 100, hit);
    EXPECT_EQ(hit, 0);
}

TEST_F(ButtonsTest, CountAboveTheSectionsCapacityReadsOnlyItsHundredButtons) {
    store::card.LinkButtonCount = 101;
    for (int i = 1; i <= 100; ++i) store::card.LinkButtons[i] = QStringLiteral("'',2,1,%1,0,2,2,1,0").arg(i * 3);
    DrawLinkButtons();
    EXPECT_EQ(rs.LinkButtonValues[100][2], 308);
    const QImage before = Canvas().image().copy();
    ToggleLinkButtonMarks(101);
    EXPECT_EQ(Canvas().image(), before);
    int16_t hit = 0;
    // 303 is where a button 101 would lie by the same spacing of 3; button 100 covers only 300 and
    // 301, so it cannot cause a hit here.
    HitTestLinkButton(101, 303, 0, hit);
    EXPECT_EQ(hit, 0);
}
