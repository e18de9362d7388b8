#include <QFile>

#include "render/picture_fixtures.h"
#include "render/steps.h"

using namespace render;
using namespace picfix;
using platform::RGB;

namespace {

constexpr platform::Colour kWhite = 0xFFFFFF;

class Backgrounds : public PictureTest {
protected:
    // Draws the background of a card named so, on a canvas painted red first.
    void Draw(const QString& name) {
        store::card.CardBackground = name;
        Picture5().image().fill(Qt::red);
        DrawBackground();
    }
};

}  // namespace

TEST_F(Backgrounds, NoBackgroundClearsTheCanvas) {
    Draw(QString());
    EXPECT_EQ(At(Picture5(), 400, 300), kWhite);
}

TEST_F(Backgrounds, StockPictureTilesThirteenByTenFromTheOrigin) {
    Write(drives, kProgram + "back005.PNG", Marked(10, 8), "png");
    Draw(QStringLiteral("back005.PNG"));
    platform::Canvas& c = Picture5();
    EXPECT_EQ(At(c, 0, 0), Marker(0, 0));
    EXPECT_EQ(At(c, 13, 9), Marker(3, 1));
    EXPECT_EQ(At(c, 129, 79), Marker(9, 7));
    EXPECT_EQ(At(c, 130, 5), kWhite);
    EXPECT_EQ(At(c, 5, 80), kWhite);
    EXPECT_TRUE(rs.LastPictureName.isEmpty());
    EXPECT_EQ(rs.ExtentWidth, 10);
    // An older name with ".GIF" reads the PNG.
    Draw(QStringLiteral("back005.GIF"));
    EXPECT_EQ(At(c, 13, 9), Marker(3, 1));
    // A stock picture that is not there paints nothing and stops nothing.
    Draw(QStringLiteral("back006.PNG"));
    EXPECT_EQ(At(c, 0, 0), kWhite);
}

TEST_F(Backgrounds, OwnPicturesAreTiledOverTheCanvas) {
    for (const char* name : {"back.PNG", "backyard.jpg", "school.bmp"}) {
        Write(drives, kImages + name, Marked(7, 5), QString::fromLatin1(name).endsWith("jpg") ? "bmp" : "png");
        Draw(QString::fromLatin1(name));
        platform::Canvas& c = Picture5();
        EXPECT_EQ(At(c, 0, 0), Marker(0, 0)) << name;
        // 1200 / 7 + 1 = 172.4: tiles 0 to 172 cover beyond the canvas.
        EXPECT_EQ(At(c, 7 * 113 + 2, 5 * 119 + 4), Marker(2, 4)) << name;
    }
}

TEST_F(Backgrounds, TransparentAreasShowThePlanesBackColour) {
    const platform::Colour red = RGB(200, 0, 0);
    // A 2 by 2 picture transparent on its right column, as PNG and as GIF.
    const QImage picture = Rows({{red, -1}, {red, -1}});
    Write(drives, kImages + "own.png", picture, "png");
    drives.WriteBytes(kImages + "own.gif", Gif(2, 2, {red, RGB(0, 0, 0)}, {0, 1, 0, 1}, 1));
    Write(drives, kProgram + "back007.PNG", picture, "png");
    for (const platform::Colour back : {kWhite, RGB(10, 20, 30)}) {
        Picture6().BackColor = back;
        for (const char* name : {"own.png", "own.gif", "back007.PNG"}) {
            Draw(QString::fromLatin1(name));
            platform::Canvas& c = Picture5();
            EXPECT_EQ(At(c, 0, 0), red) << name;
            EXPECT_EQ(At(c, 1, 1), back) << name;
            EXPECT_EQ(At(c, 2, 0), red) << name;
            EXPECT_EQ(At(c, 3, 2), back) << name;
        }
    }
    Picture6().BackColor = kWhite;
}

TEST_F(Backgrounds, OwnPictureWithVoicedKanaIsFoundSplitAndTheNameKept) {
    Write(drives, kImages + QStringLiteral("は\uFF9Eす.bmp"), Marked(3, 3), "bmp");
    Draw(QStringLiteral("ばす.bmp"));
    EXPECT_EQ(At(Picture5(), 4, 4), Marker(1, 1));
    EXPECT_EQ(store::card.CardBackground, QStringLiteral("は\uFF9Eす.bmp"));
    // Not found either way: nothing is tiled (not the planes' earlier
    // picture) and the name stays.
    Draw(QStringLiteral("がけ.bmp"));
    EXPECT_EQ(At(Picture5(), 4, 4), kWhite);
    EXPECT_EQ(store::card.CardBackground, QStringLiteral("がけ.bmp"));
    Draw(QStringLiteral("..\\は\uFF9Eす.bmp"));
    EXPECT_EQ(At(Picture5(), 4, 4), kWhite);
}

TEST_F(Backgrounds, ColouredPageHasAWhiteGridThroughTheCardCorner) {
    Draw(QStringLiteral("back105.PNG"));
    platform::Canvas& c = Picture5();
    const platform::Colour cyan = RGB(190, 245, 245);
    EXPECT_EQ(At(c, 20, 20), cyan);
    EXPECT_EQ(At(c, 20, 8), kWhite);
    EXPECT_EQ(At(c, 8, 20), kWhite);
    EXPECT_EQ(At(c, 20, 48), kWhite);
    EXPECT_EQ(At(c, 48, 20), kWhite);
    EXPECT_EQ(At(c, 20, 47), cyan);
    EXPECT_EQ(At(c, 768, 300), kWhite);
    EXPECT_EQ(At(c, 300, 488), kWhite);
    EXPECT_EQ(At(c, 767, 301), cyan);
    Draw(QStringLiteral("back100.PNG"));
    EXPECT_EQ(At(c, 20, 20), RGB(255, 200, 200));
}

TEST_F(Backgrounds, GradientPaintsOneLinePerCardRow) {
    Draw(QStringLiteral("back017.PNG"));
    platform::Canvas& c = Picture5();
    EXPECT_EQ(At(c, 0, 8), RGB(15, 15, 0));
    EXPECT_EQ(At(c, 700, 8 + 492), RGB(15, 15, 255));
    EXPECT_EQ(At(c, 5, 8 + 246), RGB(15, 15, 128));  // 127.5 to the even neighbour
    EXPECT_EQ(At(c, 5, 7), kWhite);
    EXPECT_EQ(At(c, 5, 8 + 493), kWhite);
    // A card without height divides by nothing.
    store::geometry.CardHeight = 0;
    Draw(QStringLiteral("back045.PNG"));
    EXPECT_EQ(At(c, 5, 8), RGB(255, 15, 15));
}

TEST_F(Backgrounds, FileNumberStandsInForAMissingBackgroundLine) {
    struct Case {
        int number;
        int x, y;
        platform::Colour colour;
    } cases[] = {
        {21, 5, 8, RGB(15, 15, 255)},  // back047: h = 255 at the top
        {17, 5, 8, RGB(15, 0, 15)},    // back018: green runs from 0 at the top
        {16, 0, 0, Marker(0, 0)},      // back016, a stock picture
    };
    Write(drives, kProgram + "back016.PNG", Marked(4, 4), "png");
    for (const Case& c : cases) {
        view.FileBackgroundNumber = int16_t(c.number);
        Draw(QString());
        EXPECT_EQ(At(Picture5(), c.x, c.y), c.colour) << c.number;
    }
}

TEST_F(Backgrounds, NumbersOfNoFamilyPaintNothing) {
    for (const char* name : {"back027.PNG", "back044.PNG", "back120.PNG"}) {
        Draw(QString::fromLatin1(name));
        EXPECT_EQ(At(Picture5(), 300, 300), kWhite) << name;
    }
}

TEST_F(Backgrounds, NotePageHasStripWritingAreaAndRings) {
    // The ring picture: its key colour (127, 255, 31) is transparent.
    const platform::Colour key = RGB(127, 255, 31);
    const platform::Colour ring = RGB(60, 60, 60);
    Write(drives, kProgram + QStringLiteral("ノート100.PNG"), Rows({{key, ring, key}, {key, key, key}}), "png");
    Draw(QStringLiteral("back110.PNG"));
    platform::Canvas& c = Picture5();
    const platform::Colour strip = RGB(240, 240, 240);
    EXPECT_EQ(At(c, 50, 5), strip);
    EXPECT_EQ(At(c, 0, 0), strip);
    EXPECT_EQ(At(c, 1, 0), ring);
    EXPECT_EQ(At(c, 1, 2), ring);
    EXPECT_EQ(At(c, 1, 40), ring);
    EXPECT_EQ(At(c, 1, 42), strip);  // 21 rings only
    EXPECT_EQ(At(c, 500, 5), RGB(255, 200, 200));
    EXPECT_EQ(At(c, 110, 5), kWhite);
    EXPECT_TRUE(rs.LastPictureName.isEmpty());
    // With the display key read back byte-swapped, the ring's key is (125, 255, 29).
    pictureKeys.KeyColour1 = RGB(29, 255, 125);
    Draw(QStringLiteral("back113.PNG"));
    EXPECT_EQ(At(c, 0, 0), key);
    EXPECT_EQ(At(c, 500, 5), kWhite);
    // Without the ring picture the page is drawn all the same.
    drives.WriteBytes(kProgram + QStringLiteral("ノート100.PNG"), "broken");
    Draw(QStringLiteral("back111.PNG"));
    EXPECT_EQ(At(c, 1, 0), strip);
    EXPECT_EQ(At(c, 500, 5), RGB(200, 255, 200));
}

TEST_F(Backgrounds, ShippedRingPictureShowsThePageAroundItsRings) {
    const QString data = QStringLiteral(KIPORIN_DATA_DIR);
    for (const QString& name : {QStringLiteral("ayasiiotoko.png"), QStringLiteral("ノート100.PNG")}) {
        QFile file(data + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        drives.WriteBytes(kProgram + name, file.readAll());
    }
    const platform::PictureSelfTest test = platform::RunPictureSelfTest(kProgram);
    pictureKeys.KeyColour1 = test.KeyColour1;
    pictureKeys.KeyColour2 = test.KeyColour2;
    Draw(QStringLiteral("back112.PNG"));
    const QImage ring = platform::LoadPicture(kProgram + QStringLiteral("ノート100.PNG"));
    int keyed = 0;
    for (int y = 0; y < ring.height(); ++y)
        for (int x = 0; x < ring.width(); ++x) {
            const platform::Colour c = At(ring, x, y);
            if (c != RGB(127, 255, 31) && c != RGB(125, 255, 29)) continue;
            ++keyed;
            // The page shows through where the ring picture has its key colour.
            const platform::Colour shown = At(Picture5(), x, y);
            const platform::Colour page = x <= 100 ? RGB(240, 240, 240) : x < 120 ? kWhite : RGB(200, 200, 255);
            ASSERT_EQ(shown, page) << x << "," << y;
        }
    EXPECT_GT(keyed, 0);
}

TEST_F(Backgrounds, AReplacedPictureIsDrawnAnewAndAnUnchangedOneAsBefore) {
    const platform::Colour red = RGB(200, 0, 0), blue = RGB(0, 0, 200);
    Write(drives, kImages + "own.png", Rows({{red}}), "png");
    Draw(QStringLiteral("own.png"));
    EXPECT_EQ(At(Picture5(), 5, 5), red);
    Draw(QStringLiteral("own.png"));
    EXPECT_EQ(At(Picture5(), 5, 5), red);
    // Replaced by a picture of the same size, within the same second.
    Write(drives, kImages + "own.png", Rows({{blue}}), "png");
    Draw(QStringLiteral("own.png"));
    EXPECT_EQ(At(Picture5(), 5, 5), blue);
    // Gone: nothing is drawn from what was kept.
    QFile::remove(drives.Local(kImages + "own.png"));
    Draw(QStringLiteral("own.png"));
    EXPECT_NE(At(Picture5(), 5, 5), blue);
}
