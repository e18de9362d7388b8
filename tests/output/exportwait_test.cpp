// The HTML export into a folder on the share, with a long recording: a wait
// with its box and bar, the window painted and what the pupil clicks
// meanwhile not done afterwards; a share that goes away meanwhile leaves no
// temporary for long, and the pupil is told which file could not be written
// and why.
#include <sys/stat.h>

#include <QMetaObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <functional>

#include "output/htmlexport.h"
#include "output_fixture.h"
#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/filesystem.h"
#include "platform/lefttemporaries.h"
#include "platform/waiting.h"
#include "support/callseam.h"
#include "support/peerend.h"
#include "support/notfiles.h"
#include "support/waitprobe.h"

using output_test::OutputTest;

namespace {

const QString kSound = output_test::kFileFolder + QStringLiteral("MMDRV1\\long.wav");
constexpr qint64 kSoundSize = qint64(24) << 20;

class ExportWaitTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        output::hooks.ChooseFile = [](const QString&, const QString&, const QString&, bool,
                                      const output::FileRefusal&) { return QStringLiteral("C:\\OUT\\a.htm"); };
        output::hooks.ShowPageTypeDialog = [](const QString&) {
            output::state.HtmlListPageFlag = 0;
            return true;
        };
    }
    void TearDown() override {
        platform::InstallFakeClock(nullptr);
        platform::ForgetLeftTemporariesForTest();
        OutputTest::TearDown();
    }
    // Cards 1 and 2, the second with a long recording (written out where
    // the drives hold no hole: a share).
    bool CardsWithARecording() {
        MakeCards({1, 2});
        QStringList lines = CardLines(2, QStringLiteral("はる"));
        lines.insert(lines.indexOf(QStringLiteral("！提示")) + 1,
                     QStringLiteral("＞サウンド '1:long.wav',10,10,1,1"));
        drives->WriteBytes(output_test::kFileFolder + QStringLiteral("N_2.DAT"), testenv::Cp932Lines(lines));
        platform::MakeFolder(output_test::kFileFolder + QStringLiteral("MMDRV1"));
        Mark({1, 2});
        if (!testenv::MakeNotAFile(drives->Local(kSound), testenv::NotAFile::Larger, kSoundSize))
            drives->WriteBytes(kSound, QByteArray(kSoundSize, 'w'));
        return QFileInfo(drives->Local(kSound)).size() == kSoundSize;
    }
    QStringList Files() const {
        return QDir(drives->Local(QStringLiteral("C:\\OUT"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // The hidden temporaries standing in the export's folder.
    QStringList Temporaries() const { return Files().filter(QStringLiteral(".kptmp.")); }
};

// A slow share: within half a second the wait pointer shows, the window goes
// on painting and the bar on the box moves; two clicks made meanwhile are
// not done, during the export or after it.
TEST_F(ExportWaitTest, ClicksDuringALongExportAreNotDoneAfterwards) {
    if (!CardsWithARecording()) GTEST_SKIP() << "SKIPPED: the drives cannot hold a long recording";
    // The card panel the box and its bar are drawn on, at its size on the window.
    platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture2")).Resize(757, 513);
    QPushButton other(QStringLiteral("ほかのリスト"));
    other.resize(200, 80);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    int clicked = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++clicked; });

    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    testenv::WaitProbe probe(&other);
    platform::ScriptedDialogs dialogs;
    bool barMoved = false;
    {
        std::atomic<int> writes = 0;
        // The export's calls are made on a helper thread while the window
        // waits: the pupil's moves and the look at the bar are the window's.
        const auto onWindow = [&](std::function<void()> act) {
            QMetaObject::invokeMethod(&other, std::move(act), Qt::QueuedConnection);
        };
        testenv::CallSeam seam([&](testenv::Call call, const char*, const char*) {
            if (call != testenv::Call::Write) return 0;
            clock.now += 50;
            const int n = ++writes;
            if (n == 12 || n == 20) onWindow([&] { testenv::QueueClick(&other, other.rect().center()); });
            if (n == 22)
                onWindow([&] {
                    // Well into the second card's recording: the bar stands
                    // past the middle of the box.
                    const platform::Canvas& panel =
                        platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture2"));
                    barMoved = panel.Point(300, 223) == platform::RGB(0, 0, 160);
                });
            return 0;
        });
        output::mnumakehp_Click();
        EXPECT_GE(writes, 22);
    }
    platform::InstallFakeClock(nullptr);
    probe.Stop();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(dialogs->unexpected, 0) << dialogs->Texts().join(u'|').toStdString();
    EXPECT_EQ(clicked, 0);
    EXPECT_GE(probe.shownAt, 0) << "the wait pointer never showed";
    EXPECT_LE(probe.shownAt, 500);
    EXPECT_GT(probe.paintsShown, 0);
    EXPECT_TRUE(barMoved);
    EXPECT_FALSE(testenv::WaitProbe::WaitPointerUp());
    EXPECT_EQ(QFileInfo(drives->Local("C:\\OUT\\a_snd2.wav")).size(), kSoundSize);
    // A click after the export is done as ever.
    testenv::QueueClick(&other, other.rect().center());
    EXPECT_TRUE(testenv::Eventually([&] { return clicked == 1; }));
}

// A card's large picture read during the export put the sign of that read
// (【画像を読みこんでいます。】) over the export's own box and bar: the box
// stands alone, the wait pointer with it.
TEST_F(ExportWaitTest, APictureReadDuringTheExportShowsNoSignOverItsBox) {
    MakeCards({1, 2});
    QStringList lines = CardLines(2, QStringLiteral("しゃしん"));
    lines.insert(lines.indexOf(QStringLiteral("！提示")) + 1, QStringLiteral("＞イメージ部品 '1:big.png',0,0,0.1,-1,0,0"));
    drives->WriteBytes(output_test::kFileFolder + QStringLiteral("N_2.DAT"), testenv::Cp932Lines(lines));
    QImage big(1600, 1200, QImage::Format_RGB32);
    big.fill(Qt::red);
    platform::MakeFolder(output_test::kFileFolder + QStringLiteral("IMG1"));
    ASSERT_TRUE(big.save(drives->Local(output_test::kFileFolder + QStringLiteral("IMG1\\big.png"))));
    Mark({1, 2});
    QStringList shown;
    platform::SetWaitSign({[&](const QString& heading) { shown << heading; }, [] {}, {}});
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    platform::ScriptedDialogs dialogs;
    {
        // The picture opens slowly where it is decoded, off the window's thread (a slow share).
        testenv::CallSeam seam([](testenv::Call call, const char* path, const char*) {
            if (call == testenv::Call::Open && path && QString::fromUtf8(path).endsWith(QLatin1String("big.png")) &&
                QThread::currentThread() != QCoreApplication::instance()->thread())
                QThread::msleep(300);
            return 0;
        });
        output::mnumakehp_Click();
    }
    platform::InstallFakeClock(nullptr);
    platform::SetWaitSign({});
    EXPECT_TRUE(dialogs->Texts().isEmpty()) << dialogs->Texts().join(u'|').toStdString();
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u' ').toStdString();
    EXPECT_TRUE(Files().contains(QStringLiteral("a_img2.png")));
}

// The share goes away while the recording is copied: every call on the
// folder fails, its temporaries among them. The pupil is told which file
// could not be written and why; the temporaries go the next time the folder
// is written, or, after an end, at the next start.
TEST_F(ExportWaitTest, AShareThatGoesAwayLeavesNoTemporaryForLong) {
    const QString record = platform::LeftTemporariesRecordFor(drives->Local(QStringLiteral("C:\\KIPORIN")));
    ASSERT_FALSE(record.isEmpty());
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "the next start" : "the next write into the folder");
        QDir(drives->Local(QStringLiteral("C:\\OUT"))).removeRecursively();
        platform::MakeFolder(QStringLiteral("C:\\OUT"));
        if (!CardsWithARecording()) GTEST_SKIP() << "SKIPPED: the drives cannot hold a long recording";
        platform::RecordLeftTemporariesIn(record);
        const QByteArray out = QFile::encodeName(drives->Local(QStringLiteral("C:\\OUT")));
        std::atomic<bool> gone = false;
        std::atomic<int> writes = 0;
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        {
            testenv::CallSeam seam([&](testenv::Call call, const char* path, const char* to) {
                if (gone) {
                    const bool onShare = (path && QByteArray(path).startsWith(out)) ||
                                         (to && QByteArray(to).startsWith(out));
                    return onShare || call == testenv::Call::Write || call == testenv::Call::Sync
                               ? EHOSTDOWN
                               : 0;
                }
                // Halfway through the recording.
                if (call == testenv::Call::Write && ++writes == 15) gone = true;
                return 0;
            });
            output::mnumakehp_Click();
        }
        ASSERT_TRUE(gone);
        ASSERT_EQ(dialogs->Texts().size(), 1);
        const QString told = dialogs->Texts().first();
        EXPECT_TRUE(told.startsWith(QStringLiteral("ホームページを作成できませんでした。\r\n「C:\\OUT\\")))
            << told.toStdString();
        EXPECT_TRUE(told.endsWith(QStringLiteral("」を書きこめませんでした。\r\n"
                                                 "ネットワークのフォルダとのつながりが切れました。")))
            << told.toStdString();
        // What the share kept while it was away.
        EXPECT_FALSE(Temporaries().isEmpty());
        if (restart) {
            // Only this account may write the record, where the disk keeps
            // modes: another could name its files for removal.
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(record).constData(), &st), 0);
            if (!platform::NamesReachWindows(QFileInfo(record).path())) EXPECT_EQ(st.st_mode & 07777, mode_t(0600));
            // An end forgets what it could not remove; its record does not.
            // A start before the share is mounted again keeps them recorded.
            platform::ForgetLeftTemporariesForTest();
            const QString folder = drives->Local(QStringLiteral("C:\\OUT"));
            ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".away")));
            platform::RecordLeftTemporariesIn(record);
            ASSERT_TRUE(QDir().rename(folder + QStringLiteral(".away"), folder));
            EXPECT_FALSE(Temporaries().isEmpty());
            platform::ForgetLeftTemporariesForTest();
            platform::RecordLeftTemporariesIn(record);
            EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();
            EXPECT_FALSE(QFileInfo::exists(record));
        } else {
            ASSERT_EQ(platform::WriteBinaryFile(QStringLiteral("C:\\OUT\\memo.txt"), "memo"),
                      platform::WriteResult::Ok);
            EXPECT_EQ(Files(), QStringList{"memo.txt"});
        }
    }
}

// Makes this test program the peer below; its value is the drive root of
// the test that started it.
const char* const kEndPeerVariable = "KIPORIN_END_EXPORT_PEER";

// What the peer does: an export into the starting test's drives, the put
// of its first picture held by the share and the program ended there, as
// はい ends it. Nothing when not started as the peer.
TEST_F(ExportWaitTest, EndsAtTheHeldPutOfAPictureWhenStartedAsThePeer) {
    const QString root = qEnvironmentVariable(kEndPeerVariable);
    if (root.isEmpty()) return;
    const QString own = drives->root();
    platform::SetDriveRoot(root);
    MakeCards({1, 2, 3});
    Mark({1, 2, 3});
    platform::RecordLeftTemporariesIn(platform::LeftTemporariesRecordFor(drives->Local(QStringLiteral("C:\\KIPORIN"))));
    const QByteArray out = QFile::encodeName(drives->Local(QStringLiteral("C:\\OUT"))) + '/';
    testenv::CallSeam seam([&](testenv::Call call, const char*, const char* to) {
        if (call == testenv::Call::Rename && to && QByteArray(to).startsWith(out) && QByteArray(to).endsWith(".png")) {
            // What a real end leaves behind, this peer's own folder aside.
            QDir(own).removeRecursively();
            std::_Exit(0);
        }
        return 0;
    });
    platform::ScriptedDialogs dialogs;
    output::mnumakehp_Click();
    std::_Exit(3);
}

// はい while the share holds a put of the export ends the program at once,
// leaving the export's temporaries in its folder: they were recorded before
// they were made, and the next start removes them, and only them.
TEST_F(ExportWaitTest, WhatAnExportEndedAtAHeldPutLeavesGoesAtTheNextStart) {
    const QString record = platform::LeftTemporariesRecordFor(drives->Local(QStringLiteral("C:\\KIPORIN")));
    ASSERT_FALSE(record.isEmpty());
    const testenv::PeerEnd peer =
        testenv::RunPeer(kEndPeerVariable, drives->root(),
                         QStringLiteral("ExportWaitTest.EndsAtTheHeldPutOfAPictureWhenStartedAsThePeer"));
    ASSERT_TRUE(peer.ended);
    ASSERT_EQ(peer.status, QProcess::NormalExit);
    ASSERT_EQ(peer.code, 0) << peer.said.toStdString();
    // The held picture and the pages that name it, still hidden.
    const QStringList left = Temporaries();
    EXPECT_FALSE(left.filter(QRegularExpression(QStringLiteral("\\.png$"))).isEmpty()) << left.join(u' ').toStdString();
    EXPECT_EQ(left.filter(QRegularExpression(QStringLiteral("\\.a\\.htm$"))).size(), 1) << left.join(u' ').toStdString();
    QStringList put = Files();
    for (const QString& name : left) put.removeAll(name);
    platform::ForgetLeftTemporariesForTest();
    platform::RecordLeftTemporariesIn(record);
    EXPECT_EQ(Files().join(u' ').toStdString(), put.join(u' ').toStdString());
    EXPECT_FALSE(QFileInfo::exists(record));
}

}  // namespace

// Inside its wait the export hands its work to the helper thread in whole
// steps (a card's file read, a picture read, a page written, the pages put
// in place), not each of its file calls on its own.
TEST_F(ExportWaitTest, TheExportHandsItsWorkToTheHelperInWholeSteps) {
    MakeCards({1, 2, 3, 4, 5, 6});
    Mark({1, 2, 3, 4, 5, 6});
    platform::ScriptedDialogs dialogs;
    std::atomic<int> calls = 0;
    int64_t handedOver = -1;
    {
        testenv::CallSeam counted([&calls](testenv::Call, const char*, const char*) {
            ++calls;
            return 0;
        });
        const int64_t before = platform::HandOvers();
        output::mnumakehp_Click();
        handedOver = platform::HandOvers() - before;
    }
    EXPECT_EQ(dialogs->unexpected, 0) << dialogs->Texts().join(u'|').toStdString();
    ASSERT_TRUE(QFileInfo::exists(drives->Local("C:\\OUT\\a.htm")));
    EXPECT_GT(calls, 100);
    EXPECT_LE(handedOver, calls / 4) << calls << " calls";
}
