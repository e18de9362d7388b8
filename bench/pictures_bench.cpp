// Drawing a card with a tiled background and ten different stamps, as a card
// is drawn again after every change.
#include "platform/paths.h"
#include "platform/textfile.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/hooks.h"
#include "render/loader.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QByteArray Png(const QImage& img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(img);
    return bytes;
}

// A round stamp on a transparent square.
QImage Stamp(int n) {
    QImage img(96, 96, QImage::Format_ARGB32);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            const int dx = x - 48, dy = y - 48;
            img.setPixel(x, y, dx * dx + dy * dy < 40 * 40 ? qRgb(n * 20, 255 - n * 20, (x * y) & 0xFF) : 0u);
        }
    return img;
}

void BM_DrawCardTenStamps(benchmark::State& state) {
    QTemporaryDir dir;
    platform::SetDriveRoot(dir.path());
    store::ResetSharedState();
    store::card = store::CurrentCard{};
    store::InitTables();
    render::ResetRenderState();
    render::InstallDefaultHooks();
    render::ForgetLoadedPictures();
    store::folders.ProgramFolder = QStringLiteral("C:\\KIPORIN\\");
    store::folders.ImageFolder = QStringLiteral("C:\\DATA\\IMG\\");
    platform::MakeFolder(QStringLiteral("C:\\"));
    platform::MakeFolder(QStringLiteral("C:\\KIPORIN"));
    platform::MakeFolder(QStringLiteral("C:\\KIPORIN\\IMG"));
    QImage tile(64, 64, QImage::Format_RGB32);
    tile.fill(qRgb(250, 240, 200));
    platform::WriteBinaryFile(QStringLiteral("C:\\KIPORIN\\back005.PNG"), Png(tile));
    store::card.CardBackground = QStringLiteral("back005.PNG");
    for (int i = 1; i <= 10; ++i) {
        const QString name = QStringLiteral("s%1.png").arg(i);
        platform::WriteBinaryFile(QStringLiteral("C:\\KIPORIN\\IMG\\") + name, Png(Stamp(i)));
        store::card.CardLines[i] =
            QStringLiteral("＞イメージ部品 'STP:%1',%2,%3,1,998,%4,0").arg(name).arg(i * 60).arg(i * 30).arg(i % 8);
    }
    store::card.CardLineCount = int16_t(state.range(0));
    render::Picture5().Resize(800, 600);
    for (auto _ : state) render::DrawCard();
}
// Argument: how many of the stamp lines are drawn.
BENCHMARK(BM_DrawCardTenStamps)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
