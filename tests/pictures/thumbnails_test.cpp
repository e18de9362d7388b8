// The picture lists and their thumbnail grids.
#include <QtEndian>
#include <atomic>

#include "pictures/picker.h"
#include "pictures_fixture.h"
#include "platform/filecalls.h"
#include "support/metafile.h"
#include "support/notfiles.h"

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

// Dark pixels in the strip under a cell where its name is written.
int NameInk(const platform::Canvas& g, int cell) {
    int ink = 0;
    for (int y = 101; y <= 110; ++y)
        for (int x = 100 * cell + 6; x <= 100 * cell + 98; ++x) ink += g.Point(x, y) == 0;
    return ink;
}

// A picture that cannot be read is passed over: it shows the damaged square
// (framed and crossed out) under its name, and every picture after it is
// drawn, in the picker and in the folder browser, whether it comes first or
// between two good ones. The end of the list still ends the page.
TEST_F(PicturesTest, APictureThatCannotBeReadIsPassedOverAndThePageGoesOn) {
    QByteArray damagedPng = Encoded(Filled(40, 40, qRgb(0, 255, 0)), "png");
    damagedPng.truncate(damagedPng.size() / 2);
    // A camera photo's header and nothing decodable after it: a worker's job.
    QByteArray damagedPhoto = Encoded(Filled(1200, 900, qRgb(0, 255, 0)), "jpeg").left(600);
    damagedPhoto += QByteArray(4000, '\x55');
    test_wmf::Metafile drawing;
    drawing.WindowExtent(200, 100);
    drawing.Select(drawing.Brush(qRgb(0, 255, 0)));
    drawing.Rectangle(0, 0, 200, 100);
    const QByteArray metafile = drawing.Placeable(0, 0, 200, 100, 96);
    QByteArray noRecords = metafile.left(22 + 18);  // a placeable header, half copied
    test_wmf::Metafile redDrawing;
    redDrawing.WindowExtent(40, 40);
    redDrawing.Select(redDrawing.Brush(qRgb(255, 0, 0)));
    redDrawing.Rectangle(0, 0, 40, 40);
    // Good pictures of the same type, which the list keeps together.
    auto good = [&](const char* name) {
        const QByteArray n(name);
        if (n.endsWith(".jpg")) return Encoded(Filled(40, 40, qRgb(255, 0, 0)), "jpeg");
        if (n.endsWith(".wmf")) return redDrawing.Placeable(0, 0, 40, 40, 96);
        return Encoded(Filled(40, 40, qRgb(255, 0, 0)), "png");
    };
    // Red as the grid reports it (blue, green, red from the top byte).
    auto red = [](int p) { return (p & 0xFF) >= 220 && ((p >> 8) & 0xFF) <= 40 && ((p >> 16) & 0xFF) <= 40; };
    QByteArray garbledMetafile = metafile;
    for (qsizetype i = 22; i < garbledMetafile.size(); ++i) garbledMetafile[i] = char(0xFF);
    struct Kind {
        const char* what;
        const char* name;
        QByteArray bytes;
    };
    const Kind kinds[] = {
        {"damaged PNG", "bad.png", damagedPng},
        {"empty", "bad.png", QByteArray()},
        {"not a picture", "bad.jpg", QByteArray("hello")},
        {"damaged photo", "bad.jpg", damagedPhoto},
        {"half-copied metafile", "bad.wmf", noRecords},
        {"garbled metafile", "bad.wmf", garbledMetafile},
    };
    struct Place {
        const char* what;
        const char* grid;
        const char* control;
        int back;
    };
    const Place places[] = {
        {"picker", "Form3", "Picture2", pictures::kPickerGridBack},
        {"browser", "Form40", "Picture1", pictures::kBrowseGridBack},
    };
    const QString folder = kShared;
    for (const Place& place : places) {
        for (const Kind& k : kinds) {
            for (int at : {0, 1}) {
                SCOPED_TRACE(std::string(place.what) + " " + k.what + (at ? " between" : " first"));
                platform::ScriptedDialogs dialogs;
                pictures::ForgetThumbnails();
                for (const QString& n : platform::ListFiles(folder)) platform::RemoveFile(folder + n);
                // Names sort in page order: the unreadable one first or second.
                const QString bad = QStringLiteral("%1%2").arg(at).arg(QString::fromLatin1(k.name));
                Write(folder + bad, k.bytes);
                const QString type = QString::fromLatin1(k.name).section(u'.', 1);
                for (const char* g : {"0a.", "2b.", "3c."})
                    if (at == 1 || QByteArray(g) != "0a.")
                        Write(folder + QString::fromLatin1(g) + type, good(k.name));
                if (QByteArray(place.what) == "picker") {
                    state.PickerFolder = folder;
                    pictures::ListPickerImages();
                    pictures::DrawPickerThumbnails();
                } else {
                    state.BrowseFolder = folder;
                    pictures::ListCopySourceImages();
                    pictures::DrawCopySourceThumbnails();
                }
                pictures::WaitForThumbnails();
                const platform::Canvas& g =
                    platform::CanvasOf(QString::fromLatin1(place.grid), QString::fromLatin1(place.control));
                const int count = at == 1 ? 4 : 3;
                for (int cell = 0; cell < count; ++cell) {
                    if (cell == at) {
                        // On the cross, on the frame, and inside the square.
                        EXPECT_EQ(g.Point(100 * cell + 50, 50), pictures::kUnreadableSquareMark)
                            << "cell " << cell;
                        EXPECT_EQ(g.Point(100 * cell + 5, 50), pictures::kUnreadableSquareMark)
                            << "cell " << cell;
                        EXPECT_EQ(g.Point(100 * cell + 30, 10), pictures::kUnreadableSquareBack)
                            << "cell " << cell;
                    } else {
                        EXPECT_TRUE(red(g.Point(100 * cell + 50, 50)))
                            << "cell " << cell << " " << Qt::hex << g.Point(100 * cell + 50, 50);
                    }
                    EXPECT_GT(NameInk(g, cell), 5) << "cell " << cell;
                }
                // Past the list's end: nothing, not even a name.
                EXPECT_EQ(g.Point(100 * count + 50, 50), place.back);
                EXPECT_EQ(NameInk(g, count), 0);
                EXPECT_EQ(dialogs->seen.size(), 0u);
            }
        }
    }
}

// A picture beyond the program's limits (a PNG of 20,000 x 20,000) is whole,
// only too large: its cell says so, framed and not crossed out, in both grids.
TEST_F(PicturesTest, APictureBeyondTheLimitsSaysSoInItsCell) {
    Write(kShared + QStringLiteral("huge.png"), HugePng());
    const struct {
        const char* grid;
        const char* control;
        void (*draw)();
    } places[] = {
        {"Form3", "Picture2",
         [] {
             pictures::ListPickerImages();
             pictures::DrawPickerThumbnails();
         }},
        {"Form40", "Picture1",
         [] {
             pictures::ListCopySourceImages();
             pictures::DrawCopySourceThumbnails();
         }},
    };
    state.PickerFolder = kShared;
    state.BrowseFolder = kShared;
    for (const auto& place : places) {
        SCOPED_TRACE(place.grid);
        platform::ScriptedDialogs dialogs;
        place.draw();
        pictures::WaitForThumbnails();
        const platform::Canvas& g =
            platform::CanvasOf(QString::fromLatin1(place.grid), QString::fromLatin1(place.control));
        EXPECT_EQ(g.Point(5, 50), pictures::kUnreadableSquareMark);   // the frame
        EXPECT_EQ(g.Point(25, 25), pictures::kUnreadableSquareBack);  // where a cross would be
        int ink = 0;                                                  // the words across the middle
        for (int y = 40; y < 60; ++y)
            for (int x = 10; x < 90; ++x) ink += g.Point(x, y) == pictures::kUnreadableSquareMark;
        EXPECT_GT(ink, 20);
        EXPECT_GT(NameInk(g, 0), 5);
        EXPECT_TRUE(dialogs->seen.empty());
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

namespace {
std::atomic<qint64> g_bytesRead{0};
ssize_t CountedRead(int fd, void* buf, size_t size) {
    const ssize_t n = platform::sys::SystemCalls().read(fd, buf, size);
    if (n > 0) g_bytesRead += n;
    return n;
}
}  // namespace

// A film of gigabytes saved under a picture's name in the picker's folder is
// passed over by its size, never read: the pictures after it are drawn.
TEST_F(PicturesTest, AFilmUnderAPictureNameIsPassedOverUnread) {
    platform::ScriptedDialogs dialogs;
    pictures::ForgetThumbnails();
    const QString folder = kShared;
    for (const QString& n : platform::ListFiles(folder)) platform::RemoveFile(folder + n);
    if (!testenv::MakeNotAFile(platform::LocalPath(folder + QStringLiteral("1film.png")),
                               testenv::NotAFile::Larger, qint64(2) << 30))
        GTEST_SKIP() << "SKIPPED: no film of gigabytes is made on a share";
    const QByteArray good = Encoded(Filled(40, 40, qRgb(255, 0, 0)), "png");
    Write(folder + QStringLiteral("0a.png"), good);
    Write(folder + QStringLiteral("2b.png"), good);
    platform::sys::FileCalls counted = platform::sys::SystemCalls();
    counted.read = CountedRead;
    platform::sys::InstallFileCalls(&counted);
    g_bytesRead = 0;
    state.PickerFolder = folder;
    pictures::ListPickerImages();
    pictures::DrawPickerThumbnails();
    pictures::WaitForThumbnails();
    const platform::Canvas& g = PickerGrid();
    auto red = [](int p) {
        return (p & 0xFF) >= 220 && ((p >> 8) & 0xFF) <= 40 && ((p >> 16) & 0xFF) <= 40;
    };
    EXPECT_TRUE(red(g.Point(50, 50)));
    EXPECT_FALSE(red(g.Point(150, 50)));
    EXPECT_TRUE(red(g.Point(250, 50)));
    EXPECT_EQ(dialogs->seen.size(), 0u);
    platform::sys::InstallFileCalls(nullptr);
    EXPECT_LT(g_bytesRead.load(), 1 << 20);
}
