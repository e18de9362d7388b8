// Opening the table editor on the largest table a card holds: the grid
// loaded from the section, drawn, the cursor put on it (aim: under a frame).
#include <benchmark/benchmark.h>

#include "dialogs/tableeditor.h"
#include "dialogs/textentry.h"
#include "editor/modal.h"
#include "editor_fixture.h"
#include "store/card.h"

namespace {

void BM_OpenTableEditor_Largest(benchmark::State& st) {
    bench_editor::EditorBench b(false);
    dialogs::ConnectDialogs();
    auto& card = store::card;
    card.TableLines[1] = QStringLiteral("タイトル,'いちばん大きな表'");
    card.TableLines[2] = QStringLiteral("表");
    card.TableLines[3] = QStringLiteral("位置,8,16,16");
    for (int r = 0; r <= 100; ++r) {
        QStringList cells;
        for (int c = 0; c <= 5; ++c) cells << QStringLiteral("%1月%2日の気温").arg(c + 1).arg(r);
        card.TableLines[4 + r] = cells.join(u',');
    }
    card.TableLineCount = 104;
    editor::modalForms.answer = [](const QString& form) { editor::CloseModalForm(form); };
    for (auto _ : st) dialogs::ShowForm30();
    editor::modalForms = editor::ModalForms{};
}

}  // namespace

BENCHMARK(BM_OpenTableEditor_Largest)->Unit(benchmark::kMillisecond);
