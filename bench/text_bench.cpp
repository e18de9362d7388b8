// The typed-text preview per typed character on a typical card: the whole
// preview (restore, measure, box, text) is redone at every keystroke.
#include <benchmark/benchmark.h>

#include "editor/form2.h"
#include "editor/state.h"
#include "editor/textbar.h"
#include "editor_fixture.h"
#include "platform/forms.h"

namespace {

void TypedCharacter(benchmark::State& st, bool large, bool vertical, int boxColour) {
    bench_editor::EditorBench b(large);
    for (const char* name : {"Picture10", "Picture15", "Text21", "Command28", "Command57",
                             "HScroll1", "Combo3", "Command41", "Command42", "Command7",
                             "Command43"})
        platform::DefineControl(QStringLiteral("Form1"), QString::fromLatin1(name));
    editor::Form2_Command18_Click();
    editor::state.TextBoxColour = static_cast<int16_t>(boxColour);
    if (vertical) editor::Command42_Click();
    const QString sample = QStringLiteral("きょうはえんそくでどうぶつえんにいきました\nぞうがみずをあびていました");
    int i = 0;
    for (auto _ : st) {
        // Lines of up to a sentence, begun again as a pupil would start a new label.
        const QString text = sample.left(1 + i % sample.size());
        platform::SetControlText(QStringLiteral("Form1"), QStringLiteral("Text21"), text);
        editor::SetText21Caret(static_cast<int>(text.size()));
        editor::Text21_Change();
        ++i;
    }
}

void BM_TypedCharacter_800(benchmark::State& st) { TypedCharacter(st, false, false, -1); }
void BM_TypedCharacterBox_800(benchmark::State& st) { TypedCharacter(st, false, false, 3); }
void BM_TypedCharacterVertical_1024(benchmark::State& st) { TypedCharacter(st, true, true, 3); }

}  // namespace

BENCHMARK(BM_TypedCharacter_800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypedCharacterBox_800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypedCharacterVertical_1024)->Unit(benchmark::kMicrosecond);
