// What the program empties and removes, each entry taken relative to its
// opened folder: 私のファイル's 消す of a file folder of 300 cards, and the
// emptying of a work folder that was left empty (every start and end),
// which runs inside a wait.
#include "platform/folders.h"
#include "platform/ownfolder.h"
#include "platform/paths.h"
#include "store/state.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Drives {
    QTemporaryDir dir;
    Drives() {
        platform::SetDriveRoot(dir.path());
        for (const char* f : {"C:\\", "C:\\D", "C:\\K"}) platform::MakeFolder(QString::fromLatin1(f));
    }
};

// A file folder of `cards` cards with their thumbnails, and a picture and a
// sound in its media folders.
void FillFileFolder(const QString& folder, int cards) {
    platform::MakeFolder(folder);
    for (const QString& media : store::kFileMediaFolders) platform::MakeFolder(folder + u'\\' + media);
    const QString local = platform::LocalPath(folder);
    const auto write = [](const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write("x") != 1) std::abort();
    };
    for (int n = 1; n <= cards; ++n) {
        write(local + QStringLiteral("/N_%1.DAT").arg(n));
        write(local + QStringLiteral("/N_%1.BMP").arg(n));
    }
    write(local + QStringLiteral("/IMG1/neko.png"));
    write(local + QStringLiteral("/MMDRV1/naki.wav"));
}

void BM_RemoveFileFolder300Cards(benchmark::State& state) {
    Drives drives;
    const QString folder = QStringLiteral("C:\\D\\KIPO_1");
    for (auto _ : state) {
        state.PauseTiming();
        FillFileFolder(folder, 300);
        state.ResumeTiming();
        if (!platform::RemoveFolderTree(folder, store::kFileMediaFolders)) state.SkipWithError("the folder stayed");
    }
}
BENCHMARK(BM_RemoveFileFolder300Cards)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EmptyWorkFolderLeftEmpty(benchmark::State& state) {
    Drives drives;
    const QString work = QStringLiteral("C:\\K\\WORK");
    platform::MakeFolder(work);
    for (auto _ : state)
        if (!platform::EmptyOwnFolder(work)) state.SkipWithError("the work folder was not emptied");
}
BENCHMARK(BM_EmptyWorkFolderLeftEmpty)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
