// Thirty metafile clip-arts drawn for the first time, as a picker page of
// them is: each goes to the metafile helper and back.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "../tests/support/metafile.h"
#include "office_metafile.h"
#include "platform/imaging.h"
#include "platform/paths.h"

namespace {

constexpr int kClipArts = 30;

// A clip-art of a few shapes; `variant` makes its bytes new, so that no
// drawing kept from before is used.
QByteArray ClipArt(int n, int variant) {
    test_wmf::Metafile m;
    m.WindowOrigin(0, 0);
    m.WindowExtent(200, 150);
    m.Select(m.Pen(qRgb(0, 0, 0), 2));
    m.Select(m.Brush(qRgb(20 * n % 256, 120, 200)));
    m.Rectangle(10, 10, 110 + n, 90);
    m.Select(m.Brush(qRgb(250, 200, 40)));
    m.Ellipse(60, 40, 190, 140 - n % 20);
    return m.Placeable(0, 0, 200, 150, 96) + QByteArray(2 * variant, '\0');
}

// Thirty metafiles made by `make(n, variant)`, each drawn once: new bytes in
// every round, so that no drawing kept from before is used.
template <typename Make>
void DrawThirty(benchmark::State& state, Make make) {
    QTemporaryDir dir;
    platform::SetDriveRoot(dir.path());
    platform::MakeFolder(QStringLiteral("C:\\"));
    platform::MakeFolder(QStringLiteral("C:\\CLIP"));
    const QString folder = platform::LocalPath(QStringLiteral("C:\\CLIP")) + u'/';
    int variant = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++variant;
        for (int n = 0; n < kClipArts; ++n) {
            QFile f(folder + QStringLiteral("CLIP%1.WMF").arg(n));
            if (!f.open(QIODevice::WriteOnly) || f.write(make(n, variant)) < 0) std::abort();
        }
        state.ResumeTiming();
        for (int n = 0; n < kClipArts; ++n) {
            if (platform::LoadPicture(QStringLiteral("C:\\CLIP\\CLIP%1.WMF").arg(n)).isNull())
                state.SkipWithError("a metafile was not drawn");
        }
    }
}

void BM_DrawThirtyNewMetafiles(benchmark::State& state) { DrawThirty(state, ClipArt); }
BENCHMARK(BM_DrawThirtyNewMetafiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// Thirty metafiles of an office program's size.
void BM_DrawThirtyOfficeMetafiles(benchmark::State& state) {
    DrawThirty(state, [](int n, int variant) { return benchfix::OfficeMetafile(n, variant); });
}
BENCHMARK(BM_DrawThirtyOfficeMetafiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
