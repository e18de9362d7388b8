// A start, up to the login, of a machine whose program folder another machine
// set up first (the program folder and the data folder on one drive). Run
// with TMPDIR on the class share to see the round trips a start costs there.
#include "counted_calls.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "store/catalogue.h"
#include "store/state.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#if __has_include("platform/thismachine.h")
#include "platform/thismachine.h"
#define KIPORIN_MACHINE_FOLDERS 1
#endif

namespace {

const QString kProgram = QStringLiteral("C:\\KIPORIN\\");

void WriteLines(const QString& path, const QStringList& lines) {
    platform::WriteTextFile(path, lines);
}

// The files a set-up program folder holds, at its top and, where machines keep
// their own, in this machine's folder under MACHINES.
void SetUpProgramFolder() {
    for (const char* f : {"C:\\", "C:\\KIPORIN", "C:\\KIPORIN\\IMG", "C:\\DATA"})
        platform::MakeFolder(QString::fromLatin1(f));
    QStringList folders{kProgram};
#ifdef KIPORIN_MACHINE_FOLDERS
    WriteLines(kProgram + "KIPOMACHINE.DAT", {QStringLiteral("OTHERPC")});
    const QString mine = kProgram + "MACHINES\\" + platform::ThisMachineName() + "\\";
    platform::MakeFolder(kProgram + "MACHINES");
    platform::MakeFolder(mine);
    platform::MakeFolder(mine + "WORK");
    folders << mine;
#endif
    for (const QString& folder : folders) {
        WriteLines(folder + "kipoinit.dat", {" 800 ", " 600 ", " 8 ", " 8 ", " 776 ", " 492 "});
        WriteLines(folder + "KIPODRV.DAT", {"C:\\DATA\\", "", "", "C:\\CRS\\", "F:\\DUVEZER\\", "3",
                                           QStringLiteral("ひかり小学校"), QStringLiteral("単体")});
    }
    WriteLines(kProgram + "IMG\\STPSET.DAT", {"marker"});
    WriteLines(kProgram + "IMG\\STPMST.TXT", {"1"});
    WriteLines("C:\\DATA\\KIPOMENU2.DAT", {" 0 "});
}

void BM_StartFromSharedProgramFolder(benchmark::State& state) {
    QTemporaryDir dir;
    platform::SetDriveRoot(dir.path());
    SetUpProgramFolder();
    shell::startupHooks = shell::StartupHooks{};
    shell::startupHooks.ShowDriveDialog = [] { return true; };
    const auto reset = [] {
        store::ResetSharedState();
        store::ResetCatalogueState();
        shell::ResetShellState();
        platform::ResetForms();
    };
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        if (shell::RunStartup(kProgram, QString()) != shell::StartOutcome::Login) {
            state.SkipWithError("the start did not reach the login");
            return;
        }
    }
    reset();
    benchfix::CountedCalls::Report(state, [] { shell::RunStartup(kProgram, QString()); });
}
BENCHMARK(BM_StartFromSharedProgramFolder)->Unit(benchmark::kMillisecond);

}  // namespace
