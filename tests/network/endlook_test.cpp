// The end of the program while the poll looks at the share: it never waits
// for a look whose call the share holds.
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <thread>

#include "network/home.h"
#include "network/polling.h"
#include "network/state.h"
#include "network_fixture.h"
#include "platform/filecalls.h"
#include "shell/program.h"
#include "support/peerend.h"
#include "store/state.h"

using namespace netfixture;

namespace {

const char* const kPeerVariable = "KIPORIN_END_LOOK_PEER";  // which look the peer ends in

std::thread::id g_windowThread;
std::atomic<bool> g_looking = false;

// A share that never answers a call made off the window's thread.
void NeverAnswered() {
    if (std::this_thread::get_id() == g_windowThread) return;
    g_looking = true;
    for (;;) QThread::sleep(60);
}
int HeldOpen(const char* path, int flags, mode_t mode) {
    NeverAnswered();
    return platform::sys::SystemCalls().open(path, flags, mode);
}
int HeldStat(const char* path, struct stat* st) {
    NeverAnswered();
    return platform::sys::SystemCalls().stat(path, st);
}
int HeldLstat(const char* path, struct stat* st) {
    NeverAnswered();
    return platform::sys::SystemCalls().lstat(path, st);
}
DIR* HeldOpenDir(const char* path) {
    NeverAnswered();
    return platform::sys::SystemCalls().opendir(path);
}

class EndLookPeer : public NetworkTest {};

}  // namespace

// What the peer does: the poll starts a look (the mail's, or the shared
// list's) whose calls the share never answers, and the program ends as
// 終わり ends it. Nothing when not started as the peer.
TEST_F(EndLookPeer, EndsWhileThePollLooksWhenStartedAsThePeer) {
    const QString which = qEnvironmentVariable(kPeerVariable);
    if (which.isEmpty()) return;
    WriteCatalogue(network::GalleryFolder(), {{"古", "TKIPO_3_1", "たろう ＜ひかり小3-1＞"}});
    network::Command61_Click();
    store::session.FileListRefreshFlag = 1;
    // The tick that starts the look asked for, and only that one.
    network::net.PollTickCount = which == QStringLiteral("mail") ? 8 : network::kPollCycle - 2;
    g_windowThread = std::this_thread::get_id();
    static platform::sys::FileCalls calls = platform::sys::SystemCalls();
    calls.open = HeldOpen;
    calls.stat = HeldStat;
    calls.lstat = HeldLstat;
    calls.opendir = HeldOpenDir;
    platform::sys::InstallFileCalls(&calls);
    network::Timer2_Timer();
    for (int i = 0; i < 6000 && !g_looking; ++i) QThread::msleep(5);
    if (!g_looking) std::_Exit(2);
    std::printf("looking\n");
    std::fflush(stdout);
    // What a real end leaves behind, this test's folder aside.
    QDir(drives.root()).removeRecursively();
    shell::EndProgram(0);
}

// 終わり while the poll's look at the share is held there (the share never
// answers its call): the program still ends, as a real process does.
TEST(EndLook, TheEndDoesNotWaitForALookTheShareHolds) {
    for (const char* which : {"mail", "list"}) {
        SCOPED_TRACE(which);
        const testenv::PeerEnd peer = testenv::RunPeer(kPeerVariable, QString::fromLatin1(which),
                                                        QStringLiteral("EndLookPeer.*"));
        ASSERT_TRUE(peer.started);
        EXPECT_TRUE(peer.said.contains("looking")) << peer.said.toStdString();
        EXPECT_TRUE(peer.ended) << "the program was still there a minute after its end";
        EXPECT_EQ(peer.status, QProcess::NormalExit);
        EXPECT_EQ(peer.code, 0);
    }
}
