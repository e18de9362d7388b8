// A card of four phone-sized photos (JPEG, PNG and BMP of 33.6 MP and a PNG
// of 132 MP) drawn small: the memory the program takes while they are drawn,
// once the card shows and once it is left, and the time to show it again.
// The pictures are made at run time in a temporary folder.
#include "platform/paths.h"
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

}  // namespace
