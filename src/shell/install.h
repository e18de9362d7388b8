#pragma once
// First-start installation of the stamp library into the program folder's
// IMG. The library the program ships (data/IMG) is copied when it is there;
// otherwise, when the user agrees, a stamp data archive is fetched from the
// configured download location, checked against its pinned SHA-256 before
// it is written, and unpacked by our own code. Nothing fetched is ever run.
//
// The download settings: KIPODL.DAT in the program folder, else beside the
// program (the shipped data folder); two lines, CP932 or ASCII:
//   1  DownloadLocation: the base address (http or https); the archive's
//      address is the base followed by "stp3.lzh"
//   2  the SHA-256 of that archive, 64 hexadecimal digits
#include <QByteArray>
#include <QString>
#include <optional>

namespace shell {

// In IMG of the program folder: written when the library is in place; with
// STPMST.TXT it tells start-up that the library is installed.
inline const QString kStampMarkerFile = QStringLiteral("STPSET.DAT");
inline const QString kStampMasterFile = QStringLiteral("STPMST.TXT");
// The stamp data archive, as fetched and as kept in the program folder.
inline const QString kStampArchiveFile = QStringLiteral("stp3.lzh");
inline const QString kDownloadSettingsFile = QStringLiteral("KIPODL.DAT");
// The start-up picture test's picture.
inline const QString kTestPictureFile = QStringLiteral("ayasiiotoko.png");

// The last word of the installation, which always ends the program.
inline const QString kStampsInstalledMessage = QStringLiteral(
    "スタンプを取り込みました。きぽりんを終了します。\nもう一度きぽりんを起動してください。");
inline const QString kStampsNotInstalledMessage = QStringLiteral(
    "スタンプを取り込めませんでした。きぽりんを終了します。\n次に起動したとき、もう一度取り込みます"
    "。");

struct DownloadSettings {
    QString DownloadLocation;     // base address; "" when none is configured
    QString StampArchiveSha256;   // lower-case hexadecimal; "" when none
};
DownloadSettings ReadDownloadSettings();

// Fetches a whole file over http or https; nothing on any failure (no
// answer, an error status, more than `maxBytes`).
std::optional<QByteArray> FetchWhole(const QString& address, qint64 maxBytes = 256LL * 1024 * 1024);

// Puts the stamp library in place as far as it can, tells the user that the
// program ends, and returns; the caller ends the program.
void FirstStartInstall();

}  // namespace shell
