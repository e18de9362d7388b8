// Every writer on a disk that is really full: a small tmpfs mounted as drive
// D:. Nothing may be cut short or emptied, and every failure must be told.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <cerrno>
#include <cstring>

#include "platform/archive.h"
#include "platform/dialogs.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "shell/newfile.h"
#include "shell/settings.h"
#include "store/card.h"
#include "store/catalogue.h"
#include "store/media.h"
#include "store/order.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/writers.h"
#include "support/testenv.h"

using namespace store;

namespace {

// The user's folders, the program folder and the share are all on D:, so writes to any of them
// land on the small mounted disk. The C: paths used further down stay off it.
const QString kUser = QStringLiteral("D:\\KIPORIN\\TARO\\");
const QString kFile = kUser + QStringLiteral("KIPO_1\\");
const QString kScrap = kUser + QStringLiteral("SCRAPBOOK\\");
const QString kProgram = QStringLiteral("D:\\KIPORIN\\PROG\\");
const QString kShare = QStringLiteral("D:\\SHARE\\");
const QString kOther = kShare + QStringLiteral("KIPO_7\\");
const QString kFailedMessage = QStringLiteral(
    "ファイルに書き込めませんでした。ディスクの空きや書き込み先を確かめてください。");

// A run of one repeated byte. The letter tells whose bytes a file holds: the sound already on the
// disk is made of 'o', the one meant to replace it of 'n'.
QByteArray Filled(char c, int size) { return QByteArray(size, c); }

// Mounts the tmpfs, sets the shared state so that the writers aim at it, and lays down the old
// files. The disk still has room when SetUp ends; a test calls FillDisk itself when it wants none.
class FullDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here ends SetUp and the test body does not run, but TearDown still does, with
        // mounted_ false.
        if (::geteuid() != 0)
            GTEST_SKIP() << "a full disk is tested on a small tmpfs, which only root may mount; "
                            "run as root to test it";
        // Drive D: is the folder "d" under the root of the test drives. The mount must come before
        // the first write to D:, or the files would lie hidden beneath it.
        mountPoint_ = drives.root() + QStringLiteral("/d");
        QDir().mkpath(mountPoint_);
        if (::mount("tmpfs", QFile::encodeName(mountPoint_).constData(), "tmpfs",
                    MS_NOSUID | MS_NODEV, "size=512k,mode=0755") != 0)
            GTEST_SKIP() << "could not mount a tmpfs for the full disk test: "
                         << std::strerror(errno);
        // Set only once the mount has succeeded, so TearDown does not try to detach a mount that
        // was never made.
        mounted_ = true;

        InitTables();
        // The store keeps its state in globals, so what an earlier test left there has to go
        // before the fields below are set.
        ResetSharedState();
        ResetCatalogueState();
        card = CurrentCard{};
        folders.ProgramFolder = kProgram;
        folders.WorkFolder = kProgram + QStringLiteral("WORK");
        folders.CurrentFolder = kUser;
        folders.FileFolder = kFile;
        folders.FilePrefix = kFile + u'N';
        // Pictures and sounds are read from C:, outside the small disk. A failed copy therefore
        // comes from its destination and not from a missing source.
        folders.ImageFolder = QStringLiteral("C:\\IMG\\");
        folders.MediaFolder = QStringLiteral("C:\\MMDRV\\");
        folders.ScrapbookFolder = kScrap;
        target.TargetBaseFolder = kShare;
        target.TargetFileFolder = kOther;
        // Card 7 is the one open card, in slot 1 of the order. With scrapbook card 2 and target
        // card 4 these numbers match the N_7, N_2 and N_4 files laid down below.
        openFile.CurrentCardNumber = 7;
        openFile.CardCount = 1;
        openFile.CardOrder[1] = 7;
        openFile.CardPosition = 1;
        openFile.ScrapCardNumber = 2;
        target.TargetCardNumber = 4;
        session.UserName = QStringLiteral("たろう");
        card.CardTitle = QStringLiteral("新しいカード");
        // The card's one medium. The copiers find its name here and look for it in the media
        // folder on C:.
        card.CardLines[1] = QStringLiteral("＞サウンド 'sound.wav',1,2,0,0");
        card.CardLineCount = 1;
        geometry.ScreenWidth = 800, geometry.ScreenHeight = 600;
        geometry.CardLeft = 8, geometry.CardTop = 8, geometry.CardWidth = 776,
        geometry.CardHeight = 492;

        // What is on the disk before: every file a writer below replaces.
        const QString oldCard = QStringLiteral("！カード 7\r\n＞カードタイトル '前のカード'\r\n");
        // The 3000 trailing bytes make an old card easy to tell from a new one: a file that was
        // cut short, or overwritten only at its start, would show it.
        for (const QString& path :
             {kFile + "N_7.DAT", kScrap + "N_2.DAT", kOther + "N_4.DAT", kOther + "N_7.DAT"})
            drives.WriteBytes(path, platform::EncodeCP932(oldCard) + Filled('#', 3000));
        // An order file holds the count first and then the card numbers: one card here, number 7,
        // and two in the other file, 4 and 7.
        drives.WriteBytes(kFile + "NFRAME.DAT", " 1 \r\n 7 \r\n");
        drives.WriteBytes(kOther + "NFRAME.DAT", " 2 \r\n 4 \r\n 7 \r\n");
        drives.WriteBytes(kFile + "NFILEINF.DAT",
                          platform::EncodeCP932(shell::FileInfoTemplate("前の題").join("\r\n")));
        drives.WriteBytes(
            kUser + "KIPOMENU2.DAT",
            platform::EncodeCP932(
                " 1 \r\n'前の題','KIPO_1','たろう','26/12/14 09','カード','',''\r\n"));
        drives.WriteBytes(kFile + "N_7.BMP", Filled('B', 12000));
        drives.WriteBytes(kOther + "N_7.BMP", Filled('b', 9000));
        // The old sound has 20000 bytes and its replacement 40000, so the copy cannot fit by
        // reusing the old file's size.
        drives.WriteBytes(kShare + "MMDRV\\sound.wav", Filled('o', 20000));
        drives.WriteBytes(kProgram + "kipoinit.dat", " 1024 \r\n 768 \r\n");
        drives.WriteBytes(kProgram + "KIPODRV2.DAT", "D:\\KIPORIN\\\r\n");
        drives.WriteBytes(kProgram + "WORK\\FRAMESIZE.DAT", " 640 \r\n");
        QDir().mkpath(drives.Local(kShare + "IMG"));
        // What the writers bring: more than the disk could hold in any case.
        drives.WriteBytes("C:\\MMDRV\\sound.wav", Filled('n', 40000));
        // The member is stored without compression, so extracting it needs its full 30000 bytes.
        drives.WriteBytes("C:\\ARCHIVE.LZH",
                          testenv::StoredLhaArchive({{"N_4.DAT", Filled('a', 30000)}}));
    }

    void TearDown() override {
        platform::SetWriteFaultHook({});
        // MNT_DETACH takes the mount out of the tree at once, even if a file on it is still open.
        // TearDown runs before the members are destroyed, so the mount is gone before drives is.
        if (mounted_) ::umount2(QFile::encodeName(mountPoint_).constData(), MNT_DETACH);
    }

    // Fills the disk to its last byte.
    void FillDisk() {
        const QByteArray path = QFile::encodeName(mountPoint_ + QStringLiteral("/FILLER"));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray block(4096, 'f');
        // Whole blocks go first. The loop stops at the first write that fails or comes back short,
        // and the single bytes below use up what may remain.
        while (::write(fd, block.constData(), size_t(block.size())) == block.size()) {
        }
        while (::write(fd, "f", 1) == 1) {
        }
        // The last one-byte write must have failed for lack of space; another error would mean
        // that the disk is not known to be full.
        EXPECT_EQ(errno, ENOSPC);
        ::close(fd);
    }

    // Every file of the disk but the filler, with its bytes; hidden ones too.
    QMap<QString, QByteArray> Snapshot() const {
        QMap<QString, QByteArray> files;
        // Hidden files are listed too, so a temporary file with a leading dot cannot be missed.
        QDirIterator it(mountPoint_, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QStringLiteral("/FILLER"))) continue;
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            // Keys are paths relative to the mount point, and QMap keeps them sorted, so the key
            // lists of two snapshots can be compared directly.
            files.insert(path.mid(mountPoint_.size()), f.readAll());
        }
        return files;
    }

    testenv::TempDrives drives;
    testenv::FixedClock clock;
    platform::ScriptedDialogs dialogs;

    QString mountPoint() const { return mountPoint_; }

private:
    QString mountPoint_;
    bool mounted_ = false;
};

}  // namespace

// The order matters: fill the disk, take a snapshot, let the writers fail, compare with the
// snapshot, then free the space and write again.
TEST_F(FullDiskTest, EveryWriterLeavesTheOldFileAndSaysItFailed) {
    FillDisk();
    const QMap<QString, QByteArray> before = Snapshot();
    // SetUp writes 14 files to D:: four cards, two order files, two pictures, the file
    // information, the catalogue, the sound, and three settings files. Fewer would leave some
    // writer with no old file to spare.
    ASSERT_GE(before.size(), 14);

    // The writers that tell the user themselves.
    EXPECT_EQ(WriteCard(), 1);
    EXPECT_EQ(WriteScrapbookCard(), 1);
    catalogue.Catalogue[1][1] = QStringLiteral("新しい題");
    catalogue.CatalogueCount = 1;
    EXPECT_EQ(SaveCatalogue(), 1);
    // One message for each of the three calls above, in their order: two for the cards, then the
    // catalogue's own.
    EXPECT_EQ(dialogs->Texts(),
              (QStringList{kFailedMessage, kFailedMessage, kCatalogueWriteFailedMessage}));

    // The writers whose callers tell: each returns its failure.
    EXPECT_EQ(SaveCatalogueTo(kUser + QStringLiteral("KIPOMENU2.DAT")), 1);
    EXPECT_FALSE(WriteCardOrderFile(kFile + QStringLiteral("NFRAME.DAT"), {7, 8}));
    EXPECT_EQ(AddTargetCardNumber(), 1);
    EXPECT_EQ(WriteTargetCard(), 1);
    const CardCopyResult transfer = WriteCardForTransfer();
    EXPECT_EQ(transfer.flag, 1);
    // The picture that goes with the card is reported by its full path, the sound by the name the
    // card's line gives it.
    EXPECT_EQ(transfer.missed,
              (QStringList{kFile + QStringLiteral("N_7.BMP"), QStringLiteral("sound.wav")}));
    EXPECT_EQ(CopyCardMediaToTarget(), QStringList{QStringLiteral("sound.wav")});
    // The archive is gathered in the work folder, so the target points there for this one call and
    // is put back for the calls after it.
    target.TargetFileFolder = kProgram + QStringLiteral("WORK\\");
    const CardCopyResult archived = WriteCardForArchive();
    target.TargetFileFolder = kOther;
    EXPECT_EQ(archived.flag, 1);
    EXPECT_TRUE(archived.missed.contains(kProgram + QStringLiteral("WORK\\FRAMESIZE.DAT")));
    EXPECT_FALSE(SaveBlankThumbnail(kFile + QStringLiteral("N_7.BMP")));
    // The picture's pixels are never set, which does not matter because the save has to fail.
    EXPECT_EQ(platform::SavePicture(QImage(84, 54, QImage::Format_RGB32),
                                    kOther + QStringLiteral("N_7.BMP")),
              platform::WriteResult::Failed);
    EXPECT_EQ(platform::WriteTextFile(kFile + QStringLiteral("NFILEINF.DAT"),
                                      shell::FileInfoTemplate("新しい題")),
              platform::WriteResult::Failed);
    EXPECT_FALSE(platform::CopyFile(QStringLiteral("C:\\MMDRV\\sound.wav"),
                                    kShare + QStringLiteral("MMDRV\\sound.wav")));
    EXPECT_FALSE(shell::WriteScreenSettings(kProgram));
    EXPECT_FALSE(shell::WriteCurrentSettings(QStringLiteral("3年1組")));
    const platform::ExtractResult extracted =
        platform::ExtractArchive(QStringLiteral("C:\\ARCHIVE.LZH"), kOther);
    EXPECT_FALSE(extracted.ok);
    // Refused before anything is written: the headers say what it needs.
    EXPECT_EQ(extracted.error,
              QStringLiteral("このファイルは開けません。取り出す先の空きが足りません（1 MB 必要、空き 0 MB）。"));

    // Counted before AddNewCard runs, so a message from that call would not come into the number.
    EXPECT_EQ(dialogs->seen.size(), 3u);  // the writers above told nothing more
    // A new card: neither its files nor the order file can be written.
    EXPECT_EQ(AddNewCard(), 1);

    // Every old file is as it was, byte for byte, and no temporary file is left.
    const QMap<QString, QByteArray> after = Snapshot();
    // Equal key lists rule out both a lost file and an extra one, such as a leftover temporary
    // file.
    EXPECT_EQ(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_TRUE(after.value(it.key()) == it.value()) << it.key().toStdString() << " changed";

    // With room again the same writers write: the failures above were the disk's.
    ASSERT_TRUE(QFile::remove(mountPoint() + QStringLiteral("/FILLER")));
    EXPECT_EQ(WriteCard(), 0);
    EXPECT_EQ(CopyCardMediaToTarget(), QStringList{});
    EXPECT_EQ(drives.ReadBytes(kShare + QStringLiteral("MMDRV\\sound.wav")), Filled('n', 40000));
    // The whole file must equal the new card, so the old 3000-byte tail has to be gone. It also
    // shows that the failed AddNewCard left card 7 as the current one.
    EXPECT_EQ(drives.ReadBytes(kFile + QStringLiteral("N_7.DAT")),
              testenv::Cp932Lines(CardFileLines(7)));
}
