/*
 * Checks how the order of a file's cards is kept: choosing the number of a new card, reading and
 * writing the order file, and adding a card to the open file or to another one. The fixture tests
 * hold the order twice, as bytes on a temporary drive and as arrays in the global state, so a test
 * can make the two disagree and see what the store makes of it. Afterwards they compare both the
 * bytes on disk and the state in memory. Positions in the arrays count from 1, while the lists in
 * the tests count from 0, hence the many i + 1 and i - 1.
 */
#include "store/order.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <cerrno>

#include "platform/dialogs.h"
#include "platform/filecalls.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "store/card.h"
#include "store/state.h"
#include "support/testenv.h"

using namespace store;

namespace {

// Ends in a backslash because file names are joined to it as they are.
const QString kFolder = QStringLiteral("C:\\KIPORIN\\TARO\\KIPO_3\\");

// Builds the order file as the store writes it: a count line, then one number a line, each with a
// blank on both sides. {5, 1} gives " 2 ", " 5 " and " 1 "; an empty list gives " 0 " alone.
QByteArray OrderBytes(const QList<int> numbers) {
    QStringList lines{QStringLiteral(" %1 ").arg(numbers.size())};
    for (int n : numbers) lines.append(QStringLiteral(" %1 ").arg(n));
    return testenv::Cp932Lines(lines);
}

struct OrderTest : ::testing::Test {
    testenv::TempDrives drives;
    // Holds the time still, so the dates in a new card can be compared as fixed text.
    testenv::FixedClock clock;
    platform::ScriptedDialogs dialogs;
    // Leaves an open file without cards: clean state and an order file whose count is 0. The user
    // name set here is the author a new card gets.
    void SetUp() override {
        ResetSharedState();
        card = CurrentCard{};
        folders.FileFolder = kFolder;
        folders.FilePrefix = kFolder + QStringLiteral("N");
        session.UserName = QStringLiteral("たろう");
        // Written by Windows: upper-case names.
        drives.WriteBytes(QStringLiteral("C:\\KIPORIN\\TARO\\KIPO_3\\NFRAME.DAT"), OrderBytes({}));
    }
    // Puts the same order on disk and in memory, as if the file had just been opened: {1, 2, 4}
    // gives count 3 and CardOrder[3] = 4. Each listed card is marked, so an unmarked new card
    // stands out. Slots past the list keep what they held, which matters to tests that call this
    // in a loop.
    void Open(const QList<int>& numbers) {
        drives.WriteBytes(kFolder + QStringLiteral("NFRAME.DAT"), OrderBytes(numbers));
        openFile.CardCount = static_cast<int16_t>(numbers.size());
        for (int i = 0; i < numbers.size(); ++i) {
            openFile.CardOrder[i + 1] = static_cast<int16_t>(numbers[i]);
            openFile.CardMarks[i + 1] = 1;
        }
    }
};

}  // namespace

// Where a number stands does not matter, only whether it is used: {5, 1, 2} gives 3 and {2, 3}
// gives 1. Without a gap from 1 to the count, as in {3, 1, 2}, the next number is 4.
TEST(CardOrder, NewNumberIsSmallestMissingElseCountPlusOne) {
    struct Case {
        QList<int> order;
        int expected;
    };
    const Case cases[] = {
        {{}, 1}, {{1, 2, 4}, 3}, {{3, 1, 2}, 4}, {{2, 3}, 1}, {{5, 1, 2}, 3}, {{7, 8}, 1}, {{1}, 2},
    };
    for (const Case& c : cases) {
        // One slot more than the limit, since slot 0 holds no card.
        std::array<int16_t, kMaxCards + 1> order{};
        for (int i = 0; i < c.order.size(); ++i) order[i + 1] = static_cast<int16_t>(c.order[i]);
        EXPECT_EQ(NewCardNumber(order, c.order.size()), c.expected);
    }
}

TEST(CardOrder, FileRoundTripAsWindowsWritesIt) {
    testenv::TempDrives drives;
    const QByteArray bytes("  3 \r\n 5 \r\n 1 \r\n 12 \r\n");
    drives.WriteBytes(QStringLiteral("C:\\F\\NFRAME.DAT"), bytes);
    QList<int16_t> numbers;
    // The lower-case path must find the file written in upper case, as it would on Windows.
    ASSERT_TRUE(ReadCardOrderFile(QStringLiteral("c:\\f\\nframe.dat"), numbers));
    EXPECT_EQ(numbers, (QList<int16_t>{5, 1, 12}));
    ASSERT_TRUE(WriteCardOrderFile(QStringLiteral("C:\\F\\NFRAME.DAT"), numbers));
    // The count line was read with two blanks before the 3 and is written with one: the reader is
    // lenient about blanks, the writer always uses the same form.
    EXPECT_EQ(drives.ReadBytes(QStringLiteral("C:\\F\\NFRAME.DAT")), QByteArray(" 3 \r\n 5 \r\n 1 \r\n 12 \r\n"));
    // A new file holds the single count line.
    ASSERT_TRUE(WriteCardOrderFile(QStringLiteral("C:\\F\\FRAME.DAT"), {}));
    EXPECT_EQ(drives.ReadBytes(QStringLiteral("C:\\F\\FRAME.DAT")), QByteArray(" 0 \r\n"));
    // A count of 0 is a good file, unlike the empty file in the next test. The list still held 5,
    // 1, 12 before this call, so it must be cleared by reading.
    ASSERT_TRUE(ReadCardOrderFile(QStringLiteral("C:\\F\\FRAME.DAT"), numbers));
    EXPECT_TRUE(numbers.isEmpty());
}

TEST(CardOrder, UnusableFilesAreRefused) {
    testenv::TempDrives drives;
    QList<int16_t> numbers;
    EXPECT_FALSE(ReadCardOrderFile(QStringLiteral("C:\\F\\MISSING.DAT"), numbers));
    drives.WriteBytes(QStringLiteral("C:\\F\\SHORT.DAT"), " 3 \r\n 1 \r\n 2 \r\n");
    EXPECT_FALSE(ReadCardOrderFile(QStringLiteral("C:\\F\\SHORT.DAT"), numbers));
    // The count promises 3 and only two numbers follow. The call fails but still hands over what
    // it read, so a caller has to look at the result and not at whether the list is empty.
    EXPECT_EQ(numbers, (QList<int16_t>{1, 2}));
    drives.WriteBytes(QStringLiteral("C:\\F\\BIG.DAT"), " 1001 \r\n");
    EXPECT_FALSE(ReadCardOrderFile(QStringLiteral("C:\\F\\BIG.DAT"), numbers));
    drives.WriteBytes(QStringLiteral("C:\\F\\EMPTY.DAT"), "");
    EXPECT_FALSE(ReadCardOrderFile(QStringLiteral("C:\\F\\EMPTY.DAT"), numbers));
}

// Number and position are separate: the new card takes the free number 3 but stands last, at
// position 4.
TEST_F(OrderTest, AddNewCardAppendsAndWritesTemplate) {
    Open({1, 2, 4});
    // A title left from the card before, to show that the new one starts blank.
    card.CardTitle = QStringLiteral("前のカード");
    ASSERT_EQ(AddNewCard(), 0);
    EXPECT_EQ(openFile.CurrentCardNumber, 3);
    EXPECT_EQ(openFile.CardCount, 4);
    EXPECT_EQ(openFile.CardOrder[4], 3);
    EXPECT_EQ(openFile.CardMarks[4], 0);
    EXPECT_EQ(openFile.CardPosition, 4);
    EXPECT_TRUE(card.CardTitle.isEmpty());
    EXPECT_EQ(card.CardAuthor, QStringLiteral("たろう"));
    EXPECT_EQ(card.CardCreated, QStringLiteral("2026/12/14 <09:30:15>"));
    EXPECT_EQ(card.CardUpdated, card.CardCreated);
    EXPECT_EQ(drives.ReadBytes(kFolder + QStringLiteral("NFRAME.DAT")), OrderBytes({1, 2, 4, 3}));
    EXPECT_EQ(drives.ReadBytes(kFolder + QStringLiteral("N_3.DAT")),
              testenv::Cp932Lines({
                  QStringLiteral("！カード 3"),
                  QStringLiteral("＞カードタイトル ''"),
                  QStringLiteral("＞著作者 'たろう','2026/12/14 <09:30:15>','2026/12/14 <09:30:15>'"),
                  QStringLiteral("＞大本の資料情報 '','','',''"),
                  QStringLiteral("＞コメント"),
                  QStringLiteral("＞メモ"),
                  QStringLiteral("！テキスト"),
                  QStringLiteral("！表"),
                  QStringLiteral("！ボタン"),
                  QStringLiteral("！オプション"),
                  QStringLiteral("！ビデオ"),
                  QStringLiteral("！提示"),
              }));
    QImage thumb(drives.Local(kFolder + QStringLiteral("N_3.BMP")), "BMP");
    ASSERT_FALSE(thumb.isNull());
    EXPECT_EQ(thumb.size(), QSize(84, 54));
    // Compares with the first pixel, so the picture has to be one plain colour without the test
    // fixing which.
    for (int y = 0; y < 54; ++y)
        for (int x = 0; x < 84; ++x) ASSERT_EQ(thumb.pixel(x, y), thumb.pixel(0, 0));
    EXPECT_EQ(dialogs->seen.size(), 0u);
}

TEST_F(OrderTest, AddNewCardOnEmptyFileThenLoadReadsTemplate) {
    Open({});
    ASSERT_EQ(AddNewCard(), 0);
    EXPECT_EQ(openFile.CurrentCardNumber, 1);
    EXPECT_EQ(drives.ReadBytes(kFolder + QStringLiteral("NFRAME.DAT")), OrderBytes({1}));
    // Cleared so that the values checked below can only come from the file.
    card = CurrentCard{};
    LoadCard();
    EXPECT_EQ(card.CardAuthor, QStringLiteral("たろう"));
    EXPECT_EQ(card.CardCreated, QStringLiteral("2026/12/14 <09:30:15>"));
    EXPECT_EQ(card.OptionLineCount, 1);
    // The template has ！ビデオ right after ！オプション, and loading takes that heading as a line of the
    // option section; this is why the count is 1 for a card without options.
    EXPECT_EQ(card.OptionLines[1], QStringLiteral("！ビデオ"));
    EXPECT_EQ(card.CardLineCount, 0);
    EXPECT_EQ(card.AnswerCount, 0);
}

TEST_F(OrderTest, FullFileIsRefusedWithABeep) {
    openFile.CardCount = kMaxCards;
    // All numbers from 1 up to the limit are in use, so there is no gap a new card could take.
    for (int i = 1; i <= kMaxCards; ++i) openFile.CardOrder[i] = static_cast<int16_t>(i);
    openFile.CurrentCardNumber = 17;
    EXPECT_EQ(AddNewCard(), 1);
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(openFile.CardCount, kMaxCards);
    EXPECT_EQ(openFile.CurrentCardNumber, 17);
    EXPECT_FALSE(platform::FileExists(kFolder + QStringLiteral("N_1001.DAT")));
}

TEST_F(OrderTest, FailedWriteChangesNothing) {
    Open({2, 3});
    card.CardTitle = QStringLiteral("そのまま");
    openFile.CurrentCardNumber = 2;
    // A failed write must leave memory as it was: had the count or the current number moved on,
    // the state would name a card the disk does not have.
    platform::SetWriteFaultHook([](const QString&) { return platform::WriteResult::WriteProtected; });
    EXPECT_EQ(AddNewCard(), 1);
    // The hook stays until it is replaced, so it is taken off before anything else is written.
    platform::SetWriteFaultHook({});
    EXPECT_EQ(openFile.CardCount, 2);
    EXPECT_EQ(openFile.CurrentCardNumber, 2);
    EXPECT_EQ(card.CardTitle, QStringLiteral("そのまま"));
    EXPECT_EQ(drives.ReadBytes(kFolder + QStringLiteral("NFRAME.DAT")), OrderBytes({2, 3}));
}

TEST_F(OrderTest, AddTargetCardNumberRewritesTheOtherOrderFile) {
    target.TargetFileFolder = QStringLiteral("C:\\KIPORIN\\GALLERY\\KIPO_9\\");
    // Only the file knows this order; nothing of it is put in memory first. The number and the
    // position, 3 and 4, must come from what is read here.
    drives.WriteBytes(QStringLiteral("C:\\kiporin\\gallery\\kipo_9\\nframe.dat"), OrderBytes({5, 1, 2}));
    ASSERT_EQ(AddTargetCardNumber(), 0);
    EXPECT_EQ(target.TargetCardNumber, 3);
    EXPECT_EQ(target.TargetCardCount, 4);
    EXPECT_EQ(target.TargetCardOrder[1], 5);
    EXPECT_EQ(target.TargetCardOrder[4], 3);
    EXPECT_EQ(drives.ReadBytes(QStringLiteral("C:\\kiporin\\gallery\\kipo_9\\nframe.dat")), OrderBytes({5, 1, 2, 3}));
    // The lock is gone afterwards.
    EXPECT_FALSE(platform::FileExists(target.TargetFileFolder + QStringLiteral("NFRAME.LCK")));
    // The second call starts from {5, 1, 2, 3} as the first one wrote it, where 4 is the smallest
    // number missing.
    ASSERT_EQ(AddTargetCardNumber(), 0);
    EXPECT_EQ(target.TargetCardNumber, 4);

    target.TargetFileFolder = QStringLiteral("C:\\KIPORIN\\GALLERY\\NONE\\");
    // No order file stands in this folder. The number goes back to 0, so the 4 of the last call
    // cannot be taken for a new one.
    EXPECT_EQ(AddTargetCardNumber(), 1);
    EXPECT_EQ(target.TargetCardNumber, 0);
}

namespace {
// A share that fails the open of the order file for a moment (EIO), as one
// whose file is being replaced may.
int OpenFailingOrder(const char* path, int flags, mode_t mode) {
    // Only opens for reading fail; opens for writing go through. An unchanged file therefore shows
    // that the store held back, not that its write failed too.
    if (QByteArray(path).endsWith("NFRAME.DAT") && !(flags & (O_WRONLY | O_RDWR))) {
        errno = EIO;
        return -1;
    }
    return platform::sys::SystemCalls().open(path, flags, mode);
}
}  // namespace

// An order file that stands but could not be read names cards this machine
// does not know: a new card never writes it over with only its own cards.
TEST_F(OrderTest, AnOrderFileThatCouldNotBeReadIsNeverWrittenOver) {
    // With a count of 0 in memory the next number would be 1, and an order written from memory
    // alone would lose cards 1 to 3.
    Open({1, 2, 3});
    openFile.CardCount = 0;  // opened before another machine added 1..3
    platform::sys::FileCalls calls = platform::sys::SystemCalls();
    calls.open = OpenFailingOrder;
    platform::sys::InstallFileCalls(&calls);
    const int added = AddNewCard();
    // The real calls come back before the checks, and while the local table still exists.
    platform::sys::InstallFileCalls(nullptr);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(drives.ReadBytes(kFolder + QStringLiteral("NFRAME.DAT")), OrderBytes({1, 2, 3}));
    // No card file stays behind that the order does not list.
    EXPECT_EQ(platform::ListFiles(kFolder, QStringLiteral("N_*.*")), QStringList{});
    // A damaged one still gives what could be read of it.
    drives.WriteBytes(kFolder + QStringLiteral("NFRAME.DAT"), testenv::Cp932Lines({" 3 ", " 1 "}));
    // Of the three promised numbers only 1 could be read, so the new card is 2 and the count is
    // written afresh as 2.
    ASSERT_EQ(AddNewCard(), 0);
    EXPECT_EQ(drives.ReadBytes(kFolder + QStringLiteral("NFRAME.DAT")), OrderBytes({1, 2}));
}

// Another machine changes the order; the marks and search hits of the cards
// in memory stay with those cards wherever the order now puts them.
TEST_F(OrderTest, MarksAndHitsStayWithTheirCardsWhenTheOrderIsReadAgain) {
    struct Case {
        const char* name;
        QList<int> orderOnDisk;
        QList<int> marksAfter;  // by position in the order read
        QList<int> hitsAfter;
    };
    // In memory: cards 1 2 3 4, card 3 marked, card 4 a search hit.
    const Case cases[] = {
        {"a new card put first", {5, 1, 2, 3, 4}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}},
        {"a card taken out before", {1, 3, 4}, {0, 1, 0}, {0, 0, 1}},
        {"cards moved", {4, 3, 2, 1}, {0, 1, 0, 0}, {1, 0, 0, 0}},
        {"the marked card taken out", {1, 2, 4}, {0, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        Open({1, 2, 3, 4});
        // Open marks each card; cleared here so that card 3 is the only one marked.
        openFile.CardMarks = {};
        openFile.CardHitFlags = {};
        openFile.CardMarks[3] = 1;
        openFile.CardHitFlags[4] = 1;
        // Changes the file alone; memory still has 1 2 3 4 until the order is read again. In the
        // first case card 3 moves from position 3 to 4, and its mark has to follow.
        drives.WriteBytes(kFolder + QStringLiteral("NFRAME.DAT"), OrderBytes(c.orderOnDisk));
        EXPECT_TRUE(ReadOpenFileOrderAgain()) << c.name;
        ASSERT_EQ(openFile.CardCount, c.orderOnDisk.size()) << c.name;
        for (int i = 1; i <= openFile.CardCount; ++i) {
            EXPECT_EQ(openFile.CardMarks[i], c.marksAfter[i - 1]) << c.name << " at " << i;
            EXPECT_EQ(openFile.CardHitFlags[i], c.hitsAfter[i - 1]) << c.name << " at " << i;
        }
        // Nothing is left marked past the end of the order.
        for (int i = openFile.CardCount + 1; i <= 5; ++i) EXPECT_EQ(openFile.CardMarks[i], 0) << c.name;
    }
}

// A new card goes after the order as the file holds it: a card another
// machine took out (its card file gone) is not put back, a move made there
// stands, and cards added there stay where they are; marks stay with their cards.
TEST_F(OrderTest, ANewCardKeepsWhatAnotherMachineDidToTheOrder) {
    struct Case {
        const char* name;
        QList<int> orderOnDisk;
        QList<int> after;
    };
    // In memory: cards 1 2 3, card 3 marked.
    const Case cases[] = {
        {"a card taken out", {1, 3}, {1, 3, 4}},
        {"cards moved", {3, 1, 2}, {3, 1, 2, 4}},
        {"a card put first", {5, 1, 2, 3}, {5, 1, 2, 3, 4}},
        {"nothing changed", {1, 2, 3}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        Open({1, 2, 3});
        openFile.CardMarks = {};
        openFile.CardMarks[3] = 1;
        // Only the cards in the order on disk get a file, so in the first case card 2 is missing
        // from both.
        for (int n : c.orderOnDisk)
            drives.WriteBytes(kFolder + QStringLiteral("N_%1.DAT").arg(n), "card");
        drives.WriteBytes(kFolder + QStringLiteral("NFRAME.DAT"), OrderBytes(c.orderOnDisk));
        // In the first case {1, 3} leaves 2 free, yet the new card is 4: a number still in the
        // order in memory is not given out again.
        ASSERT_EQ(AddNewCard(), 0) << c.name;
        EXPECT_EQ(drives.ReadBytes(kFolder + QStringLiteral("NFRAME.DAT")), OrderBytes(c.after))
            << c.name;
        ASSERT_EQ(openFile.CardCount, c.after.size()) << c.name;
        for (int i = 1; i <= openFile.CardCount; ++i) {
            EXPECT_EQ(openFile.CardOrder[i], c.after[i - 1]) << c.name << " at " << i;
            // Looks for the mark by card number, not by position: for {3, 1, 2, 4} it belongs in
            // slot 1.
            EXPECT_EQ(openFile.CardMarks[i], openFile.CardOrder[i] == 3 ? 1 : 0) << c.name << " at " << i;
        }
        EXPECT_EQ(openFile.CardOrder[openFile.CardPosition], openFile.CurrentCardNumber) << c.name;
        // The cases share one folder. Without this, a card file from one case would still stand in
        // the next, where that card may count as taken out. No case goes above number 5.
        for (int n = 1; n <= 5; ++n)
            QFile::remove(drives.Local(kFolder + QStringLiteral("N_%1.DAT").arg(n)));
    }
}
