/*
 * Pins down how the card grid and the scrapbook strip are painted, by drawing them onto a panel
 * canvas and comparing single pixels with exact colours. A test sets up cards, files on disk and
 * fields of the shared state and store::openFile, then calls DrawCardGrid or DrawScrapbookStrip,
 * then samples the result. Setup has to come before the draw call, and a changed field shows only
 * after another draw. The geometry test draws nothing and checks the coordinate helpers directly.
 */
#include "cardpanel_fixture.h"

using namespace shell;
using namespace cardpanel_test;
using platform::RGB;

namespace {

// Label colours by position: yellow for a card, green for a marked one, olive for the slot right
// after the last card, red beyond that. Grey marks the source of a move.
constexpr platform::Colour kOlive = RGB(128, 128, 0);
constexpr platform::Colour kGrey = RGB(180, 180, 180);
constexpr platform::Colour kGreen = RGB(130, 255, 30);
constexpr platform::Colour kYellow = RGB(255, 255, 0);
constexpr platform::Colour kRed = RGB(255, 0, 0);
constexpr platform::Colour kWhite = RGB(255, 255, 255);
constexpr platform::Colour kHidden = RGB(128, 128, 128);

class CardGridTest : public CardPanelTest {};

}  // namespace

// Uses no fixture, so it resets the shell state itself before writing GridTopRow.
TEST(CardGridGeometry, CellsPositionsAndLabels) {
    shell::ResetShellState();
    struct Case {
        // Positions count from 1, eight to a row, starting at the top visible row: top 2, row 1,
        // column 3 gives (2 + 1) * 8 + 3 + 1 = 28.
        int top, row, column, position;
    } cases[] = {{0, 0, 0, 1}, {0, 3, 7, 32}, {2, 1, 3, 28}, {1, 0, 0, 9}, {22, 3, 7, 208}};
    for (const Case& c : cases) {
        state.GridTopRow = static_cast<int16_t>(c.top);
        EXPECT_EQ(GridPosition(c.row, c.column), c.position) << c.top << "," << c.row << "," << c.column;
    }
    // The rectangle helpers take column before row, the reverse of GridPosition. Cells repeat
    // every 81 pixels across and 82 down, so column 7 starts at 26 + 7 * 81 = 593.
    EXPECT_EQ(GridLabelRect(0, 0), QRect(QPoint(26, 61), QPoint(105, 79)));
    EXPECT_EQ(GridLabelRect(7, 3), QRect(QPoint(593, 307), QPoint(672, 325)));
    EXPECT_EQ(GridThumbnailRect(2, 1), QRect(QPoint(188, 163), QPoint(267, 212)));
    EXPECT_EQ(ScrapLabelRect(8), QRect(QPoint(664, 431), QPoint(743, 449)));
    EXPECT_EQ(PositionLabel(1), QStringLiteral("  1"));
    EXPECT_EQ(PositionLabel(28), QStringLiteral(" 28"));
    // The label is three characters wide, so a longer number keeps only its last three digits.
    EXPECT_EQ(PositionLabel(1000), QStringLiteral("000"));
}

TEST_F(CardGridTest, EmptyFileShowsTheNewCardSlotFirst) {
    DrawCardGrid();
    EXPECT_EQ(LabelAt(0, 0), kOlive);
    for (int p = 2; p <= 32; ++p) {
        // Turns a position back into a cell: 9 gives column 0, row 1.
        const int c = (p - 1) % 8, r = (p - 1) / 8;
        EXPECT_EQ(LabelAt(c, r), kRed) << p;
        EXPECT_EQ(ThumbAt(c, r), kWhite) << p;
    }
    // Header band and its line.
    EXPECT_EQ(Panel().Point(600, 20), 0xC0E0FF);
    EXPECT_EQ(Panel().Point(600, 54), RGB(0, 0, 0));
}

TEST_F(CardGridTest, ThumbnailsLabelsAndNumbers) {
    MakeCards({5, 1, 2, 7, 3});
    auto& f = store::openFile;
    // Marks go by position, not card number: index 2 turns card 1 green, while card 2 at position
    // 3 stays yellow.
    f.CardMarks[2] = 1;
    f.CardMarks[4] = 1;
    platform::ScriptedDialogs dialogs;
    DrawCardGrid();
    testenv::DumpCanvas(Panel(), "cardgrid");
    const platform::Colour labels[] = {kYellow, kGreen, kYellow, kGreen, kYellow, kOlive, kRed};
    for (int p = 1; p <= 7; ++p) EXPECT_EQ(LabelAt(p - 1, 0), labels[p - 1]) << p;
    // The thumbnail of the card at each position, its top left 80 x 50 only.
    const int numbers[] = {5, 1, 2, 7, 3};
    for (int p = 1; p <= 5; ++p) {
        const QRect r = GridThumbnailRect(p - 1, 0);
        EXPECT_EQ(Panel().Point(r.left(), r.top()), ThumbColour(numbers[p - 1])) << p;
        EXPECT_EQ(Panel().Point(r.right(), r.bottom()), ThumbColour(numbers[p - 1])) << p;
        // QRect's right() and bottom() are the last pixels inside, so one more lands just outside
        // the thumbnail.
        EXPECT_EQ(Panel().Point(r.right() + 1, r.top()), RGB(0, 0, 0)) << p;  // the frame, not the margin
        EXPECT_EQ(Panel().Point(r.left(), r.bottom() + 1), RGB(0, 0, 0)) << p;
    }
    // Each label carries its number in dark text.
    for (int p = 1; p <= 7; ++p) {
        const QRect label = GridLabelRect(p - 1, 0);
        int dark = 0;
        for (int y = label.top(); y <= label.bottom(); ++y) {
            // Counts exact black pixels in a strip of the label; the low threshold below avoids
            // depending on glyph shapes.
            for (int x = label.left() + 28; x <= label.left() + 50; ++x) dark += Panel().Point(x, y) == RGB(0, 0, 0);
        }
        EXPECT_GT(dark, 5) << p;
    }
    EXPECT_TRUE(dialogs->seen.empty());
    EXPECT_TRUE(render::rs.LastPictureName.isEmpty());
}

TEST_F(CardGridTest, MissingThumbnailLeavesTheAreaWhite) {
    MakeCards({1, 2, 3});
    platform::RemoveFile(kFileFolder + QStringLiteral("N_2.BMP"));
    platform::ScriptedDialogs dialogs;
    DrawCardGrid();
    EXPECT_EQ(ThumbAt(0, 0), ThumbColour(1));
    EXPECT_EQ(ThumbAt(1, 0), kWhite);
    // The label follows the card's existence, not its bitmap, and the missing file raises no
    // dialog.
    EXPECT_EQ(LabelAt(1, 0), kYellow);
    EXPECT_EQ(ThumbAt(2, 0), ThumbColour(3));
    EXPECT_TRUE(dialogs->seen.empty());
}

TEST_F(CardGridTest, MoveSourceIsGreyOnlyWhileItsDestinationIsPicked) {
    MakeCards({1, 2, 3});
    store::openFile.CardMarks[2] = 1;
    state.MoveSourcePosition = 2;
    // In both modes grey wins over the green mark on the same position.
    for (int mode : {14, 15}) {
        state.CurrentPanelMode = static_cast<int16_t>(mode);
        DrawCardGrid();
        EXPECT_EQ(LabelAt(1, 0), kGrey) << mode;
    }
    // MoveSourcePosition is still 2 here, so the mode alone brings the green back.
    state.CurrentPanelMode = 4;
    DrawCardGrid();
    EXPECT_EQ(LabelAt(1, 0), kGreen);
}

TEST_F(CardGridTest, SearchGreysHiddenCardsOfDatabaseFilesOnly) {
    MakeCards({1, 2, 3});
    store::openFile.CardHitFlags[2] = 0;
    // With the file type not yet set to database, the cleared hit flag has no effect.
    DrawCardGrid();
    EXPECT_EQ(ThumbAt(1, 0), ThumbColour(2));
    store::openFile.FileTypeCode = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ");
    DrawCardGrid();
    EXPECT_EQ(ThumbAt(0, 0), ThumbColour(1));
    EXPECT_EQ(ThumbAt(1, 0), kHidden);
    EXPECT_EQ(LabelAt(1, 0), kYellow);
    EXPECT_EQ(ThumbAt(3, 0), kWhite);  // the new-card slot is never hidden
}

TEST_F(CardGridTest, ScrolledGridStartsAtItsTopRow) {
    MakeCards({1, 2, 3, 4, 5, 6, 7, 8});
    state.GridTopRow = 1;
    DrawCardGrid();
    EXPECT_EQ(LabelAt(0, 0), kOlive);  // position 9
    EXPECT_EQ(LabelAt(1, 0), kRed);
    EXPECT_EQ(ThumbAt(0, 0), kWhite);
}

TEST_F(CardGridTest, RedrawForgetsTheHoverCell) {
    state.HoverColumn = 3;
    state.HoverRow = 2;
    DrawCardGrid();
    EXPECT_EQ(state.HoverColumn, -1);
    EXPECT_EQ(state.HoverRow, -1);
    state.HoverColumn = 2;
    state.HoverRow = 1;
    DrawScrapbookStrip();
    EXPECT_EQ(state.HoverRow, 1);  // a band on the grid survives a strip redraw
    // Row 5 lies below the four grid rows, so this hover belongs to the area the strip repaints.
    state.HoverRow = 5;
    DrawScrapbookStrip();
    EXPECT_EQ(state.HoverRow, -1);
}

TEST_F(CardGridTest, ScrapbookStripShowsNineSlots) {
    for (int n : {4, 2, 9}) WriteThumbnail(kScrapFolder + QStringLiteral("N_%1.BMP").arg(n), n);
    state.ScrapCount = 3;
    // ScrapOrder is filled from index 1, while the strip's slots count from 0: entry 1 appears in
    // slot 0.
    state.ScrapOrder[1] = 4;
    state.ScrapOrder[2] = 2;
    state.ScrapOrder[3] = 9;
    DrawScrapbookStrip();
    testenv::DumpCanvas(Panel(), "scrapstrip");
    for (int k = 0; k < 9; ++k) {
        const QRect label = ScrapLabelRect(k);
        EXPECT_EQ(Panel().Point(label.left() + 2, label.top() + 2), k < 3 ? kYellow : kRed) << k;
    }
    EXPECT_EQ(Panel().Point(16, 451), ThumbColour(4));
    // Samples the bottom right corner of slot 1: 81 + 16 + 79 across, 451 + 49 down.
    EXPECT_EQ(Panel().Point(81 + 95, 500), ThumbColour(2));
    EXPECT_EQ(Panel().Point(162 + 16, 451), ThumbColour(9));
    EXPECT_EQ(Panel().Point(243 + 16, 451), kWhite);
    EXPECT_EQ(Panel().Point(750, 395), 0xC0E0FF);  // the band
    EXPECT_EQ(Panel().FontSize, 9);
}

TEST_F(CardGridTest, ScrapbookOfMoreThanNineShowsTheFirstNine) {
    state.ScrapCount = 12;
    DrawScrapbookStrip();
    for (int k = 0; k < 9; ++k) {
        const QRect label = ScrapLabelRect(k);
        EXPECT_EQ(Panel().Point(label.left() + 2, label.top() + 2), kYellow) << k;
    }
    // A tenth label would start at 9 * 81 + 16 = 745, so this point would fall inside it.
    EXPECT_EQ(Panel().Point(9 * 81 + 16 + 2, 433), 0xC0E0FF);  // nothing drawn past slot 9
}
