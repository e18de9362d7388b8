// The game: one tick of the run timer on a card with a game (the walker moved
// and drawn onto a 1024 x 768 card and shown), against its 200 ms tick.
#include <benchmark/benchmark.h>

#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "render/canvases.h"
#include "render/state.h"
#include "run/game.h"
#include "run/state.h"
#include "store/card.h"
#include "store/state.h"

namespace {

void BM_GameTick(benchmark::State& state) {
    store::ResetSharedState();
    render::ResetRenderState();
    run::ResetRunState();
    store::ClearCard();
    store::geometry = {1024, 768, 0, 0, 1004, 748};
    store::card.GameLineCount = 2;
    auto& rs = render::rs;
    rs.GameLeft = 20;
    rs.GameTop = 20;
    rs.GameWidth = 740;
    rs.GameHeight = 490;
    // The card as drawn, and the character sheet with its mask.
    platform::Canvas& card = render::Picture17();
    card.Resize(1024, 768);
    for (int y = 0; y < 768; ++y) {
        auto* line = reinterpret_cast<QRgb*>(card.image().scanLine(y));
        for (int x = 0; x < 1024; ++x) line[x] = qRgb(x & 255, y & 255, 128);
    }
    render::Picture5().Resize(1024, 768);
    render::Picture11().Resize(1024, 768);
    render::Picture6().Resize(40, 260);
    render::Picture6().image().fill(qRgb(0, 0, 255));
    render::Picture9().Resize(40, 260);
    render::Picture9().image().fill(qRgb(0, 0, 0));
    platform::TimerOf(QStringLiteral("Form1"), QStringLiteral("Timer1"))
        .SetInterval(run::kGameTickMs);
    // Walking around the field: no cell holds a text or a link.
    run::SteerWalker(2);
    for (auto _ : state) run::WalkerTick();
    platform::TimerOf(QStringLiteral("Form1"), QStringLiteral("Timer1")).SetInterval(0);
    state.counters["x"] = run::state.GameWalkers[1][4];
}
BENCHMARK(BM_GameTick)->Unit(benchmark::kMillisecond);

}  // namespace
