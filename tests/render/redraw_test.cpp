// Drawing a card again writes only what changed, and lays a background made
// before: whatever changed between two draws, the second gives the pixels a
// drawing from scratch gives, on the card, the shown and the saved canvas.
#include <QImage>
#include <functional>

#include "render/drawcard.h"
#include "render/picture_fixtures.h"

using namespace render;
using namespace picfix;

namespace {

struct RedrawCase {
    const char* name;
    std::function<void(const testenv::TempDrives&)> first;   // files and card of the first draw
    std::function<void(const testenv::TempDrives&)> change;  // what changes before the second
};

QImage Tiles(platform::Colour shade) {
    QImage tile = Marked(24, 18);
    tile.setPixel(3, 3, platform::ToQRgb(shade));
    return tile;
}

void AddLine(const QString& line) { store::card.CardLines[++store::card.CardLineCount] = line; }

// A card of shapes, typed text and a text block on a stock background.
void ShapesCard(const testenv::TempDrives& drives) {
    Write(drives, kProgram + "back001.PNG", Tiles(0x0000FF), "png");
    Write(drives, kProgram + "back002.PNG", Tiles(0x00FF00), "png");
    store::card = store::CurrentCard{};
    store::card.CardBackground = QStringLiteral("back001.PNG");
    AddLine(QStringLiteral("＞座標円,300,200,40,3,6,0"));
    AddLine(QStringLiteral("＞倍角 'きょう',60,300,2,0,14,-1,0"));
    AddLine(QStringLiteral("＞座標箱,20,20,200,120,1,-1,0"));
    store::card.TextLines[++store::card.TextLineCount] =
        QStringLiteral("＞設定情報400,360,0,300,12,0,0");
    store::card.TextLines[++store::card.TextLineCount] = QStringLiteral("はるがきた。どこにきた。");
    Picture5().Resize(800, 600);
    Picture5().BackColor = 0xFFFFFF;
}

const RedrawCase kCases[] = {
    {"SameCardAgain", ShapesCard, [](const testenv::TempDrives&) {}},
    {"BackgroundPictureReplaced", ShapesCard,
     [](const testenv::TempDrives& d) {
         Write(d, kProgram + "back001.PNG", Tiles(0xFF0000), "png");
     }},
    {"AnotherBackground", ShapesCard,
     [](const testenv::TempDrives&) {
         store::card.CardBackground = QStringLiteral("back002.PNG");
     }},
    {"CanvasSizeChanged", ShapesCard,
     [](const testenv::TempDrives&) { Picture5().Resize(700, 560); }},
    {"BackColourChanged", ShapesCard,
     [](const testenv::TempDrives&) { Picture5().BackColor = 0x00FFFF; }},
    {"BackgroundRemoved", ShapesCard,
     [](const testenv::TempDrives&) { store::card.CardBackground.clear(); }},
    {"ShapeLeftOut", ShapesCard, [](const testenv::TempDrives&) { --store::card.CardLineCount; }},
    {"ShapeLeftOutWithoutBackground",
     [](const testenv::TempDrives& d) {
         ShapesCard(d);
         store::card.CardBackground.clear();
     },
     [](const testenv::TempDrives&) { --store::card.CardLineCount; }},
    {"TextBlockMoved", ShapesCard,
     [](const testenv::TempDrives&) {
         store::card.TextLines[1] = QStringLiteral("＞設定情報100,420,5,300,12,0,0");
     }},
    {"CanvasesDrawnOnBetween", ShapesCard,
     [](const testenv::TempDrives&) {
         Picture5().image().setPixel(500, 80, qRgb(1, 2, 3));
         Picture11().image().fill(Qt::green);
         Picture17().image().setPixel(30, 30, qRgb(4, 5, 6));
     }},
};

class Redraw : public PictureTest, public ::testing::WithParamInterface<RedrawCase> {
protected:
    // Nothing kept from an earlier draw, and every canvas scribbled over as a
    // whole: nothing is known of what it holds.
    static void FromScratch() {
        ForgetLoadedPictures();
        for (platform::Canvas* c : {&Picture5(), &Picture11(), &Picture17()})
            c->image().fill(Qt::magenta);
    }
    static std::vector<QImage> Canvases() {
        return {std::as_const(Picture5()).image(), std::as_const(Picture11()).image(),
                std::as_const(Picture17()).image()};
    }
    // Compared within the card canvas: a copy from a smaller one leaves the
    // rest of its target as it was.
    static void ExpectSame(const QImage& got, const QImage& want, const char* which) {
        ASSERT_EQ(got.size(), want.size()) << which;
        const QRect area = want.rect() & std::as_const(Picture5()).image().rect();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if ((got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF))
                    FAIL() << which << " differs first at (" << x << ", " << y << ")";
    }
};

TEST_P(Redraw, SecondDrawEqualsADrawFromScratch) {
    const RedrawCase& c = GetParam();
    c.first(drives);
    c.change(drives);
    FromScratch();
    DrawCard();
    const std::vector<QImage> want = Canvases();

    c.first(drives);
    FromScratch();
    DrawCard();
    c.change(drives);
    DrawCard();
    const std::vector<QImage> got = Canvases();
    ExpectSame(got[0], want[0], "Picture5");
    ExpectSame(got[1], want[1], "Picture11");
    ExpectSame(got[2], want[2], "Picture17");
}

INSTANTIATE_TEST_SUITE_P(Cases, Redraw, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The shown canvas gets the text block where it now stands, and the
// background back where it stood before.
TEST_F(Redraw, ShownCanvasFollowsAMovedTextBlock) {
    ShapesCard(drives);
    DrawCard();
    const QRect before(400 + store::geometry.CardLeft, 360 + store::geometry.CardTop, 120, 16);
    store::card.TextLines[1] = QStringLiteral("＞設定情報100,420,0,300,12,0,0");
    DrawCard();
    const QRect after(100 + store::geometry.CardLeft, 420 + store::geometry.CardTop, 120, 16);
    const QImage shown = std::as_const(Picture11()).image();
    const QImage card = std::as_const(Picture5()).image();
    bool inked = false;
    for (int y = after.top(); y <= after.bottom(); ++y)
        for (int x = after.left(); x <= after.right(); ++x) {
            EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFF, card.pixel(x, y) & 0xFFFFFF) << x << "," << y;
            inked |= (shown.pixel(x, y) & 0xFFFFFF) == 0;
        }
    EXPECT_TRUE(inked);
    for (int y = before.top(); y <= before.bottom(); ++y)
        for (int x = before.left(); x <= before.right(); ++x)
            EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFF, card.pixel(x, y) & 0xFFFFFF) << x << "," << y;
}

}  // namespace
