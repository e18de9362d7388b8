// One polling cycle of the master machine over a class share of 1000 posted
// files with 100 mails waiting: the cycle must never stutter the window.
// And a copy's poll that takes over a listing left by a copy that crashed.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>

#include "counted_calls.h"
#include "network/polling.h"
#include "network/share.h"
#include "network/state.h"
#include "platform/dialogs.h"
#include "platform/onecopy.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "shell/login.h"
#include "shell/mailrecords.h"
#include "shell/state.h"
#include "store/catalogue.h"
#include "store/state.h"

namespace {

// Machine `machine` on the class share S:\DUVEZER\ in a drive root of its
// own, its pupil `user` logged in with the folder C:\D\.
void LogInOnTheShare(const QString& root, const QString& machine, const QString& user) {
    platform::SetDriveRoot(root);
    for (const char* f : {"C:\\", "C:\\D", "S:\\", "S:\\DUVEZER", "S:\\DUVEZER\\SAKUHIN",
                          "S:\\DUVEZER\\MAIL", "S:\\DUVEZER\\SANKASYA"})
        platform::MakeFolder(QString::fromLatin1(f));
    store::ResetSharedState();
    store::ResetCatalogueState();
    shell::ResetShellState();
    shell::ResetMailState();
    network::ResetNetworkState();
    shell::state.MachineNumber = machine;
    shell::state.NetworkModeText = QStringLiteral("ネットワーク");
    store::folders.NetworkRoot = QStringLiteral("S:\\DUVEZER\\");
    store::folders.UserFolder = QStringLiteral("C:\\D\\");
    store::session.UserName = user;
}

struct ClassShare {
    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;  // the mail's beeps
    int next = 0;

    ClassShare() {
        LogInOnTheShare(dir.path(), QStringLiteral("0"), QStringLiteral("せんせい"));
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

// A copy's poll that finds the pupil this computer lists ran on a copy that
// runs no more (its listing lock stands, held by nobody), on a share whose
// every call takes 50 ms: this copy lists its own pupil in their place.
// window_calls: the file calls the window's thread makes in the poll's whole
// cycle; window_ms: the longest the window's thread is held by one tick. The
// time is the window's thread's over the cycle's 16 ticks; the looks made off
// it run between the ticks, as they do in the second between two.
constexpr int kCallMs = 50;

const QString kParticipant = QStringLiteral("S:\\DUVEZER\\SANKASYA\\RIYOSYA5.DAT");
const QString kListingLock = QStringLiteral("C:\\KPO\\KIPOLIST.LCK");

struct LeftListing {
    QTemporaryDir dir;

    LeftListing() {
        LogInOnTheShare(dir.path(), QStringLiteral("5"), QStringLiteral("はなこ"));
        platform::MakeFolder(QStringLiteral("C:\\KPO"));
        shell::state.ClassCode = QStringLiteral("3-1");
        store::folders.ProgramFolder = QStringLiteral("C:\\KPO\\");
        store::folders.CurrentFolder = store::folders.UserFolder;
        platform::WriteTextFile(kListingLock, {});
    }
    ~LeftListing() { platform::ReleaseListingOfThisCopy(); }

    // The copy that listed たろう ran no more; this copy lists nobody.
    void Leave() {
        platform::ReleaseListingOfThisCopy();
        platform::WriteTextFile(kParticipant,
                                {QStringLiteral("たろう"), QStringLiteral("2026-12-14"),
                                 QStringLiteral("09:00:00"), QStringLiteral("CLASS3-1")});
        network::net.PollTickCount = 0;
    }
};

void BM_PollTakesOverALeftListingOnASlowShare(benchmark::State& state) {
    LeftListing share;
    double longest = 0;
    long calls = 0;
    for (auto _ : state) {
        share.Leave();
        double held = 0;
        {
            const benchfix::SlowShare slow(kCallMs);
            for (int tick = 0; tick < network::kPollCycle; ++tick) {
                QElapsedTimer busy;
                busy.start();
                network::Timer2_Timer();
                const double ms = double(busy.nsecsElapsed()) / 1e6;
                held += ms;
                longest = std::max(longest, ms);
                network::WaitForMailLook();
            }
            calls = slow.Calls();
        }
        state.SetIterationTime(held / 1000);
        QString listed;
        if (!shell::ReadListedPupil(listed) || listed != QStringLiteral("はなこ") ||
            !platform::HoldsListing()) {
            state.SkipWithError("the listing left was not taken over");
            return;
        }
    }
    state.counters["window_calls"] = double(calls);
    state.counters["window_ms"] = longest;
}
BENCHMARK(BM_PollTakesOverALeftListingOnASlowShare)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace
