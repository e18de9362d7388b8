// Editing what is on a full card: a block move of 500 of its 1000 lines by
// the three presses of block editing, and a re-edit of one object (its pick
// and the click that writes it back and draws the whole card again).
#include <benchmark/benchmark.h>

#include "drawing/toolcodes.h"
#include "editor/canvas.h"
#include "editor/edit.h"
#include "editor/reedit.h"
#include "editor_fixture.h"
#include "platform/dialogs.h"
#include "render/state.h"

namespace {

using bench_editor::EditorBench;

// 500 small boxes inside (8, 8)-(400, 200) and 500 points outside it.
void FillCard() {
    auto& c = store::card;
    c.CardLineCount = 0;
    for (int i = 0; i < 500; ++i) {
        const int x = 10 + (i % 25) * 15, y = 10 + (i / 25) * 9;
        EditorBench::Add(QStringLiteral("＞座標箱,%1,%2,%3,%4,2,-1, 1,1,0")
                             .arg(x)
                             .arg(y)
                             .arg(x + 10)
                             .arg(y + 6));
        EditorBench::Add(QStringLiteral("＞座標点,%1,%2,1,3").arg(420 + i % 300).arg(250 + i / 3));
    }
    render::DrawCard();
    render::CopyPicture5ToPicture11();
}

void Press(float x, float y) {
    const auto& g = store::geometry;
    editor::Picture5_MouseDown(1, 0, g.CardLeft + x, g.CardTop + y);
}

void BM_BlockMove500Of1000(benchmark::State& st) {
    EditorBench b(false);
    FillCard();
    platform::ScriptedDialogs dialogs;
    editor::mnubrockedit_Click();
    editor::state.CurrentBlockMode = 2;
    int i = 0;
    for (auto _ : st) {
        // There and back again, so every round moves the same 500 objects.
        const float shift = i % 2 == 0 ? 8 : -8, from = i % 2 == 0 ? 0 : 8;
        Press(from + 4, 4);
        Press(from + 404, 204);
        Press(from + 4 + shift, 4);
        dialogs->seen.clear();
        ++i;
    }
    if (store::card.CardLineCount != 1000) st.SkipWithError("the card lost lines");
}

void BM_ReeditOnA1000LineCard(benchmark::State& st) {
    EditorBench b(false);
    FillCard();
    int i = 0;
    for (auto _ : st) {
        // The first box moved whole, to the far place and back.
        const bool there = i % 2 == 0;
        const float x = there ? 10 : 100, y = there ? 10 : 300;
        render::view.SelectedLine = 1;
        editor::ReeditSelectedObject(store::geometry.CardLeft + x + 5,
                                     store::geometry.CardTop + y + 3);
        Press(there ? 100 : 10, there ? 300 : 10);
        ++i;
    }
    if (render::view.CurrentEditSubMode != 0) st.SkipWithError("the re-edit did not finish");
}

}  // namespace

BENCHMARK(BM_BlockMove500Of1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReeditOnA1000LineCard)->Unit(benchmark::kMillisecond);
