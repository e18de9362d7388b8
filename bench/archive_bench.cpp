// Opening a received archive: every member unpacked into the emptied work
// folder, also beside Debian's lhasa doing the same. A file at the card cap holds about 2,000 members; 20,000 is the
// most an archive may hold. A damaged archive is refused after its members
// before the damage were unpacked, and those are cleared away again.
#include "platform/archive.h"
#include "platform/folders.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

const QString kWork = QStringLiteral("C:\\K\\WORK\\");
const QString kArchive = QStringLiteral("C:\\IN\\A.KPO");

// An archive of `members` small card-like files, made by our own writer.
struct ArchiveOfMembers {
    QTemporaryDir dir;
    explicit ArchiveOfMembers(int members) {
        platform::SetDriveRoot(dir.path());
        for (const char* f : {"C:\\", "C:\\K", "C:\\K\\WORK", "C:\\IN", "C:\\SRC"})
            platform::MakeFolder(QString::fromLatin1(f));
        QList<platform::ArchiveMember> list;
        for (int n = 1; n <= members; ++n) {
            const QString name = QStringLiteral("N_%1.DAT").arg(n);
            QByteArray bytes = "!CARD " + QByteArray::number(n) + "\r\n";
            for (int line = 0; line < n % 7 + 2; ++line)
                bytes += ">BOX 100,100," + QByteArray::number(150 + n + line) + ",240,0,3,6\r\n";
            // Written plainly: the setup is not what is measured.
            QFile source(platform::LocalPath(QStringLiteral("C:\\SRC\\")) + name);
            if (!source.open(QIODevice::WriteOnly) || source.write(bytes) != bytes.size()) std::abort();
            list.append({name, QStringLiteral("C:\\SRC\\") + name});
        }
        if (!platform::WriteArchive(kArchive, list).ok) std::abort();
        platform::EmptyFolder(QStringLiteral("C:\\SRC\\"));
    }
};

void BM_OpenArchive(benchmark::State& state) {
    const int members = int(state.range(0));
    ArchiveOfMembers archive(members);
    for (auto _ : state) {
        state.PauseTiming();
        platform::EmptyFolder(kWork);
        state.ResumeTiming();
        const platform::ExtractResult x = platform::ExtractArchive(kArchive, kWork, platform::UnpackInto::WorkFolder);
        if (!x.ok || x.written.size() != members) state.SkipWithError("the archive did not open");
    }
}
BENCHMARK(BM_OpenArchive)->ArgName("members")->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenDamagedArchive(benchmark::State& state) {
    const int members = int(state.range(0));
    ArchiveOfMembers archive(members);
    // A byte of the last member's packed data changed: its check fails.
    QFile file(platform::LocalPath(kArchive));
    if (!file.open(QIODevice::ReadWrite)) std::abort();
    QByteArray bytes = file.readAll();
    bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 0x5a);
    if (!file.seek(0) || file.write(bytes) != bytes.size()) std::abort();
    file.close();
    for (auto _ : state) {
        state.PauseTiming();
        platform::EmptyFolder(kWork);
        state.ResumeTiming();
        const platform::ExtractResult x =
            platform::ExtractArchive(kArchive, kWork, platform::UnpackInto::WorkFolder);
        if (x.ok) state.SkipWithError("the damaged archive opened");
    }
}
BENCHMARK(BM_OpenDamagedArchive)
    ->ArgName("members")
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

namespace {

// Unpacking a class file into the work folder beside Debian's `lhasa`
// extracting the same archive onto the same folder: run with TMPDIR on the
// class share to measure it there. `lhasa_ms` is lhasa's mean time, `ratio`
// ours over lhasa's; the work folder's unpacking is to stay within twice it.
void BM_OpenArchiveBesideLhasa(benchmark::State& state) {
    const QString lhasa = QStandardPaths::findExecutable(QStringLiteral("lhasa"));
    if (lhasa.isEmpty()) {
        state.SkipWithError("lhasa is not installed");
        return;
    }
    const int members = int(state.range(0));
    ArchiveOfMembers archive(members);
    const QString work = platform::LocalPath(kWork);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::EmptyFolder(kWork);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const platform::ExtractResult x =
            platform::ExtractArchive(kArchive, kWork, platform::UnpackInto::WorkFolder);
        ours += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        if (!x.ok || x.written.size() != members) state.SkipWithError("the archive did not open");
        platform::EmptyFolder(kWork);
        const auto lhasaStart = std::chrono::steady_clock::now();
        QProcess run;
        run.start(lhasa, {QStringLiteral("xqfw=") + work, platform::LocalPath(kArchive)});
        if (!run.waitForFinished(-1) || run.exitCode() != 0) state.SkipWithError("lhasa failed");
        theirs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - lhasaStart).count();
        if (QDir(work).entryList(QDir::Files).size() != members) state.SkipWithError("lhasa left members out");
        state.ResumeTiming();
    }
    state.counters["lhasa_ms"] = benchmark::Counter(theirs / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(theirs > 0 ? ours / theirs : 0);
}
BENCHMARK(BM_OpenArchiveBesideLhasa)
    ->ArgName("members")
    ->Arg(5000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
