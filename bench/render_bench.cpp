// DrawCard on a typical card (about 40 objects: background, shapes, five
// pictures, typed text, a text block) and on a card of 1000 command lines,
// and the picture loader with and without its cache.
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

#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench_png.h"
#include "draw_fixture.h"

namespace {

using benchfix::PngBytes;

// The typical card's background and five pictures.
void WritePictures() {
    // Parents stand before their children in the list, so each folder's parent has been asked for
    // before the folder itself.
    for (const char* f : {"C:\\", "C:\\KIPORIN", "C:\\KIPORIN\\IMG", "C:\\DATA", "C:\\DATA\\IMG"}) {
        platform::MakeFolder(QString::fromLatin1(f));
    }
    QImage tile(80, 80, QImage::Format_RGB32);
    tile.fill(qRgb(225, 240, 255));
    platform::WriteBinaryFile(QStringLiteral("C:\\KIPORIN\\back001.PNG"), PngBytes(tile));
    // The names p1.png to p5.png are the ones TypicalCard puts in its picture lines, and the two
    // loader benchmarks read p1.png, so a change here must be made there too.
    for (int i = 1; i <= 5; ++i) {
        QImage img(120, 100, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        // Only the inner 100 x 80 pixels are painted, since qRgb gives full alpha; a transparent
        // margin of 10 pixels stays on each side. The blue part changes from pixel to pixel, so
        // the picture is not one flat colour.
        for (int y = 10; y < 90; ++y)
            for (int x = 10; x < 110; ++x) img.setPixel(x, y, qRgb(40 * i, 200 - 30 * i, (x * y) & 0xFF));
        platform::WriteBinaryFile(QStringLiteral("C:\\DATA\\IMG\\p%1.png").arg(i), PngBytes(img));
    }
}

// Puts the shared drawing state in order for one benchmark, so it has to be constructed before any
// line is added or anything is drawn. The folder and its flag are static: every RenderBench works
// on the same drive, while the card is set up anew by each benchmark.
struct RenderBench {
    RenderBench() {
        static QTemporaryDir dir;
        static bool written = false;
        benchfix::ResetForDrawing(benchfix::SettledDrive(dir, written, WritePictures));
        render::Picture5().Resize(800, 600);
    }
    // The count is raised before it is used as the index, so the first line added after a count of
    // 0 lands in CardLines[1]. Nothing checks the upper end; callers must keep within the array.
    static void Add(const QString& line) { store::card.CardLines[++store::card.CardLineCount] = line; }
};

// Adds 35 card lines (18 shapes in the first loop, 2 single shapes, 5 pictures, 10 texts) and 2
// text lines to whatever the card already holds.
void TypicalCard() {
    store::card.CardBackground = QStringLiteral("back001.PNG");
    for (int i = 0; i < 6; ++i) {
        RenderBench::Add(QStringLiteral("＞座標箱,%1,%2,%3,%4,%5,-1,0").arg(20 + i * 120).arg(20).arg(120 + i * 120).arg(90).arg(i % 8));
        // The last choice gives -1 for i = 0 and 3, and 6 for the other four.
        RenderBench::Add(QStringLiteral("＞座標円,%1,200,40,%2,%3,0").arg(60 + i * 120).arg(i % 8).arg(i % 3 == 0 ? -1 : 6));
        RenderBench::Add(QStringLiteral("＞座標線,%1,300,%2,360,%3").arg(20 + i * 120).arg(120 + i * 120).arg(i % 8));
    }
    RenderBench::Add(QStringLiteral("＞座標角丸,100,380,300,460,0,3,0"));
    RenderBench::Add(QStringLiteral("＞座標楕円,500,420,80,0,6,4,0.5"));
    for (int i = 1; i <= 5; ++i) {
        RenderBench::Add(QStringLiteral("＞イメージ部品 'p%1.png',%2,%3,1,998,0,0").arg(i).arg(40 + i * 120).arg(240));
    }
    for (int i = 0; i < 10; ++i) {
        // Two rows of five: i = 7 gives column 2 and row 1, so x = 330 and y = 350.
        RenderBench::Add(QStringLiteral("＞倍角 'きょうのできごと%1',%2,%3,%4,0,14,-1,0").arg(i).arg(30 + (i % 5) * 150).arg(100 + (i / 5) * 250).arg(i % 8));
    }
    store::card.TextLines[++store::card.TextLineCount] = QStringLiteral("＞設定情報400,360,0,300,12,0,0");
    store::card.TextLines[++store::card.TextLineCount] = QStringLiteral("はるがきた。はるがきた。どこにきた。やまにきた、さとにきた、のにもきた。");
}

void BM_DrawCardEmpty(benchmark::State& state) {
    RenderBench bench;
    for (auto _ : state) render::DrawCard();
}
BENCHMARK(BM_DrawCardEmpty)->Unit(benchmark::kMillisecond);

void BM_DrawCardTypical(benchmark::State& state) {
    RenderBench bench;
    TypicalCard();
    // One drawing before the timed loop keeps first-time work, such as loading the pictures, out
    // of the figures.
    render::DrawCard();
    for (auto _ : state) render::DrawCard();
    state.counters["lines"] = store::card.CardLineCount;
}
BENCHMARK(BM_DrawCardTypical)->Unit(benchmark::kMillisecond);

// The typical card with link buttons, a table and a bar chart as well.
void BM_DrawCardTypicalWithButtonsAndChart(benchmark::State& state) {
    RenderBench bench;
    TypicalCard();
    auto& card = store::card;
    for (int i = 0; i < 6; ++i) {
        card.LinkButtons[++card.LinkButtonCount] = QStringLiteral("'ボタン%1',1,-2,%2,440,100,36,1,0").arg(i).arg(20 + i * 120);
    }
    const QStringList table = {QStringLiteral("タイトル,'すきなくだもの'"), QStringLiteral("棒グラフ"), QStringLiteral("位置,420,20,10"),
                               QStringLiteral(",1組,2組,3組"), QStringLiteral("りんご,5,3,4"), QStringLiteral("みかん,2,6,1"),
                               QStringLiteral("いちご,7,4,5")};
    for (const QString& l : table) card.TableLines[++card.TableLineCount] = l;
    render::DrawCard();
    for (auto _ : state) render::DrawCard();
}
BENCHMARK(BM_DrawCardTypicalWithButtonsAndChart)->Unit(benchmark::kMillisecond);

void BM_DrawCard1000Lines(benchmark::State& state) {
    RenderBench bench;
    // Fills the card to its limit with one line per pass, so the list must be empty beforehand.
    for (int i = 0; i < store::kMaxCardLines; ++i) {
        // Spreads the objects without randomness, so every run draws the same card. For i = 100, x
        // = 3700 % 700 = 200 and y = 5300 % 440 = 20, and case 0 adds a box from 200,20 to 240,50.
        const int x = (i * 37) % 700, y = (i * 53) % 440;
        switch (i % 4) {
            case 0: RenderBench::Add(QStringLiteral("＞座標箱,%1,%2,%3,%4,%5,-1,0").arg(x).arg(y).arg(x + 40).arg(y + 30).arg(i % 8)); break;
            case 1: RenderBench::Add(QStringLiteral("＞座標線,%1,%2,%3,%4,%5").arg(x).arg(y).arg(x + 60).arg(y + 20).arg(i % 8)); break;
            case 2: RenderBench::Add(QStringLiteral("＞座標円,%1,%2,15,%3,-1,0").arg(x + 20).arg(y + 20).arg(i % 8)); break;
            default: RenderBench::Add(QStringLiteral("＞倍角 'あいう',%1,%2,0,0,12,-1,0").arg(x).arg(y)); break;
        }
    }
    render::DrawCard();
    for (auto _ : state) render::DrawCard();
}
BENCHMARK(BM_DrawCard1000Lines)->Unit(benchmark::kMillisecond);

void BM_LoadPictureCached(benchmark::State& state) {
    RenderBench bench;
    render::rs.PictureLoadPath = QStringLiteral("C:\\DATA\\IMG\\p1.png");
    // Fills the cache before timing starts.
    render::LoadSpritePicture();
    for (auto _ : state) {
        render::rs.LastPictureName.clear();  // DrawCard empties the one-entry record
        benchmark::DoNotOptimize(render::LoadSpritePicture());
    }
}
BENCHMARK(BM_LoadPictureCached)->Unit(benchmark::kMicrosecond);

void BM_LoadPictureUncached(benchmark::State& state) {
    RenderBench bench;
    for (auto _ : state) {
        // Forgetting is inside the timed loop, so its cost is part of the result.
        render::ForgetLoadedPictures();
        render::rs.PictureLoadPath = QStringLiteral("C:\\DATA\\IMG\\p1.png");
        benchmark::DoNotOptimize(render::LoadSpritePicture());
    }
}
BENCHMARK(BM_LoadPictureUncached)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A damaged or hostile card must not stall the drawing: shapes far larger
// than the canvas and very wide pens cost what is visible, not their size.
void BM_HugeShapes(benchmark::State& state) {
    RenderBench bench;
    // The corners lie far outside the 800 x 600 canvas on every side.
    RenderBench::Add(QStringLiteral("＞座標箱,-30000,-30000,30000,30000,2,-1,0"));
    RenderBench::Add(QStringLiteral("＞座標箱,-30000,-30000,30000,30000,2,3,4"));
    RenderBench::Add(QStringLiteral("＞座標円,400,300,30000,2,-1,0"));
    RenderBench::Add(QStringLiteral("＞線種0,1000"));
    RenderBench::Add(QStringLiteral("＞座標線,100,100,300,100,2"));
    for (auto _ : state) render::DrawCard();
}
BENCHMARK(BM_HugeShapes)->Unit(benchmark::kMillisecond);

}  // namespace
