// Looking up a file that is not there in a folder of 2000 files, as the
// picture and sound lookups do for every missing medium; and loading a
// missing picture from a folder of 5,000 files, as a card's draw does.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <ctime>

#include "platform/imaging.h"
#include "platform/paths.h"
#include "platform/textfile.h"

namespace {

struct BigFolder {
    QTemporaryDir dir;
    BigFolder() {
        platform::SetDriveRoot(dir.path());
        platform::MakeFolder(QStringLiteral("C:\\"));
        platform::MakeFolder(QStringLiteral("C:\\B"));
        for (int i = 1; i <= 2000; ++i) platform::WriteBinaryFile(QStringLiteral("C:\\B\\N_%1.BMP").arg(i), "x");
        // A class folder is seldom changed in the very second it is read.
        const timespec before[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
        utimensat(AT_FDCWD, QFile::encodeName(platform::LocalPath(QStringLiteral("C:\\B"))).constData(), before, 0);
    }
};

void BM_MissingFileIn2000(benchmark::State& state) {
    BigFolder folder;
    const QString missing = QStringLiteral("C:\\B\\nothere.png");
    platform::FileExists(missing);
    for (auto _ : state) benchmark::DoNotOptimize(platform::FileExists(missing));
}
BENCHMARK(BM_MissingFileIn2000)->Unit(benchmark::kMicrosecond);

// A differently spelt existing name is found without regard to case.
void BM_ExistingFileOtherCaseIn2000(benchmark::State& state) {
    BigFolder folder;
    const QString other = QStringLiteral("C:\\b\\n_1999.bmp");
    platform::FileExists(other);
    for (auto _ : state) benchmark::DoNotOptimize(platform::FileExists(other));
}
BENCHMARK(BM_ExistingFileOtherCaseIn2000)->Unit(benchmark::kMicrosecond);

// The local path of a Windows path whose folders stand, spelt in another
// case than on disk, as a card names its pictures.
void BM_LocalPathOfWindowsPath(benchmark::State& state) {
    BigFolder folder;
    const QString path = QStringLiteral("C:\\b\\N_1999.BMP");
    for (auto _ : state) benchmark::DoNotOptimize(platform::LocalPath(path));
}
BENCHMARK(BM_LocalPathOfWindowsPath)->Unit(benchmark::kMicrosecond);

// A class folder of 5,000 pictures, settled (changed a minute ago) or just
// changed (its change time ahead of the clock: every look finds it changed
// within the last seconds).
struct PictureFolder {
    QTemporaryDir dir;
    explicit PictureFolder(bool settled, int pictures = 5000) {
        platform::SetDriveRoot(dir.path());
        platform::MakeFolder(QStringLiteral("C:\\"));
        platform::MakeFolder(QStringLiteral("C:\\IMG1"));
        const QString local = platform::LocalPath(QStringLiteral("C:\\IMG1"));
        for (int i = 1; i <= pictures; ++i) {
            QFile f(local + QStringLiteral("/P_%1.PNG").arg(i));
            if (!f.open(QIODevice::WriteOnly)) std::abort();
        }
        const time_t when = settled ? time(nullptr) - 60 : time(nullptr) + 3600;
        const timespec times[2] = {{when, 0}, {when, 0}};
        utimensat(AT_FDCWD, QFile::encodeName(local).constData(), times, 0);
    }
};

void BM_MissingPictureIn5000(benchmark::State& state) {
    PictureFolder folder(state.range(0) != 0);
    const QString missing = QStringLiteral("C:\\IMG1\\nothere.png");
    platform::LoadPicture(missing);
    for (auto _ : state) benchmark::DoNotOptimize(platform::LoadPicture(missing));
}
BENCHMARK(BM_MissingPictureIn5000)
    ->ArgName("settled")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);

// A class folder of 10,000 pictures that a classmate saves into between
// looks: one save every tenth look at a picture that is not there.
void BM_MissingPictureIn10000SavedInto(benchmark::State& state) {
    PictureFolder folder(true, 10000);
    const QString missing = QStringLiteral("C:\\IMG1\\nothere.png");
    int look = 0;
    for (auto _ : state) {
        if (look++ % 10 == 0) {
            state.PauseTiming();
            platform::WriteBinaryFile(QStringLiteral("C:\\IMG1\\P_%1.PNG").arg(look % 100 + 1), "x");
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(platform::LoadPicture(missing));
    }
}
BENCHMARK(BM_MissingPictureIn10000SavedInto)->Unit(benchmark::kMicrosecond);

}  // namespace
