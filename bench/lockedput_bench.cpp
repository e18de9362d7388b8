// A put under a lock on a local folder: the lock taken, a small file put
// through its swap, the lock let go.
#include "platform/filelock.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_LockedPutLocal(benchmark::State& state) {
    QTemporaryDir dir;
    platform::SetDriveRoot(dir.path());
    platform::MakeFolder(QStringLiteral("C:\\"));
    platform::MakeFolder(QStringLiteral("C:\\B"));
    const QString data = QStringLiteral("C:\\B\\KIPOMENU2.DAT");
    const QByteArray bytes(4096, 'x');
    platform::WriteBinaryFile(data, bytes);
    platform::FileLock lock(data);
    for (auto _ : state) {
        const platform::LockResult result = lock.Run([&] {
            benchmark::DoNotOptimize(
                platform::WriteBinaryFileConfirmed(data, bytes, lock.Confirmation()));
        });
        lock.Release();
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_LockedPutLocal)->Unit(benchmark::kMicrosecond);

}  // namespace
