// Run mode: one step of each transition on a 1024 x 768 canvas, and stepping
// "→" through a file of 1000 cards without transitions.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "platform/canvas.h"
#include "platform/media.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "render/hooks.h"
#include "render/state.h"
#include "run/connect.h"
#include "run/navigation.h"
#include "run/state.h"
#include "run/transitions.h"
#include "shell/state.h"
#include "store/order.h"
#include "store/state.h"
#include "store/tables.h"

namespace {

// One iteration plays a whole transition, and the callback adds one to steps each time PlayEffect
// calls it. The per_step counter divides the elapsed time by that total, so 40 steps in 80 ms
// would show 2 ms.
void BM_TransitionStep(benchmark::State& state) {
    const QString code = QString::fromUtf16(run::kTransitionCodes[state.range(0)]);
    QImage p(1024, 768, QImage::Format_RGB32), n(1024, 768, QImage::Format_RGB32);
    p.fill(qRgb(236, 230, 32));
    for (int y = 0; y < 768; ++y) {
        auto* line = reinterpret_cast<QRgb*>(n.scanLine(y));
        // The masks keep each channel within 0 to 255, so the pattern repeats every 256 pixels: x
        // = 300 gives red 44.
        for (int x = 0; x < 1024; ++x) line[x] = qRgb(x & 255, y & 255, 128);
    }
    platform::Canvas r(1024, 768);
    int64_t steps = 0;
    for (auto _ : state) {
        // A deep copy, so that drawing on the canvas leaves p untouched for the next iteration.
        // Its cost falls inside the timed loop and is spread over the steps.
        r.image() = p.copy();
        run::PlayEffect(code, false, p, n, r, [&](int) {
            r.Refresh();
            ++steps;
            return true;
        });
    }
    state.SetLabel(code.toStdString());
    // Seconds per step: the time of a step without its pacing.
    state.counters["per_step"] = benchmark::Counter(
        static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Both ends are included: 15 runs, each indexing kTransitionCodes, which therefore needs at least
// 15 entries.
BENCHMARK(BM_TransitionStep)->DenseRange(0, 14)->Unit(benchmark::kMillisecond);

// A file of 1000 cards, each with a few boxes, lines and a title.
struct ThousandCards {
    QTemporaryDir dir;
    platform::RecordingMediaBackend media;
    ThousandCards() {
        platform::SetDriveRoot(dir.path());
        for (const char* f : {"C:\\", "C:\\K", "C:\\D", "C:\\D\\KIPO_1"})
            platform::MakeFolder(QString::fromLatin1(f));
        // The state is global to the process, so it is reset before the fields below are filled; a
        // later reset could wipe them.
        store::ResetSharedState();
        shell::ResetShellState();
        render::ResetRenderState();
        run::ResetRunState();
        store::InitTables();
        store::folders.ProgramFolder = QStringLiteral("C:\\K\\");
        store::folders.FileFolder = QStringLiteral("C:\\D\\KIPO_1\\");
        store::folders.FilePrefix = QStringLiteral("C:\\D\\KIPO_1\\N");
        store::geometry = {1024, 745, 8, 8, 1000, 650};
        store::openFile.FileTypeCode = QStringLiteral("カード");
        auto& f = store::openFile;
        f.CardCount = 1000;
        for (int i = 1; i <= 1000; ++i) {
            // Order entries count from 1 and match the file numbers: position 73 is card 73, whose
            // file is N_73.DAT and whose box line carries 73 % 72 = 1.
            f.CardOrder[i] = static_cast<int16_t>(i);
            f.CardHitFlags[i] = 1;
            platform::WriteTextFile(
                QStringLiteral("C:\\D\\KIPO_1\\N_%1.DAT").arg(i),
                {QStringLiteral("！カード %1").arg(i),
                 QStringLiteral("＞カードタイトル 'カード%1'").arg(i), QStringLiteral("！テキスト"),
                 QStringLiteral("！表"), QStringLiteral("！ボタン"), QStringLiteral("！提示"),
                 QStringLiteral("＞座標箱,100,100,300,240,%1,-1,0").arg(i % 72),
                 QStringLiteral("＞座標線,20,20,900,600,2,-1,0"),
                 QStringLiteral("＞座標円,500,300,80,4,5,0"), QStringLiteral("！回答"),
                 QStringLiteral("！ゲーム")});
        }
        platform::InstallMediaBackend(&media);
        render::InstallDefaultHooks();
        run::InstallRunHooks();
    }
    // The body runs before the members are destroyed, so the backend pointer is cleared while
    // media still exists.
    ~ThousandCards() { platform::InstallMediaBackend(nullptr); }
};

void BM_StepThrough1000Cards(benchmark::State& state) {
    ThousandCards file;
    run::StartRun(1);
    int64_t shown = 0;
    for (auto _ : state) {
        // Going back to the start at the last card is kept out of the timing, so only steps are
        // measured.
        if (store::openFile.CardPosition >= 1000) {
            state.PauseTiming();
            run::StartRun(1);
            state.ResumeTiming();
        }
        run::Command24_Click();
        ++shown;
    }
    // Checked once after the loop: if the run had ended on the way, the later clicks would not
    // have been card steps, and the result is reported as an error.
    if (render::view.CurrentRunMode != 1) state.SkipWithError("the run ended");
    state.counters["cards"] = static_cast<double>(shown);
}
BENCHMARK(BM_StepThrough1000Cards)->Unit(benchmark::kMillisecond);

}  // namespace
