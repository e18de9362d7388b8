// A card of four phone-sized photos (JPEG, PNG and BMP of 33.6 MP and a PNG
// of 132 MP) drawn small: the memory the program takes while they are drawn,
// once the card shows and once it is left, and the time to show it again.
// Also the memory one such photo takes while it is placed from the picture
// picker, and while three are copied into the file with 画像コピー.
// The pictures are made at run time in a temporary folder.
#include "drawing/state.h"
#include "picture_drive.h"
#include "pictures/browser.h"
#include "pictures/picker.h"
#include "pictures/state.h"
#include "pictures/thumbnails.h"
#include "platform/paths.h"
#include "shell/state.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "store/card.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QDebug>
#include <QImageWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "draw_fixture.h"

namespace {

constexpr int kPhotoWidth = 7104, kPhotoHeight = 4728;  // 33.6 MP
constexpr int kHugeWidth = 14048, kHugeHeight = 9400;   // 132 MP

// A photo-like picture: smooth shades with fine stripes, so that it packs
// into a file of a reasonable size yet is no flat colour.
QImage Photo(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) row[x] = qRgb((x * 255) / w, (y * 255) / h, ((x / 7 + y / 5) & 1) ? 200 : 60);
    }
    return img;
}

void WriteFile(const QString& windowsPath, const char* format, int w, int h) {
    QFile file(platform::LocalPath(windowsPath));
    file.open(QIODevice::WriteOnly);
    QImageWriter writer(&file, format);
    if (QByteArray(format) == "png") writer.setQuality(80);  // zlib level 1: quick to write, still packed
    writer.write(Photo(w, h));
}

// The decoded size of one 33.6 MP photo, four bytes a pixel.
constexpr double kPhotoDecodedMB = double(kPhotoWidth) * kPhotoHeight * 4 / (1024.0 * 1024.0);

void WritePhotos() {
    for (const char* f : {"C:\\", "C:\\KIPORIN", "C:\\KIPORIN\\IMG", "C:\\DATA", "C:\\DATA\\IMG"})
        platform::MakeFolder(QString::fromLatin1(f));
    WriteFile(QStringLiteral("C:\\DATA\\IMG\\photo.jpg"), "jpeg", kPhotoWidth, kPhotoHeight);
    WriteFile(QStringLiteral("C:\\DATA\\IMG\\photo.png"), "png", kPhotoWidth, kPhotoHeight);
    WriteFile(QStringLiteral("C:\\DATA\\IMG\\photo.bmp"), "bmp", kPhotoWidth, kPhotoHeight);
    WriteFile(QStringLiteral("C:\\DATA\\IMG\\huge.png"), "png", kHugeWidth, kHugeHeight);
}

// The program's resident memory and its peak since the last reset, in MB.
double StatusMB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith(field)) continue;
        return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}
double ResidentMB() { return StatusMB("VmRSS:"); }
double PeakMB() { return StatusMB("VmHWM:"); }
// Starts the peak afresh from what is resident now.
void ResetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

void FourPhotoCard() {
    store::card = store::CurrentCard{};
    auto add = [](const QString& line) { store::card.CardLines[++store::card.CardLineCount] = line; };
    add(QStringLiteral("＞イメージ部品 'photo.jpg',10,10,0.05,999,0,0"));
    add(QStringLiteral("＞イメージ部品 'photo.png',400,10,0.05,999,0,0"));
    add(QStringLiteral("＞イメージ部品 'photo.bmp',10,300,0.05,999,0,0"));
    add(QStringLiteral("＞イメージ部品 'huge.png',400,300,0.025,999,0,0"));
}

void EmptyCard() { store::card = store::CurrentCard{}; }

// One pass: the four-photo card shown, left for an empty card, and shown
// again. Counters: peak and resident memory above the program before the
// card (MB), and the seconds of each showing.
void BM_FourLargePhotosCard(benchmark::State& state) {
    static QTemporaryDir dir;
    static bool written = false;
    const QString root = benchfix::SettledDrive(dir, written, WritePhotos);
    for (auto _ : state) {
        benchfix::ResetForDrawing(root);
        render::Picture5().Resize(800, 600);
        EmptyCard();
        render::DrawCard();
        malloc_trim(0);
        const double before = ResidentMB();
        ResetPeak();

        QElapsedTimer first;
        first.start();
        FourPhotoCard();
        render::DrawCard();
        const double firstSeconds = first.nsecsElapsed() / 1e9;
        const double peak = PeakMB() - before;
        const double shown = ResidentMB() - before;
        // Each line drawn records its picture's size.
        int drawn = 0;
        for (int i = 1; i <= store::card.CardLineCount; ++i) drawn += store::card.CardLines[i].contains(u'<');

        EmptyCard();
        render::DrawCard();
        const double left = ResidentMB() - before;

        QElapsedTimer again;
        again.start();
        FourPhotoCard();
        render::DrawCard();
        const double againSeconds = again.nsecsElapsed() / 1e9;

        if (drawn != 4) {
            for (int i = 1; i <= store::card.CardLineCount; ++i) qWarning() << store::card.CardLines[i];
            state.SkipWithError("a picture was not drawn");
        }
        state.counters["peak_MB"] = peak;
        state.counters["shown_MB"] = shown;
        state.counters["left_MB"] = left;
        state.counters["first_s"] = firstSeconds;
        state.counters["again_s"] = againSeconds;
        state.counters["largest_decoded_MB"] = double(kHugeWidth) * kHugeHeight * 4 / (1024.0 * 1024.0);
    }
    EmptyCard();
    render::ForgetLoadedPictures();
}
BENCHMARK(BM_FourLargePhotosCard)->Iterations(1)->Unit(benchmark::kSecond);

// The three 33.6 MP photos in the open file's first picture folder
// (photo.bmp, photo.jpg, photo.png) and in C:\\PHOTOS\\ (trip1.bmp,
// trip2.jpg, trip3.png), where 画像コピー takes them from.
void WritePickerPhotos() {
    for (const char* f : {"C:\\", "C:\\KIPORIN", "C:\\KIPORIN\\IMG", "C:\\DATA", "C:\\DATA\\KIPO_1",
                          "C:\\DATA\\KIPO_1\\IMG1", "C:\\PHOTOS"})
        platform::MakeFolder(QString::fromLatin1(f));
    const QString img1 = QStringLiteral("C:\\DATA\\KIPO_1\\IMG1\\"), photos = QStringLiteral("C:\\PHOTOS\\");
    WriteFile(img1 + QStringLiteral("photo.bmp"), "bmp", kPhotoWidth, kPhotoHeight);
    WriteFile(img1 + QStringLiteral("photo.jpg"), "jpeg", kPhotoWidth, kPhotoHeight);
    WriteFile(img1 + QStringLiteral("photo.png"), "png", kPhotoWidth, kPhotoHeight);
    WriteFile(photos + QStringLiteral("trip1.bmp"), "bmp", kPhotoWidth, kPhotoHeight);
    WriteFile(photos + QStringLiteral("trip2.jpg"), "jpeg", kPhotoWidth, kPhotoHeight);
    WriteFile(photos + QStringLiteral("trip3.png"), "png", kPhotoWidth, kPhotoHeight);
}

QString PickerDrive() {
    static QTemporaryDir dir;
    static bool written = false;
    return benchfix::SettledDrive(dir, written, WritePickerPhotos);
}

// The picker opened on the file's pictures, every thumbnail made.
void OpenPicker(const QString& root) {
    benchfix::MakePictureDrive(root);
    render::ForgetLoadedPictures();
    drawing::held = drawing::HeldPlanes{};
    shell::state.PickerSelection = -1;
    pictures::PictureButton_Click();
    pictures::WaitForThumbnails();
}

// One photo chosen in the picker (its preview shown) and placed with OK:
// arg 0 the PNG, 1 the JPEG, 2 the BMP (the picker's order). Counters: peak and resident memory
// once OK has taken it, above the program with the picker open, in MB.
void BM_PlaceLargePhotoFromPicker(benchmark::State& state) {
    const QString root = PickerDrive();
    const int cell = int(state.range(0)) + 1;
    for (auto _ : state) {
        OpenPicker(root);
        pictures::Form3_Picture2_MouseDown(1, 100.0f * (cell - 1) + 50, 50);
        malloc_trim(0);
        const double before = ResidentMB();
        ResetPeak();
        QElapsedTimer placing;
        placing.start();
        pictures::Form3_Command1_Click();
        const double seconds = placing.nsecsElapsed() / 1e9;
        state.counters["peak_MB"] = PeakMB() - before;
        state.counters["held_MB"] = ResidentMB() - before;
        state.counters["place_s"] = seconds;
        if (render::rs.ExtentWidth != kPhotoWidth) state.SkipWithError("the photo was not taken");
        state.SetLabel(pictures::state.PickerFileNames[cell].toStdString());
    }
    state.counters["decoded_MB"] = kPhotoDecodedMB;
    render::ForgetLoadedPictures();
}
BENCHMARK(BM_PlaceLargePhotoFromPicker)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kSecond);

// The three photos marked in the browser and copied into the file's picture
// folder (画像コピー). Counters: peak memory while they are copied and the
// picker shows them again, and resident after, above the program before.
void BM_CopyThreeLargePhotos(benchmark::State& state) {
    const QString root = PickerDrive();
    for (auto _ : state) {
        OpenPicker(root);
        auto& s = pictures::state;
        s.BrowseFolder = QStringLiteral("C:\\PHOTOS\\");
        pictures::ListCopySourceImages();
        pictures::DrawCopySourceThumbnails();
        pictures::WaitForThumbnails();
        for (const char* n : {"trip1.bmp", "trip2.jpg", "trip3.png"})
            QFile::remove(platform::LocalPath(QStringLiteral("C:\\DATA\\KIPO_1\\IMG1\\") + QLatin1String(n)));
        for (int n = 1; n <= 3; ++n) s.BrowseMarks[n] = 1;
        s.BrowseMarkCount = 3;
        malloc_trim(0);
        const double before = ResidentMB();
        ResetPeak();
        pictures::CopyMarkedImages();
        pictures::WaitForThumbnails();
        state.counters["peak_MB"] = PeakMB() - before;
        state.counters["after_MB"] = ResidentMB() - before;
    }
    state.counters["decoded_MB"] = kPhotoDecodedMB;
    render::ForgetLoadedPictures();
}
BENCHMARK(BM_CopyThreeLargePhotos)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
