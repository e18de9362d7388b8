/*
 * Checks how a card's quiz record is split, written and limited, from single lines up to a running
 * card. The first line of a record gives the type and the rest are answers, so
 * store::card.AnswerLines[1] holds the type line and AnswerCount leaves it out. Records go through
 * ReadCardFile into store::card and come back through CardFileLines. The later tests cover the
 * limit of nineteen answers, both for appended lines and for an overlong file, and types that run
 * without a quiz.
 */
#include "platform/forms.h"
#include "quiz_fixture.h"
#include "render/quiz_record.h"
#include "run/clicks.h"
#include "run/judging.h"

using namespace quiz_test;
using render::quiz::AnswerMark;
using render::quiz::AnswerType;

namespace {

class AnswerRecordTest : public QuizTest {
protected:
    // The lines of the quiz section as the writer writes them for the card loaded.
    static QStringList WrittenSection() {
        const QStringList lines = store::CardFileLines(1);
        const int head = lines.indexOf(QStringLiteral("！回答"));
        const int end = lines.indexOf(QStringLiteral("！ゲーム"));
        return lines.mid(head + 1, end - head - 1);
    }
};

// Every type's record as the set-up writes it.
const QStringList kRecords[] = {
    {QStringLiteral("タイプ１,0,416,1"), QStringLiteral("C'3こ'<'よくできました'>"),
     QStringLiteral("W'4こ'<''>"), QStringLiteral("'5こ'<'ヒントを見よう'>")},
    {QStringLiteral("タイプ１,-16,340,3"), QStringLiteral("C'１．５㍑'<'正解、次もがんばろう'>")},
    {QStringLiteral("タイプ２"), QStringLiteral("線,100,120,400,300,2"),
     QStringLiteral("線,-5,0,10,20,14")},
    {QStringLiteral("タイプ３,50,40"), QStringLiteral("ポイント,10,20"),
     QStringLiteral("ポイント,100,20"), QStringLiteral("イメージ貼り付け先"),
     QStringLiteral("ポイント,300,200,2")},
    {QStringLiteral("タイプ４"), QStringLiteral("C'りんご'<'せいかいです。'>"),
     QStringLiteral("W'みかん'<'ざんねん、次はがんばろう。'>")},
    {QStringLiteral("タイプ５"), QStringLiteral("C'あ'<'せいかいです。'>"),
     QStringLiteral("W'い'<'ざんねん、次はがんばろう。'>")},
    {QStringLiteral("タイプ６"), QStringLiteral("正答,0")},
    {QStringLiteral("タイプ７"), QStringLiteral("C'はじめの文'<'せいかいです。'>"),
     QStringLiteral("W'つぎの文'<'ざんねん。次はがんばろう。'>")},
    {QStringLiteral("タイプ８,120,80, 2"), QStringLiteral("ポイント,0,0"),
     QStringLiteral("ポイント,120,0")},
    {QStringLiteral("タイプ８,120,80"), QStringLiteral("ポイント,0,0"),
     QStringLiteral("ポイント,120,0")},
};

// AnswerCount is one less than the record's size because the type line is no answer. The
// comparison is exact, so the space in "タイプ８,120,80, 2" has to survive reading and writing.
TEST_F(AnswerRecordTest, EveryTypeRoundTripsByteForByte) {
    for (const QStringList& record : kRecords) {
        SCOPED_TRACE(qPrintable(record[0]));
        const QStringList file = QuizCardLines(1, record);
        const QString path = kFileFolder + QStringLiteral("N_1.DAT");
        drives.WriteBytes(path, testenv::Cp932Lines(file));
        const store::CardReadResult read = store::ReadCardFile(path);
        ASSERT_FALSE(read.damaged);
        EXPECT_EQ(store::card.AnswerCount, record.size() - 1);
        EXPECT_EQ(WrittenSection(), record);
        EXPECT_EQ(testenv::Cp932Lines(WrittenSection()), testenv::Cp932Lines(record));
        // Written out and read back, the card file is the same file.
        ASSERT_EQ(platform::WriteTextFile(path, store::CardFileLines(1)),
                  platform::WriteResult::Ok);
        // These bytes are the program's own first output, not the test's file. A second read and
        // write must reproduce them, so repeated saving changes nothing.
        const QByteArray once = drives.ReadBytes(path);
        store::ReadCardFile(path);
        platform::WriteTextFile(path, store::CardFileLines(1));
        EXPECT_EQ(drives.ReadBytes(path), once);
    }
}

TEST_F(AnswerRecordTest, LinesSplitByTheRulesEveryReaderKeeps) {
    struct Split {
        const char16_t* line;
        AnswerMark mark;
        const char16_t* text;
        const char16_t* reply;
    };
    // The fields follow from the order of the apostrophes: the text lies between the first and
    // second, the reply between the third and fourth. In C'it's'<'ok'> the second is the one
    // inside the word, which leaves "it" as the text and "<" as the reply. A field without its
    // closing apostrophe is empty.
    const Split splits[] = {
        {u"C'3こ'<'よくできました'>", AnswerMark::Correct, u"3こ", u"よくできました"},
        {u"W'4こ'<''>", AnswerMark::Wrong, u"4こ", u""},
        {u"'5こ'<'ヒントを見よう'>", AnswerMark::None, u"5こ", u"ヒントを見よう"},
        {u"X'a'<'b'>", AnswerMark::None, u"a", u"b"},
        {u"C'it's'<'ok'>", AnswerMark::Correct, u"it",
         u"<"},  // an apostrophe in the text moves the fields
        {u"C'open", AnswerMark::Correct, u"", u""},
        {u"Cnone", AnswerMark::Correct, u"", u""},
        {u"", AnswerMark::None, u"", u""},
    };
    for (const Split& s : splits) {
        const QString line = QString::fromUtf16(s.line);
        EXPECT_EQ(render::quiz::MarkOf(line), s.mark) << qPrintable(line);
        EXPECT_EQ(render::quiz::AnswerText(line), QString::fromUtf16(s.text)) << qPrintable(line);
        EXPECT_EQ(render::quiz::AnswerReply(line), QString::fromUtf16(s.reply)) << qPrintable(line);
    }
    EXPECT_EQ(render::quiz::TextAnswerLine(QStringLiteral("C"), QStringLiteral("3こ"),
                                           QStringLiteral("よくできました")),
              QStringLiteral("C'3こ'<'よくできました'>"));
    EXPECT_EQ(render::quiz::TextAnswerLine(QString(), QStringLiteral("5こ"), QString()),
              QStringLiteral("'5こ'<''>"));

    struct Number {
        const char16_t* line;
        int n;
        std::optional<int> value;
    };
    // Field n follows the nth comma. An empty field is 0, while a missing comma gives nullopt.
    // Halves go to the even number: 2.5 gives 2, 3.5 gives 4. The last case takes the first ten
    // digits, 1234567890, into a signed 16-bit number, 722; all thirteen digits would give 1227.
    const Number numbers[] = {
        {u"タイプ８,120,80, 2", 1, 120},
        {u"タイプ８,120,80, 2", 2, 80},
        {u"タイプ８,120,80, 2", 3, 2},
        {u"タイプ８,120,80", 3, std::nullopt},
        {u"ポイント,40,300,2", 2, 300},
        {u"ポイント,40,300,2", 3, 2},
        {u"タイプ１,-16,340,3", 1, -16},
        {u"タイプ１,,", 2, 0},
        {u"x,2.5", 1, 2},
        {u"x,3.5", 1, 4},
        {u"x,1234567890123", 1, 1234567890 % 65536 - 65536 * (1234567890 % 65536 >= 32768)},
    };
    for (const Number& n : numbers) {
        EXPECT_EQ(render::quiz::NumberAfterComma(QString::fromUtf16(n.line), n.n), n.value)
            << qPrintable(QString::fromUtf16(n.line)) << " " << n.n;
    }
    EXPECT_EQ(render::quiz::TypeOf(QStringLiteral("タイプ３,50,40")), AnswerType::MovePieces);
    EXPECT_EQ(render::quiz::TypeOf(QStringLiteral("タイプ９")), AnswerType::None);
    EXPECT_EQ(render::quiz::TypeOf(QString()), AnswerType::None);
}

TEST_F(AnswerRecordTest, TheTwentiethAnswerLineIsRefusedWithABeep) {
    platform::ScriptedDialogs dialogs;
    store::ClearCard();
    store::card.AnswerLines[1] = QStringLiteral("タイプ２");
    // Slot 1 is the type line, so answer i goes to slot i + 1 and the nineteenth fills slot 20.
    // The refused line must leave that slot alone.
    for (int i = 1; i <= 19; ++i)
        EXPECT_TRUE(render::quiz::AppendAnswerLine(QStringLiteral("線,%1,0,0,0,2").arg(i)));
    EXPECT_EQ(dialogs->beeps, 0);
    EXPECT_FALSE(render::quiz::AppendAnswerLine(QStringLiteral("線,20,0,0,0,2")));
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(store::card.AnswerCount, 19);
    EXPECT_EQ(store::card.AnswerLines[20], QStringLiteral("線,19,0,0,0,2"));
}

TEST_F(AnswerRecordTest, AFileWithTwentyFiveAnswerLinesRunsWithNineteen) {
    QStringList record{QStringLiteral("タイプ４")};
    for (int i = 1; i <= 25; ++i) record << QStringLiteral("C'w%1'<'r%1'>").arg(i);
    QuizCards(2, 1, record);
    platform::ScriptedDialogs dialogs;
    // The first Ok is for the notice about the damaged file during StartAt, the second for the
    // reply r5.
    dialogs->answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Ok};
    StartAt(1);
    EXPECT_EQ(store::card.AnswerCount, 19);
    EXPECT_TRUE(store::card.Damaged);
    ASSERT_EQ(dialogs->Texts().size(), 1);
    EXPECT_TRUE(dialogs->Texts()[0].startsWith(QStringLiteral("カードのファイルが壊れているため")));
    // The five word buttons show the first five words; the fifth judges.
    EXPECT_EQ(Text(QStringLiteral("Command11(4)")), QStringLiteral("w5"));
    // The index counts from 0, so 4 is the fifth button. Its answer is marked C, and the run goes
    // on to the next card.
    run::Command11_Click(4);
    EXPECT_EQ(dialogs->Texts().last(), QStringLiteral("r5"));
    EXPECT_EQ(Position(), 2);
    EXPECT_EQ(dialogs->unexpected, 0);
}

TEST_F(AnswerRecordTest, AnUnknownTypeAndTypeEightRunAsCardsWithoutAQuiz) {
    for (const QString& type : {QStringLiteral("タイプ９"), QStringLiteral("タイプ８,120,80, 2"),
                                QStringLiteral("クイズ")}) {
        SCOPED_TRACE(qPrintable(type));
        // Each type gets a fresh fixture, besides the SetUp and TearDown the framework calls round
        // the test. The checks here are EXPECTs, which do not return early, so the TearDown below
        // is reached.
        SetUp();
        platform::ScriptedDialogs dialogs;
        QuizCards(2, 1, {type, QStringLiteral("ポイント,0,0"), QStringLiteral("C'a'<'b'>")});
        StartAt(1);
        for (const char* c :
             {"Picture8", "Picture21", "Command60", "Command8", "Command63(0)", "Command63(1)"}) {
            EXPECT_FALSE(Shown(QString::fromLatin1(c))) << c;
        }
        // A press steps on as on any card.
        run::Picture11_MouseDown(1, 0, 300, 300);
        EXPECT_EQ(Position(), 2);
        EXPECT_TRUE(dialogs->Texts().isEmpty());
        TearDown();
    }
}

}  // namespace
