/*
 * Checks how a card is saved to its text file and loaded back, down to the bytes, the messages and
 * the boxes of the window. The code under test works on shared globals (card, openFile, folders),
 * so the fixture resets them and points them at card 12 on temporary drives under a fixed clock.
 * Tests either fill `card`, save it and look at the bytes, or put bytes in place, load them and
 * look at `card` and the controls of Form1. Refusals and faults are brought about with scripted
 * dialog answers, a hook on writes, and real symbolic links, and a save reports them by returning
 * 1 instead of 0.
 */
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "store/card.h"
#include "store/state.h"
#include "support/callseam.h"
#include "support/testenv.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace store;

namespace {

// The drives and the clock are members, so they are in place before SetUp makes its folders and
// before any stamp is taken.
class CardFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        card = CurrentCard{};
        platform::ResetForms();
        folders.CurrentFolder = QStringLiteral("C:\\DATA\\CLASS_11\\");
        // The paths build on one another: the prefix ends in KIPO_1\N, and card 12 becomes
        // KIPO_1\N_12.DAT.
        folders.FileFolder = folders.CurrentFolder + QStringLiteral("KIPO_1\\");
        folders.FilePrefix = folders.FileFolder + u'N';
        // Parents come first, one level for each call.
        platform::MakeFolder(QStringLiteral("C:\\DATA"));
        platform::MakeFolder(QStringLiteral("C:\\DATA\\CLASS_11"));
        platform::MakeFolder(folders.FileFolder);
        // The file has one card, at position 1, with number 12. As the two differ, a mix-up shows:
        // the window's label begins with the position, the file's first line has the number.
        openFile.CardCount = 1;
        openFile.CardOrder[1] = 12;
        openFile.CardPosition = 1;
        openFile.CurrentCardNumber = 12;
    }
    // Raw bytes, not decoded text, so a change of encoding or line ends makes a comparison fail.
    QByteArray CardBytes() const { return drives.ReadBytes(CardFilePath(12)); }
    // Replaces the file LoadCard reads, as long as CardOrder[1] is still 12.
    void PutCard(const QStringList& lines) const { drives.WriteBytes(CardFilePath(12), testenv::Cp932Lines(lines)); }

    testenv::TempDrives drives;
    testenv::FixedClock clock;
};

// The time of the fixed clock in the form the card file uses. A save writes it as the time of the
// last change, and a card without a file gets it as both of its times.
const QString kStamp = QStringLiteral("2026/12/14 <09:30:15>");
// Access time first, then modification time, the order utimensat takes them in; the second is the
// one compared later.
const struct timespec kLongAgo[2] = {{1000000000, 0}, {1000000000, 0}};

// What the example card must look like on disk. Every section head is written even when its
// section is empty, and the empty comment and the empty memo each leave one empty line. The third
// value of the author line is the time of saving, not a value the test sets.
QStringList ExampleLines() {
    return {
        QStringLiteral("！カード 12,右へ押す"),
        QStringLiteral("＞カードタイトル 'はる'"),
        QStringLiteral("＞著作者 'たろう','2026/04/01 <08:00:00>','%1'").arg(kStamp),
        QStringLiteral("＞大本の資料情報 '','','',''"),
        QStringLiteral("＞コメント"),
        QString(),
        QStringLiteral("＞タグ'A','B',''"),
        QStringLiteral("＞項目''"),
        QStringLiteral("＞メモ"),
        QString(),
        QStringLiteral("！テキスト"),
        QStringLiteral("！表"),
        QStringLiteral("！ボタン"),
        QStringLiteral("！オプション"),
        QStringLiteral("！提示"),
        QStringLiteral("＞座標点,10,20,0"),
        QStringLiteral("！回答"),
        QStringLiteral("！ゲーム"),
    };
}

}  // namespace

TEST_F(CardFileTest, ExampleCardIsWrittenByteForByteAndReadsBack) {
    card.CurrentTransition = QStringLiteral("右へ押す");
    card.CardTitle = QStringLiteral("はる");
    card.CardAuthor = QStringLiteral("たろう");
    card.CardCreated = QStringLiteral("2026/04/01 <08:00:00>");
    // Tags count from 1. Two of them give 'A','B','' because one empty value closes the list.
    card.CardTags[1] = QStringLiteral("A");
    card.CardTags[2] = QStringLiteral("B");
    card.CardLines[1] = QStringLiteral("＞座標点,10,20,0");
    card.CardLineCount = 1;
    ASSERT_EQ(WriteCard(), 0);
    EXPECT_EQ(CardBytes(), testenv::Cp932Lines(ExampleLines()));

    const CurrentCard written = card;
    // Emptied between save and load, so whatever is compared below can only have come from the
    // file.
    card = CurrentCard{};
    LoadCard();
    EXPECT_EQ(card.CurrentTransition, written.CurrentTransition);
    EXPECT_EQ(card.CardTitle, written.CardTitle);
    EXPECT_EQ(card.CardAuthor, written.CardAuthor);
    EXPECT_EQ(card.CardCreated, written.CardCreated);
    // Compared with the clock's stamp, since the test gave the card no time of change itself.
    EXPECT_EQ(card.CardUpdated, kStamp);
    EXPECT_EQ(card.CardTags, written.CardTags);
    EXPECT_EQ(card.CardLineCount, 1);
    EXPECT_EQ(card.CardLines[1], written.CardLines[1]);
    EXPECT_EQ(card.AnswerCount, 0);
    EXPECT_FALSE(card.Damaged);
    // The label joins the card's position and its title: position 1 and はる, not number 12.
    EXPECT_EQ(platform::ControlText("Form1", "Label6"), QStringLiteral("1 はる"));
    EXPECT_EQ(platform::ControlText("Form1", "Text20"), QStringLiteral("はる"));
    // Written again it gives the same bytes.
    ASSERT_EQ(WriteCard(), 0);
    EXPECT_EQ(CardBytes(), testenv::Cp932Lines(ExampleLines()));
}

// Pins down how loosely a file is read. None of these oddities counts as damage, and the sections
// have different rules for empty lines, so a tidier reader would give other results for the same
// file.
TEST_F(CardFileTest, ReadingQuirksOfTheFormat) {
    PutCard({
        QStringLiteral("！カード 99"),
        QStringLiteral("！背景 'back001.PNG'"),
        QStringLiteral("＞カードタイトル 'it's'"),
        QStringLiteral("＞著作者 'O'Neil','c','u'"),
        QStringLiteral("＞コメント"),
        QStringLiteral("one"),
        QString(),
        QStringLiteral("＞メモ mode"),
        QStringLiteral("memo"),
        QString(),
        QStringLiteral("memo2"),
        QStringLiteral("！テキスト"),
        QString(),
        QStringLiteral("＞カードタイトル 'inside'"),
        QStringLiteral("！表の行"),
        QString(),
        QStringLiteral("a,b"),
        QStringLiteral("！ボタン"),
        QStringLiteral("！テキスト again"),
        QString(),
        QStringLiteral("！オプション"),
        QString(),
        QStringLiteral("！提示"),
        QString(),
        QStringLiteral("＞座標線,1,2,3,4,0"),
        QStringLiteral("！回答"),
        QStringLiteral("タイプ４"),
        QString(),
        QStringLiteral("C'はい'"),
        QStringLiteral("W'いいえ'"),
        QStringLiteral("！ゲーム"),
        QString(),
        QStringLiteral("位置,0,0,740,490"),
    });
    LoadCard();
    // The first line has no comma and so no transition. Its number 99 differs from the card's 12,
    // and the card is read all the same.
    EXPECT_TRUE(card.CurrentTransition.isEmpty());
    EXPECT_EQ(card.CardBackground, QStringLiteral("back001.PNG"));
    EXPECT_EQ(card.CardTitle, QStringLiteral("it"));  // a quote cuts the value
    // ...and the values after it shift.
    EXPECT_EQ(card.CardAuthor, QStringLiteral("O"));
    // Values are the pieces between quotes, every second one. 'O'Neil','c','u' splits into O,
    // Neil, a comma, c, a comma, u; the first, third and fifth are taken, so both times come out
    // as a comma.
    EXPECT_EQ(card.CardCreated, QStringLiteral(","));
    EXPECT_EQ(card.CardUpdated, QStringLiteral(","));
    // Each line kept gets a line end of its own. The empty line after "one" is not kept.
    EXPECT_EQ(card.CardComment, QStringLiteral("one\r\n"));
    // The comment line starting "＞メモ" switched modes; empty memo lines vanish.
    EXPECT_EQ(card.CardMemo, QStringLiteral("memo\r\nmemo2\r\n"));
    // Empty lines are kept in the first four sections and dropped in the rest;
    // header words and earlier heads are plain lines inside a section, and a
    // text line that begins with "！表" starts the table section.
    EXPECT_EQ(card.TextLineCount, 2);
    // The title line inside this section stays text, which is why the title above is still "it".
    EXPECT_EQ(card.TextLines[1], QString());
    EXPECT_EQ(card.TextLines[2], QStringLiteral("＞カードタイトル 'inside'"));
    EXPECT_EQ(card.TableLineCount, 2);
    EXPECT_EQ(card.TableLines[1], QString());
    EXPECT_EQ(card.TableLines[2], QStringLiteral("a,b"));
    // "！テキスト again" does not go back to the text section, as that head has already been passed; it
    // becomes the first button line.
    EXPECT_EQ(card.LinkButtonCount, 2);
    EXPECT_EQ(card.LinkButtons[1], QStringLiteral("！テキスト again"));
    EXPECT_EQ(card.LinkButtons[2], QString());
    EXPECT_EQ(card.OptionLineCount, 1);
    EXPECT_EQ(card.OptionLines[1], QString());
    // The empty line is dropped here, leaving the one drawing command.
    EXPECT_EQ(card.CardLineCount, 1);
    // Three lines are kept, but the first is the quiz type and is not counted: 3 - 1 = 2 answers.
    EXPECT_EQ(card.AnswerCount, 2);
    EXPECT_EQ(card.AnswerLines[1], QStringLiteral("タイプ４"));
    EXPECT_EQ(card.GameLineCount, 1);
    EXPECT_FALSE(card.Damaged);
}

TEST_F(CardFileTest, WindowsFileWithOtherCaseAndBareLineEnds) {
    // With KIPO_1 gone, only the lower-case spelling exists, so the load must find it whatever the
    // case of the path it asks for.
    platform::RemoveFolder(folders.FileFolder);
    // Lines end in \n alone. ① and ㈱ are in CP932 but not in plain Shift_JIS, so reading with the
    // wrong table would spoil the title.
    drives.WriteBytes(QStringLiteral("C:\\DATA\\CLASS_11\\kipo_1\\n_12.dat"),
                      platform::EncodeCP932(QStringLiteral("！カード 12\n＞カードタイトル '①～㈱'\n！テキスト\n！表\n！ボタン\n"
                                                           "！オプション\n！提示\n！回答\n！ゲーム\n")));
    LoadCard();
    EXPECT_EQ(card.CardTitle, QStringLiteral("①～㈱"));
    EXPECT_EQ(platform::ControlText("Form1", "Text3"), QStringLiteral("①～㈱"));
}

// A card without a transition or a background must not leave an empty value or an empty line for
// it in the file.
TEST_F(CardFileTest, TransitionAndBackgroundLinesOnlyWhenSet) {
    struct Case {
        QString transition, background;
        QStringList head;  // the lines before the title line
    };
    const Case cases[] = {
        {QString(), QString(), {QStringLiteral("！カード 12")}},
        {QStringLiteral("モザイク"), QStringLiteral("mybg.png"),
         {QStringLiteral("！カード 12,モザイク"), QStringLiteral("！背景 'mybg.png'")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transition.toStdString());
        card = CurrentCard{};
        card.CurrentTransition = c.transition;
        card.CardBackground = c.background;
        ASSERT_EQ(WriteCard(), 0);
        // One line more than the expected head is taken, so that a stray line before the title
        // would be caught.
        EXPECT_EQ(CardFileLines(12).mid(0, c.head.size() + 1),
                  c.head + QStringList{QStringLiteral("＞カードタイトル ''")});
        EXPECT_TRUE(CardBytes().startsWith(testenv::Cp932Lines(c.head)));
        // A leftover value: in the first case the file names no transition, and the load must
        // clear this one instead of keeping it.
        card.CurrentTransition = QStringLiteral("old");
        LoadCard();
        EXPECT_EQ(card.CurrentTransition, c.transition);
        EXPECT_EQ(card.CardBackground, c.background);
    }
}

// Gaps before the last filled value have to be written, or later values would move up. Tags 1 and
// 3 give 'a','','c','' and item 4 alone gives three empty values, then 'd', then the closing empty
// one.
TEST_F(CardFileTest, TagsAreWrittenUpToTheLastNonEmptyOne) {
    card.CardTags[1] = QStringLiteral("a");
    card.CardTags[3] = QStringLiteral("c");
    card.CardItems[4] = QStringLiteral("d");
    const QStringList lines = CardFileLines(1);
    EXPECT_TRUE(lines.contains(QStringLiteral("＞タグ'a','','c',''")));
    EXPECT_TRUE(lines.contains(QStringLiteral("＞項目'','','','d',''")));
    ASSERT_EQ(WriteCard(), 0);
    LoadCard();
    EXPECT_EQ(card.CardTags[1], QStringLiteral("a"));
    EXPECT_EQ(card.CardTags[2], QString());
    EXPECT_EQ(card.CardTags[3], QStringLiteral("c"));
    EXPECT_EQ(card.CardItems[4], QStringLiteral("d"));
}

// A comment without a final line end gains one on its first trip, "abc" becoming "abc\r\n". From
// then on it must stay the same, or each save would make the comment longer.
TEST_F(CardFileTest, CommentLineEndsSettleAfterOneRoundTrip) {
    card.CardComment = QStringLiteral("abc");
    ASSERT_EQ(WriteCard(), 0);
    LoadCard();
    EXPECT_EQ(card.CardComment, QStringLiteral("abc\r\n"));
    ASSERT_EQ(WriteCard(), 0);
    const QByteArray once = CardBytes();
    LoadCard();
    EXPECT_EQ(card.CardComment, QStringLiteral("abc\r\n"));
    ASSERT_EQ(WriteCard(), 0);
    EXPECT_EQ(CardBytes(), once);
}

TEST_F(CardFileTest, QuizWithoutAnswersAndCardWithoutFile) {
    // Only the quiz type is set, with no answer after it. It does not survive the save and load:
    // the count is 0 and the line is empty.
    card.AnswerLines[1] = QStringLiteral("タイプ６");
    ASSERT_EQ(WriteCard(), 0);
    LoadCard();
    EXPECT_EQ(card.AnswerCount, 0);
    EXPECT_EQ(card.AnswerLines[1], QString());

    // There is no file for card 77. The load takes the number from the order at the current
    // position and treats the card as new: both times are stamped, the boxes emptied, and nothing
    // is called damaged.
    openFile.CardOrder[1] = 77;
    // An old text, to prove that the load empties the label and does not merely leave it alone.
    platform::SetControlText("Form1", "Label6", "old");
    LoadCard();
    EXPECT_EQ(openFile.CurrentCardNumber, 77);
    EXPECT_EQ(card.CardCreated, kStamp);
    EXPECT_EQ(card.CardUpdated, kStamp);
    EXPECT_EQ(platform::ControlText("Form1", "Label6"), QString());
    EXPECT_EQ(platform::ControlText("Form1", "Text3"), QString());
    EXPECT_FALSE(card.Damaged);
}

// After a damaged load, `card` holds only part of the file, so saving would lose the rest. The
// load therefore marks the card, and the save asks before it writes over the file.
TEST_F(CardFileTest, DamagedFilesAreReadAsFarAsPossibleAndNotSavedOverUnasked) {
    struct Case {
        std::string name;
        QByteArray bytes;
        bool showsTitle;  // the failure came at or after "！回答", or none came
    };
    QStringList overCapacity = {QStringLiteral("！カード 1"), QStringLiteral("＞カードタイトル 't'"),
                                QStringLiteral("！テキスト")};
    // One line more than the text section holds: 100 are kept and the 101st is the failure.
    for (int i = 0; i < 101; ++i) overCapacity << QStringLiteral("line");
    // In the last case 0x81 opens a two-byte character and the carriage return cannot complete it.
    // That marks the card damaged but does not stop the reading, so the window is still updated.
    const Case cases[] = {
        {"missing quote", testenv::Cp932Lines({QStringLiteral("！カード 1"), QStringLiteral("＞カードタイトル 'open")}),
         false},
        {"truncated after head",
         testenv::Cp932Lines({QStringLiteral("！カード 1"), QStringLiteral("＞カードタイトル 't'"), QStringLiteral("！表")}),
         false},
        {"over capacity", testenv::Cp932Lines(overCapacity), false},
        {"invalid bytes", testenv::Cp932Lines({QStringLiteral("！カード 1")}) + QByteArray("\x81\r\n"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drives.WriteBytes(CardFilePath(12), c.bytes);
        platform::ScriptedDialogs dialogs;
        // Ok closes the message of the load; No answers the question of the save.
        dialogs->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::No};
        platform::SetControlText("Form1", "Text20", "keep");
        LoadCard();
        EXPECT_TRUE(card.Damaged);
        // Before "！回答" the window is not updated: Label6 and Text3 stay empty, Text20 keeps its text.
        EXPECT_EQ(platform::ControlText("Form1", "Label6").isEmpty(), !c.showsTitle);
        // Where the window is updated, the text becomes the card's title, which is empty in the
        // one case that gets so far.
        EXPECT_EQ(platform::ControlText("Form1", "Text20"), c.showsTitle ? QString() : QStringLiteral("keep"));
        ASSERT_EQ(dialogs->seen.size(), 1u);
        EXPECT_TRUE(dialogs->seen[0].text.startsWith(QStringLiteral("カードのファイルが壊れているため")));
        if (c.name == "over capacity") {
            EXPECT_EQ(card.TextLineCount, 100);
        }
        // Saving asks first; No leaves the file as it was.
        EXPECT_EQ(WriteCard(), 1);
        EXPECT_EQ(CardBytes(), c.bytes);
        EXPECT_EQ(dialogs->seen.size(), 2u);
        EXPECT_EQ(dialogs->unexpected, 0);
    }
}

// The quiz type takes the first of 20 lines, which leaves room for 19 answers. The 20th of the 25
// given here is the failure.
TEST_F(CardFileTest, AnswerSectionOverCapacityKeepsNineteenAnswers) {
    QStringList lines = {QStringLiteral("！カード 1"), QStringLiteral("！回答"), QStringLiteral("タイプ４")};
    for (int i = 0; i < 25; ++i) lines << QStringLiteral("C'x'");
    PutCard(lines);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    LoadCard();
    EXPECT_EQ(card.AnswerCount, 19);
    EXPECT_TRUE(card.Damaged);
    // The failure came after the "！回答" head: the window shows the card line.
    EXPECT_EQ(platform::ControlText("Form1", "Label6"), QStringLiteral("1 "));
}

TEST_F(CardFileTest, WriteFailuresAskAndReport) {
    const QString path = CardFilePath(12);
    // The file has to exist before it can be made read-only.
    ASSERT_EQ(WriteCard(), 0);
    platform::SetReadOnly(path);
    {
        platform::ScriptedDialogs dialogs;
        // No must leave the file read-only as well as unwritten.
        dialogs->answers = {platform::MsgAnswer::No};
        EXPECT_EQ(WriteCard(), 1);
        EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("既にﾌｧｲﾙがあり、読み込み専用ﾌｧｲﾙになっています。上書きします。")});
        EXPECT_TRUE(platform::IsReadOnly(path));
    }
    {
        platform::ScriptedDialogs dialogs;
        // Yes takes the read-only mark off and then writes, so the mark is gone afterwards.
        dialogs->answers = {platform::MsgAnswer::Yes};
        EXPECT_EQ(WriteCard(), 0);
        EXPECT_FALSE(platform::IsReadOnly(path));
    }
    {
        // A write-protected medium: the message names the drive; retry or give up.
        int attempts = 0;
        // The hook is asked at each attempt. The first two report the protection and the third
        // succeeds, so two Retry answers give two messages and then a 0.
        platform::SetWriteFaultHook([&](const QString&) {
            return ++attempts < 3 ? platform::WriteResult::WriteProtected : platform::WriteResult::Ok;
        });
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Retry, platform::MsgAnswer::Retry};
        EXPECT_EQ(WriteCard(), 0);
        EXPECT_EQ(dialogs->Texts(), (QStringList{QStringLiteral("データドライブC:が書き込み禁止です。"),
                                                 QStringLiteral("データドライブC:が書き込み禁止です。")}));
        // Now the protection never ends, and only Cancel gets out of the retrying.
        platform::SetWriteFaultHook([](const QString&) { return platform::WriteResult::WriteProtected; });
        dialogs->answers = {platform::MsgAnswer::Cancel};
        EXPECT_EQ(WriteCard(), 1);
        // Another kind of failure offers no retry: one message, one Ok, and the save gives up.
        platform::SetWriteFaultHook([](const QString&) { return platform::WriteResult::Failed; });
        dialogs->answers = {platform::MsgAnswer::Ok};
        EXPECT_EQ(WriteCard(), 1);
        EXPECT_EQ(dialogs->unexpected, 0);
        // The hook is shared by the whole program; left in place, it would make the writes of
        // later tests fail.
        platform::SetWriteFaultHook({});
    }
}

// The lines are copied for undo before the new one is added, so undo holds 2 lines while the card
// has 3.
TEST_F(CardFileTest, ReserveCommandLineTakesTheUndoCopyAndStopsAtCapacity) {
    card.CardLineCount = 2;
    card.CardLines[1] = QStringLiteral("a");
    card.CardLines[2] = QStringLiteral("b");
    EXPECT_EQ(ReserveCommandLine(), 0);
    EXPECT_EQ(card.CardLineCount, 3);
    EXPECT_EQ(card.UndoLineCount, 2);
    EXPECT_EQ(card.UndoLines[2], QStringLiteral("b"));
    // 999 lines leave room for one more, the 1000th. The next call returns 1 and leaves the count
    // alone, so a caller must look at the result before it writes into the new line.
    card.CardLineCount = 999;
    EXPECT_EQ(ReserveCommandLine(), 0);
    EXPECT_EQ(card.CardLineCount, 1000);
    EXPECT_EQ(ReserveCommandLine(), 1);
    EXPECT_EQ(card.CardLineCount, 1000);
}

// Clearing is less than assigning a new CurrentCard: the author, the transition and the undo count
// stay, and the time of making is stamped anew.
TEST_F(CardFileTest, ClearCardKeepsAuthorTransitionAndUndoCount) {
    card.CardAuthor = QStringLiteral("はなこ");
    card.CurrentTransition = QStringLiteral("モザイク");
    card.UndoLineCount = 5;
    card.CardTitle = QStringLiteral("t");
    card.CardLineCount = 3;
    ClearCard();
    EXPECT_EQ(card.CardAuthor, QStringLiteral("はなこ"));
    EXPECT_EQ(card.CurrentTransition, QStringLiteral("モザイク"));
    EXPECT_EQ(card.UndoLineCount, 5);
    EXPECT_EQ(card.CardTitle, QString());
    EXPECT_EQ(card.CardLineCount, 0);
    EXPECT_EQ(card.CardCreated, kStamp);
}

// The card's lists count from 1 but the control arrays from 0, so tag 1 goes to Combo1(0) and item
// 4 to Text19(3).
TEST_F(CardFileTest, ShowCardInfoFillsTheBoxes) {
    card.CardTitle = QStringLiteral("t");
    card.CardSources[4] = QStringLiteral("s4");
    card.CardTags[1] = QStringLiteral("tag1");
    card.CardItems[4] = QStringLiteral("item4");
    ShowCardInfo();
    EXPECT_EQ(platform::ControlText("Form1", "Text8"), QStringLiteral("s4"));
    EXPECT_EQ(platform::ControlText("Form1", "Combo1(0)"), QStringLiteral("tag1"));
    EXPECT_EQ(platform::ControlText("Form1", "Text19(3)"), QStringLiteral("item4"));
}

// A card file on the share may be a link a classmate made to a file of the
// user's: the save refuses it and says why.
TEST_F(CardFileTest, ACardThatLinksOutsideTheDrivesIsNotSaved) {
    // Not every file system can hold the link the test is built on, so it is skipped there and
    // does not fail.
    if (!testenv::HoldsLinks(platform::DriveRoot()))
        GTEST_SKIP() << "SKIPPED: this file system cannot hold a symbolic link";
    // A folder of its own, apart from the temporary drives, plays the place outside them.
    QTemporaryDir outside;
    const QString mine = outside.path() + QStringLiteral("/mine.txt");
    {
        QFile f(mine);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    // SetUp writes no card file, so the path is free for the link; QFile::link does not replace a
    // file that stands there.
    ASSERT_TRUE(QFile::link(mine, platform::LocalPath(CardFilePath(12))));
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    EXPECT_EQ(WriteCard(), 1);
    EXPECT_EQ(
        dialogs->Texts(),
        QStringList{"このファイルはドライブの外を指すリンクになっているため、保存できません。"});
    EXPECT_EQ(dialogs->unexpected, 0);
    // The refusal alone is not enough: the file the link points to must still have its old
    // content.
    QFile f(mine);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("mine"));
}

// Where a folder on the card file's way is the link out of the drives, the
// save said the card's file was one and was offered to remove it, which
// could never help: the folder is named, with what a teacher does of it.
TEST_F(CardFileTest, ACardInAFolderThatLinksOutsideTheDrivesNamesTheFolder) {
    if (!testenv::HoldsLinks(platform::DriveRoot()))
        GTEST_SKIP() << "SKIPPED: this file system cannot hold a symbolic link";
    // The advice depends on which folder is the link. For the registered folder itself another one
    // has to be chosen; for a folder below it, the link has to be replaced by an ordinary folder.
    const struct {
        const char* link;  // the folder that is the link
        const char* told;
    } cases[] = {
        {"C:\\DATA",
         "「C:\\DATA」は、ドライブの外を指すリンクなので、その中にはカードを保存できません。\n"
         "先生に、「ドライブ・環境設定」で、リンクになっていない登録フォルダをえらんでもらってください。"},
        {"C:\\DATA\\CLASS_11",
         "「C:\\DATA\\CLASS_11」は、ドライブの外を指すリンクなので、その中にはカードを保存できません。\n"
         "先生に、このリンクを、ドライブの中のふつうのフォルダにかえてもらってください。"},
    };
    // Makes C:\DATA the registered folder, which is what sets the first case apart from the
    // second.
    folders.DataFolder = QStringLiteral("C:\\DATA\\");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const QString link = QString::fromUtf8(c.link);
        // What the folder held, moved out of the drives, the link in its place.
        QTemporaryDir outside;
        const QString local = platform::LocalPath(link);
        // A rename keeps the folder's contents without copying, but works only while both
        // temporary places are on one file system.
        ASSERT_TRUE(QDir().rename(local, outside.path() + QStringLiteral("/held")));
        ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/held"), local));
        // A time long past, so that any entry made and removed there shows.
        const QString held = outside.path() + QStringLiteral("/held");
        // The iterator below gives only what lies inside, so the top folder is put in by hand.
        QStringList heldFolders{held};
        for (QDirIterator in(held, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); in.hasNext();)
            heldFolders << in.next();
        // A folder's modification time changes when an entry is made or removed in it. Even a lock
        // file deleted at once would therefore leave a trace.
        for (const QString& folder : heldFolders)
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), kLongAgo, 0), 0);
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        LinkRefusal refusal = LinkRefusal::None;
        QStringList opened;  // what the save opened where the link leads
        {
            // The slash at the end limits the match to paths that go through the link; the link
            // itself, or a neighbour whose name merely starts the same, does not count.
            const QByteArray beyond = QFile::encodeName(local) + '/';
            testenv::CallSeam seam([&](testenv::Call call, const char* path, const char*) {
                if (call == testenv::Call::Open && path && QByteArray(path).startsWith(beyond))
                    opened << QFile::decodeName(path);
                return 0;
            });
            // Called directly and not through WriteCard, because this form also hands back which
            // kind of link stood in the way. The block ends the watching before the checks below
            // go through the folders themselves.
            EXPECT_EQ(WriteCardFile(LinkedCardFile::Refuse, &refusal), 1);
        }
        EXPECT_EQ(dialogs->Texts(), QStringList{QString::fromUtf8(c.told)});
        EXPECT_EQ(refusal, LinkRefusal::Folder);
        EXPECT_EQ(dialogs->unexpected, 0);
        // Nothing was made, opened or read where the link leads, a lock file
        // neither, and its folders are as they were.
        EXPECT_TRUE(opened.isEmpty()) << opened.join(u'\n').toStdString();
        // SetUp makes folders only, so any file found here is new. Hidden ones are included, as a
        // lock file may have a name starting with a dot.
        QDirIterator written(outside.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        EXPECT_FALSE(written.hasNext()) << written.next().toStdString();
        for (const QString& folder : heldFolders) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
            EXPECT_EQ(st.st_mtim.tv_sec, kLongAgo[1].tv_sec) << folder.toStdString();
        }
        // The folder back in its place.
        ASSERT_TRUE(QFile::remove(local));
        // The next case puts its link inside C:\DATA, which must be a real folder on the drives
        // again by then.
        ASSERT_TRUE(QDir().rename(outside.path() + QStringLiteral("/held"), local));
    }
}
