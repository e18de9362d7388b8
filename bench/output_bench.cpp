// The ways out of the program for a file of 100 cards: printed to PDF four to
// a sheet, exported as HTML pages, packed into an archive and unpacked again.
#include "output/archives.h"
#include "output/htmlexport.h"
#include "output/printing.h"
#include "output/state.h"
#include "platform/archive.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "platform/printer.h"
#include "platform/removelater.h"
#include "platform/textfile.h"
#include "platform/waiting.h"
#include "render/canvases.h"
#include "render/hooks.h"
#include "render/state.h"
#include "store/catalogue.h"
#include "store/state.h"
#include "store/tables.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr int kCards = 100;

// A photo as a camera gives it: smooth light and shade with grain, so that
// it compresses as a real one does.
QImage Photo(int n) {
    QImage img(320, 240, QImage::Format_RGB32);
    QRandomGenerator grain{quint32(n)};
    std::vector<double> across(size_t(img.width()));
    for (int x = 0; x < img.width(); ++x) across[size_t(x)] = std::sin(x / 23.0 + n);
    for (int y = 0; y < img.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const double down = std::cos(y / 31.0);
        for (int x = 0; x < img.width(); ++x) {
            const double shade = 0.5 + 0.5 * across[size_t(x)] * down;
            const int g = int(grain.bounded(24)) - 12;
            line[x] = qRgb(std::clamp(int(60 + 150 * shade) + g, 0, 255), std::clamp(int(120 + y / 3) + g, 0, 255),
                           std::clamp(int(200 - x / 3) + g, 0, 255));
        }
    }
    return img;
}

QByteArray JpegBytes(const QImage& img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(img);
    return bytes;
}

// A file of 100 marked cards with shapes, a photo, typed text, a text block,
// a title, a memo and a thumbnail.
struct HundredCards {
    QTemporaryDir dir;
    HundredCards() {
        platform::SetDriveRoot(dir.path());
        for (const char* f : {"C:\\", "C:\\K", "C:\\K\\WORK", "C:\\D", "C:\\D\\KIPO_1", "C:\\D\\IMG", "C:\\D\\MMDRV", "C:\\OUT"})
            platform::MakeFolder(QString::fromLatin1(f));
        store::ResetSharedState();
        store::ResetCatalogueState();
        store::InitTables();
        render::ResetRenderState();
        render::InstallDefaultHooks();
        output::ResetOutputState();
        auto& f = store::folders;
        f.ProgramFolder = QStringLiteral("C:\\K\\");
        f.WorkFolder = QStringLiteral("C:\\K\\WORK");
        f.FileFolder = QStringLiteral("C:\\D\\KIPO_1\\");
        f.FilePrefix = QStringLiteral("C:\\D\\KIPO_1\\N");
        f.ImageFolder = QStringLiteral("C:\\D\\IMG\\");
        f.MediaFolder = QStringLiteral("C:\\D\\MMDRV\\");
        auto& o = store::openFile;
        o.FileTypeCode = QStringLiteral("カード");
        o.FileTitle = QStringLiteral("百まい");
        o.CardCount = kCards;
        QList<QString> order{QStringLiteral(" %1 ").arg(kCards)};
        QImage thumb(84, 54, QImage::Format_RGB32);
        for (int n = 1; n <= kCards; ++n) {
            o.CardOrder[n] = int16_t(n);
            o.CardMarks[n] = 1;
            order << QStringLiteral(" %1 ").arg(n);
            platform::WriteTextFile(
                QStringLiteral("C:\\D\\KIPO_1\\N_%1.DAT").arg(n),
                {QStringLiteral("！カード %1").arg(n), QStringLiteral("＞カードタイトル 'カード%1'").arg(n),
                 QStringLiteral("＞メモ"), QStringLiteral("しらべたこと %1").arg(n), QStringLiteral("！テキスト"),
                 QStringLiteral("＞設定情報40,300,0,340,12,0,0"),
                 QStringLiteral("はるがきた。はるがきた。どこにきた。やまにきた、さとにきた、のにもきた。%1").arg(n),
                 QStringLiteral("！表"), QStringLiteral("！ボタン"), QStringLiteral("！提示"),
                 QStringLiteral("＞座標箱,100,100,%1,240,0,3,6").arg(150 + n),
                 QStringLiteral("＞座標円,400,200,%1,1,2,0").arg(20 + n),
                 QStringLiteral("＞イメージ部品 'photo%1.jpg',420,60,1,0,0,0").arg(n),
                 QStringLiteral("＞倍角 'しらべたこと %1',40,40,4,0,18,-1,0").arg(n),
                 QStringLiteral("＞倍角 'わかったこと',40,460,2,0,14,-1,0"), QStringLiteral("！回答"),
                 QStringLiteral("！ゲーム")});
            platform::WriteBinaryFile(QStringLiteral("C:\\D\\IMG\\photo%1.jpg").arg(n), JpegBytes(Photo(n)));
            thumb.fill(qRgb(n, 100, 200));
            platform::SavePicture(thumb, QStringLiteral("C:\\D\\KIPO_1\\N_%1.BMP").arg(n));
        }
        platform::WriteTextFile(QStringLiteral("C:\\D\\KIPO_1\\NFRAME.DAT"), order);
        platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture2")).Resize(800, 600);
        render::Picture5().Resize(800, 600);
    }
};

void BM_PrintToPdf100Cards(benchmark::State& state) {
    HundredCards file;
    const QString pdf = file.dir.filePath(QStringLiteral("c/OUT/P.PDF"));
    platform::SetPrintToPdf(pdf);
    for (auto _ : state) {
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Yes};
        output::PrintMarkedCards(output::SheetLayout::Four);
        if (dialogs->seen.size() != 1) state.SkipWithError("the print failed");
    }
    platform::SetPrintToPdf(QString());
}
BENCHMARK(BM_PrintToPdf100Cards)->Unit(benchmark::kMillisecond);

// Exports the file as the list page (list 1) or a page per card with
// thumbnails (list 0) to C:\OUT\hyaku.html.
std::function<void()> HtmlExporter(benchmark::State& state, int16_t listPage) {
    output::hooks.ChooseFile = [](const QString&, const QString&, const QString&, bool, const output::FileRefusal&) {
        return QStringLiteral("C:\\OUT\\hyaku.html");
    };
    output::hooks.ShowPageTypeDialog = [listPage](const QString&) {
        output::state.HtmlListPageFlag = listPage;
        return true;
    };
    return [&state] {
        platform::ScriptedDialogs dialogs;
        output::mnumakehp_Click();
        if (!dialogs->seen.empty() && dialogs->seen.back().kind != QStringLiteral("beep"))
            state.SkipWithError("the export failed");
    };
}

// The list page and a page per card, into an empty folder (again 0) or over
// the previous export (again 1).
void BM_HtmlExport100Cards(benchmark::State& state) {
    HundredCards file;
    const auto exportOnce = HtmlExporter(state, int16_t(state.range(0)));
    const bool again = state.range(1) == 1;
    if (again) exportOnce();
    const int64_t handedBefore = platform::HandOvers();
    for (auto _ : state) {
        if (!again) {
            state.PauseTiming();
            platform::EmptyFolder(QStringLiteral("C:\\OUT"));
            state.ResumeTiming();
        }
        exportOnce();
        state.PauseTiming();
        platform::FinishRemovals();  // the old files go while the teacher goes on
        state.ResumeTiming();
    }
    // The pieces of work the export's wait handed to the helper thread.
    state.counters["hand_overs"] =
        benchmark::Counter(double(platform::HandOvers() - handedBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HtmlExport100Cards)
    ->ArgNames({"list", "again"})
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// An export into an empty folder and one over it right after, in turns, so
// that a share whose speed varies meets both alike: the time is the
// export's over the earlier one, and `ratio` says how many times the first's
// it took (the median of the turns).
void BM_HtmlReExportAgainstFirst(benchmark::State& state) {
    HundredCards file;
    const auto exportOnce = HtmlExporter(state, int16_t(state.range(0)));
    std::vector<double> ratios;
    double first = 0;
    for (auto _ : state) {
        platform::EmptyFolder(QStringLiteral("C:\\OUT"));
        const auto t0 = std::chrono::steady_clock::now();
        exportOnce();
        const auto t1 = std::chrono::steady_clock::now();
        exportOnce();
        const auto t2 = std::chrono::steady_clock::now();
        platform::FinishRemovals();
        const double again = std::chrono::duration<double>(t2 - t1).count();
        first += std::chrono::duration<double>(t1 - t0).count();
        ratios.push_back(again / std::chrono::duration<double>(t1 - t0).count());
        state.SetIterationTime(again);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["first_ms"] = 1000 * first / double(ratios.size());
    state.counters["ratio"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_HtmlReExportAgainstFirst)
    ->ArgName("list")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

void BM_ArchiveWriteAndRead100Cards(benchmark::State& state) {
    HundredCards file;
    output::hooks.ChooseFile = [](const QString&, const QString&, const QString&, bool, const output::FileRefusal&) {
        return QStringLiteral("C:\\OUT\\HYAKU.KPO");
    };
    platform::MakeFolder(QStringLiteral("C:\\BACK"));
    for (auto _ : state) {
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Yes};
        output::mnumakekpo_Click();
        const platform::ExtractResult x = platform::ExtractArchive(QStringLiteral("C:\\OUT\\HYAKU.KPO"), QStringLiteral("C:\\BACK\\"));
        if (!x.ok || x.written.size() != 2 * kCards + 4) state.SkipWithError("the archive did not come back");
    }
}
BENCHMARK(BM_ArchiveWriteAndRead100Cards)->Unit(benchmark::kMillisecond);

}  // namespace
