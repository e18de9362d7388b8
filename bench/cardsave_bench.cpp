// A typical card finished in the editor: its file put under the card's lock
// with the compare inside, then its thumbnail. Run with TMPDIR on the class
// share to see the round trips the share costs (file_calls: the program's
// own file calls a save makes).
#include "card_drive.h"
#include "platform/filecalls.h"
#include "platform/paths.h"
#include "platform/imaging.h"
#include "store/card.h"
#include "store/state.h"

#include <QImage>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>

namespace {

std::atomic<long> g_calls{0};

// The system's calls, each counted.
template <auto Member, typename... A>
auto Counted(A... a) {
    ++g_calls;
    return (platform::sys::SystemCalls().*Member)(a...);
}

const platform::sys::FileCalls& CountingCalls() {
    using platform::sys::FileCalls;
    static const FileCalls calls = [] {
        FileCalls c = platform::sys::SystemCalls();
        c.open = Counted<&FileCalls::open, const char*, int, mode_t>;
        c.close = Counted<&FileCalls::close, int>;
        c.read = Counted<&FileCalls::read, int, void*, size_t>;
        c.write = Counted<&FileCalls::write, int, const void*, size_t>;
        c.fsync = Counted<&FileCalls::fsync, int>;
        c.fdatasync = Counted<&FileCalls::fdatasync, int>;
        c.fstat = Counted<&FileCalls::fstat, int, struct stat*>;
        c.stat = Counted<&FileCalls::stat, const char*, struct stat*>;
        c.lstat = Counted<&FileCalls::lstat, const char*, struct stat*>;
        c.rename = Counted<&FileCalls::rename, const char*, const char*>;
        c.renameNoReplace = Counted<&FileCalls::renameNoReplace, const char*, const char*>;
        c.link = Counted<&FileCalls::link, const char*, const char*>;
        c.unlink = Counted<&FileCalls::unlink, const char*>;
        if (c.renameExchange)
            c.renameExchange = Counted<&FileCalls::renameExchange, const char*, const char*>;
        if (c.mkdir) c.mkdir = Counted<&FileCalls::mkdir, const char*, mode_t>;
        if (c.fchmod) c.fchmod = Counted<&FileCalls::fchmod, int, mode_t>;
        if (c.opendir) c.opendir = Counted<&FileCalls::opendir, const char*>;
        return c;
    }();
    return calls;
}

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

void BM_SaveTypicalCard(benchmark::State& state) {
    const benchfix::CardDrive drive;
    TypicalCard();
    store::WriteCard();
    store::LoadCard();
    QImage thumbnail(84, 54, QImage::Format_RGB32);
    thumbnail.fill(Qt::white);
    const QString thumbnailPath = QStringLiteral("C:\\B\\N_1.BMP");
    platform::SavePicture(thumbnail, thumbnailPath);
    platform::sys::InstallFileCalls(&CountingCalls());
    g_calls = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store::WriteCard());
        benchmark::DoNotOptimize(platform::SavePicture(thumbnail, thumbnailPath));
    }
    platform::sys::InstallFileCalls(nullptr);
    state.counters["file_calls"] =
        benchmark::Counter(static_cast<double>(g_calls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SaveTypicalCard)->Unit(benchmark::kMillisecond);

}  // namespace
