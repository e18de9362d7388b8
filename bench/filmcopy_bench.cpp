// Copying a large film in (他フォルダ of the video picker), the film already
// read once, as a pupil's film is when picked: the stream copy beside the
// target, its one sync at the commit and the rename (the picker runs this
// copy inside its wait). Sized by KIPORIN_FILM_MB (1536 by default); the
// drive is made in TMPDIR and removed afterwards.
#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "platform/paths.h"

namespace {

void BM_CopyInALargeFilm(benchmark::State& state) {
    const qint64 mb = qEnvironmentVariableIsSet("KIPORIN_FILM_MB")
                          ? qEnvironmentVariableIntValue("KIPORIN_FILM_MB")
                          : 1536;
    QTemporaryDir dir;
    platform::SetDriveRoot(dir.path());
    for (const char* f : {"C:\\", "C:\\OTHER", "C:\\B", "C:\\B\\MMDRV1"})
        platform::MakeFolder(QString::fromLatin1(f));
    const QString film = QStringLiteral("C:\\OTHER\\film.mpg");
    const QString copied = QStringLiteral("C:\\B\\MMDRV1\\film.mpg");
    {
        // Bytes that no file system keeps as a hole.
        QFile out(platform::LocalPath(film));
        if (!out.open(QIODevice::WriteOnly)) std::abort();
        QByteArray piece(1 << 20, Qt::Uninitialized);
        QRandomGenerator random(7);
        for (qint64 i = 0; i < mb; ++i) {
            random.fillRange(reinterpret_cast<quint32*>(piece.data()), piece.size() / 4);
            if (out.write(piece) != piece.size()) std::abort();
        }
    }
    for (auto _ : state) {
        if (platform::CopyFileResult(film, copied) != platform::WriteResult::Ok ||
            platform::FileSize(copied) != mb << 20)
            state.SkipWithError("the film did not arrive whole");
    }
    state.SetBytesProcessed(state.iterations() * (mb << 20));
}
BENCHMARK(BM_CopyInALargeFilm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
