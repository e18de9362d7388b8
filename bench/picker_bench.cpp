// Opening the picture picker on a folder of camera photos, to its first page
// with every thumbnail shown.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "office_metafile.h"
#include "picture_drive.h"
#include "pictures/picker.h"
#include "pictures/state.h"
#include "pictures/thumbcache.h"
#include "pictures/thumbnails.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "render/state.h"
#include "shell/state.h"
#include "store/state.h"
#include "store/tables.h"

namespace {

constexpr int kPhotos = 30;

// A 2048 x 1536 photo-like picture: soft light and shapes under sensor noise,
// so that it encodes to a JPEG of a camera's size. Each photo differs.
QByteArray CameraJpeg(int n) {
    QImage img(2048, 1536, QImage::Format_RGB32);
    QRandomGenerator noise(quint32(1000 + n));
    for (int y = 0; y < img.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int grain = int(noise.bounded(24)) - 12;
            const int shape = ((x / (64 + n)) ^ (y / (48 + n))) & 1 ? 40 : 0;
            auto c = [&](int base) { return std::clamp(base + grain + shape, 0, 255); };
            line[x] = qRgb(c(x * 200 / 2048 + n), c(y * 180 / 1536), c((x + y) * 120 / 3584 + 60));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(img);
    return bytes;
}

// The photos are made once for every benchmark of this file.
const QList<QByteArray>& Photos() {
    static const QList<QByteArray> photos = [] {
        QList<QByteArray> p;
        for (int i = 0; i < kPhotos; ++i) p << CameraJpeg(i);
        return p;
    }();
    return photos;
}

// An open file whose first picture folder holds the camera photos.
struct CameraDrive {
    QTemporaryDir dir;
    QTemporaryDir cache;
    CameraDrive() {
        benchfix::MakePictureDrive(dir.path());
        for (int i = 0; i < kPhotos; ++i)
            platform::WriteBinaryFile(
                QStringLiteral("C:\\DATA\\KIPO_1\\IMG1\\DSC%1.JPG").arg(i, 4, 10, QChar(u'0')),
                Photos()[i]);
    }
    void OpenPicker() {
        shell::state.PickerSelection = -1;
        pictures::PreparePickerOnFirstUse();
        pictures::WaitForThumbnails();
    }
};

// The first time: nothing decoded before, in memory or on disk.
void BM_PickerCameraPhotosFirstTime(benchmark::State& state) {
    CameraDrive drive;
    pictures::SetThumbnailCacheFolder(QString());
    for (auto _ : state) {
        pictures::ForgetThumbnails();
        drive.OpenPicker();
    }
    qint64 bytes = 0;
    for (const QByteArray& p : Photos()) bytes += p.size();
    state.counters["photo_kB"] = double(bytes) / Photos().size() / 1024;
}
BENCHMARK(BM_PickerCameraPhotosFirstTime)->Unit(benchmark::kMillisecond)->UseRealTime();

// The page seen before in this run.
void BM_PickerCameraPhotosSeenBefore(benchmark::State& state) {
    CameraDrive drive;
    drive.OpenPicker();
    for (auto _ : state) drive.OpenPicker();
}
BENCHMARK(BM_PickerCameraPhotosSeenBefore)->Unit(benchmark::kMillisecond)->UseRealTime();

// A later run: the thumbnails are on disk, none in memory.
void BM_PickerCameraPhotosEarlierRun(benchmark::State& state) {
    CameraDrive drive;
    pictures::SetThumbnailCacheFolder(drive.cache.path());
    drive.OpenPicker();
    for (auto _ : state) {
        pictures::ForgetThumbnails();
        drive.OpenPicker();
    }
    pictures::SetThumbnailCacheFolder(QString());
}
BENCHMARK(BM_PickerCameraPhotosEarlierRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// An open file whose first picture folder holds metafiles exported by an
// office program; `variant` makes their bytes new, so that nothing drawn
// before is used.
struct OfficeDrive {
    QTemporaryDir dir;
    OfficeDrive() { benchfix::MakePictureDrive(dir.path()); }
    void Write(int variant) {
        for (int i = 0; i < kPhotos; ++i)
            platform::WriteBinaryFile(QStringLiteral("C:\\DATA\\KIPO_1\\IMG1\\CHART%1.WMF").arg(i, 2, 10, QChar(u'0')),
                                      benchfix::OfficeMetafile(i, variant));
    }
};

// The first page of 30 office metafiles, none drawn before. window_ms is the
// longest the window's thread was kept busy at one time: the picker's opening,
// or one event while the thumbnails arrive.
void BM_PickerOfficeMetafilesFirstTime(benchmark::State& state) {
    OfficeDrive drive;
    pictures::SetThumbnailCacheFolder(QString());
    int variant = 0;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        drive.Write(++variant);
        pictures::ForgetThumbnails();
        shell::state.PickerSelection = -1;
        state.ResumeTiming();
        QElapsedTimer busy;
        busy.start();
        pictures::PreparePickerOnFirstUse();
        longest = std::max(longest, double(busy.nsecsElapsed()) / 1e6);
        while (pictures::ThumbnailsUnderWay()) {
            busy.start();
            QCoreApplication::processEvents();
            longest = std::max(longest, double(busy.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["window_ms"] = longest;
    qint64 bytes = 0;
    for (int i = 0; i < kPhotos; ++i) bytes += benchfix::OfficeMetafile(i).size();
    state.counters["metafile_kB"] = double(bytes) / kPhotos / 1024;
}
BENCHMARK(BM_PickerOfficeMetafilesFirstTime)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
