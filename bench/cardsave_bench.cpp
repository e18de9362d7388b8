// A typical card finished in the editor: its file put under the card's lock
// with the compare inside, then its thumbnail. Run with TMPDIR on the class
// share to see the round trips the share costs (file_calls: the program's
// own file calls a save makes).
#include "card_drive.h"
#include "counted_calls.h"
#include "editor/edit.h"
#include "platform/paths.h"
#include "platform/imaging.h"
#include "platform/waiting.h"
#include "store/card.h"
#include "store/state.h"

#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace {

void TypicalCard() {
    store::ClearCard();
    store::card.CardTitle = QStringLiteral("わたしのまち");
    const QString lines[] = {
        QStringLiteral("＞座標四角,40,30,300,200,2,0,1,-1"),
        QStringLiteral("＞座標丸,320,60,420,160,3,255,1,-1"),
        QStringLiteral("＞座標線,20,220,600,220,1,0,1,-1"),
        QStringLiteral("＞文字,60,250,えきのまえに　ゆうびんきょくが　あります。"),
        QStringLiteral("＞文字,60,280,こうえんで　あそびました。"),
    };
    for (const QString& line : lines) store::card.CardLines[++store::card.CardLineCount] = line;
}

// The card of the benchmarks below, saved once, and its save: inside the
// wait the editor's 終 opens (`inEditorsWait`), its steps handed to the
// helper thread while the window waits; the same file calls.
struct TypicalSave {
    const benchfix::CardDrive drive;
    QImage thumbnail{84, 54, QImage::Format_RGB32};
    const QString thumbnailPath = QStringLiteral("C:\\B\\N_1.BMP");
    TypicalSave() {
        TypicalCard();
        store::WriteCard();
        store::LoadCard();
        thumbnail.fill(Qt::white);
        platform::SavePicture(thumbnail, thumbnailPath);
    }
    void operator()(bool inEditorsWait) const {
        std::optional<platform::Waiting> saving;
        if (inEditorsWait) saving.emplace(editor::kSavingHeading, platform::Calls::Aside);
        benchmark::DoNotOptimize(store::WriteCard());
        benchmark::DoNotOptimize(platform::SavePicture(thumbnail, thumbnailPath));
    }
};

void SaveTypicalCards(benchmark::State& state, bool inEditorsWait) {
    const TypicalSave typical;
    const auto save = [&] { typical(inEditorsWait); };
    for (auto _ : state) save();
    benchfix::CountedCalls::Report(state, save);
}

void BM_SaveTypicalCard(benchmark::State& state) { SaveTypicalCards(state, false); }
BENCHMARK(BM_SaveTypicalCard)->Unit(benchmark::kMillisecond);
void BM_SaveTypicalCardInTheEditorsWait(benchmark::State& state) { SaveTypicalCards(state, true); }
BENCHMARK(BM_SaveTypicalCardInTheEditorsWait)->Unit(benchmark::kMillisecond);

// A save in the wait and one outside it, in turns (which goes first
// alternating), so that a share whose speed drifts meets both alike: the
// time is the one in the wait, and `ratio` the median of its pairs' ratios
// to the one outside.
void BM_SaveTypicalCardInTheWaitAgainstOutside(benchmark::State& state) {
    const TypicalSave typical;
    std::vector<double> ratios;
    const auto timed = [&](bool inEditorsWait) {
        const auto t0 = std::chrono::steady_clock::now();
        typical(inEditorsWait);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    for (auto _ : state) {
        const bool waitFirst = ratios.size() % 2 == 0;
        const double first = timed(waitFirst);
        const double second = timed(!waitFirst);
        const double inWait = waitFirst ? first : second;
        ratios.push_back(inWait / (waitFirst ? second : first));
        state.SetIterationTime(inWait);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_SaveTypicalCardInTheWaitAgainstOutside)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

namespace {

// What handing one call aside costs: a look at a local file, made by the
// window's thread or handed to the helper thread inside a wait.
void LooksAtALocalFile(benchmark::State& state, bool aside) {
    const benchfix::CardDrive drive;
    platform::MakeFolder(QStringLiteral("C:\\B"));
    const QByteArray path = platform::LocalPath(QStringLiteral("C:\\B")).toLocal8Bit();
    std::optional<platform::Waiting> waiting;
    if (aside) waiting.emplace(editor::kSavingHeading, platform::Calls::Aside);
    struct stat st {};
    for (auto _ : state) benchmark::DoNotOptimize(platform::sys::Stat(path.constData(), &st));
}
void BM_LookHere(benchmark::State& state) { LooksAtALocalFile(state, false); }
BENCHMARK(BM_LookHere);
void BM_LookHandedAside(benchmark::State& state) { LooksAtALocalFile(state, true); }
BENCHMARK(BM_LookHandedAside);

}  // namespace
