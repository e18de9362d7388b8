// Making a file in a folder whose catalogue other machines change too, or
// whose catalogue cannot be read.
#include <fcntl.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

#include "files_fixture.h"
#include "platform/filecalls.h"
#include "platform/locktiming.h"
#include "shell/newfile.h"

using namespace filesfixture;
using namespace shell;

namespace {

constexpr int kFilesEach = 20;
const char* const kPeerVariable = "KIPORIN_NEW_FILE_PEER";  // the peer's user name

// The catalogue's put swaps in the new file and finds another writer's file
// swapped out (a copy put meanwhile); putting that one back is refused until
// the lock is taken again, so the new catalogue stays in place while its
// change counts as overtaken.
QByteArray g_firstPut;  // the temporary of that put
bool g_refusing = false;
int SwapPastAnotherWriter(const char* from, const char* to) {
    if (g_firstPut.isEmpty() && QByteArray(to).endsWith("/KIPOMENU2.DAT")) {
        g_firstPut = from;
        g_refusing = true;
        QFile target(QString::fromLocal8Bit(to));
        target.open(QIODevice::ReadOnly);
        const QByteArray bytes = target.readAll();
        target.close();
        target.remove();
        target.open(QIODevice::WriteOnly);
        target.write(bytes);
    } else if (g_refusing && g_firstPut == from) {
        errno = EBUSY;
        return -1;
    }
    return platform::sys::SystemCalls().renameExchange(from, to);
}
int OpenTakingTheLockAgain(const char* path, int flags, mode_t mode) {
    if ((flags & O_CREAT) && QByteArray(path).endsWith("/KIPOMENU2.LCK")) g_refusing = false;
    return platform::sys::SystemCalls().open(path, flags, mode);
}

class SharedNewFileTest : public FilesTest {
protected:
    // Opens the panel, types a name and makes a card file.
    static void Make(const QString& name) {
        Command13_Click();
        platform::SetControlText("Form1", "Text2", name);
        Command2_Click();
    }
};

}  // namespace

TEST_F(SharedNewFileTest, ACatalogueThatCannotBeReadGetsNoNewFileAndKeepsItsRows) {
    const QByteArray rows = testenv::Cp932Lines({"'一','KIPO_1','','02/06/23 10','カード','','0'"});
    for (const QByteArray& countLine : {QByteArray("x\r\n"), QByteArray(" -1 \r\n")}) {
        SCOPED_TRACE(countLine.constData());
        drives.WriteBytes(kData + store::kCatalogueFileName, countLine + rows);
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        Make(QStringLiteral("あたらしい"));
        EXPECT_EQ(dialogs->Texts(), QStringList{kCatalogueUnreadableMessage});
        EXPECT_EQ(Bytes(kData + store::kCatalogueFileName), countLine + rows);
        EXPECT_FALSE(platform::FolderExists(kData + "KIPO_2"));
        EXPECT_EQ(state.CurrentScreen, 4);
    }
}

TEST_F(SharedNewFileTest, RowsAddedElsewhereWhileThePanelWasOpenAreKept) {
    WriteCatalogue({{"一", "KIPO_1", Own()}});
    Command13_Click();
    // Meanwhile another machine makes two files in the same folder.
    WriteCatalogue({{"三", "KIPO_3", "たろう"}, {"二", "KIPO_2", "たろう"}, {"一", "KIPO_1", Own()}});
    platform::SetControlText("Form1", "Text2", QStringLiteral("四"));
    platform::ScriptedDialogs dialogs;
    Command2_Click();
    EXPECT_TRUE(dialogs->seen.empty());
    store::ResetCatalogueState();
    ASSERT_EQ(store::LoadCatalogue(), store::CatalogueRead::Read);
    ASSERT_EQ(store::catalogue.CatalogueCount, 4);
    EXPECT_EQ(store::catalogue.Catalogue[1][1], QStringLiteral("四"));
    EXPECT_EQ(store::catalogue.Catalogue[1][2], QStringLiteral("KIPO_4"));
    EXPECT_EQ(store::catalogue.Catalogue[2][1], QStringLiteral("三"));
    EXPECT_EQ(store::catalogue.Catalogue[4][1], QStringLiteral("一"));
}

// A change whose earlier write stayed in place, overtaken, runs again on the
// other writer's file put back: the file is made once.
TEST_F(SharedNewFileTest, AWriteThatStoodThoughOvertakenMakesTheFileOnce) {
    WriteCatalogue({{"一", "KIPO_1", Own()}});
    platform::LockTiming timing;
    timing.busyRetryMs = 20;
    platform::SetLockTimingForTest(timing);
    platform::sys::FileCalls calls = platform::sys::SystemCalls();
    calls.renameExchange = SwapPastAnotherWriter;
    calls.open = OpenTakingTheLockAgain;
    g_firstPut.clear();
    platform::sys::InstallFileCalls(&calls);
    platform::ScriptedDialogs dialogs;
    Make(QStringLiteral("二"));
    platform::sys::InstallFileCalls(nullptr);
    platform::SetLockTimingForTest(platform::LockTiming{});
    if (g_firstPut.isEmpty()) GTEST_SKIP() << "a file system that swaps no names";
    EXPECT_TRUE(dialogs->seen.empty());
    EXPECT_EQ(state.CurrentScreen, 2);
    store::ResetCatalogueState();
    ASSERT_EQ(store::LoadCatalogue(), store::CatalogueRead::Read);
    ASSERT_EQ(store::catalogue.CatalogueCount, 2);
    EXPECT_EQ(store::catalogue.Catalogue[1][1], QStringLiteral("二"));
    EXPECT_EQ(store::catalogue.Catalogue[1][2], QStringLiteral("KIPO_2"));
    EXPECT_TRUE(platform::FileExists(kData + "KIPO_2\\NFRAME.DAT"));
}

// What one peer does; nothing when not started as a peer.
TEST_F(SharedNewFileTest, PeerMakesFilesWhenStartedAsAPeer) {
    const QString who = qEnvironmentVariable(kPeerVariable);
    if (who.isEmpty()) return;
    platform::SetDriveRoot(qEnvironmentVariable("KIPORIN_ROOT"));
    store::session.UserName = who;
    platform::ScriptedDialogs dialogs;
    for (int i = 1; i <= kFilesEach; ++i) {
        Make(who + QString::number(i));
        ASSERT_EQ(state.CurrentScreen, 2) << i;  // made and opened
    }
    EXPECT_TRUE(dialogs->seen.empty());
}

TEST_F(SharedNewFileTest, TwoMachinesMakingFilesInOneFolderGetAFolderEach) {
    WriteCatalogue({});
    std::vector<std::unique_ptr<QProcess>> peers;
    for (const char* who : {"A", "B"}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KIPORIN_ROOT"), drives.root());
        env.insert(QString::fromLatin1(kPeerVariable), QString::fromLatin1(who));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=SharedNewFileTest.PeerMakesFilesWhenStartedAsAPeer")});
        peers.push_back(std::move(p));
    }
    for (auto& p : peers) {
        ASSERT_TRUE(p->waitForFinished(300000));
        const QByteArray out = p->readAll();
        EXPECT_EQ(p->exitCode(), 0) << out.constData();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
    }
    ASSERT_EQ(store::LoadCatalogue(), store::CatalogueRead::Read);
    ASSERT_EQ(store::catalogue.CatalogueCount, 2 * kFilesEach);
    QSet<QString> folders, titles;
    for (int r = 1; r <= store::catalogue.CatalogueCount; ++r) {
        const auto& row = store::catalogue.Catalogue[r];
        folders.insert(row[2]);
        titles.insert(row[1]);
        // The folder holds the file the row names, not the other machine's.
        platform::TextReader info(kData + row[2] + QStringLiteral("\\NFILEINF.DAT"));
        EXPECT_EQ(info.Lines().value(0), QStringLiteral("ファイル名 ='") + row[1] + u'\'') << row[2].toStdString();
    }
    EXPECT_EQ(folders.size(), 2 * kFilesEach);
    EXPECT_EQ(titles.size(), 2 * kFilesEach);
}
