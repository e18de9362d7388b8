// The rubber band per pointer move on 800 x 600 and 1024 x 768 canvases
// holding a typical card, and finishing a card (writing it and its thumbnail).
#include <benchmark/benchmark.h>

#include "drawing/toolcodes.h"
#include "editor/canvas.h"
#include "editor/edit.h"
#include "editor_fixture.h"
#include "render/state.h"

namespace {

using bench_editor::EditorBench;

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
