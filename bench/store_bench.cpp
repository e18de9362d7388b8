// Loading and writing cards and catalogues at their capacities.
#include "card_drive.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "store/card.h"
#include "store/catalogue.h"
#include "store/state.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using BenchDrives = benchfix::CardDrive;

void FillFullCard() {
    store::ClearCard();
    store::card.CardTitle = QStringLiteral("大きなカード");
    for (int i = 1; i <= store::kMaxCardLines; ++i) {
        store::card.CardLines[i] = QStringLiteral("＞座標四角,%1,%2,%3,%4,2,0,1,-1").arg(i % 700).arg(i % 400).arg(i % 700 + 40).arg(i % 400 + 30);
    }
    store::card.CardLineCount = store::kMaxCardLines;
}

void BM_WriteCard1000Lines(benchmark::State& state) {
    BenchDrives drives;
    FillFullCard();
    for (auto _ : state) benchmark::DoNotOptimize(store::WriteCard());
}
BENCHMARK(BM_WriteCard1000Lines)->Unit(benchmark::kMicrosecond);

void BM_LoadCard1000Lines(benchmark::State& state) {
    BenchDrives drives;
    FillFullCard();
    // Written once before the loop, so that every load has a full card file to read and the write
    // is not timed.
    store::WriteCard();
    for (auto _ : state) {
        store::LoadCard();
        benchmark::DoNotOptimize(store::card.CardLineCount);
    }
}
BENCHMARK(BM_LoadCard1000Lines)->Unit(benchmark::kMicrosecond);

// The first line states the row count and has to agree with the loop below.
void WriteCatalogue1000Rows() {
    QStringList lines{QStringLiteral(" 1000 ")};
    for (int i = 1; i <= 1000; ++i) {
        // One arg call replaces every %1, so row 7 holds 作品7, KIPO_7 and a last field of 7.
        lines << QStringLiteral("'作品%1','KIPO_%1','たろう ＜1年1組＞','26/12/14 09','カード','','%1'").arg(i);
    }
    platform::WriteTextFile(QStringLiteral("C:\\B\\KIPOMENU2.DAT"), lines);
}

void BM_LoadCatalogue1000Rows(benchmark::State& state) {
    BenchDrives drives;
    WriteCatalogue1000Rows();
    for (auto _ : state) store::LoadCatalogue();
}
BENCHMARK(BM_LoadCatalogue1000Rows)->Unit(benchmark::kMicrosecond);

// A catalogue save as the home list makes it: locked, read again, changed,
// written and put in place, the lock confirmed and released.
void BM_SaveCatalogue1000Rows(benchmark::State& state) {
    BenchDrives drives;
    // Written once: each iteration sets the same field of row 1 to the same text, so the row count
    // stays at 1000 throughout.
    WriteCatalogue1000Rows();
    for (auto _ : state) {
        benchmark::DoNotOptimize(store::ChangeCatalogue([] {
            store::catalogue.Catalogue[1][5] = QStringLiteral("メモ");
            return true;
        }));
    }
}
BENCHMARK(BM_SaveCatalogue1000Rows)->Unit(benchmark::kMicrosecond);

}  // namespace
