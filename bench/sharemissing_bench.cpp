// Reads of missing files on the class share: one missing picture in a class
// folder of 10, 500 and 2,000 files, and a card whose six pictures are
// missing drawn again. Run with TMPDIR on the share (smb-share run); without
// it each says SKIPPED. The folders are made once a run and left to settle.
#include "counted_calls.h"
#include "draw_fixture.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "store/card.h"
#include "store/state.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

namespace {

bool OnShare(benchmark::State& state) {
    const QString share = QDir::cleanPath(qEnvironmentVariable("SMB_SHARE"));
    if (!share.isEmpty() && QDir::cleanPath(QDir::tempPath()).startsWith(share)) return true;
    state.SkipWithError("SKIPPED: needs TMPDIR on the class share (smb-share run)");
    return false;
}

// A drive whose picture folder C:\DATA\IMG\ holds `files` pictures, made
// once a run, changed more than three seconds before it is read.
QString ClassDrive(int files) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> drives;
    auto& dir = drives[files];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        const QString images = dir->path() + QStringLiteral("/c/DATA/IMG");
        QDir().mkpath(images);
        QDir().mkpath(dir->path() + QStringLiteral("/c/KIPORIN"));
        for (int i = 1; i <= files; ++i) {
            QFile f(images + QStringLiteral("/P_%1.PNG").arg(i));
            if (!f.open(QIODevice::WriteOnly)) std::abort();
            f.write("x");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3200));
    }
    return dir->path();
}

void BM_MissingReadOnShare(benchmark::State& state) {
    if (!OnShare(state)) return;
    platform::SetDriveRoot(ClassDrive(int(state.range(0))));
    const QString missing = QStringLiteral("C:\\DATA\\IMG\\nothere.png");
    const auto read = [&] { benchmark::DoNotOptimize(platform::LoadPicture(missing)); };
    read();
    read();
    for (auto _ : state) read();
    benchfix::CountedCalls::Report(state, read);
}
BENCHMARK(BM_MissingReadOnShare)
    ->ArgName("files")
    ->Arg(10)
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);

void BM_CardOfSixMissingPicturesOnShare(benchmark::State& state) {
    if (!OnShare(state)) return;
    benchfix::ResetForDrawing(ClassDrive(int(state.range(0))));
    auto& card = store::card;
    for (int i = 1; i <= 6; ++i)
        card.CardLines[++card.CardLineCount] =
            QStringLiteral("＞イメージ部品 'gone%1.png',%2,240,1,998,0,0").arg(i).arg(20 + i * 110);
    render::Picture5().Resize(800, 600);
    render::DrawCard();
    render::DrawCard();
    for (auto _ : state) render::DrawCard();
    benchfix::CountedCalls::Report(state, [] { render::DrawCard(); });
}
BENCHMARK(BM_CardOfSixMissingPicturesOnShare)
    ->ArgName("files")
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
