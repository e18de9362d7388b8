// Thumbnails of camera photos: made on workers, drawn as they arrive, kept on disk.
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

#include "pictures/picker.h"
#include "pictures/thumbcache.h"
#include "pictures/thumbmake.h"
#include "pictures_fixture.h"

using namespace pictures_test;
using pictures::state;

namespace {

// Checks that large photos in the picker are decoded on worker threads while the grid shows
// placeholders, and that results go only where they still belong. A test writes pictures to IMG1,
// blocks the global thread pool, draws the picker, looks at the waiting state, then releases the
// pool and reads the finished pixels. The pool has to be held before the drawing starts and
// released before WaitForThumbnails, which would otherwise wait for work that cannot begin.
// Finished thumbnails are kept in memory and, once a cache folder is set, on disk too.
const QString kImg1 = kFileFolder + QStringLiteral("IMG1\\");
// All three bytes are equal, so this grey reads the same in either byte order.
constexpr int kPlaceholder = 0xD8D8D8;

platform::Canvas& PickerGrid() {
    return platform::CanvasOf(QStringLiteral("Form3"), QStringLiteral("Picture2"));
}

// A picture's colour as the grid reports it (blue, green, red from the top byte).
bool Near(int point, QRgb colour) {
    const int b = (point >> 16) & 0xFF, g = (point >> 8) & 0xFF, r = point & 0xFF;
    // JPEG is lossy, so each channel may be off by 6. qRgb(30, 160, 90) is ideally reported as
    // 0x5AA01E, and red from 24 to 36 passes.
    return std::abs(r - qRed(colour)) <= 6 && std::abs(g - qGreen(colour)) <= 6 &&
           std::abs(b - qBlue(colour)) <= 6;
}

// Holds the only worker thread until released, so that work queues behind it.
class HeldPool {
public:
    HeldPool() : threads_(QThreadPool::globalInstance()->maxThreadCount()) {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        // The job takes the single thread and sleeps on the gate. It uses this object, which
        // therefore has to outlive it; the destructor sees to that.
        QThreadPool::globalInstance()->start([this] { gate_.acquire(); });
    }
    // The order matters: the gate opens first or the wait would never end, and the wait comes
    // before the semaphore is destroyed under the job. Thumbnail work queued behind it is finished
    // here as well.
    ~HeldPool() {
        Release();
        QThreadPool::globalInstance()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(threads_);
    }
    void Release() {
        // A test may release early and the destructor calls this again, so the permit is given
        // just once.
        if (!released_) gate_.release();
        released_ = true;
    }

private:
    int threads_;
    QSemaphore gate_;
    bool released_ = false;
};

class PhotoThumbsTest : public PicturesTest {
protected:
    void TearDown() override {
        // Workers may still be reading the pictures or writing to the cache, so they finish before
        // the folders are taken away.
        pictures::WaitForThumbnails();
        pictures::SetThumbnailCacheFolder(QString());
        PicturesTest::TearDown();
    }
    void WritePhoto(const QString& name, QRgb colour) {
        // This size is large enough to be left to a worker; the 40 x 40 JPEGs further down are
        // decoded at once.
        Write(kImg1 + name, Encoded(Filled(1200, 900, colour), "jpeg"));
    }
    // Returns without waiting, so a test can look at the placeholders. The listing comes first
    // because the drawing works from it.
    void DrawPicker() {
        state.PickerFolder = kImg1;
        pictures::ListPickerImages();
        pictures::DrawPickerThumbnails();
    }
};

TEST_F(PhotoThumbsTest, APhotoShowsAPlaceholderThenItsThumbnailAndEndsInTheImagePlane) {
    WritePng(kImg1 + QStringLiteral("1small.png"), Filled(40, 40, qRgb(255, 0, 0)));
    WritePhoto(QStringLiteral("2photo.jpg"), qRgb(30, 160, 90));
    HeldPool held;
    DrawPicker();
    const platform::Canvas& g = PickerGrid();
    // 1200 x 900 fits 95 x 71, rows 17 to 87 of the second cell.
    EXPECT_EQ(g.Point(50, 50), 0x0000FF);
    EXPECT_EQ(g.Point(150, 50), kPlaceholder);
    EXPECT_EQ(g.Point(105, 17), kPlaceholder);
    EXPECT_EQ(g.Point(150, 16), pictures::kPickerGridBack);
    // The photo's own size is known while its pixels are still waiting for the worker.
    EXPECT_EQ(render::rs.ExtentWidth, 1200);
    EXPECT_EQ(render::rs.ExtentHeight, 900);
    EXPECT_TRUE(pictures::ThumbnailsUnderWay());
    held.Release();
    pictures::WaitForThumbnails();
    EXPECT_TRUE(Near(g.Point(150, 50), qRgb(30, 160, 90))) << Qt::hex << g.Point(150, 50);
    EXPECT_TRUE(Near(g.Point(105, 17), qRgb(30, 160, 90))) << Qt::hex << g.Point(105, 17);
    // The last pixel of the fit: 95 columns from 105 end at 199, and 71 rows from 17 end at 87.
    EXPECT_TRUE(Near(g.Point(199, 87), qRgb(30, 160, 90))) << Qt::hex << g.Point(199, 87);
    EXPECT_EQ(g.Point(150, 16), pictures::kPickerGridBack);
    EXPECT_EQ(g.Point(150, 88), pictures::kPickerGridBack);
    // The plane holds it as the preview draws it, never whole.
    EXPECT_EQ(render::Picture6().Width(), 156);
    EXPECT_EQ(render::Picture6().Height(), 117);
    EXPECT_TRUE(Near(render::Picture6().Point(78, 58), qRgb(30, 160, 90)));
    // Seen again: drawn at once from what was kept.
    pictures::DrawPickerThumbnails();
    EXPECT_FALSE(Near(g.Point(150, 50), kPlaceholder));
    EXPECT_TRUE(Near(g.Point(150, 50), qRgb(30, 160, 90)));
}

TEST_F(PhotoThumbsTest, APreviewDrawnBeforeThePhotoArrivesIsDrawnAgain) {
    WritePhoto(QStringLiteral("a.jpg"), qRgb(30, 160, 90));
    // An unrelated picture in the plane, so that the early preview cannot show the photo's colour
    // by chance.
    render::SetPlane(render::Picture6(), Filled(30, 20, qRgb(1, 2, 3)));
    HeldPool held;
    DrawPicker();
    // The test does not draw the preview again, so the colour found at the end comes from the
    // photo's arrival.
    pictures::DrawCutOutPreview();
    const platform::Canvas& preview =
        platform::CanvasOf(QStringLiteral("Form3"), QStringLiteral("Picture1"));
    EXPECT_FALSE(Near(preview.Point(78, 78), qRgb(30, 160, 90)));
    held.Release();
    pictures::WaitForThumbnails();
    EXPECT_TRUE(Near(preview.Point(78, 78), qRgb(30, 160, 90))) << Qt::hex << preview.Point(78, 78);
}

TEST_F(PhotoThumbsTest, APlaneGivenAnotherPictureMeanwhileKeepsIt) {
    WritePhoto(QStringLiteral("a.jpg"), qRgb(30, 160, 90));
    HeldPool held;
    DrawPicker();
    // The plane changes hands while the photo is still queued. Its late result has to notice this
    // and leave the plane alone.
    render::SetPlane(render::Picture6(), Filled(30, 20, qRgb(1, 2, 3)));
    held.Release();
    pictures::WaitForThumbnails();
    EXPECT_EQ(render::Picture6().Width(), 30);
    // qRgb(1, 2, 3) with blue in the top byte.
    EXPECT_EQ(render::Picture6().Point(5, 5), 0x030201);
}

TEST_F(PhotoThumbsTest, APhotoGoneBeforeItsWorkerShowsTheDamagedSquareAndTheRestDrawn) {
    // Small JPEGs are decoded at once, in list order around the photo.
    Write(kImg1 + QStringLiteral("1small.jpg"), Encoded(Filled(40, 40, qRgb(255, 0, 0)), "jpeg"));
    WritePhoto(QStringLiteral("2photo.jpg"), qRgb(30, 160, 90));
    Write(kImg1 + QStringLiteral("3small.jpg"), Encoded(Filled(40, 40, qRgb(0, 0, 255)), "jpeg"));
    // Set before drawing, so that the frame is already around the photo's cell when the damaged
    // square is painted into it.
    shell::state.PickerSelection = 2;
    HeldPool held;
    DrawPicker();
    const platform::Canvas& g = PickerGrid();
    // Drawn although the pool is still held, so a small picture neither needs a worker nor waits
    // for the photo listed before it.
    EXPECT_TRUE(Near(g.Point(250, 50), qRgb(0, 0, 255)));
    platform::RemoveFile(kImg1 + QStringLiteral("2photo.jpg"));
    held.Release();
    pictures::WaitForThumbnails();
    EXPECT_TRUE(Near(g.Point(50, 50), qRgb(255, 0, 0)));
    EXPECT_EQ(g.Point(150, 50), pictures::kUnreadableSquareMark);  // on its cross
    EXPECT_EQ(g.Point(105, 17), pictures::kUnreadableSquareMark);  // on its frame
    EXPECT_EQ(g.Point(130, 12), pictures::kUnreadableSquareBack);  // no placeholder left
    EXPECT_TRUE(Near(g.Point(250, 50), qRgb(0, 0, 255)));
    EXPECT_EQ(g.Point(103, 50), store::tables.PaletteTable[2]);  // the selection frame stays
    // The same column of the first cell, which is not selected and has no frame.
    EXPECT_EQ(g.Point(3, 50), pictures::kPickerGridBack);
}

TEST_F(PhotoThumbsTest, APageLeftBeforeItsPhotosArriveIsNotDrawnOver) {
    WritePhoto(QStringLiteral("a.jpg"), qRgb(30, 160, 90));
    {
        // The end of this block lets the photo's worker run, by which time the picker already
        // shows another folder.
        HeldPool held;
        DrawPicker();
        state.PickerFolder = kShared;
        pictures::ListPickerImages();
        pictures::DrawPickerThumbnails();
    }
    pictures::WaitForThumbnails();
    // The folder now shown has no picture in its first cell, so the photo's colour here would be a
    // result drawn on the wrong page.
    EXPECT_EQ(PickerGrid().Point(50, 50), pictures::kPickerGridBack);
}

TEST_F(PhotoThumbsTest, ThumbnailsKeptOnDiskAreUsedAndDamagedOnesIgnored) {
    QTemporaryDir cache;
    pictures::SetThumbnailCacheFolder(cache.path());
    WritePhoto(QStringLiteral("a.jpg"), qRgb(30, 160, 90));
    DrawPicker();
    pictures::WaitForThumbnails();
    const QStringList entries =
        QDir(cache.path()).entryList({QStringLiteral("*.kpt")}, QDir::Files);
    ASSERT_EQ(entries.size(), 1);
    const QString entry = cache.path() + u'/' + entries[0];
    // A later run finds the thumbnail on disk: an entry made to differ shows.
    const pictures::ThumbnailKey key = *pictures::KeyOf(kImg1 + QStringLiteral("a.jpg"));
    // The magenta differs from the photo's green, so the colour in the grid tells whether the
    // entry or the photo was used. The two numbers are the photo's own size.
    pictures::WriteCachedThumbnail(key, {Filled(95, 71, qRgb(250, 0, 250)), 1200, 900});
    // Without this the thumbnail kept in memory would be drawn and the disk never asked.
    pictures::ForgetThumbnails();
    DrawPicker();
    pictures::WaitForThumbnails();
    EXPECT_EQ(PickerGrid().Point(50, 50), 0xFA00FA);
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // These bytes hold the magenta thumbnail. A damaged entry that was accepted would show
    // magenta, while green means the photo was decoded again.
    const QByteArray good = file.readAll();
    file.close();
    QByteArray flipped = good;
    // XOR with a value other than zero is sure to change the byte, and the length stays the same,
    // so a check of the size alone would miss it.
    flipped[flipped.size() - 40] = char(flipped[flipped.size() - 40] ^ 0x55);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"cut short", good.left(good.size() / 2)},
        {"empty", QByteArray()},
        {"one byte changed", flipped},
        {"not an entry", QByteArray("hello")},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        pictures::ForgetThumbnails();
        DrawPicker();
        pictures::WaitForThumbnails();
        EXPECT_TRUE(Near(PickerGrid().Point(50, 50), qRgb(30, 160, 90))) << c.what;
    }
}

}  // namespace
