#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/imaging.h"
#include "render/picture_fixtures.h"
#include "support/testenv.h"

using namespace render;
using namespace picfix;
using platform::RGB;

namespace {

constexpr platform::Colour kWhite = 0xFFFFFF;
constexpr platform::Colour kBlack = 0;

class Loader : public PictureTest {};

}  // namespace

TEST_F(Loader, MediaNamesResolveByPrefix) {
    struct Case {
        const char* name;
        QString path;
    } cases[] = {
        {"STP:ABC.gif", kProgram + "IMG\\ABC.PNG"},
        {"STP:abc.GIF", kProgram + "IMG\\abc.PNG"},
        {"STP:dog.bmp", kProgram + "IMG\\dog.bmp"},
        {"1:cat.bmp", kFileFolder + "IMG1\\cat.bmp"},
        {"2:cat.bmp", kFileFolder + "IMG2\\cat.bmp"},
        {"cat.bmp", kImages + "cat.bmp"},
        // Not one plain file name after the prefix: a missing picture.
        {"stp:cat.bmp", ""},
        {"STP:", ""},
        {"1:..", ""},
        {"2:..\\..\\secret.bmp", ""},
        {"sub\\cat.bmp", ""},
        {"C:\\cat.bmp", ""},
        // Characters only Windows cannot hold: a path, which is handed only
        // to a folder whose names stay on this machine (see the test below).
        {"a*b.bmp", kImages + "a*b.bmp"},
        {"1:a?b.bmp", kFileFolder + "IMG1\\a?b.bmp"},
        {"2:a|b.bmp", kFileFolder + "IMG2\\a|b.bmp"},
        {"STP:a<b>.gif", kProgram + "IMG\\a<b>.PNG"},
        {"1:CON.bmp", kFileFolder + "IMG1\\CON.bmp"},
    };
    for (const Case& c : cases) EXPECT_EQ(PicturePathOf(QString::fromUtf8(c.name)), c.path) << c.name;
}

// Old cards name pictures with characters only Windows cannot hold (an
// earlier picture copy kept such names): on a disk of this machine the
// picture is there and shows. Where the folder is a share, the name is never
// asked for, and the picture is missing.
TEST_F(Loader, PicturesNamedAsOnlyWindowsRefusesShowFromALocalDisk) {
    const QString img1 = drives.Local(kFileFolder + "IMG1");
    ASSERT_TRUE(QDir().mkpath(img1));
    const bool share = testenv::IsShare(img1);
    const platform::Colour red = RGB(200, 0, 0);
    for (const char* name :
         {"a?b.bmp", "a\"b.bmp", "a<b>.bmp", "a|b.bmp", "a*b.bmp", "CON.bmp", "nul", "a.bmp."}) {
        SCOPED_TRACE(name);
        const QString file = QString::fromUtf8(name);
        if (!share) {  // planted beside the program, as the earlier copy left it
            QFile planted(img1 + u'/' + file);
            ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
            planted.write(Encode(Rows({{red, red}}), "bmp"));
        }
        const QImage shown = platform::LoadPicture(PicturePathOf(QStringLiteral("1:") + file));
        EXPECT_EQ(shown.isNull(), share);
        if (!share) EXPECT_EQ(shown.size(), QSize(2, 1));
    }
}

TEST_F(Loader, PngWithTransparentPixelsGivesMaskAndBlackenedImage) {
    const platform::Colour red = RGB(200, 0, 0);
    Write(drives, kImages + "p.png", Rows({{red, -1, red}, {red, red, -1}}), "png");
    ASSERT_TRUE(Load(kImages + "p.Png"));
    EXPECT_EQ(rs.TransparentPictureFlag, 1);
    EXPECT_EQ(rs.ExtentWidth, 3);
    EXPECT_EQ(rs.ExtentHeight, 2);
    const QImage& img = Picture6().image();
    const QImage& mask = Picture9().image();
    EXPECT_EQ(At(img, 0, 0), red);
    EXPECT_EQ(At(mask, 0, 0), kBlack);
    EXPECT_EQ(At(img, 1, 0), kBlack);
    EXPECT_EQ(At(mask, 1, 0), kWhite);
    EXPECT_EQ(At(mask, 2, 1), kWhite);
    // Nothing reached the disk.
    EXPECT_TRUE(QDir(drives.Local(kProgram)).entryList(QDir::Files).isEmpty());
}

TEST_F(Loader, OpaquePngIsOpaqueUnlessAProbePixelShowsTheDisplayKey) {
    const platform::Colour shown = RGB(29, 255, 125);
    const platform::Colour blue = RGB(0, 0, 200);
    Write(drives, kImages + "o.png", Rows({{blue, shown, blue}, {shown, blue, shown}}), "png");
    ASSERT_TRUE(Load(kImages + "o.png"));
    EXPECT_EQ(rs.TransparentPictureFlag, 0);
    EXPECT_EQ(At(Picture6().image(), 1, 0), shown);

    // Once the start-up test says the display shows the key this way, every
    // such pixel is transparent.
    pictureKeys.KeyColour1 = shown;
    rs.LastCutShape = -1;
    ASSERT_TRUE(Load(kImages + "o.png"));
    EXPECT_EQ(rs.TransparentPictureFlag, 1);
    for (auto [x, y] : {std::pair{1, 0}, {0, 1}, {2, 1}}) {
        EXPECT_EQ(At(Picture6().image(), x, y), kBlack);
        EXPECT_EQ(At(Picture9().image(), x, y), kWhite);
    }
    EXPECT_EQ(At(Picture6().image(), 0, 0), blue);
    EXPECT_EQ(At(Picture9().image(), 0, 0), kBlack);
}

TEST_F(Loader, QuarterTurnForOrientationsAboveThree) {
    Write(drives, kImages + "m.png", Marked(4, 2), "png");
    Write(drives, kImages + "m.bmp", Marked(4, 2), "bmp");
    for (const char* name : {"m.png", "m.bmp"}) {
        ASSERT_TRUE(Load(kImages + name, 5)) << name;
        EXPECT_EQ(rs.ExtentWidth, 2) << name;
        EXPECT_EQ(rs.ExtentHeight, 4) << name;
        // Turned to the left: the top-right corner comes to the top-left.
        EXPECT_EQ(At(Picture6().image(), 0, 0), Marker(3, 0)) << name;
        EXPECT_EQ(At(Picture6().image(), 1, 3), Marker(0, 1)) << name;
        EXPECT_EQ(Picture9().image().size(), QSize(2, 4)) << name;
        ASSERT_TRUE(Load(kImages + name, 3)) << name;
        EXPECT_EQ(rs.ExtentWidth, 4) << name;
    }
}

TEST_F(Loader, SameRequestIsNotLoadedAgainUntilTheRecordIsCleared) {
    Write(drives, kImages + "a.bmp", Marked(3, 3), "bmp");
    ASSERT_TRUE(Load(kImages + "a.bmp"));
    const qint64 loaded = Picture6().image().cacheKey();
    // Something else measured into the extent: the same request leaves the
    // planes alone and gives the picture's own size back.
    rs.ExtentWidth = 740;
    rs.ExtentHeight = 490;
    EXPECT_TRUE(Load(kImages + "a.bmp"));
    EXPECT_EQ(Picture6().image().cacheKey(), loaded);
    EXPECT_EQ(rs.ExtentWidth, 3);
    EXPECT_EQ(rs.ExtentHeight, 3);
    // A plane drawn on no longer holds the picture.
    Picture6().image().fill(Qt::green);
    EXPECT_TRUE(Load(kImages + "a.bmp"));
    EXPECT_EQ(At(Picture6().image(), 0, 0), Marker(0, 0));
    // A path differing in case is another request.
    EXPECT_TRUE(Load(kImages + "A.BMP"));
    EXPECT_EQ(At(Picture6().image(), 0, 0), Marker(0, 0));
    EXPECT_EQ(rs.ExtentWidth, 3);
    Picture6().image().fill(Qt::green);
    rs.LastCutShape = -1;
    EXPECT_TRUE(Load(kImages + "A.BMP"));
    EXPECT_EQ(At(Picture6().image(), 0, 0), Marker(0, 0));
}

TEST_F(Loader, ChangedFileIsReadAgainAfterTheRecordIsCleared) {
    Write(drives, kImages + "c.bmp", Marked(3, 3), "bmp");
    ASSERT_TRUE(Load(kImages + "c.bmp"));
    // Replaced at once by a picture of the same size.
    Write(drives, kImages + "c.bmp", Marked(3, 3).mirrored(true, false), "bmp");
    rs.LastPictureName.clear();
    ASSERT_TRUE(Load(kImages + "c.bmp"));
    EXPECT_EQ(At(Picture6().image(), 0, 0), Marker(2, 0));
    Write(drives, kImages + "c.bmp", Marked(5, 2), "bmp");
    rs.LastPictureName.clear();
    ASSERT_TRUE(Load(kImages + "c.bmp"));
    EXPECT_EQ(rs.ExtentWidth, 5);
    EXPECT_EQ(rs.ExtentHeight, 2);
}

TEST_F(Loader, PictureThatCannotBeLoadedLeavesEmptyPlanesAndIsNotRemembered) {
    Write(drives, kImages + "old.bmp", Marked(3, 3), "bmp");
    drives.WriteBytes(kImages + "broken.bmp", "BMnot a picture");
    drives.WriteBytes(kImages + "pic.hgr", QByteArray(64, '\1'));
    drives.WriteBytes(kImages + "pic.pck", QByteArray(64, '\1'));
    drives.WriteBytes(kImages + "pic.wmf", QByteArray(64, '\1'));
    drives.WriteBytes(kImages + "pic.B1", QByteArray(64, '\1'));
    drives.WriteBytes(kImages + "pic.R1", QByteArray(64, '\1'));
    drives.WriteBytes(kImages + "pic.G1", QByteArray(64, '\1'));
    drives.WriteBytes(kImages + "lone.B1", QByteArray(64, '\1'));
    for (const char* name : {"missing.png", "missing.gif", "missing.bmp", "broken.bmp", "pic.hgr", "pic.pck",
                             "pic.wmf", "pic.B1", "lone.B1", ""}) {
        ASSERT_TRUE(Load(kImages + "old.bmp"));  // an earlier picture in the planes
        const QString path = *name ? kImages + name : QString();
        EXPECT_FALSE(Load(path)) << name;
        EXPECT_EQ(rs.ExtentWidth, 0) << name;
        EXPECT_EQ(rs.ExtentHeight, 0) << name;
        EXPECT_EQ(Picture6().image().width(), 0) << name;
        EXPECT_EQ(Picture9().image().width(), 0) << name;
        EXPECT_EQ(rs.TransparentPictureFlag, 0) << name;
        EXPECT_TRUE(rs.LastPictureName.isEmpty()) << name;
    }
    // Once the file is there, the same request loads it.
    Write(drives, kImages + "missing.bmp", Marked(2, 2), "bmp");
    EXPECT_TRUE(Load(kImages + "missing.bmp"));
    EXPECT_EQ(rs.ExtentWidth, 2);
}

TEST_F(Loader, NameWithVoicedKanaIsRetriedSplitInItsOwnFolder) {
    Write(drives, kImages + QStringLiteral("か\uFF9Eっこう.bmp"), Marked(2, 2), "bmp");
    ASSERT_TRUE(Load(kImages + QStringLiteral("がっこう.bmp")));
    EXPECT_EQ(rs.PicturePath, kImages + QStringLiteral("か\uFF9Eっこう.bmp"));
    EXPECT_EQ(rs.ExtentWidth, 2);
    // The folder is kept: a picture of another folder is not looked for in ImageFolder.
    Write(drives, kFileFolder + QStringLiteral("IMG1\\は\uFF9Fん.bmp"), Marked(3, 2), "bmp");
    ASSERT_TRUE(Load(kFileFolder + QStringLiteral("IMG1\\ぱん.bmp")));
    EXPECT_EQ(rs.ExtentWidth, 3);
    EXPECT_FALSE(Load(kFileFolder + QStringLiteral("IMG2\\がっこう.bmp")));
}

TEST_F(Loader, GifSplitsOnItsTransparentColour) {
    const std::vector<platform::Colour> palette = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0), 0};
    drives.WriteBytes(kImages + "t.Gif", Gif(2, 2, palette, {0, 1, 1, 0}, 1));
    drives.WriteBytes(kImages + "o.gif", Gif(2, 2, palette, {0, 1, 1, 0}));
    ASSERT_TRUE(Load(kImages + "t.Gif"));
    EXPECT_EQ(rs.TransparentPictureFlag, 1);
    EXPECT_EQ(rs.PicturePath, kProgram + "TEST.BMF");
    EXPECT_EQ(At(Picture6().image(), 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(At(Picture9().image(), 0, 0), kBlack);
    EXPECT_EQ(At(Picture6().image(), 1, 0), kBlack);
    EXPECT_EQ(At(Picture9().image(), 1, 0), kWhite);
    ASSERT_TRUE(Load(kImages + "o.gif", 6));
    EXPECT_EQ(rs.TransparentPictureFlag, 0);
    EXPECT_EQ(At(Picture6().image(), 0, 0), RGB(0, 0, 255));  // turned
}

TEST_F(Loader, CutOutShapesOfJpegAndBmpPictures) {
    const QImage plain = Rows(std::vector(20, std::vector<platform::Colour>(20, RGB(10, 20, 30))));
    Write(drives, kImages + "sq.bmp", plain, "bmp");
    Write(drives, kImages + "sq.png", plain, "png");
    Write(drives, kImages + "photo.jpeg", plain, "jpeg");
    // No shape: opaque, the mask all white.
    ASSERT_TRUE(Load(kImages + "sq.bmp", 0, 0));
    EXPECT_EQ(rs.TransparentPictureFlag, 0);
    EXPECT_EQ(At(Picture9().image(), 10, 10), kWhite);
    // A circle: outside transparent, inside opaque.
    for (const char* name : {"sq.bmp", "photo.jpeg"}) {
        ASSERT_TRUE(Load(kImages + name, 0, 1)) << name;
        EXPECT_EQ(rs.TransparentPictureFlag, 1) << name;
        EXPECT_EQ(At(Picture9().image(), 0, 0), kWhite) << name;
        EXPECT_EQ(At(Picture6().image(), 0, 0), kBlack) << name;
        EXPECT_EQ(At(Picture9().image(), 10, 10), kBlack) << name;
        EXPECT_NE(At(Picture6().image(), 10, 10), kBlack) << name;
    }
    // PNG pictures take no shape.
    ASSERT_TRUE(Load(kImages + "sq.png", 0, 1));
    EXPECT_EQ(rs.TransparentPictureFlag, 0);
    EXPECT_EQ(At(Picture6().image(), 0, 0), RGB(10, 20, 30));
    // Nothing of the rectangle older versions blacked into every mask.
    Write(drives, kImages + "big.bmp", Rows(std::vector(400, std::vector<platform::Colour>(500, kWhite))), "bmp");
    ASSERT_TRUE(Load(kImages + "big.bmp", 0, 4));
    EXPECT_EQ(At(Picture9().image(), 300, 110), kBlack);  // inside the rounded rectangle anyway
    ASSERT_TRUE(Load(kImages + "big.bmp", 0, 2));
    EXPECT_EQ(At(Picture9().image(), 449, 379), kWhite);  // outside the ellipse
}

TEST_F(Loader, RoundedSquareSpansTheMiddleSquare) {
    struct Case {
        int w, h;
        int left, top, right, bottom;  // right and bottom exclusive
    } cases[] = {{100, 200, 1, 51, 99, 150}, {200, 100, 51, 1, 151, 99}};
    for (const Case& c : cases) {
        Write(drives, kImages + "r.bmp", Rows(std::vector(c.h, std::vector<platform::Colour>(c.w, kWhite))), "bmp");
        rs.LastPictureName.clear();
        ASSERT_TRUE(Load(kImages + "r.bmp", 0, 3));
        const QImage& m = Picture9().image();
        const int midX = (c.left + c.right) / 2, midY = (c.top + c.bottom) / 2;
        EXPECT_EQ(At(m, midX, c.top), kBlack) << c.w;
        EXPECT_EQ(At(m, midX, c.top - 1), kWhite) << c.w;
        EXPECT_EQ(At(m, midX, c.bottom - 1), kBlack) << c.w;
        EXPECT_EQ(At(m, midX, c.bottom), kWhite) << c.w;
        EXPECT_EQ(At(m, c.left, midY), kBlack) << c.w;
        EXPECT_EQ(At(m, c.left - 1, midY), kWhite) << c.w;
        EXPECT_EQ(At(m, c.right - 1, midY), kBlack) << c.w;
        EXPECT_EQ(At(m, c.right, midY), kWhite) << c.w;
        // Rounded corners: the corner pixel of the box is transparent.
        EXPECT_EQ(At(m, c.left, c.top), kWhite) << c.w;
    }
}
