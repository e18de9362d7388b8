#include "shell/install.h"

#include "platform/archive.h"
#include "platform/dialogs.h"
#include "platform/late/api.h"
#include "platform/latelibs.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "shell/program.h"
#include "store/state.h"

#include <QCryptographicHash>
#include <QUrl>

namespace shell {

namespace {

// A fetch that hears nothing for this long gives up.
constexpr int kTransferTimeoutMs = 60000;

QString ShippedPath(const QString& name) {
    const QString folder = ShippedDataFolder();
    return folder.isEmpty() ? QString() : folder + u'/' + name;
}

bool ReadSettingsFrom(const QString& path, DownloadSettings& s) {
    platform::TextReader r(path);
    if (!r.IsOpen()) return false;
    s.DownloadLocation = r.Lines().value(0).trimmed();
    s.StampArchiveSha256 = r.Lines().value(1).trimmed().toLower();
    return true;
}

// Copies the shipped library, file by file; true when every file arrived
// (a master an earlier installation left does not make a failed copy whole).
bool CopyShippedLibrary(const QString& sourceFolder, const QString& img) {
    bool all = true;
    for (const QString& name : platform::ListShippedFiles(sourceFolder))
        all = platform::CopyFile(sourceFolder + u'/' + name, img + name) && all;
    return all && platform::FileExists(img + kStampMasterFile);
}

// Fetches the stamp archive and writes it only when it is the pinned one.
void FetchStampArchive(const QString& archivePath) {
    const DownloadSettings s = ReadDownloadSettings();
    if (s.DownloadLocation.isEmpty() || s.StampArchiveSha256.size() != 64) return;
    const std::optional<QByteArray> bytes = FetchWhole(s.DownloadLocation + kStampArchiveFile);
    if (!bytes) return;
    const QByteArray digest = QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex();
    if (QString::fromLatin1(digest) != s.StampArchiveSha256) return;
    platform::WriteBinaryFile(archivePath, *bytes);
}

// Unpacks the archive into IMG; only plain member names are written.
bool UnpackStampArchive(const QString& archivePath, const QString& img) {
    const platform::ExtractResult x = platform::ExtractArchive(archivePath, img);
    return x.ok && platform::FileExists(img + kStampMasterFile);
}

}  // namespace

DownloadSettings ReadDownloadSettings() {
    DownloadSettings s;
    if (ReadSettingsFrom(store::folders.ProgramFolder + kDownloadSettingsFile, s)) return s;
    const QString shipped = ShippedPath(kDownloadSettingsFile);
    if (!shipped.isEmpty()) ReadSettingsFrom(shipped, s);
    return s;
}

std::optional<QByteArray> FetchWhole(const QString& address, qint64 maxBytes) {
    const QUrl url(address);
    if (!url.isValid() || (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https"))) {
        return std::nullopt;
    }
    auto* fetch = platform::LateFunction<platform::late::FetchEntry>(platform::late::kNetModule, platform::late::kFetchEntry);
    QByteArray body;
    if (!fetch || !fetch(address, maxBytes, kTransferTimeoutMs, &body)) return std::nullopt;
    return body;
}

void FirstStartInstall() {
    auto& f = store::folders;
    platform::MakeFolder(f.ProgramFolder.chopped(1));
    const QString img = f.ProgramFolder + QStringLiteral("IMG\\");
    platform::MakeFolder(f.ProgramFolder + QStringLiteral("IMG"));

    // The pictures the program reads from its own folder: the start-up test
    // picture, the stock backgrounds, the note ring and the sound icons.
    const QString shipped = ShippedDataFolder();
    if (!shipped.isEmpty()) {
        for (const QString& name : platform::ListShippedFiles(shipped)) {
            const QString upper = name.toUpper();
            if (upper.endsWith(QStringLiteral(".PNG")) || upper.endsWith(QStringLiteral(".ICO"))) {
                platform::CopyFile(shipped + u'/' + name, f.ProgramFolder + name);
            }
        }
    }

    bool placed = false;
    // The full library built from the children's stamps when it is there,
    // else the small one the program carries.
    QString shippedLibrary = ShippedPath(QStringLiteral("stamps/IMG"));
    if (shippedLibrary.isEmpty() || !platform::FileExists(shippedLibrary + u'/' + kStampMasterFile)) {
        shippedLibrary = ShippedPath(QStringLiteral("IMG"));
    }
    const QString archive = f.ProgramFolder + kStampArchiveFile;
    if (!shippedLibrary.isEmpty() && platform::FileExists(shippedLibrary + u'/' + kStampMasterFile)) {
        placed = CopyShippedLibrary(shippedLibrary, img);
    } else {
        // An archive left by an earlier installation was checked when it was written.
        if (!platform::FileExists(archive) &&
            platform::MsgBox(QStringLiteral("インターネットを使ってスタンプデータを取り込みます。１MBPSで５分ほどかかります。"),
                             platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes) {
            FetchStampArchive(archive);
        }
        if (platform::FileExists(archive)) placed = UnpackStampArchive(archive, img);
    }
    // Told installed only once the marker the next start looks for stands.
    placed = placed && platform::WriteTextFile(img + kStampMarkerFile, {QStringLiteral("きぽりん スタンプ")}) ==
                           platform::WriteResult::Ok;

    platform::MsgBox(placed ? kStampsInstalledMessage : kStampsNotInstalledMessage);
}

}  // namespace shell
