// Looking up a file that is not there in a folder of 2000 files, as the
// picture and sound lookups do for every missing medium.
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>
#include <benchmark/benchmark.h>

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

}  // namespace
