// Opening a file of 1000 cards from the home list up to its drawn card grid.
#include "platform/paths.h"
#include "platform/textfile.h"
#include "shell/home.h"
#include "shell/layout.h"
#include "shell/openfile.h"
#include "shell/state.h"
#include "store/catalogue.h"
#include "store/filelist.h"
#include "store/order.h"
#include "store/state.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A data folder whose one file holds 1000 cards, each with its thumbnail.
struct LargeFile {
    QTemporaryDir dir;
    LargeFile() {
        platform::SetDriveRoot(dir.path());
        for (const char* f : {"C:\\", "C:\\K", "C:\\D", "C:\\D\\KIPO_1", "C:\\D\\SCRAPBOOK"}) platform::MakeFolder(QString::fromLatin1(f));
        store::ResetSharedState();
        store::ResetCatalogueState();
        shell::ResetShellState();
        store::folders.ProgramFolder = QStringLiteral("C:\\K\\");
        store::folders.CurrentFolder = QStringLiteral("C:\\D\\");
        store::folders.ScrapbookFolder = QStringLiteral("C:\\D\\SCRAPBOOK\\");
        store::session.UserName = QStringLiteral("たろう");
        shell::SetScreenSize(1280, 1024);
        shell::state.ScreenPixelWidth = 1280;

        platform::WriteTextFile(QStringLiteral("C:\\D\\KIPOMENU2.DAT"),
                                {QStringLiteral(" 1 "), QStringLiteral("'千まい','KIPO_1','たろう','26/12/14 09','カード','','0'")});
        QList<int16_t> order;
        for (int n = 1000; n >= 1; --n) {
            order.append(static_cast<int16_t>(n));
            store::SaveBlankThumbnail(QStringLiteral("C:\\D\\KIPO_1\\N_%1.BMP").arg(n));
        }
        store::WriteCardOrderFile(QStringLiteral("C:\\D\\KIPO_1\\NFRAME.DAT"), order);
        platform::WriteTextFile(QStringLiteral("C:\\D\\KIPO_1\\NFRAMESIZE.DAT"),
                                {QStringLiteral(" 800 "), QStringLiteral(" 600 "), QStringLiteral(" 8 "), QStringLiteral(" 8 "),
                                 QStringLiteral(" 776 "), QStringLiteral(" 492 ")});
        platform::WriteTextFile(QStringLiteral("C:\\D\\KIPO_1\\NFILEINF.DAT"),
                                {QStringLiteral("ファイル名 ='千まい'"), QStringLiteral("サブタイトル=''"),
                                 QStringLiteral("タグ(1)='しゅるい','{あ}{い}{う}'")});
        store::LoadCatalogue();
        store::DrawCatalogue();
    }
};

void OpenFromHome() {
    shell::state.CurrentScreen = static_cast<int16_t>(shell::ScreenCode::Home);
    store::catalogue.SelectedListRow = 1;
    shell::Command1_Click();
}

void BM_OpenFile1000Cards(benchmark::State& state) {
    LargeFile file;
    // Opened once untimed: Qt sets its fonts up at the first text drawn,
    // once per process, not at every open.
    OpenFromHome();
    for (auto _ : state) {
        OpenFromHome();
        benchmark::DoNotOptimize(store::openFile.CardCount);
    }
    if (store::openFile.CardCount != 1000 || shell::state.CurrentScreen != 2) state.SkipWithError("the file did not open");
}
BENCHMARK(BM_OpenFile1000Cards)->Unit(benchmark::kMillisecond);

}  // namespace

#include "shell/form1.h"

namespace {

// The main window made and thrown away, as at start-up before the login.
// Repeated in one process, so the process's one-time costs (libraries, font
// configuration, image plugins) are left out: scripts/startup-time measures those.
void BM_StartUpToFirstWindow(benchmark::State& state) {
    for (auto _ : state) {
        shell::Form1 form;
        benchmark::DoNotOptimize(&form);
    }
}
BENCHMARK(BM_StartUpToFirstWindow)->Unit(benchmark::kMillisecond);

}  // namespace
