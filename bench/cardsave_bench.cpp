// A typical card finished in the editor: its file put under the card's lock
// with the compare inside, then its thumbnail. Run with TMPDIR on the class
// share to see the round trips the share costs (file_calls: the program's
// own file calls a save makes).
#include "card_drive.h"
#include "counted_calls.h"
#include "platform/paths.h"
#include "platform/imaging.h"
#include "store/card.h"
#include "store/state.h"

#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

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
    const auto save = [&] {
        benchmark::DoNotOptimize(store::WriteCard());
        benchmark::DoNotOptimize(platform::SavePicture(thumbnail, thumbnailPath));
    };
    for (auto _ : state) save();
    benchfix::CountedCalls::Report(state, save);
}
BENCHMARK(BM_SaveTypicalCard)->Unit(benchmark::kMillisecond);

}  // namespace
