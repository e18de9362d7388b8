// One polling cycle of the master machine over a class share of 1000 posted
// files with 100 mails waiting: the cycle must never stutter the window.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "network/polling.h"
#include "network/share.h"
#include "network/state.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "shell/mailrecords.h"
#include "shell/state.h"
#include "store/catalogue.h"
#include "store/state.h"

namespace {

struct ClassShare {
    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;  // the mail's beeps
    int next = 0;

    ClassShare() {
        platform::SetDriveRoot(dir.path());
        for (const char* f : {"C:\\", "C:\\D", "S:\\", "S:\\DUVEZER", "S:\\DUVEZER\\SAKUHIN",
                              "S:\\DUVEZER\\MAIL", "S:\\DUVEZER\\SANKASYA"})
            platform::MakeFolder(QString::fromLatin1(f));
        store::ResetSharedState();
        store::ResetCatalogueState();
        shell::ResetShellState();
        shell::ResetMailState();
        network::ResetNetworkState();
        shell::state.MachineNumber = QStringLiteral("0");
        shell::state.NetworkModeText = QStringLiteral("ネットワーク");
        store::folders.NetworkRoot = QStringLiteral("S:\\DUVEZER\\");
        store::folders.UserFolder = QStringLiteral("C:\\D\\");
        store::session.UserName = QStringLiteral("せんせい");
        store::session.FileListRefreshFlag = 1;
        shell::state.SharedListFlag = 1;
        store::folders.CurrentFolder = network::BoardFolder();

        QStringList rows = {QStringLiteral(" 1000 ")};
        for (int k = 1; k <= 1000; ++k) {
            const QString folder = QStringLiteral("TKIPO_%1_%2").arg(k % 40).arg(k);
            rows << QStringLiteral(
                        "'さくひん%1','%2','ぴゅぴる ＜3-1＞','26/12/14 09','カード','','0'")
                        .arg(k)
                        .arg(folder);
            platform::MakeFolder(network::BoardFolder() + folder);
            platform::WriteTextFile(
                network::BoardFolder() + folder + QStringLiteral("\\NFRAME.DAT"),
                {QStringLiteral(" 0 ")});
        }
        platform::WriteTextFile(network::BoardFolder() + store::kCatalogueFileName, rows);
        for (int i = 0; i < 100; ++i) AddMail();
    }

    void AddMail() {
        ++next;
        platform::WriteTextFile(
            network::MailFolder() +
                QStringLiteral("MAIL_0_%1_%2.TXT").arg(next % 40).arg(next, 5, 10, QChar(u'0')),
            {QStringLiteral("しつもん"), QStringLiteral("ぴゅぴる"),
             QStringLiteral("きょうの しゅくだいは？")});
    }
};

void BM_PollingCycle(benchmark::State& s) {
    ClassShare share;
    for (auto _ : s) {
        for (int tick = 0; tick < network::kPollCycle; ++tick) network::Timer2_Timer();
        s.PauseTiming();
        share.AddMail();  // a hundred keep waiting
        shell::mail.ReceivedMailCount = 0;
        s.ResumeTiming();
    }
}
BENCHMARK(BM_PollingCycle)->Unit(benchmark::kMillisecond);

// The slowest tick alone: the master collecting ten new posts.
void BM_CollectTenPosts(benchmark::State& s) {
    ClassShare share;
    int k = 5000;
    for (auto _ : s) {
        s.PauseTiming();
        for (int i = 0; i < 10; ++i, ++k) {
            platform::WriteTextFile(
                network::BoardFolder() + QStringLiteral("TKIPOMENU2_7_%1.DAT").arg(k),
                {QStringLiteral("1"),
                 QStringLiteral("'new','TKIPO_7_%1','','26/12/14 09','カード',''").arg(k)});
        }
        s.ResumeTiming();
        network::MergeFragments(network::BoardFolder());
        s.PauseTiming();
        // Back to 1000 rows for the next round.
        store::LoadCatalogueFrom(network::BoardFolder() + store::kCatalogueFileName);
        store::catalogue.MergeCatalogueCount = 990;
        store::SaveCatalogueTo(network::BoardFolder() + store::kCatalogueFileName);
        s.ResumeTiming();
    }
}
BENCHMARK(BM_CollectTenPosts)->Unit(benchmark::kMillisecond);

}  // namespace
