// Drawing a card of pictures again, as after every change: a tiled
// background, five pictures and ten stamps. On a class share the files were
// made long before they are shown; files written a moment ago are checked by
// their content, older ones by their size, times and inode.
#include "platform/paths.h"
#include "platform/textfile.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/hooks.h"
#include "render/loader.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"

#include "bench_png.h"
#include "draw_fixture.h"

#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using benchfix::PngBytes;

QImage Spot(int n) {
    QImage img(100, 90, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 8; y < 82; ++y)
        for (int x = 8; x < 92; ++x) img.setPixel(x, y, qRgb(n * 20, 250 - n * 20, (x * y) & 0xFF));
    return img;
}

void WritePictures() {
    for (const char* f : {"C:\\", "C:\\KIPORIN", "C:\\KIPORIN\\IMG", "C:\\DATA", "C:\\DATA\\IMG"})
        platform::MakeFolder(QString::fromLatin1(f));
    QImage tile(80, 80, QImage::Format_RGB32);
    tile.fill(qRgb(225, 240, 255));
    platform::WriteBinaryFile(QStringLiteral("C:\\KIPORIN\\back001.PNG"), PngBytes(tile));
    for (int i = 1; i <= 10; ++i) {
        platform::WriteBinaryFile(QStringLiteral("C:\\DATA\\IMG\\q%1.png").arg(i), PngBytes(Spot(i)));
        platform::WriteBinaryFile(QStringLiteral("C:\\KIPORIN\\IMG\\t%1.png").arg(i), PngBytes(Spot(i + 1)));
    }
}

// Files made a moment ago, or (settled) more than three seconds ago: made
// once per run of the benchmarks.
QString DriveOf(bool settled) {
    static QTemporaryDir fresh, old;
    static bool oldMade = false;
    if (settled) return benchfix::SettledDrive(old, oldMade, WritePictures);
    platform::SetDriveRoot(fresh.path());
    WritePictures();
    return fresh.path();
}

void BM_DrawCardOfPictures(benchmark::State& state) {
    const bool settled = state.range(0) != 0;
    benchfix::ResetForDrawing(DriveOf(settled));
    auto& card = store::card;
    card.CardBackground = QStringLiteral("back001.PNG");
    for (int i = 1; i <= 5; ++i)
        card.CardLines[++card.CardLineCount] =
            QStringLiteral("＞イメージ部品 'q%1.png',%2,240,1,998,0,0").arg(i).arg(40 + i * 120);
    for (int i = 1; i <= 10; ++i)
        card.CardLines[++card.CardLineCount] =
            QStringLiteral("＞イメージ部品 'STP:t%1.png',%2,%3,1,998,%4,0").arg(i).arg(i * 60).arg(i * 30).arg(i % 8);
    render::Picture5().Resize(800, 600);
    // The first drawing adds each picture's size to its line.
    render::DrawCard();
    render::DrawCard();
    for (auto _ : state) render::DrawCard();
}
// Argument: 0 files written just before, 1 files settled.
BENCHMARK(BM_DrawCardOfPictures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
