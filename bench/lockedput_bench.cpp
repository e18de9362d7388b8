// A put under a lock on a local folder: the lock taken, a small file put
// through its swap, the lock let go; and the lock alone, taken and let go.
#include "platform/filelock.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString kData = QStringLiteral("C:\\B\\KIPOMENU2.DAT");

// A drive in `dir` with a 4 KiB data file at kData.
QByteArray DataFileIn(const QTemporaryDir& dir) {
    platform::SetDriveRoot(dir.path());
    platform::MakeFolder(QStringLiteral("C:\\"));
    platform::MakeFolder(QStringLiteral("C:\\B"));
    const QByteArray bytes(4096, 'x');
    platform::WriteBinaryFile(kData, bytes);
    return bytes;
}

void BM_LockedPutLocal(benchmark::State& state) {
    QTemporaryDir dir;
    const QByteArray bytes = DataFileIn(dir);
    const QString& data = kData;
    platform::FileLock lock(data);
    const auto put = [&] {
        const platform::LockResult result = lock.Run([&] {
            benchmark::DoNotOptimize(
                platform::WriteBinaryFileConfirmed(data, bytes, lock.Confirmation()));
        });
        lock.Release();
        return result;
    };
    // What a program learns once, at its first put under a lock, is not counted.
    put();
    for (auto _ : state) benchmark::DoNotOptimize(put());
}
BENCHMARK(BM_LockedPutLocal)->Unit(benchmark::kMicrosecond);

void BM_LockTakenAndLetGo(benchmark::State& state) {
    QTemporaryDir dir;
    DataFileIn(dir);
    platform::FileLock lock(kData);
    lock.Acquire();
    lock.Release();
    for (auto _ : state) {
        benchmark::DoNotOptimize(lock.Acquire());
        lock.Release();
    }
}
BENCHMARK(BM_LockTakenAndLetGo)->Unit(benchmark::kMicrosecond);

}  // namespace
