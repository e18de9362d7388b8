// The poll's refresh of a shared list: its catalogue is read off the
// window's thread and shown once the read is done.
#include <QString>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include "network/home.h"
#include "network/polling.h"
#include "network/share.h"
#include "network/state.h"
#include "network_fixture.h"
#include "store/catalogue.h"
#include "store/state.h"
#include "support/callseam.h"

using namespace netfixture;

namespace {

class ListPollTest : public NetworkTest {
protected:
    // Ticks of the poll, a second apart: a read begun off the window's
    // thread at one is done by the next.
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            network::Timer2_Timer();
            network::WaitForMailLook();
            network::WaitForListLook();
        }
    }
    QStringList Titles() const {
        QStringList titles;
        for (int r = 1; r <= store::catalogue.CatalogueCount; ++r) titles << store::catalogue.Catalogue[r][1];
        return titles;
    }
};

}  // namespace

// On a share where a call takes long, the refresh of the class's shared list
// makes no file call on the window's thread: the catalogue is read off it
// from the tick before the refresh and shown once read, unless the pupil has
// moved on meanwhile (another list, a change of their own), which the read
// never overwrites.
TEST_F(ListPollTest, ASharedListIsReadOffTheWindowsThreadAndShownWhenRead) {
    const struct Case {
        const char* what;
        std::function<void()> tab;     // the list shown
        std::function<void()> moveOn;  // what the pupil does while it is read
        QStringList shown;             // after the refresh
        QStringList shownNextCycle;
    } cases[] = {
        {"the gallery's list", network::Command61_Click, {}, {"新G", "古"}, {"新G", "古"}},
        {"the class's works", network::Command49_Click, {}, {"新B", "古"}, {"新B", "古"}},
        {"the pupil's own list", network::Command48_Click, {}, {"わたし"}, {"わたし"}},
        {"the pupil turns to the gallery", network::Command49_Click, network::Command61_Click,
         {"新G", "古"}, {"新G", "古"}},
        {"a change of the pupil's to the list",
         network::Command61_Click,
         [] { store::catalogue.Catalogue[1][1] = QStringLiteral("変えた"); },
         {"変えた"},
         {"新G", "古"}},
    };
    const QString gallery = network::GalleryFolder(), board = network::BoardFolder();
    const QStringList old = {"古", "TKIPO_3_1", "たろう ＜ひかり小3-1＞"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteCatalogue(gallery, {old});
        WriteCatalogue(board, {old});
        WriteCatalogue(kUser, {{"わたし", "KIPO_1", Own()}});
        c.tab();
        store::session.FileListRefreshFlag = 1;
        network::net.PollTickCount = 0;
        // Another machine adds a file to each shared list.
        WriteCatalogue(gallery, {{"新G", "TKIPO_4_1", "じろう ＜ひかり小3-1＞"}, old});
        WriteCatalogue(board, {{"新B", "TKIPO_4_1", "じろう ＜ひかり小3-1＞"}, old});
        const std::thread::id windowThread = std::this_thread::get_id();
        std::atomic<int> onWindow = 0;
        {
            testenv::CallSeam slow([&](testenv::Call call, const char* path, const char*) {
                if (call == testenv::Call::Open && std::strstr(path, "KIPOMENU2") &&
                    std::this_thread::get_id() == windowThread)
                    ++onWindow;
                return 0;
            });
            Ticks(network::kPollCycle - 1);
            if (c.moveOn) c.moveOn();
            const int before = onWindow;
            Ticks(1);
            EXPECT_EQ(onWindow, before) << "the refresh read the list on the window's thread";
        }
        EXPECT_EQ(Titles(), c.shown);
        EXPECT_EQ(network::net.PollTickCount, 0);
        Ticks(network::kPollCycle);
        EXPECT_EQ(Titles(), c.shownNextCycle);
    }
}
