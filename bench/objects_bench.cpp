// Picking on a full card (the select tool's walk over 1000 lines for one
// press that hits nothing, the worst case) and a block move of 500 lines.
// Both should stay far under one display frame (16 ms).
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "drawing/objects.h"
#include "platform/paths.h"
#include "render/canvases.h"
#include "render/state.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/state.h"
#include "store/tables.h"

namespace {

// Fills the global card with a mix of line kinds in a throwaway drive root, for two timings that
// share that state. One walks the lines from last to first and hit-tests each at a point; the
// other shifts them as a block. The card, parser and offsets are globals, so a new fixture must be
// built before each benchmark's loop, and the folder lives only as long as the fixture.
struct ObjectsBench {
    QTemporaryDir dir;
    explicit ObjectsBench(int lines) {
        platform::SetDriveRoot(dir.path());
        store::ResetSharedState();
        store::card = store::CurrentCard{};
        store::InitTables();
        render::ResetRenderState();
        store::folders.ImageFolder = QStringLiteral("C:\\IMG\\");
        platform::MakeFolder(QStringLiteral("C:\\"));
        platform::MakeFolder(QStringLiteral("C:\\IMG"));
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        picture.save(platform::LocalPath(QStringLiteral("C:\\IMG\\P.BMP")), "BMP");
        render::Picture5().Resize(800, 600);
        auto& card = store::card;
        for (int i = 0; i < lines; ++i) {
            const int x = 20 + (i * 37) % 600, y = 20 + (i * 53) % 380;
            QString line;
            switch (i % 10) {
                case 0: line = QStringLiteral("＞倍角'あいう<CR>えお',%1,%2,0,%3,20,-1,0").arg(x).arg(y).arg(i % 20 ? 0 : 10); break;
                case 1: line = QStringLiteral("＞イメージ部品'P.BMP',%1,%2,1,999,0 < 64, 48").arg(x).arg(y); break;
                case 2: line = QStringLiteral("＞座標箱,%1,%2,%3,%4,2, 4,6,1,0").arg(x).arg(y).arg(x + 60).arg(y + 40); break;
                case 3: line = QStringLiteral("＞座標円,%1,%2,30,1,-1, 0,1,0").arg(x).arg(y); break;
                case 4: line = QStringLiteral("＞座標楕円,%1,%2,30,1,-1, 0, .5,1,0").arg(x).arg(y); break;
                case 5: line = QStringLiteral("＞座標線,%1,%2,%3,%4,0,1,0").arg(x).arg(y).arg(x + 90).arg(y + 30); break;
                case 6: line = QStringLiteral("＞矢印%1,%2,%3,%4,0,1,0").arg(x).arg(y).arg(x + 50).arg(y); break;
                case 7: line = QStringLiteral("＞座標自由線,3,0,%1,%2,%3,%4,%5,%6,%7,%8").arg(x).arg(y).arg(x + 5).arg(y + 5).arg(x + 9).arg(y).arg(x + 20).arg(y + 3); break;
                case 8: line = QStringLiteral("＞ビデオ'a.avi',%1,%2,160,120,0").arg(x).arg(y); break;
                default: line = QStringLiteral("＞座標点,%1,%2,3,4").arg(x).arg(y); break;
            }
            // Card lines count from 1, so slot 0 is left unused.
            card.CardLines[i + 1] = line;
        }
        card.CardLineCount = static_cast<int16_t>(lines);
    }
};

void BM_PickOnA1000LineCard(benchmark::State& st) {
    ObjectsBench b(store::kMaxCardLines);
    for (auto _ : st) {
        int result = 0;
        for (int i = store::card.CardLineCount; i >= 1; --i) {
            // The hit test gets its line through this global rather than as an argument, so it
            // must be set before each call.
            store::parser.ParseLine = store::card.CardLines[i];
            drawing::HitTestObject(790, 590, result);
            if (result != 0) break;
        }
        benchmark::DoNotOptimize(result);
    }
}

void BM_BlockMove500Lines(benchmark::State& st) {
    ObjectsBench b(500);
    int step = 1;
    for (auto _ : st) {
        // There and back again, so every round moves the same card.
        drawing::objects.BlockOffsetX = static_cast<int16_t>(step);
        // The rectangle below encloses every start point, and because the offset alternates
        // between +1 and -1 the card never drifts out of it, however many rounds run.
        drawing::objects.BlockOffsetY = static_cast<int16_t>(step);
        drawing::ApplyBlockOperation(2, -100, -100, 900, 700);
        step = -step;
    }
}

}  // namespace

BENCHMARK(BM_PickOnA1000LineCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockMove500Lines)->Unit(benchmark::kMillisecond);
