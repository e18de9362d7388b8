/*
 * Tests loading, saving, splitting, turning and keying of pictures, through both the work pictures
 * kept in memory and real files on temporary drives. Most tests build a small picture from packed
 * colours, save it or write its encoded bytes to a drive, call one picture function and compare
 * single pixels or whole images. The work pictures outlive a single call and are shared by name,
 * so the fixture clears them around each test. Later tests cover the choice of a free key colour,
 * files rewritten under the same name, and the limits on picture and file size.
 */
#include "platform/colour.h"
#include "platform/imaging.h"
#include "platform/openread.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "platform/thumbdecode.h"
#include "support/bigpicture.h"
#include "support/testenv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <gtest/gtest.h>

using namespace platform;

namespace {

const QString kFolder = QStringLiteral("C:\\KIPORIN\\");

// A picture from rows of packed colours.
QImage Picture(const std::vector<std::vector<Colour>>& rows) {
    // The first row sets the width, so there must be at least one row and no later row may be
    // shorter than it.
    QImage img(int(rows[0].size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, ToQRgb(rows[y][x]));
    return img;
}

Colour At(const QImage& img, int x, int y) { return FromQRgb(img.pixel(x, y)); }

QByteArray Encode(const QImage& img, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // EXPECT is used because the ASSERT macros cannot stand in a function that returns a value;
    // after a failure the bytes written so far are still returned.
    EXPECT_TRUE(writer.write(img)) << format;
    return bytes;
}

// A GIF of palette indexes, optionally with a transparent index. Qt writes no
// GIF, so this one is built by hand: a 4-colour table and 3-bit LZW codes,
// with a clear code every two pixels so that the code width never grows.
QByteArray Gif(int w, int h, const std::vector<Colour>& palette, const std::vector<int>& indexes,
               int transparentIndex = -1) {
    QByteArray out("GIF89a");
    // GIF numbers are stored low byte first: a width of 41 becomes the bytes 29 00.
    auto u16 = [&](int v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    u16(w);
    u16(h);
    out.append(char(0x81)).append(char(0)).append(char(0));  // table of 4 colours
    for (int i = 0; i < 4; ++i) {
        // A shorter palette is filled up with black, since the header promises four entries and a
        // reader would take the bytes that follow for colours.
        const Colour c = i < int(palette.size()) ? palette[i] : 0;
        // A Colour holds red in its lowest byte and the GIF table wants red first, so 0xABCDEF
        // goes out as EF CD AB.
        out.append(char(c & 0xFF)).append(char((c >> 8) & 0xFF)).append(char((c >> 16) & 0xFF));
    }
    if (transparentIndex >= 0) {
        // The length 6 is given because the bytes contain zeros, at which a plain C string would
        // end. The transparent index follows, then the zero that closes the block.
        out.append("\x21\xF9\x04\x01\x00\x00", 6).append(char(transparentIndex)).append(char(0));
    }
    out.append(char(0x2C));
    u16(0);
    u16(0);
    u16(w);
    u16(h);
    out.append(char(0)).append(char(2));  // no local table; LZW minimum code size 2
    QByteArray data;
    uint32_t bits = 0;
    int count = 0;
    // Packs 3-bit codes from the low end of each byte. For the codes 4, 0, 1 the bits add up to 4
    // + 0 + 64 = 0x44; count is then 9, so one byte 0x44 goes out and one bit waits for the next
    // code.
    auto put = [&](int code) {
        bits |= uint32_t(code) << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    for (size_t i = 0; i < indexes.size(); ++i) {
        // Codes 0 to 3 are the colours, 4 and 5 are reserved, and new entries start at 6. The
        // first pixel after a clear adds no entry and the second adds only 6, so the table never
        // reaches 8, where codes would become 4 bits wide. The indexes must therefore lie between
        // 0 and 3.
        if (i % 2 == 0) put(4);  // clear
        put(indexes[i]);
    }
    put(5);  // end of information
    // The last code seldom ends on a byte boundary; the bits left over go out padded with zeros.
    if (count > 0) data.append(char(bits & 0xFF));
    // A block's length is a single byte, so the data is cut into pieces of at most 255. A picture
    // of 41 x 40 needs 1640 pixel codes, 820 clears and one end code: 7383 bits, or 923 bytes, in
    // four blocks.
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out.append(char(block.size())).append(block);
    }
    // A block of length zero ends the picture data, and 0x3B ends the file.
    out.append(char(0)).append(char(0x3B));
    return out;
}

// Work pictures would otherwise pass from one test to the next, so they are dropped both before
// and after. The drives are new for each test, because the framework builds a new fixture object
// for each.
class Imaging : public ::testing::Test {
protected:
    void SetUp() override { ClearWorkPictures(); }
    void TearDown() override { ClearWorkPictures(); }
    testenv::TempDrives drives;
};

}  // namespace

TEST_F(Imaging, WorkPicturesAreKeptInMemoryByNameWithoutRegardToCase) {
    const QImage img = Picture({{0x0000FF, 0x00FF00}});
    // No folder has been made on the drive, yet the save succeeds, because a work picture needs no
    // disk file.
    ASSERT_EQ(SavePicture(img, kFolder + "test.bmP"), WriteResult::Ok);
    // The spellings differ in case, in the kind and number of slashes, and in the last one the
    // folder is left out altogether.
    for (const char* spelling : {"C:\\KIPORIN\\TEST.BMP", "c:\\kiporin\\Test.Bmp", "C:/KIPORIN//test.bmp", "test.bmp"}) {
        const QImage back = LoadPicture(QString::fromLatin1(spelling));
        ASSERT_FALSE(back.isNull()) << spelling;
        EXPECT_EQ(back, img) << spelling;
    }
    EXPECT_FALSE(QFileInfo::exists(drives.Local(kFolder + "test.bmp")));
    EXPECT_TRUE(IsWorkPictureName(QStringLiteral("X:\\touka.BMB")));
    EXPECT_FALSE(IsWorkPictureName(QStringLiteral("X:\\PRIMG.BMP")));

    // The user's own picture of that name in another folder is its disk file.
    const QImage own = Picture({{0xFFFFFF}});
    // This picture is one white pixel and the work picture is two pixels wide, so taking one for
    // the other cannot go unnoticed.
    drives.WriteBytes(QStringLiteral("C:\\USER\\IMG\\TEST.BMP"), Encode(own, "bmp"));
    EXPECT_EQ(LoadPicture(QStringLiteral("C:\\USER\\IMG\\test.bmp")), own);
}

TEST_F(Imaging, FilesAreFoundWithoutRegardToCaseAndReadAsOpaqueRgb32) {
    const QImage img = Picture({{0x123456, 0x000000, 0xFFFFFF}, {0x1DFF7D, 0x7DFF1D, 0x010203}});
    drives.WriteBytes(QStringLiteral("C:\\Img\\Pic.PNG"), Encode(img, "png"));
    drives.WriteBytes(QStringLiteral("C:\\Img\\Pic.BMP"), Encode(img, "bmp"));
    drives.WriteBytes(QStringLiteral("C:\\Img\\Pic.JPG"), Encode(img, "jpeg"));
    for (const char* name : {"c:\\IMG\\pic.png", "C:\\img\\PIC.bmp"}) {
        const QImage back = LoadPicture(QString::fromLatin1(name));
        EXPECT_EQ(back.format(), QImage::Format_RGB32) << name;
        EXPECT_EQ(back, img) << name;
    }
    // JPEG loses detail, so only the size and the format are compared, not the pixels.
    const QImage jpeg = LoadPicture(QStringLiteral("C:\\IMG\\PIC.jpg"));
    EXPECT_EQ(jpeg.size(), QSize(3, 2));
    EXPECT_EQ(jpeg.format(), QImage::Format_RGB32);
}

TEST_F(Imaging, FailingLoadsReturnNothing) {
    const QByteArray png = Encode(Picture({{0x00FF00}}), "png");
    struct Case {
        const char* path;
        QByteArray bytes;  // empty: no file
    } cases[] = {
        {"C:\\IMG\\MISSING.PNG", {}},
        {"C:\\IMG\\DAMAGED.BMP", QByteArray("BM\x10\x00garbage that is no bitmap", 28)},
        {"C:\\IMG\\DAMAGED.PNG", png.left(20)},
        {"C:\\IMG\\CLIP.WMF", QByteArray("\xD7\xCD\xC6\x9A\x00\x00", 6) + QByteArray(40, '\0')},
        {"C:\\IMG\\OLD.HGR", png},  // even readable bytes: these kinds have no decoder
        {"C:\\IMG\\OLD.PCK", png},
        {"C:\\IMG\\OLD.B1", png},
        {"Z:\\NO\\DRIVE.BMP", {}},
        {"C:\\", {}},  // a folder
    };
    for (const Case& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        // A case without bytes writes nothing, so its path names no file.
        if (!c.bytes.isEmpty()) drives.WriteBytes(path, c.bytes);
        EXPECT_TRUE(LoadPicture(path).isNull()) << c.path;
        EXPECT_FALSE(MakeAndPl(path, kKeyColour)) << c.path;
        EXPECT_FALSE(RotateL(kFolder + "TEST.BMF2", path)) << c.path;
        // The two functions report failure differently: TPcolor gives 0, while pngtpcolor gives
        // -1.
        EXPECT_EQ(TPcolor(path), 0) << c.path;
        EXPECT_EQ(pngtpcolor(path), -1) << c.path;
    }
    // The failed calls above must not leave a half-made plane or turned picture in memory.
    EXPECT_FALSE(FindWorkPicture(kFolder + "TEST.BMF"));
    EXPECT_FALSE(FindWorkPicture(kFolder + "TEST.BMF2"));
    // The old formats' converters leave no target, not even an earlier one.
    const QImage earlier = Picture({{0x00FF00}});
    SavePicture(earlier, kFolder + "test.bmp");
    EXPECT_FALSE(Hgr_load(QStringLiteral("C:\\IMG\\OLD.HGR"), kFolder + "test.bmp"));
    EXPECT_TRUE(LoadPicture(kFolder + "TEST.BMP").isNull());
    // The picture is saved afresh before each converter, since the one before has removed it;
    // without this the next check would pass by itself.
    SavePicture(earlier, kFolder + "test.bmp");
    EXPECT_FALSE(Pck_load(QStringLiteral("C:\\IMG\\OLD.PCK"), kFolder + "test.bmp"));
    EXPECT_TRUE(LoadPicture(kFolder + "TEST.BMP").isNull());
    SavePicture(earlier, kFolder + "test.bmp");
    EXPECT_FALSE(Beta_load(QStringLiteral("C:\\IMG\\OLD"), 10, kFolder + "test.bmp"));
    EXPECT_TRUE(LoadPicture(kFolder + "TEST.BMP").isNull());
}

TEST_F(Imaging, MakeAndPlSplitsOnTheExactKeyColour) {
    const Colour key = 0x1DFF7D;
    // The key, its neighbours one step off in each component, its byte-swapped
    // twin, black and white.
    const QImage src = Picture({{key, 0x1DFF7C, 0x1DFE7D, 0x1CFF7D}, {0x7DFF1D, 0x000000, 0xFFFFFF, key}});
    // Written now for the second half of the test, which splits a disk file instead of a work
    // picture.
    drives.WriteBytes(QStringLiteral("C:\\IMG\\ANY NAME.BMP"), Encode(src, "bmp"));
    SavePicture(src, kFolder + "test.bmp");

    ASSERT_TRUE(MakeAndPl(kFolder + "test.bmP", key));
    const QImage image = LoadPicture(kFolder + "TEST.BMF");
    const QImage mask = LoadPicture(kFolder + "test.bmb");
    ASSERT_EQ(image.size(), src.size());
    ASSERT_EQ(mask.size(), src.size());
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x) {
            // A key pixel becomes black in the image and white in the mask; any other keeps its
            // colour and is black in the mask. Only the mask tells an opaque black pixel from a
            // split-off one: both are 0 in the image.
            const bool keyed = At(src, x, y) == key;
            EXPECT_EQ(At(image, x, y), keyed ? 0 : At(src, x, y)) << x << "," << y;
            EXPECT_EQ(At(mask, x, y), keyed ? 0xFFFFFF : 0) << x << "," << y;
        }
    }
    EXPECT_FALSE(QFileInfo::exists(drives.Local(kFolder + "TEST.BMF")));

    // Whatever the input is called, the planes are written beside it.
    ClearWorkPictures();
    // The planes of the first half have been dropped, so those found now come from this call. With
    // black as the key, the black pixel at (1,1) turns white in the mask.
    ASSERT_TRUE(MakeAndPl(QStringLiteral("C:\\IMG\\ANY NAME.BMP"), 0));
    EXPECT_TRUE(FindWorkPicture(QStringLiteral("C:\\IMG\\TEST.BMF")));
    EXPECT_EQ(At(*FindWorkPicture(QStringLiteral("C:\\IMG\\TEST.BMB")), 1, 1), 0xFFFFFF);  // black was the key
    EXPECT_FALSE(FindWorkPicture(kFolder + "TEST.BMF"));
}

TEST_F(Imaging, RotateLTurnsAQuarterToTheLeftAlsoInPlace) {
    // a b c        c f
    // d e f   ->   b e
    //              a d
    const Colour a = 1, b = 2, c = 3, d = 4, e = 5, f = 6;
    // A pixel at (x, y) moves to (y, width - 1 - x). With a width of 3, c at (2,0) goes to (0,0)
    // and d at (0,1) goes to (1,2), so the 3 x 2 picture becomes 2 x 3.
    const QImage src = Picture({{a, b, c}, {d, e, f}});
    const QImage expected = Picture({{c, f}, {b, e}, {a, d}});

    SavePicture(src, kFolder + "TEST.BMF");
    // The target comes first and the source second. With two different names the source must stay
    // as it was.
    ASSERT_TRUE(RotateL(kFolder + "test.bmF2", kFolder + "test.bmF"));
    EXPECT_EQ(LoadPicture(kFolder + "TEST.BMF2"), expected);
    EXPECT_EQ(LoadPicture(kFolder + "TEST.BMF"), src);

    SavePicture(src, kFolder + "test.bmp");
    // Both arguments name the same work picture in different case, so the result replaces its own
    // source.
    ASSERT_TRUE(RotateL(kFolder + "test.bmP", kFolder + "TEST.BMP"));
    EXPECT_EQ(LoadPicture(kFolder + "test.bmp"), expected);

    // A real file is turned where it lies.
    const QString primg = kFolder + "PRIMG.BMP";
    // PRIMG.BMP is not a work picture name, so it goes to the disk and needs its folder.
    MakeFolder(QStringLiteral("C:\\KIPORIN"));
    ASSERT_EQ(SavePicture(src, primg), WriteResult::Ok);
    ASSERT_TRUE(RotateL(kFolder + "PRIMG.bmP", primg));
    EXPECT_EQ(LoadPicture(primg), expected);
    EXPECT_FALSE(FindWorkPicture(primg));
}

TEST_F(Imaging, GifTransparencyBecomesAnUnusedKeyColour) {
    // Index 2 is transparent; the opaque colours include the program's own key.
    const std::vector<Colour> palette = {0x0000FF, kKeyColour, 0xABCDEF, 0x00FF00};
    const std::vector<int> pixels = {0, 1, 2, 3, 2, 0};
    const QString gif = QStringLiteral("C:\\IMG\\STAMP.GIF");
    drives.WriteBytes(gif, Gif(3, 2, palette, pixels, 2));

    // The key cannot be the program's usual one, because index 1 shows that colour as an opaque
    // pixel and would be split off with the transparent ones.
    const Colour key = TPcolor(gif);
    // A key of 0 is what a GIF without transparency gives, and 2 is the transparent index itself,
    // which must not be returned in place of a colour.
    ASSERT_NE(key, 0);
    ASSERT_NE(key, 2);
    const QImage img = LoadPicture(QStringLiteral("c:\\img\\stamp.gif"));
    ASSERT_EQ(img.size(), QSize(3, 2));
    for (int i = 0; i < 6; ++i) {
        const Colour pixel = At(img, i % 3, i / 3);
        // The transparent pixels show the key, not the 0xABCDEF that the table holds for index 2.
        if (pixels[i] == 2) EXPECT_EQ(pixel, key) << i;
        else EXPECT_EQ(pixel, palette[pixels[i]]) << i;
    }

    // The loader's chain: save, reduce, split on the key.
    SavePicture(img, kFolder + "test.bmP");
    // The split matches the key exactly, so the reduction must leave the key and the colours
    // beside it distinct. Reading and writing the same name also tests the reduction in place.
    To256(kFolder + "test.bmP", kFolder + "test.bmP");
    ASSERT_TRUE(MakeAndPl(kFolder + "test.bmP", key));
    const QImage mask = LoadPicture(kFolder + "TEST.BMB");
    EXPECT_EQ(At(mask, 2, 0), 0xFFFFFF);
    EXPECT_EQ(At(mask, 1, 0), 0);  // the opaque key-coloured pixel stays opaque

    drives.WriteBytes(QStringLiteral("C:\\IMG\\PLAIN.GIF"), Gif(3, 2, palette, pixels));
    // With no transparent index there is no key, and index 2 shows its own table colour.
    EXPECT_EQ(TPcolor(QStringLiteral("C:\\IMG\\PLAIN.GIF")), 0);
    EXPECT_EQ(At(LoadPicture(QStringLiteral("C:\\IMG\\PLAIN.GIF")), 2, 0), 0xABCDEF);
}

TEST_F(Imaging, PngAlphaBelowHalfBecomesTheKeyColour) {
    // The alphas 127 and 128 lie on either side of the limit: 127 becomes the key, while 128 keeps
    // its plain colour without any blending.
    QImage src(4, 1, QImage::Format_ARGB32);
    src.setPixel(0, 0, qRgba(10, 20, 30, 255));
    src.setPixel(1, 0, qRgba(40, 50, 60, 0));
    src.setPixel(2, 0, qRgba(70, 80, 90, 127));
    src.setPixel(3, 0, qRgba(100, 110, 120, 128));
    const QString png = QStringLiteral("C:\\IMG\\Alpha.png");
    drives.WriteBytes(png, Encode(src, "png"));

    const Colour key = pngtpcolor(png);
    ASSERT_NE(key, -1);
    ASSERT_NE(key, 0);
    EXPECT_EQ(key, kKeyColour);  // free in this picture
    const QImage img = LoadPicture(png);
    EXPECT_EQ(At(img, 0, 0), RGB(10, 20, 30));
    EXPECT_EQ(At(img, 1, 0), key);
    EXPECT_EQ(At(img, 2, 0), key);
    EXPECT_EQ(At(img, 3, 0), RGB(100, 110, 120));

    // Showing the key colour does not make a picture transparent; with no transparent pixel the
    // answer is -1.
    drives.WriteBytes(QStringLiteral("C:\\IMG\\OPAQUE.PNG"), Encode(Picture({{kKeyColour, 0}}), "png"));
    EXPECT_EQ(pngtpcolor(QStringLiteral("C:\\IMG\\OPAQUE.PNG")), -1);
}

TEST_F(Imaging, IconTransparencyShowsWhite) {
    QImage icon(16, 16, QImage::Format_ARGB32);
    // The transparent pixels are stored as black, so white in the loaded picture cannot come from
    // their stored colour.
    icon.fill(qRgba(0, 0, 0, 0));
    // The opaque square covers 4 to 11 in both directions, so (8,8) lies inside it and the two
    // corners checked below lie outside.
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) icon.setPixel(x, y, qRgba(200, 0, 0, 255));
    const QString path = QStringLiteral("C:\\KIPORIN\\misc31.ico");
    drives.WriteBytes(path, Encode(icon, "ico"));

    const QImage img = LoadPicture(QStringLiteral("C:\\KIPORIN\\MISC31.ICO"));
    ASSERT_EQ(img.size(), QSize(16, 16));
    EXPECT_EQ(At(img, 0, 0), 0xFFFFFF);
    EXPECT_EQ(At(img, 15, 15), 0xFFFFFF);
    EXPECT_EQ(At(img, 8, 8), RGB(200, 0, 0));
    EXPECT_EQ(TPcolor(path), 0);  // icons carry no key colour
}

TEST_F(Imaging, ToukaBlackensTheImageWhereTheMaskIsNotBlack) {
    SavePicture(Picture({{0x112233, 0x445566, 0x778899}}), kFolder + "touka.bmf");
    // The mask value 0x000001 is nearly black, but it still counts as not black, so the third
    // pixel is blackened like the second.
    SavePicture(Picture({{0x000000, 0xFFFFFF, 0x000001}}), kFolder + "touka.bmb");
    ASSERT_TRUE(touka(kFolder + "touka"));
    EXPECT_EQ(LoadPicture(kFolder + "TOUKA.BMF"), Picture({{0x112233, 0, 0}}));
    EXPECT_EQ(LoadPicture(kFolder + "touka.bmb"), Picture({{0x000000, 0xFFFFFF, 0x000001}}));
    ClearWorkPictures();
    // With the work pictures dropped there is nothing to work on, and the call says so.
    EXPECT_FALSE(touka(kFolder + "touka"));
}

TEST_F(Imaging, SavedFilesAre24BitAndReportFailures) {
    const QImage img = Picture({{0x1DFF7D, 0x000000}, {0xFFFFFF, 0x7DFF1D}});
    // A save does not make the missing folder; the same call succeeds once MakeFolder has run.
    ASSERT_EQ(SavePicture(img, QStringLiteral("C:\\OUT\\N_1.BMP")), WriteResult::Failed);  // no folder
    MakeFolder(QStringLiteral("C:\\OUT"));
    ASSERT_EQ(SavePicture(img, QStringLiteral("C:\\OUT\\N_1.BMP")), WriteResult::Ok);
    ASSERT_EQ(SavePicture(img, QStringLiteral("C:\\OUT\\part.png")), WriteResult::Ok);
    const QByteArray bmp = drives.ReadBytes(QStringLiteral("C:\\OUT\\N_1.BMP"));
    // The size is asserted first, because the byte at offset 28 is read directly just below.
    ASSERT_GT(bmp.size(), 30);
    EXPECT_TRUE(bmp.startsWith("BM"));
    EXPECT_EQ(uchar(bmp[28]), 24);  // bits per pixel
    const QByteArray png = drives.ReadBytes(QStringLiteral("C:\\OUT\\part.png"));
    ASSERT_GT(png.size(), 26);
    EXPECT_EQ(uchar(png[24]), 8);  // bit depth
    EXPECT_EQ(uchar(png[25]), 2);  // colour type: RGB, no alpha
    EXPECT_EQ(LoadPicture(QStringLiteral("C:\\OUT\\N_1.BMP")), img);
    EXPECT_EQ(LoadPicture(QStringLiteral("C:\\OUT\\PART.PNG")), img);

    SetReadOnly(QStringLiteral("C:\\OUT\\N_1.BMP"));
    // A read-only file is told apart from other failures, and the old picture must still be there
    // afterwards.
    EXPECT_EQ(SavePicture(Picture({{0}}), QStringLiteral("C:\\OUT\\N_1.BMP")), WriteResult::ReadOnly);
    EXPECT_EQ(LoadPicture(QStringLiteral("C:\\OUT\\N_1.BMP")), img);
    // A null picture has nothing to encode, so the save fails although the folder exists.
    EXPECT_EQ(SavePicture(QImage(), QStringLiteral("C:\\OUT\\X.BMP")), WriteResult::Failed);
}

TEST_F(Imaging, SelfTestReadsBackTheShippedPicturesProbePixels) {
    MakeFolder(QStringLiteral("C:\\KIPORIN"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KIPORIN_DATA_DIR "/ayasiiotoko.png"),
                            drives.Local(QStringLiteral("C:\\KIPORIN\\ayasiiotoko.png"))));
    const PictureSelfTest t = RunPictureSelfTest(QStringLiteral("C:\\KIPORIN\\"));
    EXPECT_TRUE(t.loaded);
    // The probe pixels are red 29, green 255, blue 125: the split leaves them
    // and the plane shows them exactly.
    EXPECT_EQ(t.KeyColour1, 0x7DFF1D);
    EXPECT_EQ(t.KeyColour2, 0x7DFF1D);
    // The block of the key colour itself is split off.
    EXPECT_EQ(At(t.imagePlane, 4, 4), 0);
    EXPECT_EQ(At(t.maskPlane, 4, 4), 0xFFFFFF);
    EXPECT_EQ(At(t.maskPlane, 1, 0), 0);
    // The self test works on pictures in memory; nothing of the split may appear on the disk.
    EXPECT_TRUE(FindWorkPicture(QStringLiteral("C:\\KIPORIN\\test.bmp")));
    EXPECT_FALSE(QFileInfo::exists(drives.Local(QStringLiteral("C:\\KIPORIN\\TEST.BMF"))));

    ClearWorkPictures();
    const PictureSelfTest missing = RunPictureSelfTest(QStringLiteral("C:\\ELSEWHERE\\"));
    EXPECT_FALSE(missing.loaded);
    // With no picture in the folder both probe colours stay 0, so loaded has to be looked at
    // before them.
    EXPECT_EQ(missing.KeyColour1, 0);
    EXPECT_EQ(missing.KeyColour2, 0);
}

TEST(TransparentKey, EachPictureGetsTheFirstColourItLeavesFree) {
    // A picture that shows the key colour and colour 3 gets colour 4; the next
    // picture, showing neither, gets the key colour again: nothing is left over.
    auto picture = [](std::initializer_list<QRgb> visible) {
        // One pixel more than the visible colours is made; the last is fully transparent and gives
        // the picture a need for a key. Its own colour is not visible and so does not count as
        // taken.
        QImage img(int(visible.size()) + 1, 1, QImage::Format_ARGB32);
        int x = 0;
        for (QRgb c : visible) img.setPixel(x++, 0, c);
        img.setPixel(x, 0, qRgba(1, 2, 3, 0));
        return img;
    };
    const QRgb key = platform::ToQRgb(platform::kKeyColour), three = platform::ToQRgb(3);
    // The second round repeats the same questions, so a colour remembered as taken from the first
    // would change an answer.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(platform::TransparentKeyOf(picture({key, three})), platform::Colour(4));
        EXPECT_EQ(platform::TransparentKeyOf(picture({qRgb(9, 9, 9)})), platform::kKeyColour);
        EXPECT_EQ(platform::TransparentKeyOf(picture({key})), platform::Colour(3));
        QImage opaque(2, 2, QImage::Format_ARGB32);
        // Although the key colour fills this picture, it has no transparent pixel and so gets no
        // key at all.
        opaque.fill(key);
        EXPECT_EQ(platform::TransparentKeyOf(opaque), std::nullopt);
        EXPECT_EQ(platform::TransparentKeyOf(picture({qRgb(0, 0, 0)})), platform::kKeyColour);
    }
}

TEST_F(Imaging, AFileWrittenAgainIsReadAgain) {
    const QString path = QStringLiteral("C:\\IMG\\AGAIN.PNG");
    const Colour first = RGB(200, 10, 10), second = RGB(10, 200, 10);
    // The second round begins while the path holds bytes that are no picture, so a failed read
    // must not be remembered either.
    for (int round = 0; round < 2; ++round) {
        drives.WriteBytes(path, Encode(Picture({{first, first}}), "png"));
        EXPECT_EQ(At(LoadPicture(path), 0, 0), first);
        EXPECT_EQ(At(LoadPicture(path), 1, 0), first);
        drives.WriteBytes(path, Encode(Picture({{second, first}}), "png"));
        // A picture kept by its path alone would still show the first colour here.
        EXPECT_EQ(At(LoadPicture(path), 0, 0), second);
        // Another name with the same content reads the same.
        drives.WriteBytes(QStringLiteral("C:\\IMG\\COPY.PNG"), Encode(Picture({{second, first}}), "png"));
        EXPECT_EQ(At(LoadPicture(QStringLiteral("C:\\IMG\\COPY.PNG")), 0, 0), second);
        drives.WriteBytes(path, QByteArray("not a picture"));
        EXPECT_TRUE(LoadPicture(path).isNull());
    }
}

// A camera's photo of 5800 x 5800, a BMP of 100 MB, is within the program's
// limits, although the picture reader's own default limit refuses it.
TEST_F(Imaging, ALargePhotoWithinTheLimitsIsRead) {
    if (testenv::IsShare(drives.root())) GTEST_SKIP() << "a share may fill the file's hole";
    const QString path = QStringLiteral("C:\\IMG\\BIG.BMP");
    // Decoded at 4 bytes a pixel this takes 5800 x 5800 x 4 = 134560000 bytes, just over the
    // 134217728 of a limit of 128 MB.
    ASSERT_TRUE(testenv::MakeBlackBmp(drives.Local(path), 5800, 5800));
    const PictureHeader header = PictureHeaderOf(drives.Local(path));
    EXPECT_EQ(header.size, QSize(5800, 5800));
    EXPECT_FALSE(header.tooLarge);
    const QImage whole = LoadPicture(path);
    ASSERT_EQ(whole.size(), QSize(5800, 5800));
    EXPECT_EQ(At(whole, 5799, 5799), 0x000000);
}

// Beyond the program's limit (lowered here) a picture of every kind is too
// large: it is not decoded, and its header says so; within it, it is read.
// A damaged file and a file beyond the largest file read are told apart.
TEST_F(Imaging, APictureBeyondTheLimitIsTooLargeAndNotDecoded) {
    // The limit counts decoded bytes at 4 a pixel: 40 x 40 needs 6400 and just fits, while 41 x 40
    // needs 6560 and is too large, however small its file is.
    const testenv::LargestPictureForTest limit(40 * 40 * 4);
    const std::vector<int> pixels(41 * 40, 1);
    QByteArray damaged = Encode(Picture({{1, 2}, {3, 4}}), "png");
    // Half a PNG cannot be decoded, but its size is not the reason, so tooLarge must stay false.
    damaged.truncate(damaged.size() / 2);
    const struct {
        const char* name;
        QByteArray bytes;
        bool tooLarge, read;
    } cases[] = {
        {"FITS.PNG", Encode(QImage(40, 40, QImage::Format_RGB32), "png"), false, true},
        {"WIDE.PNG", Encode(QImage(41, 40, QImage::Format_RGB32), "png"), true, false},
        {"WIDE.JPG", Encode(QImage(41, 40, QImage::Format_RGB32), "jpeg"), true, false},
        {"WIDE.BMP", Encode(QImage(41, 40, QImage::Format_RGB32), "bmp"), true, false},
        {"WIDE.GIF", Gif(41, 40, {0xFFFFFF, 0}, pixels), true, false},
        {"BAD.PNG", damaged, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("C:\\IMG\\") + QString::fromLatin1(c.name);
        drives.WriteBytes(path, c.bytes);
        EXPECT_EQ(PictureHeaderOf(drives.Local(path)).tooLarge, c.tooLarge);
        EXPECT_EQ(!LoadPicture(path).isNull(), c.read);
        EXPECT_EQ(!DecodePictureFile(drives.Local(path)).isNull(), c.read);
        // Asking for only 10 x 10 pixels does not get a picture past the limit.
        EXPECT_EQ(!DecodePictureAtLeast(drives.Local(path), QSize(10, 10)).isNull(), c.read);
    }
    // A small picture in a file larger than any picture file read.
    const QString local = drives.Local(QStringLiteral("C:\\IMG\\LONG.BMP"));
    // This check stands after the table, so on a share the cases above have still been run.
    if (testenv::IsShare(drives.root())) GTEST_SKIP() << "a share may fill the file's hole";
    // Decoded, 10 x 10 pixels take only 400 bytes, so it is the file length alone, one byte over
    // the largest, that makes this too large.
    ASSERT_TRUE(testenv::MakeBlackBmp(local, 10, 10, kLargestWholeFile + 1));
    EXPECT_TRUE(PictureHeaderOf(local).tooLarge);
    EXPECT_TRUE(LoadPicture(QStringLiteral("C:\\IMG\\LONG.BMP")).isNull());
}
