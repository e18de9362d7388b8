// The picture lists and their thumbnail grids.
#include <QtEndian>

#include "pictures/picker.h"
#include "pictures_fixture.h"

using namespace pictures_test;
using pictures::state;

namespace {

platform::Canvas& PickerGrid() { return platform::CanvasOf(QStringLiteral("Form3"), QStringLiteral("Picture2")); }

QList<QString> Listed() {
    QList<QString> names;
    for (int i = 1; i <= state.PickerFileCount; ++i) names << state.PickerFileNames[i];
    return names;
}

quint32 Crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A valid PNG header claiming 20,000 x 20,000 pixels of one bit, all zero.
QByteArray HugePng() {
    const int side = 20000;
    QByteArray raw(qsizetype(side) * (side / 8 + 1), '\0');
    QByteArray packed = qCompress(raw, 1).mid(4);  // zlib stream without Qt's length
    auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray c;
        quint32 len = qToBigEndian<quint32>(quint32(data.size()));
        c.append(reinterpret_cast<const char*>(&len), 4);
        QByteArray body = QByteArray(type, 4) + data;
        c.append(body);
        quint32 crc = qToBigEndian<quint32>(Crc32(body));
        c.append(reinterpret_cast<const char*>(&crc), 4);
        return c;
    };
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(side, ihdr.data());
    qToBigEndian<quint32>(side, ihdr.data() + 4);
    ihdr[8] = 1;  // bit depth
    ihdr[9] = 0;  // grey
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", packed) + chunk("IEND", {});
}

TEST_F(PicturesTest, ListTakesPngThenJpegThenBmpThenWmfUnderTheTypeFilter) {
    const QString img1 = kFileFolder + QStringLiteral("IMG1\\");
    for (const char* n : {"b.png", "a.PNG", "c.jpg", "d.JPEG", "e.bmp", "f.gif", "g.wmf", "h.txt", "noext"})
        Write(img1 + QString::fromLatin1(n), "x");
    state.PickerFolder = img1;
    struct Case {
        int filter;
        QList<QString> names;
    };
    const Case cases[] = {
        {0, {"a.PNG", "b.png", "c.jpg", "d.JPEG", "e.bmp", "g.wmf"}},
        {1, {"c.jpg", "d.JPEG"}},
        {2, {"e.bmp"}},
        {3, {"a.PNG", "b.png"}},
        {4, {"g.wmf"}},
    };
    for (const Case& c : cases) {
        state.PickerTypeFilter = int16_t(c.filter);
        state.PickerTopRow = 3;
        pictures::ListPickerImages();
        EXPECT_EQ(Listed(), c.names) << c.filter;
        EXPECT_EQ(state.PickerTopRow, 0);
        EXPECT_TRUE(state.PickerFileNames[c.names.size() + 1].isEmpty());
    }
}

TEST_F(PicturesTest, BrowseListClearsTheMarks) {
    state.BrowseFolder = kShared;
    Write(kShared + QStringLiteral("a.png"), "x");
    state.BrowseMarks[1] = 1;
    state.BrowseMarks[7] = 1;
    state.BrowseMarkCount = 2;
    pictures::ListCopySourceImages();
    EXPECT_EQ(state.BrowseFileCount, 1);
    EXPECT_EQ(state.BrowseMarkCount, 0);
    EXPECT_EQ(state.BrowseMarks[1], 0);
    EXPECT_EQ(state.BrowseMarks[7], 0);
}

TEST_F(PicturesTest, ThumbnailsAreFittedIntoTheirCells) {
    const QString img1 = kFileFolder + QStringLiteral("IMG1\\");
    WritePng(img1 + QStringLiteral("1wide.png"), Filled(400, 200, qRgb(255, 0, 0)));
    WritePng(img1 + QStringLiteral("2tall.png"), Filled(50, 100, qRgb(0, 0, 255)));
    state.PickerFolder = img1;
    pictures::ListPickerImages();
    pictures::DrawPickerThumbnails();
    const platform::Canvas& g = PickerGrid();
    // 400 x 200: 95 x 48 (47.5 to even), top 28 (28.5 to even).
    EXPECT_EQ(g.Point(5, 28), 0x0000FF);
    EXPECT_EQ(g.Point(99, 75), 0x0000FF);
    EXPECT_EQ(g.Point(50, 27), pictures::kPickerGridBack);
    EXPECT_EQ(g.Point(50, 76), pictures::kPickerGridBack);
    // 50 x 100: 48 x 95 (47.5 to even), left 100 + 28 (28.5 to even).
    EXPECT_EQ(g.Point(128, 5), 0xFF0000);
    EXPECT_EQ(g.Point(127, 50), pictures::kPickerGridBack);
    EXPECT_EQ(g.Point(175, 99), 0xFF0000);
    EXPECT_EQ(g.Point(176, 50), pictures::kPickerGridBack);
    // The last thumbnail's picture is left in the image plane.
    EXPECT_EQ(render::rs.ExtentWidth, 50);
    EXPECT_EQ(render::rs.ExtentHeight, 100);
    EXPECT_EQ(render::Picture6().Width(), 50);
}

TEST_F(PicturesTest, DrawingStopsQuietlyAtAPictureThatCannotBeRead) {
    const QString img1 = kFileFolder + QStringLiteral("IMG1\\");
    QByteArray damaged = Encoded(Filled(40, 40, qRgb(0, 255, 0)), "png");
    damaged.truncate(damaged.size() / 2);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"damaged", damaged},
        {"empty", QByteArray()},
        {"huge", HugePng()},
        {"not a picture", QByteArray("hello")},
    };
    for (const Case& c : cases) {
        platform::ScriptedDialogs dialogs;
        pictures::ForgetThumbnails();
        for (const QString& n : platform::ListFiles(img1)) platform::RemoveFile(img1 + n);
        WritePng(img1 + QStringLiteral("1good.png"), Filled(40, 40, qRgb(255, 0, 0)));
        Write(img1 + QStringLiteral("2bad.png"), c.bytes);
        WritePng(img1 + QStringLiteral("3good.png"), Filled(40, 40, qRgb(255, 0, 0)));
        state.PickerFolder = img1;
        pictures::ListPickerImages();
        EXPECT_EQ(state.PickerFileCount, 3) << c.what;
        pictures::DrawPickerThumbnails();
        const platform::Canvas& g = PickerGrid();
        EXPECT_EQ(g.Point(50, 50), 0x0000FF) << c.what;
        EXPECT_EQ(g.Point(150, 50), pictures::kPickerGridBack) << c.what;
        EXPECT_EQ(g.Point(250, 50), pictures::kPickerGridBack) << c.what;
        EXPECT_EQ(dialogs->seen.size(), 0u) << c.what;
    }
}

TEST_F(PicturesTest, AThousandPicturesListAndPage) {
    const QString img1 = kFileFolder + QStringLiteral("IMG1\\");
    const QByteArray png = Encoded(Filled(64, 48, qRgb(10, 200, 30)), "png");
    for (int i = 0; i < 1000; ++i) Write(img1 + QStringLiteral("p%1.png").arg(i, 4, 10, QChar(u'0')), png);
    state.PickerFolder = img1;
    pictures::ListPickerImages();
    EXPECT_EQ(state.PickerFileCount, 1000);
    pictures::DrawPickerThumbnails();
    const platform::Canvas& g = PickerGrid();
    EXPECT_EQ(g.Point(550, 490), 0x1EC80A);  // cell 30 drawn
    // The last page: row 166 shows the last four pictures.
    pictures::Form3_VScroll1_Change(166);
    EXPECT_EQ(g.Point(350, 50), 0x1EC80A);
    EXPECT_EQ(g.Point(450, 50), pictures::kPickerGridBack);
}

TEST_F(PicturesTest, TheGridShowsAChangedPictureAgain) {
    const QString path = kFileFolder + QStringLiteral("IMG1\\a.png");
    WritePng(path, Filled(40, 40, qRgb(255, 0, 0)));
    EXPECT_EQ(pictures::ThumbnailOf(path).picture.pixel(10, 10), qRgb(255, 0, 0));
    // A different size and contents: the kept thumbnail no longer counts.
    WritePng(path, Filled(40, 30, qRgb(0, 0, 255)));
    EXPECT_EQ(pictures::ThumbnailOf(path).picture.pixel(10, 10), qRgb(0, 0, 255));
}

TEST_F(PicturesTest, BrowserFramesEveryMarkedCell) {
    state.BrowseFolder = kShared;
    for (int i = 0; i < 3; ++i) WritePng(kShared + QStringLiteral("b%1.png").arg(i), Filled(20, 20, qRgb(0, 0, 0)));
    pictures::ListCopySourceImages();
    state.BrowseMarks[2] = 1;
    state.BrowseMarkCount = 1;
    pictures::DrawCopySourceThumbnails();
    const platform::Canvas& g = platform::CanvasOf(QStringLiteral("Form40"), QStringLiteral("Picture1"));
    EXPECT_EQ(g.Point(103, 50), store::tables.PaletteTable[2]);
    EXPECT_EQ(g.Point(3, 50), pictures::kBrowseGridBack);
}

}  // namespace
