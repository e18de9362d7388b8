// The rubber band per pointer move on 800 x 600 and 1024 x 768 canvases
// holding a typical card, and finishing a card (writing it and its thumbnail).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "drawing/feedback.h"
#include "drawing/hooks.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "editor/canvas.h"
#include "editor/edit.h"
#include "editor/state.h"
#include "platform/paths.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/hooks.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace {

struct EditorBench {
    QTemporaryDir dir;
    explicit EditorBench(bool large) {
        platform::SetDriveRoot(dir.path());
        store::ResetSharedState();
        store::card = store::CurrentCard{};
        store::editPoints = store::EditPoints{};
        store::InitTables();
        render::ResetRenderState();
        render::InstallDefaultHooks();
        drawing::InstallRenderHooks();
        editor::ResetEditorState();
        auto& g = store::geometry;
        if (large) {
            g.ScreenWidth = 1024;
            g.ScreenHeight = 768;
            g.CardWidth = 1000;
            g.CardHeight = 650;
        }
        store::folders.FileFolder = QStringLiteral("C:\\DATA\\KIPO_1\\");
        store::folders.FilePrefix = QStringLiteral("C:\\DATA\\KIPO_1\\N");
        store::openFile.CardCount = 1;
        store::openFile.CardOrder[1] = 1;
        store::openFile.CardPosition = 1;
        for (const char* f : {"C:\\", "C:\\DATA", "C:\\DATA\\KIPO_1"})
            platform::MakeFolder(QString::fromLatin1(f));
        for (platform::Canvas* c :
             {&render::Picture5(), &render::Picture11(), &render::Picture17()}) {
            c->Resize(g.ScreenWidth, g.ScreenHeight);
        }
        // A typical card: some forty shapes of every kind.
        for (int i = 0; i < 8; ++i) {
            const int x = 40 + 80 * i, y = 40 + 40 * i;
            Add(QStringLiteral("＞座標箱,%1,%2,%3,%4,2, 4, 6,1,0")
                    .arg(x)
                    .arg(y)
                    .arg(x + 60)
                    .arg(y + 40));
            Add(QStringLiteral("＞座標円,%1,%2,30,1,-1, 0,3,0").arg(x + 30).arg(y + 200));
            Add(QStringLiteral("＞座標線,%1,%2,%3,%4,0,1,0")
                    .arg(x)
                    .arg(y)
                    .arg(x + 200)
                    .arg(y + 90));
            Add(QStringLiteral("＞座標楕円,%1,%2,40,5,3, 0, .5,1,0").arg(x + 20).arg(y + 120));
            Add(QStringLiteral("＞座標角丸,%1,%2,%3,%4,3,-1, 0,6,0")
                    .arg(x)
                    .arg(y + 300)
                    .arg(x + 70)
                    .arg(y + 340));
        }
        render::view.LineWidth = 1;
        render::view.FillColour = -1;
        render::DrawCard();
        render::CopyPicture5ToPicture11();
    }
    static void Add(const QString& line) {
        store::card.CardLines[++store::card.CardLineCount] = line;
    }
};

// One pointer move with a figure in progress: the old band off, the new one on.
void RubberBand(benchmark::State& st, bool large, drawing::ToolCode tool) {
    EditorBench b(large);
    render::view.CurrentTool = drawing::Code(tool);
    editor::Picture5_MouseDown(1, 0, 200, 150);
    if (tool == drawing::ToolCode::Arc) editor::Picture5_MouseDown(1, 0, 420, 180);
    int i = 0;
    for (auto _ : st) {
        const float x = 300 + (i % 200), y = 250 + ((i * 7) % 150);
        editor::Picture5_MouseMove(0, 0, x, y);
        ++i;
    }
}

void BM_RubberBandBox_800(benchmark::State& st) { RubberBand(st, false, drawing::ToolCode::Box); }
void BM_RubberBandBox_1024(benchmark::State& st) { RubberBand(st, true, drawing::ToolCode::Box); }
void BM_RubberBandLine_800(benchmark::State& st) { RubberBand(st, false, drawing::ToolCode::Line); }
void BM_RubberBandCircle_1024(benchmark::State& st) {
    RubberBand(st, true, drawing::ToolCode::Circle);
}
void BM_RubberBandRoundBox_1024(benchmark::State& st) {
    RubberBand(st, true, drawing::ToolCode::RoundBox);
}
void BM_RubberBandArc_1024(benchmark::State& st) { RubberBand(st, true, drawing::ToolCode::Arc); }

void FinishCard(benchmark::State& st, bool large) {
    EditorBench b(large);
    for (auto _ : st) {
        if (editor::StoreEditedCard() != 0) st.SkipWithError("the card was not written");
    }
}

void BM_FinishCard_800(benchmark::State& st) { FinishCard(st, false); }
void BM_FinishCard_1024(benchmark::State& st) { FinishCard(st, true); }

}  // namespace

BENCHMARK(BM_RubberBandBox_800);
BENCHMARK(BM_RubberBandBox_1024);
BENCHMARK(BM_RubberBandLine_800);
BENCHMARK(BM_RubberBandCircle_1024);
BENCHMARK(BM_RubberBandRoundBox_1024);
BENCHMARK(BM_RubberBandArc_1024);
BENCHMARK(BM_FinishCard_800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishCard_1024)->Unit(benchmark::kMillisecond);
