/*
 * Tests the routines that write one card to disk: to its own file, the scrapbook, a target folder,
 * a transfer, a gallery or an archive. The writers take no arguments, so the fixture fills the
 * shared globals (card, openFile, folders, target) on temporary drives, a test calls a writer, and
 * the bytes it left are compared with those built from the same globals. Further checks cover the
 * returned flag, the list of missed files, the update stamp and the dialogs shown. Some writers
 * renew the stamp in memory, so the expected bytes have to be built after the write.
 */
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/writers.h"
#include "store/unsaved.h"
#include "support/testenv.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

using namespace store;

namespace {

const QString kFile = QStringLiteral("C:\\KIPORIN\\TARO\\KIPO_1\\");
const QString kOther = QStringLiteral("D:\\SHARE\\KIPO_7\\");
const QString kScrap = QStringLiteral("C:\\KIPORIN\\TARO\\SCRAPBOOK\\");
const QString kUpdated = QStringLiteral("2025/05/01 <09:00:00>");
// The time the fixture's fixed clock is expected to give: a writer that renews the stamp leaves
// this in card.CardUpdated, one that keeps it leaves kUpdated.
const QString kNow = QStringLiteral("2026/12/14 <09:30:15>");

// Drives, clock and dialogs are replaced for the length of one test. ScriptedDialogs records each
// message in `seen` and takes its replies from `answers`, so an empty `seen` proves that a writer
// stayed silent.
struct WritersTest : ::testing::Test {
    testenv::TempDrives drives;
    testenv::FixedClock clock;
    platform::ScriptedDialogs dialogs;
    void SetUp() override {
        InitTables();
        // The globals outlive a fixture object, so each test starts from reset ones; otherwise a
        // target number or a Damaged flag set by one test would reach the next.
        ResetSharedState();
        card = CurrentCard{};
        folders.CurrentFolder = QStringLiteral("C:\\KIPORIN\\TARO\\");
        folders.FileFolder = kFile;
        folders.FilePrefix = kFile + u'N';
        folders.ImageFolder = QStringLiteral("C:\\KIPORIN\\TARO\\IMG\\");
        folders.MediaFolder = QStringLiteral("C:\\KIPORIN\\TARO\\MMDRV\\");
        // No trailing backslash here, unlike the other folders: paths built from WorkFolder must
        // add their own.
        folders.WorkFolder = QStringLiteral("C:\\KIPORIN\\PROG\\WORK");
        target.TargetBaseFolder = QStringLiteral("D:\\SHARE\\");
        target.TargetFileFolder = kOther;
        // D:\SHARE\NONE, the scrapbook folders and MMDRV are left out; a test that writes to a
        // scrapbook makes its folder first, and one test relies on NONE being absent.
        for (const QString& f : {kFile, kOther, QStringLiteral("D:\\SHARE\\IMG\\"), folders.WorkFolder,
                                 QStringLiteral("C:\\KIPORIN\\TARO\\IMG\\")})
            QDir().mkpath(drives.Local(f));
        openFile.CurrentCardNumber = 7;
        card.CardTitle = QStringLiteral("はる");
        card.CardAuthor = QStringLiteral("たろう");
        card.CardCreated = QStringLiteral("2025/04/01 <08:00:00>");
        card.CardUpdated = kUpdated;
        // Card lines count from 1. The quoted name matches the pic.bmp put in the image folder
        // below, which is how a copying writer finds a picture to take along.
        card.CardLines[1] = QStringLiteral("＞イメージ部品 'pic.bmp',1,2,1,998,0,0 <1,1");
        card.CardLineCount = 1;
        card.AnswerLines[1] = QStringLiteral("タイプ６");
        card.AnswerLines[2] = QStringLiteral("正答,0");
        // The count is 1 although two lines are filled: it is not a number of lines. The transfer
        // test expects the second one, "正答,0", in the file directly before the game heading.
        card.AnswerCount = 1;
        card.GameLines[1] = QStringLiteral("位置,10,10,740,490");
        // No file of this name is made, yet the transfer test expects an empty missed list, so a
        // picture named only in a game line is not reported.
        card.GameLines[2] = QStringLiteral("'STP:くま.GIF'");
        card.GameLineCount = 2;
        drives.WriteBytes(kFile + QStringLiteral("N_7.BMP"), "BMthumb");
        drives.WriteBytes(folders.ImageFolder + QStringLiteral("pic.bmp"), "pic");
    }
    // A card with typed characters that CP932 has no form for.
    void SetUpTypedText() {
        folders.ScrapbookFolder = kScrap;
        QDir().mkpath(drives.Local(kScrap));
        // Scrapbook 2, target 4 and current card 7 all differ, so a writer that took the wrong
        // number would leave its file under another name.
        openFile.ScrapCardNumber = 2;
        target.TargetCardNumber = 4;
        card.CardTitle = QStringLiteral("café");
        card.TextLines[1] = QStringLiteral("＞テキスト 'きょうは😀と𠮷野家へ',1,1");
        card.TextLineCount = 1;
    }
    // The bytes a card file should hold for the globals as they stand at the moment of the call.
    // It shares CardFileLines with the code under test, so the tests also look for literal pieces
    // of text.
    QByteArray Expected(int number, bool untilCardLines = false) const {
        return testenv::Cp932Lines(CardFileLines(number, untilCardLines));
    }
};

}  // namespace

TEST_F(WritersTest, TransferWritesWhatWriteCardWouldWithStampKept) {
    const CardCopyResult r = WriteCardForTransfer();
    EXPECT_EQ(r.flag, 0);
    EXPECT_TRUE(r.missed.isEmpty());
    EXPECT_EQ(card.CardUpdated, kUpdated);
    const QByteArray written = drives.ReadBytes(kOther + QStringLiteral("N_7.DAT"));
    EXPECT_EQ(written, Expected(7));
    EXPECT_TRUE(written.contains(platform::EncodeCP932(QStringLiteral("\r\n正答,0\r\n！ゲーム\r\n"))));
    EXPECT_EQ(drives.ReadBytes(kOther + QStringLiteral("N_7.BMP")), QByteArray("BMthumb"));
    EXPECT_TRUE(platform::FileExists(QStringLiteral("D:\\SHARE\\IMG\\pic.bmp")));
    // WriteCard of the same number and stamp gives the same bytes.
    card.CardUpdated = kNow;
    ASSERT_EQ(WriteCard(), 0);
    // Set again so that both files carry the same stamp whatever WriteCard left in memory; the
    // transfer writes the stamp as it finds it.
    card.CardUpdated = kNow;
    WriteCardForTransfer();
    EXPECT_EQ(drives.ReadBytes(kFile + QStringLiteral("N_7.DAT")), drives.ReadBytes(kOther + QStringLiteral("N_7.DAT")));
    EXPECT_TRUE(dialogs->seen.empty());
}

TEST_F(WritersTest, GalleryWritesUnderTheTargetNumber) {
    target.TargetCardNumber = 3;
    const CardCopyResult r = WriteCardForGallery();
    EXPECT_EQ(r.flag, 0);
    // The thumbnail is read as N_7.BMP, the current card, and written as N_3.BMP, the target
    // number.
    EXPECT_EQ(drives.ReadBytes(kOther + QStringLiteral("N_3.BMP")), QByteArray("BMthumb"));
    const QByteArray written = drives.ReadBytes(kOther + QStringLiteral("N_3.DAT"));
    EXPECT_TRUE(written.startsWith(platform::EncodeCP932(QStringLiteral("！カード 3\r\n"))));
    EXPECT_EQ(written, Expected(3));
    EXPECT_FALSE(platform::FileExists(kOther + QStringLiteral("N_7.DAT")));
}

TEST_F(WritersTest, ArchiveStopsAfterCardLinesAndWritesTheSizeFile) {
    target.TargetFileFolder = folders.WorkFolder + u'\\';
    target.TargetBaseFolder = folders.WorkFolder + u'\\';
    const QString sizeFile = folders.WorkFolder + QStringLiteral("\\FRAMESIZE.DAT");
    const QByteArray sizes(" 800 \r\n 600 \r\n 8 \r\n 8 \r\n 776 \r\n 492 \r\n");
    for (int n : {7, 8, 9}) {
        openFile.CurrentCardNumber = static_cast<int16_t>(n);
        // Old contents are put back before each of the three runs, so every call has to replace
        // the size file, not just the first. Cards 8 and 9 have no thumbnail, and the flag must
        // still be 0.
        drives.WriteBytes(sizeFile, "old");
        EXPECT_EQ(WriteCardForArchive().flag, 0);
        EXPECT_EQ(drives.ReadBytes(sizeFile), sizes);
    }
    const QByteArray written = drives.ReadBytes(folders.WorkFolder + QStringLiteral("\\N_7.DAT"));
    EXPECT_EQ(written, Expected(7, true));
    // The heading and the single card line must be the very end of the file; the answer and game
    // lines set by the fixture are cut off.
    EXPECT_TRUE(written.endsWith(platform::EncodeCP932(QStringLiteral("！提示\r\n")) +
                                 platform::EncodeCP932(card.CardLines[1]) + "\r\n"));
    EXPECT_FALSE(written.contains(platform::EncodeCP932(QStringLiteral("！回答"))));
    EXPECT_FALSE(written.contains(platform::EncodeCP932(QStringLiteral("！ゲーム"))));
}

TEST_F(WritersTest, MissingThumbnailAndMediaAreReportedButTheCardIsWritten) {
    platform::RemoveFile(kFile + QStringLiteral("N_7.BMP"));
    platform::RemoveFile(folders.ImageFolder + QStringLiteral("pic.bmp"));
    const CardCopyResult r = WriteCardForTransfer();
    EXPECT_EQ(r.flag, 0);
    // The order counts: the thumbnail first, with its full path, then the picture by its bare name
    // as the card line gives it.
    EXPECT_EQ(r.missed, (QStringList{kFile + QStringLiteral("N_7.BMP"), QStringLiteral("pic.bmp")}));
    EXPECT_EQ(drives.ReadBytes(kOther + QStringLiteral("N_7.DAT")), Expected(7));
    EXPECT_TRUE(dialogs->seen.empty());
    // A card file that cannot be written is reported through the flag.
    target.TargetFileFolder = QStringLiteral("D:\\SHARE\\NONE\\");
    EXPECT_EQ(WriteCardForTransfer().flag, 1);
}

TEST_F(WritersTest, TargetWritersKeepTheStampAndNeedNoThumbnail) {
    platform::RemoveFile(kFile + QStringLiteral("N_7.BMP"));
    target.TargetCardNumber = 3;
    struct Case {
        const char* writer;
        CardCopyResult (*run)();
        int number;
        bool untilCardLines;
    };
    const Case cases[] = {
        {"transfer", &WriteCardForTransfer, 7, false},
        {"gallery", &WriteCardForGallery, 3, false},
        {"archive", &WriteCardForArchive, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        // Transfer and archive both write N_7.DAT, so the earlier file is removed to make sure the
        // bytes read below come from this run.
        platform::RemoveFile(kOther + QStringLiteral("N_%1.DAT").arg(c.number));
        const CardCopyResult r = c.run();
        EXPECT_EQ(r.flag, 0);
        EXPECT_EQ(r.missed, QStringList{kFile + QStringLiteral("N_7.BMP")});
        EXPECT_EQ(card.CardUpdated, kUpdated);
        const QByteArray written = drives.ReadBytes(kOther + QStringLiteral("N_%1.DAT").arg(c.number));
        EXPECT_EQ(written, Expected(c.number, c.untilCardLines));
        EXPECT_TRUE(written.contains(platform::EncodeCP932(kUpdated)));
    }
    EXPECT_TRUE(dialogs->seen.empty());
}

TEST_F(WritersTest, TargetCardKeepsStampAndHandlesNoFailure) {
    target.TargetCardNumber = 4;
    EXPECT_EQ(WriteTargetCard(), 0);
    EXPECT_EQ(card.CardUpdated, kUpdated);
    EXPECT_EQ(drives.ReadBytes(kOther + QStringLiteral("N_4.DAT")), Expected(4));
    platform::SetWriteFaultHook([](const QString&) { return platform::WriteResult::WriteProtected; });
    EXPECT_EQ(WriteTargetCard(), 1);
    // Cleared before the damaged card is tried: with the hook still in place the 1 below would
    // prove nothing about Damaged.
    platform::SetWriteFaultHook({});
    EXPECT_TRUE(dialogs->seen.empty());
    // A card that was not read whole is not written back over its file.
    card.Damaged = true;
    card.CardTitle = QStringLiteral("途中");
    EXPECT_EQ(WriteTargetCard(), 1);
    // Expected(4) now carries the new title, so the old one is put back into it; a match shows
    // that the refused write left the first file untouched.
    EXPECT_EQ(drives.ReadBytes(kOther + QStringLiteral("N_4.DAT")), Expected(4).replace(
        platform::EncodeCP932(QStringLiteral("途中")), platform::EncodeCP932(QStringLiteral("はる"))));
}

TEST_F(WritersTest, ScrapbookCardRenewsStampAndNamesItsDrive) {
    folders.ScrapbookFolder = QStringLiteral("A:\\SCRAPBOOK\\");
    QDir().mkpath(drives.Local(QStringLiteral("A:\\SCRAPBOOK\\")));
    openFile.ScrapCardNumber = 2;
    EXPECT_EQ(WriteScrapbookCard(), 0);
    EXPECT_EQ(card.CardUpdated, kNow);
    EXPECT_EQ(drives.ReadBytes(QStringLiteral("A:\\SCRAPBOOK\\N_2.DAT")), Expected(2));

    platform::SetWriteFaultHook([](const QString&) { return platform::WriteResult::WriteProtected; });
    // Cancel ends the attempt with 1; the message must name drive A:, taken from the scrapbook
    // folder.
    dialogs->answers = {platform::MsgAnswer::Cancel};
    EXPECT_EQ(WriteScrapbookCard(), 1);
    platform::SetWriteFaultHook({});
    ASSERT_EQ(dialogs->seen.size(), 1u);
    EXPECT_EQ(dialogs->seen[0].text, QStringLiteral("データドライブA:が書き込み禁止です。"));

    platform::SetReadOnly(QStringLiteral("A:\\SCRAPBOOK\\N_2.DAT"));
    dialogs->answers = {platform::MsgAnswer::Yes};
    // A changed title makes the two versions differ, so the comparison below passes only if the
    // read-only file was really overwritten after the Yes.
    card.CardTitle = QStringLiteral("なつ");
    EXPECT_EQ(WriteScrapbookCard(), 0);
    EXPECT_EQ(dialogs->seen.back().text, QStringLiteral("既にﾌｧｲﾙがあり、読み込み専用ﾌｧｲﾙになっています。上書きします。"));
    EXPECT_EQ(drives.ReadBytes(QStringLiteral("A:\\SCRAPBOOK\\N_2.DAT")), Expected(2));
}

TEST_F(WritersTest, EachCardWriterWritesTheRestAndNamesTheLostCharacters) {
    // Characters typed that the card files cannot hold are written as "?",
    // the rest of the card as typed, and the user is told which were lost.
    SetUpTypedText();
    // The lost characters are listed in the order they occur, é from the title and then the two
    // from the text line, each whole even where the file gets two "?".
    const QString message =
        store::RefusedCharactersLine(QStringLiteral("é😀𠮷")) + QStringLiteral("\n「?」に置き換えて保存しました。");
    struct Case {
        const char* writer;
        std::function<int()> write;
        QString path;
        int number;
    };
    const QList<Case> cases = {
        {"card", WriteCard, kFile + QStringLiteral("N_7.DAT"), 7},
        {"scrapbook", WriteScrapbookCard, kScrap + QStringLiteral("N_2.DAT"), 2},
        {"target", WriteTargetCard, kOther + QStringLiteral("N_4.DAT"), 4},
        {"transfer", [] { return WriteCardForTransfer().flag; }, kOther + QStringLiteral("N_7.DAT"), 7},
        {"gallery", [] { return WriteCardForGallery().flag; }, kOther + QStringLiteral("N_4.DAT"), 4},
    };
    for (const Case& c : cases) {
        // Emptied for each writer, so that exactly one message per write is counted.
        dialogs->seen.clear();
        EXPECT_EQ(c.write(), 0) << c.writer;
        ASSERT_EQ(dialogs->seen.size(), 1u) << c.writer;
        EXPECT_EQ(dialogs->seen[0].text, message) << c.writer;
        EXPECT_EQ(dialogs->seen[0].title, QStringLiteral("ファイル保存メッセージ"));
        const QByteArray written = drives.ReadBytes(c.path);
        EXPECT_EQ(written, Expected(c.number)) << c.writer;
        EXPECT_TRUE(written.contains(platform::EncodeCP932(QStringLiteral("＞カードタイトル 'caf?'"))));
        // Each half of a character beyond 16 bits becomes a "?", as Windows writes it.
        EXPECT_TRUE(written.contains(platform::EncodeCP932(QStringLiteral("きょうは??と??野家へ"))));
    }
    // The card in memory keeps what was typed.
    EXPECT_EQ(card.CardTitle, QStringLiteral("café"));
}

TEST_F(WritersTest, NothingIsSaidWhenEveryCharacterIsKeptOrTheWriteFailed) {
    SetUpTypedText();
    // All of these have a form in CP932, including the circled digit and the half-width kana, so
    // nothing may be reported as lost.
    card.CardTitle = QStringLiteral("はる～①ｱ");
    card.TextLines[1] = QStringLiteral("＞テキスト 'あ',1,1");
    EXPECT_EQ(WriteCard(), 0);
    EXPECT_EQ(WriteTargetCard(), 0);
    EXPECT_TRUE(dialogs->seen.empty());

    // A failed write says only that it failed.
    card.CardTitle = QStringLiteral("😀");
    platform::SetWriteFaultHook([](const QString&) { return platform::WriteResult::Failed; });
    EXPECT_EQ(WriteCard(), 1);
    EXPECT_EQ(WriteTargetCard(), 1);
    platform::SetWriteFaultHook({});
    // Two failed writes leave a single message in all, and none about "?" although the title could
    // not have been kept.
    EXPECT_EQ(dialogs->Texts(),
              QStringList{QStringLiteral("ファイルに書き込めませんでした。ディスクの空きや書き込み先を確かめてください。")});
}
