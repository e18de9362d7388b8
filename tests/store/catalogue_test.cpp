/*
 * Exercises loading and saving the catalogue, a CP932 text file with a count line followed by one
 * quoted record per line. The tests place bytes on temporary drives or fill the global catalogue
 * tables, call the store functions, then compare tables, counts, scroll maximum, file bytes and
 * dialogs. Two paths run side by side: the user's own list, found through folders.CurrentFolder,
 * and a merge table whose file path is passed in. Because that state is global, it must be reset
 * before each test. A fake clock turns the waits between read attempts into exact numbers.
 */
#include "store/catalogue.h"

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "store/state.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <gtest/gtest.h>

using namespace store;

namespace {

// Ends in a backslash, the usual form of CurrentFolder here; one test below drops it and still
// expects kFile to be found.
const QString kFolder = QStringLiteral("C:\\KIPORIN\\TARO\\");
const QString kFile = QStringLiteral("C:\\KIPORIN\\TARO\\KIPOMENU2.DAT");

// Gives each test an empty catalogue in kFolder, with its own drives, clock and scripted dialogs.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        ResetCatalogueState();
        folders.CurrentFolder = kFolder;
        platform::MakeFolder(QStringLiteral("C:\\KIPORIN"));
        platform::MakeFolder(kFolder);
        // Waits advance clock.now instead of taking real time, so a test can tell from it how many
        // retries ran.
        platform::InstallFakeClock(&clock);
    }
    // The clock and the fault hook are installed globally, so both are taken out here. A hook left
    // behind would make writes fail in later tests, and a clock left behind would point to a
    // destroyed member.
    void TearDown() override {
        platform::InstallFakeClock(nullptr);
        platform::SetWriteFaultHook({});
        EXPECT_EQ(dialogs->unexpected, 0);
    }
    // A record line as a Windows machine writes it.
    static QString Record(int n) {
        // arg fills every %1 with the same number, so Record(2) has title 作品2, folder KIPO_2 and
        // number 2. That lets a test recognise a row by its folder name alone.
        return QStringLiteral("'作品%1','KIPO_%1','たろう ＜１年２組＞','26/12/14 09','カード','','%1'").arg(n);
    }
    // The count line is passed separately from the number of records so that the two can disagree.
    void WriteCatalogue(const QString& countLine, int records) {
        QStringList lines{countLine};
        for (int i = 1; i <= records; ++i) lines << Record(i);
        drives.WriteBytes(kFile, testenv::Cp932Lines(lines));
    }

    testenv::TempDrives drives;
    platform::FakeClock clock;
    platform::ScriptedDialogs dialogs;
};

TEST_F(CatalogueTest, ReadsAWindowsCatalogueIntoItsColumns) {
    // Written as Windows does: CP932, CR LF, the count between blanks; the
    // file name in another case than the program spells it.
    drives.WriteBytes(QStringLiteral("C:\\KIPORIN\\TARO\\kipomenu2.dat"),
                      testenv::Cp932Lines({QStringLiteral(" 3 "),
                                           QStringLiteral("'うさぎの話','KIPO_3','たろう ＜１年２組＞','26/12/14 09','カード','','3'"),
                                           QStringLiteral("'ﾒﾓ～①','KIPO_2','','26/11/02 15','ノート','memo','2'"),
                                           QStringLiteral("'データ','KIPO_1','先生 ＜みどり小＞','25/04/01 08','ﾃﾞｰﾀﾍﾞｰｽ','','1'")}));
    // A value the load would not produce for three rows, so the check below proves it was set
    // anew.
    catalogue.VScroll2Max = 99;
    LoadCatalogue();
    ASSERT_EQ(catalogue.CatalogueCount, 3);
    // Rows count from 1. The file's order is title, folder, owner, date, kind, remark, number, but
    // the table puts the owner first: file values 1, 2, 3 land in cells 1, 2, 0, and the other
    // four keep their places.
    const auto& row1 = catalogue.Catalogue[1];
    EXPECT_EQ(row1[0], QStringLiteral("たろう ＜１年２組＞"));
    EXPECT_EQ(row1[1], QStringLiteral("うさぎの話"));
    EXPECT_EQ(row1[2], QStringLiteral("KIPO_3"));
    EXPECT_EQ(row1[3], QStringLiteral("26/12/14 09"));
    EXPECT_EQ(row1[4], QStringLiteral("カード"));
    EXPECT_EQ(row1[5], QString());
    EXPECT_EQ(row1[6], QStringLiteral("3"));
    EXPECT_EQ(catalogue.Catalogue[2][1], QStringLiteral("ﾒﾓ～①"));
    EXPECT_EQ(catalogue.Catalogue[2][0], QString());
    EXPECT_EQ(catalogue.Catalogue[2][5], QStringLiteral("memo"));
    EXPECT_EQ(catalogue.Catalogue[3][4], QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ"));
    EXPECT_EQ(catalogue.VScroll2Max, 1);
    EXPECT_EQ(clock.now, 0);  // read at the first attempt
}

// The count ends up as the smallest of the stated number, the records present and the table's 1000
// rows, and as 0 for a negative or unreadable number. For example, " 5 " over three records gives
// 3, and " 2 " over four gives 2.
TEST_F(CatalogueTest, CountIsTheRecordsTheFileReallyHolds) {
    struct Case {
        QString countLine;
        int records;
        int expected;
    };
    const Case cases[] = {
        {" 5 ", 3, 3},         // the file ends early
        {" 2 ", 4, 2},         // later lines are not read
        {" 3 ", 0, 0},         // no record line at all
        {" 0 ", 0, 0},         // the empty catalogue
        {"4", 4, 4},           // blanks are not needed
        {" -3 ", 2, 0},        // a negative count reads nothing
        {"abc", 2, 0},         // no number reads as 0
        {" 1005 ", 1005, 1000},  // the table holds 1000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countLine.toStdString());
        // Clears the rows of the case before; otherwise they could pass for rows of this one, or
        // fail the check that the row after the last is empty.
        ResetCatalogueState();
        WriteCatalogue(c.countLine, c.records);
        LoadCatalogue();
        EXPECT_EQ(catalogue.CatalogueCount, c.expected);
        if (c.expected > 0) {
            EXPECT_EQ(catalogue.Catalogue[c.expected][2], QStringLiteral("KIPO_%1").arg(c.expected));
            // With the table full there is no next row to look at.
            if (c.expected < kMaxCatalogueRows) {
                EXPECT_EQ(catalogue.Catalogue[c.expected + 1][2], QString());
            }
        }
    }
}

TEST_F(CatalogueTest, ScrollMaximumFollowsTheCount) {
    // From 17 rows on, the maximum is the count less 17: 17 gives 0, 18 gives 1, 1000 gives 983.
    // Below 17 it is 1, not 0, so it drops from 1 to 0 between 16 and 17 rows.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {16, 1}, {17, 0}, {18, 1}, {30, 13}, {1000, 983}};
    for (auto [count, max] : cases) {
        SCOPED_TRACE(count);
        WriteCatalogue(QStringLiteral(" %1 ").arg(count), count);
        catalogue.VScroll2Max = -5;
        LoadCatalogue();
        EXPECT_EQ(catalogue.CatalogueCount, count);
        EXPECT_EQ(catalogue.VScroll2Max, max);
    }
}

TEST_F(CatalogueTest, MissingOrEmptyFileGivesAnEmptyListAfterTenSpacedAttempts) {
    // The missing file has to come first, since the empty file written in the second pass stays on
    // the drive.
    for (bool emptyFile : {false, true}) {
        SCOPED_TRACE(emptyFile);
        if (emptyFile) drives.WriteBytes(kFile, QByteArray());
        catalogue.CatalogueCount = 7;
        catalogue.VScroll2Max = 5;
        clock.now = 0;
        LoadCatalogue();
        EXPECT_EQ(catalogue.CatalogueCount, 0);
        EXPECT_EQ(catalogue.VScroll2Max, 5);  // not changed when the read gives up
        // Waits lie between attempts and none follows the last, so there is one wait fewer than
        // there are attempts.
        EXPECT_EQ(clock.now, (kCatalogueReadAttempts - 1) * kCatalogueRetryMs);
        // Giving up is silent: the caller gets an empty list and the user is told nothing.
        EXPECT_TRUE(dialogs->seen.empty());
    }
}

TEST_F(CatalogueTest, AFileThatAppearsBetweenAttemptsIsRead) {
    // The peer finishes its write while the reader waits before the second attempt.
    QMetaObject::invokeMethod(
        qApp, [this] { WriteCatalogue(QStringLiteral(" 2 "), 2); }, Qt::QueuedConnection);
    LoadCatalogue();
    EXPECT_EQ(catalogue.CatalogueCount, 2);
    EXPECT_EQ(clock.now, kCatalogueRetryMs);
}

TEST_F(CatalogueTest, ShortAndOddRecordLinesLeaveNoStaleCells) {
    // Old text in every cell the load should fill shows whether a short line clears the cells it
    // has no value for.
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 7; ++c) catalogue.Catalogue[r][c] = QStringLiteral("old");
    drives.WriteBytes(kFile, testenv::Cp932Lines({QStringLiteral(" 3 "),
                                                  QStringLiteral("'題','KIPO_5','ﾅﾏｴ','26/01/02 03','ノート',''"),
                                                  QStringLiteral("no quotes here"),
                                                  QStringLiteral("'題2','KIPO_6")}));
    LoadCatalogue();
    ASSERT_EQ(catalogue.CatalogueCount, 3);
    EXPECT_EQ(catalogue.Catalogue[1][4], QStringLiteral("ノート"));
    EXPECT_EQ(catalogue.Catalogue[1][5], QString());
    EXPECT_EQ(catalogue.Catalogue[1][6], QString());  // six values: the number is emptied, not kept
    // A line without quotes still takes up a row and counts as a record, but its seven cells are
    // empty.
    for (int c = 0; c < 7; ++c) EXPECT_EQ(catalogue.Catalogue[2][c], QString()) << c;
    EXPECT_EQ(catalogue.Catalogue[3][1], QStringLiteral("題2"));
    EXPECT_EQ(catalogue.Catalogue[3][2], QStringLiteral("KIPO_6"));  // unclosed value runs to the line's end
    EXPECT_EQ(catalogue.Catalogue[3][0], QString());
    // Row 2 has no folder name to open; row 3 has one, though its line breaks off there.
    EXPECT_FALSE(CatalogueRowUsable(2));
    EXPECT_TRUE(CatalogueRowUsable(3));
}

TEST_F(CatalogueTest, WritesTheFileAsWindowsDoesAndReadsItBack) {
    catalogue.CatalogueCount = 2;
    // The row is given in table order, owner first, and an eighth cell is filled to show that just
    // the first seven reach the file.
    catalogue.Catalogue[1] = {QStringLiteral("たろう ＜１年２組＞"), QStringLiteral("うさぎ～"), QStringLiteral("KIPO_2"),
                              QStringLiteral("26/12/14 09"), QStringLiteral("カード"), QString(), QStringLiteral("2"),
                              QStringLiteral("not stored")};
    catalogue.Catalogue[2] = {QString(), QStringLiteral("ﾒﾓ"), QStringLiteral("KIPO_1"), QStringLiteral("26/11/02 15"),
                              QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ"), QStringLiteral("r"), QStringLiteral("1")};
    ASSERT_EQ(SaveCatalogue(), 0);
    const QByteArray expected = testenv::Cp932Lines(
        {QStringLiteral(" 2 "), QStringLiteral("'うさぎ～','KIPO_2','たろう ＜１年２組＞','26/12/14 09','カード','','2'"),
         QStringLiteral("'ﾒﾓ','KIPO_1','','26/11/02 15','ﾃﾞｰﾀﾍﾞｰｽ','r','1'")});
    EXPECT_EQ(drives.ReadBytes(kFile), expected);

    // Copied before the reset, which would otherwise wipe the values the reloaded rows are
    // compared with.
    const CatalogueTable written = catalogue.Catalogue;
    ResetCatalogueState();
    LoadCatalogue();
    ASSERT_EQ(catalogue.CatalogueCount, 2);
    for (int r = 1; r <= 2; ++r)
        for (int c = 0; c < 7; ++c) EXPECT_EQ(catalogue.Catalogue[r][c], written[r][c]) << r << "," << c;
    EXPECT_EQ(catalogue.Catalogue[1][7], QString());
    // Saving what was just loaded must give the same bytes, so repeated loads and saves do not
    // alter the file.
    ASSERT_EQ(SaveCatalogue(), 0);
    EXPECT_EQ(drives.ReadBytes(kFile), expected);
}

TEST_F(CatalogueTest, EmptyCatalogueIsTheCountLineAlone) {
    ASSERT_EQ(SaveCatalogue(), 0);
    EXPECT_EQ(drives.ReadBytes(kFile), QByteArray(" 0 \r\n"));
    catalogue.VScroll2Max = 7;
    LoadCatalogue();
    EXPECT_EQ(catalogue.CatalogueCount, 0);
    // A count of 0 that was really read sets the maximum to 1, unlike a failed read, which leaves
    // it as it was.
    EXPECT_EQ(catalogue.VScroll2Max, 1);
}

// The apostrophe delimits values in the file, so one inside a title would end the value early and
// push the rest into wrong columns. It is stored as the typographic ’ instead, and therefore reads
// back as that character.
TEST_F(CatalogueTest, AQuoteInAValueCannotShiftTheColumns) {
    catalogue.CatalogueCount = 1;
    catalogue.Catalogue[1][1] = QStringLiteral("Tom's book");
    catalogue.Catalogue[1][2] = QStringLiteral("KIPO_1");
    catalogue.Catalogue[1][4] = QStringLiteral("カード");
    ASSERT_EQ(SaveCatalogue(), 0);
    LoadCatalogue();
    EXPECT_EQ(catalogue.Catalogue[1][1], QStringLiteral("Tom’s book"));
    EXPECT_EQ(catalogue.Catalogue[1][2], QStringLiteral("KIPO_1"));
    EXPECT_EQ(catalogue.Catalogue[1][4], QStringLiteral("カード"));
    EXPECT_EQ(CatalogueText(QStringLiteral("a'b'")), QStringLiteral("a’b’"));
}

// Both loading and saving must supply the missing separator; the record is read from kFile and
// written back to the same place.
TEST_F(CatalogueTest, AFolderWithoutItsBackslashStillNamesItsCatalogue) {
    WriteCatalogue(QStringLiteral(" 1 "), 1);
    folders.CurrentFolder = QStringLiteral("C:\\KIPORIN\\TARO");
    LoadCatalogue();
    EXPECT_EQ(catalogue.CatalogueCount, 1);
    ASSERT_EQ(SaveCatalogue(), 0);
    EXPECT_EQ(drives.ReadBytes(kFile), testenv::Cp932Lines({QStringLiteral(" 1 "), Record(1)}));
}

TEST_F(CatalogueTest, FailedWriteIsReportedAndKeepsTheOldFile) {
    WriteCatalogue(QStringLiteral(" 1 "), 1);
    const QByteArray before = drives.ReadBytes(kFile);
    platform::SetWriteFaultHook([](const QString&) { return platform::WriteResult::WriteProtected; });
    dialogs->answers.push_back(platform::MsgAnswer::Ok);
    // Differs from the one record on disk, so a write that went through in spite of the hook would
    // change the bytes compared at the end.
    catalogue.CatalogueCount = 0;
    EXPECT_EQ(SaveCatalogue(), 1);
    ASSERT_EQ(dialogs->seen.size(), 1u);
    EXPECT_EQ(dialogs->seen[0].text, kCatalogueWriteFailedMessage);
    // The merge writer reports to its caller only.
    EXPECT_EQ(SaveCatalogueTo(kFile), 1);
    EXPECT_EQ(dialogs->seen.size(), 1u);
    EXPECT_EQ(drives.ReadBytes(kFile), before);
}

TEST_F(CatalogueTest, MergeTableUsesItsOwnPathAndLeavesTheListAlone) {
    const QString inbox = QStringLiteral("C:\\KIPORIN\\INBOX\\KIPOMENU2.DAT");
    drives.WriteBytes(inbox, testenv::Cp932Lines({QStringLiteral(" 2 "), Record(2), Record(1)}));
    // Values that do not match the merge file's two records, so any spill from the merge load into
    // the user's list would show.
    catalogue.CatalogueCount = 4;
    catalogue.VScroll2Max = 9;
    LoadCatalogueFrom(inbox);
    EXPECT_EQ(catalogue.MergeCatalogueCount, 2);
    EXPECT_EQ(catalogue.MergeCatalogue[1][2], QStringLiteral("KIPO_2"));
    EXPECT_EQ(catalogue.CatalogueCount, 4);
    EXPECT_EQ(catalogue.VScroll2Max, 9);

    catalogue.MergeCatalogueCount = 3;
    // Row 2 holds Record(1), as the file lists the records in reverse. The copy shows that the
    // writer keeps row order and does not drop duplicates.
    catalogue.MergeCatalogue[3] = catalogue.MergeCatalogue[2];
    ASSERT_EQ(SaveCatalogueTo(inbox), 0);
    EXPECT_EQ(drives.ReadBytes(inbox), testenv::Cp932Lines({QStringLiteral(" 3 "), Record(2), Record(1), Record(1)}));

    LoadCatalogueFrom(QStringLiteral("C:\\KIPORIN\\NOBODY\\KIPOMENU2.DAT"));
    EXPECT_EQ(catalogue.MergeCatalogueCount, 0);
}

// A usable name is KIPO_ in either case followed by digits to the end. Anything else, such as a
// path, a drive, a dot name or another folder's name, makes the row unusable and its path empty,
// so a catalogue entry cannot lead outside the current folder.
TEST_F(CatalogueTest, OnlyAPlainFolderNameBecomesAPath) {
    const std::pair<const char*, bool> cases[] = {
        {"KIPO_3", true},     {"kipo_12", true}, {"", false},        {"..", false},   {".", false},
        {"..\\SAKUHIN", false}, {"C:\\KIPO_1", false}, {"A\\B", false}, {"a/b", false}, {"C:", false},
        {"KIPO_", false},     {"KIPO_3a", false}, {"WORK", false},  {"IMG", false},  {"KIPO_-1", false},
    };
    catalogue.CatalogueCount = 1;
    for (auto [folder, usable] : cases) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(IsUsableCatalogueFolder(QString::fromUtf8(folder)), usable);
        catalogue.Catalogue[1][2] = QString::fromUtf8(folder);
        EXPECT_EQ(CatalogueRowUsable(1), usable);
        EXPECT_EQ(CatalogueFileFolder(1),
                  usable ? kFolder + QString::fromUtf8(folder) + QStringLiteral("\\") : QString());
    }
    // Rows start at 1, so 0 is refused like a row past the end.
    EXPECT_FALSE(CatalogueRowUsable(0));
    EXPECT_FALSE(CatalogueRowUsable(2));  // beyond the count
}

// The class goes in full-width brackets after a blank; without a class both the brackets and the
// blank are left out.
TEST_F(CatalogueTest, OwnerValueAsTheNewFilePanelWritesIt) {
    EXPECT_EQ(OwnerValue(QStringLiteral("たろう"), QStringLiteral("１年２組")), QStringLiteral("たろう ＜１年２組＞"));
    EXPECT_EQ(OwnerValue(QStringLiteral("たろう"), QString()), QStringLiteral("たろう"));
}

}  // namespace
