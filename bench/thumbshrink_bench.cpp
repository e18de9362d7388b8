// The card list's thumbnail of a canvas: a typical card of shapes at both
// canvas sizes, a photo and a card full of words.
#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <algorithm>

#include "editor/thumbshrink.h"
#include "editor_fixture.h"
#include "platform/canvas.h"
#include "render/canvases.h"

namespace {

// One thumbnail is reused by all iterations, with the white fill left untimed. It is 4 pixels
// larger each way than the 80 x 50 asked for. Reading through constBits avoids the detach that
// bits could cause.
void Shrink(benchmark::State& st, const QImage& canvas) {
    QImage thumb(84, 54, QImage::Format_RGB32);
    thumb.fill(qRgb(255, 255, 255));
    for (auto _ : st) {
        editor::ShrinkForThumbnail(canvas, thumb, 80, 50);
        benchmark::DoNotOptimize(thumb.constBits());
    }
}

// The fixture has to live until Shrink returns, since the canvas is measured while it is set up.
void ShrinkCard(benchmark::State& st, bool large) {
    bench_editor::EditorBench b(large);
    Shrink(st, render::Picture5().image());
}

// Light above, shade below, and a camera's grain.
QImage Photo() {
    QImage image(800, 600, QImage::Format_RGB32);
    // A fixed seed gives the same grain, and so the same picture, in every run.
    QRandomGenerator grain{7};
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The grain adds -30 to 29. At the top right the sum can reach 180 + 49 + 29 = 258,
            // which qRgb would wrap to 2 without the clamp.
            const int v =
                std::clamp((y < 300 ? 180 : 80) + x / 16 + int(grain.bounded(60)) - 30, 0, 255);
            line[x] = qRgb(v, std::min(255, v + 12), std::max(0, v - 25));
        }
    }
    return image;
}

QImage Words() {
    platform::Canvas canvas(800, 600);
    canvas.BackColor = platform::RGB(255, 255, 255);
    canvas.Cls();
    canvas.FontSize = 12;
    for (int row = 0; row < 28; ++row) {
        canvas.CurrentX = 12;
        // The 28 rows start at 12 and end at 552, inside the height of 600.
        canvas.CurrentY = 12 + 20 * row;
        canvas.Print(QStringLiteral(
            "きょうは はれ。みんなで こうえんに いきました。すなばで あそびました。"));
    }
    return canvas.image();
}

void BM_ThumbnailShrinkCard_800(benchmark::State& st) { ShrinkCard(st, false); }
void BM_ThumbnailShrinkCard_1024(benchmark::State& st) { ShrinkCard(st, true); }
// The photo is built before Shrink begins, so its making is not timed.
void BM_ThumbnailShrinkPhoto_800(benchmark::State& st) { Shrink(st, Photo()); }
void BM_ThumbnailShrinkWords_800(benchmark::State& st) { Shrink(st, Words()); }

}  // namespace

BENCHMARK(BM_ThumbnailShrinkCard_800);
BENCHMARK(BM_ThumbnailShrinkCard_1024);
BENCHMARK(BM_ThumbnailShrinkPhoto_800);
BENCHMARK(BM_ThumbnailShrinkWords_800);
