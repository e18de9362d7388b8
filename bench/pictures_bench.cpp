// Drawing a card with a tiled background and ten different stamps, as a card
// is drawn again after every change.
#include "pictures/picker.h"
#include "pictures/stamppicker.h"
#include "pictures/state.h"
#include "pictures/thumbnails.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/hooks.h"
#include "render/loader.h"
#include "render/state.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"

#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench_png.h"
#include "draw_fixture.h"
#include "picture_drive.h"

namespace {

using benchfix::PngBytes;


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
    benchfix::ResetForDrawing(dir.path());
    platform::MakeFolder(QStringLiteral("C:\\"));
    platform::MakeFolder(QStringLiteral("C:\\KIPORIN"));
    platform::MakeFolder(QStringLiteral("C:\\KIPORIN\\IMG"));
    QImage tile(64, 64, QImage::Format_RGB32);
    tile.fill(qRgb(250, 240, 200));
    platform::WriteBinaryFile(QStringLiteral("C:\\KIPORIN\\back005.PNG"), PngBytes(tile));
    store::card.CardBackground = QStringLiteral("back005.PNG");
    for (int i = 1; i <= 10; ++i) {
        const QString name = QStringLiteral("s%1.png").arg(i);
        platform::WriteBinaryFile(QStringLiteral("C:\\KIPORIN\\IMG\\") + name, PngBytes(Stamp(i)));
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

namespace {

// The program's drive with a file of 1,000 pictures and a stamp library of 85 categories.
struct PictureDrive {
    QTemporaryDir dir;
    PictureDrive() {
        benchfix::MakePictureDrive(dir.path());
        for (int i = 0; i < 1000; ++i)
            platform::WriteBinaryFile(QStringLiteral("C:\\DATA\\KIPO_1\\IMG1\\p%1.png").arg(i, 4, 10, QChar(u'0')),
                                      PngBytes(Stamp(i % 12)));
        QStringList master;
        for (int k = 1; k <= 85; ++k) {
            master << QStringLiteral("\"L%1.TXT\",\"S%1.PNG\",\"c%1\"").arg(k);
            QStringList names;
            for (int j = 1; j <= 8; ++j) names << QStringLiteral("s%1_%2.png").arg(k).arg(j);
            platform::WriteTextFile(QStringLiteral("C:\\KIPORIN\\IMG\\L%1.TXT").arg(k), names);
            QImage strip(640, 80, QImage::Format_RGB32);
            strip.fill(qRgb(k, 200, 100));
            platform::WriteBinaryFile(QStringLiteral("C:\\KIPORIN\\IMG\\S%1.PNG").arg(k), PngBytes(strip));
        }
        platform::WriteTextFile(QStringLiteral("C:\\KIPORIN\\IMG\\STPMST.TXT"), master);
    }
};

// Opening the picture picker on a folder of 1,000 pictures to its first page,
// nothing decoded before.
void BM_PickerFirstPageOfAThousand(benchmark::State& state) {
    PictureDrive drive;
    for (auto _ : state) {
        pictures::ForgetThumbnails();
        shell::state.PickerSelection = -1;
        pictures::PreparePickerOnFirstUse();
    }
}
BENCHMARK(BM_PickerFirstPageOfAThousand)->Unit(benchmark::kMillisecond);

// One page further in the stamp picker ("▼", wrapping to the start at the end).
void BM_StampPickerPage(benchmark::State& state) {
    PictureDrive drive;
    pictures::Form33_Load();
    for (auto _ : state) {
        if (pictures::state.StampFirstCategory >= pictures::state.StampCategoryCount - 4)
            pictures::state.StampFirstCategory = -4;
        pictures::Form33_Command5_Click();
    }
}
BENCHMARK(BM_StampPickerPage)->Unit(benchmark::kMillisecond);

}  // namespace
