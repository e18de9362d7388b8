#include "platform/archive.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "shell/form24.h"
#include "shell/install.h"
#include "shell/program.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "store/catalogue.h"
#include "store/state.h"
#include "support/testenv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace shell;
using platform::MsgAnswer;

namespace {

const QString kProgram = QStringLiteral("C:\\KIPORIN\\");
const QString kQuestion = QStringLiteral("インターネットを使ってスタンプデータを取り込みます。１MBPSで５分ほどかかります。");
const QString kEnd = kStampsInstalledMessage;
const QString kEndWithout = kStampsNotInstalledMessage;

// A small HTTP server on the loopback address that serves a few files.
class TinyServer {
public:
    TinyServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { Answer(s); });
            }
        });
    }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/kiporin/").arg(server_.serverPort()); }
    QHash<QString, QByteArray> files;
    int requests = 0;

private:
    void Answer(QTcpSocket* s) {
        QByteArray& request = pending_[s];
        request += s->readAll();
        if (!request.contains("\r\n\r\n")) return;
        ++requests;
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        QByteArray response;
        if (files.contains(path)) {
            const QByteArray& body = files[path];
            response = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\nContent-Length: " +
                       QByteArray::number(body.size()) + "\r\n\r\n" + body;
        } else {
            response = "HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
        }
        s->write(response);
        s->disconnectFromHost();
        pending_.remove(s);
    }
    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

QByteArray StampArchive() {
    return testenv::StoredLhaArchive({
        {"STPMST.TXT", testenv::Cp932Lines({"\"STP01.TXT\",\"STP01.PNG\",\"かたち\""})},
        {"STP01.TXT", testenv::Cp932Lines({"ほし.PNG"})},
        {"ほし.PNG", "png bytes"},
        {"..\\evil.dat", "x"},
    });
}

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        store::ResetSharedState();
        store::ResetCatalogueState();
        ResetShellState();
        platform::ResetForms();
        store::folders.ProgramFolder = kProgram;
        previousShipped_ = ShippedDataFolder();
        // Beside the program: only the test picture, no library.
        SetShippedDataFolder(shipped_.path());
        QFile::copy(QStringLiteral(KIPORIN_DATA_DIR "/ayasiiotoko.png"), shipped_.path() + "/ayasiiotoko.png");
    }
    void TearDown() override { SetShippedDataFolder(previousShipped_); }
    void ConfigureDownload(const QByteArray& served, const QByteArray& pinnedFor) {
        server.files["/kiporin/stp3.lzh"] = served;
        const QByteArray digest = QCryptographicHash::hash(pinnedFor, QCryptographicHash::Sha256).toHex();
        drives.WriteBytes(kProgram + "KIPODL.DAT", testenv::Cp932Lines({server.Base(), QString::fromLatin1(digest)}));
    }
    bool Installed() const {
        return platform::FileExists(kProgram + "IMG\\STPSET.DAT") && platform::FileExists(kProgram + "IMG\\STPMST.TXT");
    }

    testenv::TempDrives drives;
    QTemporaryDir shipped_;
    QString previousShipped_;
    TinyServer server;
};

}  // namespace

TEST_F(InstallTest, ShippedLibraryIsCopiedWithoutAQuestion) {
    SetShippedDataFolder(QStringLiteral(KIPORIN_DATA_DIR));
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Ok};
    FirstStartInstall();
    EXPECT_EQ(dialogs->Texts(), QStringList{kEnd});
    EXPECT_EQ(dialogs->seen[0].title, QString());
    EXPECT_TRUE(Installed());
    EXPECT_TRUE(platform::FileExists(kProgram + "ayasiiotoko.png"));
    EXPECT_EQ(server.requests, 0);
    // The full library once scripts/run has built it, else the small one the
    // program carries (its first category the shapes).
    QFile full(QStringLiteral(KIPORIN_DATA_DIR "/stamps/IMG/STPMST.TXT"));
    if (full.open(QIODevice::ReadOnly)) {
        EXPECT_EQ(drives.ReadBytes(kProgram + "IMG\\STPMST.TXT"), full.readAll());
    } else {
        QFile small(QStringLiteral(KIPORIN_DATA_DIR "/IMG/STPMST.TXT"));
        ASSERT_TRUE(small.open(QIODevice::ReadOnly));
        const QByteArray master = small.readAll();
        EXPECT_TRUE(
            master.startsWith(testenv::Cp932Lines({"\"STP01.TXT\",\"STP01.PNG\",\"かたち\""})));
        EXPECT_TRUE(platform::FileExists(kProgram + "IMG\\STP01.TXT"));
        EXPECT_EQ(drives.ReadBytes(kProgram + "IMG\\STPMST.TXT"), master);
    }
}

// A library that did not arrive whole is told as not taken, also where a
// master an earlier installation left stands: the next start tries again.
TEST_F(InstallTest, ALibraryThatDidNotArriveWholeIsToldAsNotTaken) {
    // The small library the program carries, beside the program.
    QDir().mkpath(shipped_.path() + "/IMG");
    const QDir small(QStringLiteral(KIPORIN_DATA_DIR "/IMG"));
    for (const QString& name : small.entryList(QDir::Files))
        QFile::copy(small.filePath(name), shipped_.path() + "/IMG/" + name);
    for (const QString& blocked : {kStampMarkerFile, QStringLiteral("STP01.TXT")}) {
        QDir(drives.Local(kProgram)).removeRecursively();
        platform::MakeFolder(kProgram.chopped(1));
        platform::MakeFolder(kProgram + "IMG");
        drives.WriteBytes(kProgram + "IMG\\STPMST.TXT", "old master");
        // A folder standing under the name: no copy or write replaces it.
        QDir().mkpath(drives.Local(kProgram + "IMG\\" + blocked) + "/held");
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {MsgAnswer::Ok};
        FirstStartInstall();
        EXPECT_EQ(dialogs->Texts(), QStringList{kEndWithout}) << blocked.toStdString();
    }
}

TEST_F(InstallTest, DownloadIsCheckedBeforeItIsWrittenAndUnpacked) {
    const QByteArray archive = StampArchive();
    ConfigureDownload(archive, archive);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    FirstStartInstall();
    EXPECT_EQ(dialogs->Texts(), (QStringList{kQuestion, kEnd}));
    EXPECT_EQ(dialogs->seen[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(server.requests, 1);
    EXPECT_EQ(drives.ReadBytes(kProgram + "stp3.lzh"), archive);
    EXPECT_TRUE(Installed());
    EXPECT_TRUE(platform::FileExists(kProgram + "IMG\\ほし.PNG"));
    EXPECT_FALSE(platform::FileExists(kProgram + "evil.dat"));
    EXPECT_TRUE(platform::FileExists(kProgram + "ayasiiotoko.png"));

    // The archive kept in the program folder is used again without a fetch.
    platform::RemoveFile(kProgram + "IMG\\STPSET.DAT");
    platform::RemoveFile(kProgram + "IMG\\STPMST.TXT");
    dialogs->answers = {MsgAnswer::Ok};
    FirstStartInstall();
    EXPECT_EQ(server.requests, 1);
    EXPECT_TRUE(Installed());
}

// The program folder on a share that reports no sizes (a total of 0) still
// takes the stamps: its free space is not taken for 0.
TEST_F(InstallTest, DownloadIsUnpackedWhereTheShareReportsNoSizes) {
    platform::SetDiskSizesForTest(platform::DiskSizes{0, 0});
    const QByteArray archive = StampArchive();
    ConfigureDownload(archive, archive);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    FirstStartInstall();
    platform::SetDiskSizesForTest(std::nullopt);
    EXPECT_EQ(dialogs->Texts(), (QStringList{kQuestion, kEnd}));
    EXPECT_TRUE(Installed());
}

TEST_F(InstallTest, NothingIsPutInPlaceWithoutAGoodDownload) {
    struct Case {
        const char* name;
        MsgAnswer answer;
        bool pinnedMatches;
        bool configured;
        int requests;
    };
    const Case cases[] = {
        {"no", MsgAnswer::No, true, true, 0},
        {"digest differs", MsgAnswer::Yes, false, true, 1},
        {"no download location", MsgAnswer::Yes, true, false, 0},
    };
    for (const Case& c : cases) {
        server.requests = 0;
        const QByteArray archive = StampArchive();
        platform::RemoveFile(kProgram + "KIPODL.DAT");
        if (c.configured) ConfigureDownload(archive, c.pinnedMatches ? archive : QByteArray("other"));
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {c.answer, MsgAnswer::Ok};
        FirstStartInstall();
        EXPECT_EQ(dialogs->Texts(), (QStringList{kQuestion, kEndWithout})) << c.name;
        EXPECT_EQ(server.requests, c.requests) << c.name;
        EXPECT_FALSE(platform::FileExists(kProgram + "stp3.lzh")) << c.name;
        EXPECT_FALSE(Installed()) << c.name;
    }
}

TEST_F(InstallTest, FetchWholeRefusesWhatIsNotAPlainHttpFile) {
    server.files["/kiporin/a.bin"] = "abc";
    EXPECT_EQ(FetchWhole(server.Base() + "a.bin").value_or("none"), QByteArray("abc"));
    EXPECT_FALSE(FetchWhole(server.Base() + "missing.bin").has_value());
    EXPECT_FALSE(FetchWhole(server.Base() + "a.bin", 2).has_value());
    EXPECT_FALSE(FetchWhole(QStringLiteral("file:///etc/passwd")).has_value());
}

// A fresh machine: no settings at all. The drive dialog's OK and the
// installation each end the program; the third start reaches the login.
TEST_F(InstallTest, FreshMachineReachesTheLoginOnTheThirdStart) {
    SetShippedDataFolder(QStringLiteral(KIPORIN_DATA_DIR));
    startupHooks = StartupHooks{};
    startupHooks.ShowDriveDialog = [] {
        Form24_Load();
        Form24_DriveButton_Click(2);
        platform::SetControlValue(kForm24, "Combo1", 0);
        platform::SetControlChecked(kForm24, "Check1", false);
        platform::SetControlText(kForm24, "Text2", "1");
        platform::SetControlText(kForm24, "Text4", "ひかり小");
        return Form24_Command7_Click() == Form24Outcome::Ended;
    };
    startupHooks.FirstStartInstall = [] { FirstStartInstall(); };
    int logins = 0;
    startupHooks.OpenLogin = [&] { ++logins; };
    platform::MakeFolder("C:\\KIPORIN");

    platform::ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::No, MsgAnswer::Ok, MsgAnswer::Ok};
    EXPECT_EQ(RunStartup(kProgram, QString()), StartOutcome::End);
    EXPECT_EQ(RunStartup(kProgram, QString()), StartOutcome::End);
    EXPECT_EQ(RunStartup(kProgram, QString()), StartOutcome::Login);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(dialogs->unexpected, 0);
    EXPECT_EQ(dialogs->Texts(),
              (QStringList{"環境ドライブを変更する　はい =「C:\\KPOPRG」　いいえ =「ﾌﾟﾛｸﾞﾗﾑの登録ドライブ」",
                           "ドライブ設定を変更しました。「きぽりん」を再度立ち上げしてください。", kEnd}));
    EXPECT_EQ(store::folders.DataFolder, QStringLiteral("C:\\Kiporin\\"));
    startupHooks = StartupHooks{};
}
