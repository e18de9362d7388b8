/*
 * Tests printing of marked cards and of the current card, from the first question to the finished
 * PDF, and two drawing routines: the information page and text wrapping. Print tests queue their
 * answers in a ScriptedDialogs object before the command runs, since the command asks its
 * questions while it works. Afterwards they compare the texts shown, the files left in the folder,
 * the global print mode and the redraw count. Tests that need the file question skip themselves
 * when a printer is installed.
 */
#include "output/printing.h"
#include "output/printpage.h"
#include "output_fixture.h"
#include "platform/atomicfile.h"

#include <QPrinterInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>

using output_test::OutputTest;

namespace {

// One row of the layout table: the positions to mark and what the PDF must then hold.
struct SheetCase {
    output::SheetLayout layout;
    QList<int> marked;
    int pages;
    // Needs one entry for each page. An empty entry means that no number in brackets is expected
    // on that sheet.
    QStringList labels;  // labels printed on each sheet, in position order
};

}  // namespace

// OutputTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PrintSheets : public OutputTest, public ::testing::WithParamInterface<SheetCase> {};

// Sheets and labels of each layout, printed to a PDF.
TEST_P(PrintSheets, PagesAndLabels) {
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed (scripts/setup installs them)";
    const SheetCase& c = GetParam();
    MakeCards({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    Mark(c.marked);
    const QString pdf = drives->Local("C:\\OUT\\P.PDF");
    platform::SetPrintToPdf(pdf);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Yes};
    output::PrintMarkedCards(c.layout);
    EXPECT_EQ(dialogs->unexpected, 0) << dialogs->Texts().join(u'|').toStdString();
    EXPECT_EQ(PdfPages(pdf), c.pages);
    const QString text = PdfText(pdf);
    QStringList labels;
    // pdftotext puts a form feed after each page, so entry i is the text of sheet i. If a page is
    // missing, value(i) below gives an empty string instead of failing.
    const QStringList sheets = text.split(u'\f');
    for (int i = 0; i < c.pages; ++i) {
        QList<int> found;
        static const QRegularExpression label(QStringLiteral("\\((\\d+)\\)"));
        for (auto m = label.globalMatch(sheets.value(i)); m.hasNext();) found << m.next().captured(1).toInt();
        // The text may come out of the PDF in another order than the cards', so the numbers are
        // sorted: 7 and 3 become "(3)(7)". The test thus proves which cards share a sheet, not
        // where they stand on it.
        std::sort(found.begin(), found.end());
        QString sheet;
        for (int n : found) sheet += QStringLiteral("(%1)").arg(n);
        labels << sheet;
    }
    // Joined with a slash between sheets, "(1)(2)/(3)" differs from "(1)/(2)(3)", so a card on the
    // wrong sheet is noticed.
    EXPECT_EQ(labels.join(u'/').toStdString(), c.labels.join(u'/').toStdString());
    EXPECT_EQ(render::view.CurrentPrintMode, 0);
    // One redraw for the whole command, however many sheets it printed.
    EXPECT_EQ(redraws, 1);
    // Hidden files are listed too, so a temporary file left behind would fail here.
    EXPECT_EQ(QDir(drives->Local("C:\\OUT")).entryList(QDir::Files | QDir::Hidden), QStringList{"P.PDF"});
}

// Pages are the marked cards divided by the cards on a sheet, rounded up: five cards at four a
// sheet need 2, nine at eight need 2. Positions 3 and 7 share one sheet, so unmarked cards between
// them take no room.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PrintSheets,
    ::testing::Values(SheetCase{output::SheetLayout::One, {1}, 1, {""}},
                      SheetCase{output::SheetLayout::One, {2, 4, 6}, 3, {"", "", ""}},
                      SheetCase{output::SheetLayout::Two, {3, 7}, 1, {"(3)(7)"}},
                      SheetCase{output::SheetLayout::Two, {1, 2, 3}, 2, {"(1)(2)", "(3)"}},
                      SheetCase{output::SheetLayout::Four, {1, 2, 3, 4, 5}, 2, {"(1)(2)(3)(4)", "(5)"}},
                      SheetCase{output::SheetLayout::Eight, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 2,
                                {"(1)(2)(3)(4)(5)(6)(7)(8)", "(9)"}}));

// Covers two ways out before printing starts: no card is marked, or the question is answered with
// No. Each has its own block, so the first set of scripted dialogs is gone before the second is
// made.
TEST_F(OutputTest, NothingMarkedOrNoMeansNothingPrinted) {
    MakeCards({1, 2});
    const QString pdf = drives->Local("C:\\OUT\\P.PDF");
    platform::SetPrintToPdf(pdf);
    {
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        output::PrintMarkedCards(output::SheetLayout::Two);
        EXPECT_EQ(dialogs->Texts(), QStringList{"マークされたカードがありません。"});
    }
    // With a mark set, the second call gets past the empty check and reaches the question.
    Mark({2});
    {
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::No};
        output::PrintMarkedCards(output::SheetLayout::Four);
        EXPECT_EQ(dialogs->Texts(), QStringList{"マークしたカードを１シートに４枚ずつ縮小印刷します。"});
        EXPECT_EQ(dialogs->beeps, 1);
    }
    EXPECT_FALSE(QFileInfo::exists(pdf));
    // Leaving this early does not redraw the panel, unlike a print that starts and fails.
    EXPECT_EQ(redraws, 0);
}

// A folder that refuses the PDF: told, nothing half-written left, the
// print mode back at 0.
TEST_F(OutputTest, PrintFailureIsTold) {
    MakeCards({1});
    Mark({1});
    platform::SetPrintToPdf(drives->Local("C:\\NOWHERE\\P.PDF"));
    platform::ScriptedDialogs dialogs;
    // Yes starts the print; Ok closes the failure message.
    dialogs->answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Ok};
    output::PrintMarkedCards(output::SheetLayout::One);
    EXPECT_EQ(dialogs->Texts(), (QStringList{"マークしたカードを１シートに１枚印刷します。", "印刷できませんでした。"}));
    EXPECT_EQ(render::view.CurrentPrintMode, 0);
    EXPECT_EQ(redraws, 1);
}

// A PDF that another machine holds open on the share cannot be replaced:
// the pupil is told which file to close, as the HTML export tells, and the
// old PDF stays whole with nothing left beside it. Every print command alike.
TEST_F(OutputTest, APdfHeldOpenElsewhereIsNamedAndTheOldOneStays) {
    // The lambdas capture nothing, so they convert to plain function pointers.
    struct Case {
        const char* what;
        void (*print)();
        const char* question;
    };
    const Case cases[] = {
        {"marked cards", [] { output::PrintMarkedCards(output::SheetLayout::Two); },
         "マークしたカードを１シートに２枚ずつ印刷します。"},
        {"this card", [] { output::MNUPRINT_Click(); }, "このカードを印刷します。"},
    };
    MakeCards({1, 2});
    // The marks serve the first case and CardPosition the second, so one setup does for both.
    Mark({1, 2});
    store::openFile.CardPosition = 1;
    const QString pdf = drives->Local("C:\\SHARE\\P.PDF");
    drives->WriteBytes("C:\\SHARE\\P.PDF", "old pdf");
    platform::SetPrintToPdf(pdf);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int refusals = 0;
        // Plays the other machine: moving a file onto the PDF is refused with EBUSY, while 0 lets
        // other targets through.
        platform::SetRefusedFileHook([&](const QString&, const QString& to) {
            if (to != pdf) return 0;
            ++refusals;
            return EBUSY;
        });
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Ok};
        c.print();
        // The hook refers to refusals, a local of this pass, so it must be taken out before the
        // pass ends.
        platform::SetRefusedFileHook({});
        // Exactly one try at replacing the file; a silent retry would raise the count.
        EXPECT_EQ(refusals, 1);
        EXPECT_EQ(dialogs->Texts(),
                  (QStringList{QString::fromUtf8(c.question),
                               "印刷できませんでした。\r\nほかのコンピュータが「C:\\SHARE\\P.PDF」を開いています。"
                               "\r\nとじてから、もう一度やってください。"}));
        // The old bytes are written once, before the loop, so the second case also depends on the
        // first leaving them alone.
        EXPECT_EQ(drives->ReadBytes("C:\\SHARE\\P.PDF"), QByteArray("old pdf"));
        EXPECT_EQ(QDir(drives->Local("C:\\SHARE")).entryList(QDir::Files | QDir::Hidden), QStringList{"P.PDF"});
        EXPECT_EQ(render::view.CurrentPrintMode, 0);
    }
}

// A PDF whose name the disk holds is printed, also near the limit of 255
// bytes: the temporary file it is written to first is named to fit.
TEST_F(OutputTest, APdfNamedNearTheDiskLimitIsPrinted) {
    MakeCards({1});
    Mark({1});
    // Each あ takes three bytes in UTF-8, so 83 of them and ".pdf" make 83 * 3 + 4 = 253. That
    // leaves two bytes, too few for a temporary name that simply adds a longer suffix.
    for (int length : {78, 81, 83}) {  // 238, 247 and 253 bytes with ".pdf"
        const QString name = QString(length, QChar(u'あ')) + QStringLiteral(".pdf");
        SCOPED_TRACE(QFile::encodeName(name).size());
        const QString pdf = drives->Local("C:\\OUT") + u'/' + name;
        platform::SetPrintToPdf(pdf);
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Ok};
        output::PrintMarkedCards(output::SheetLayout::One);
        // The Ok queued above is only for a failure message; this list shows that none came.
        EXPECT_EQ(dialogs->Texts(), QStringList{"マークしたカードを１シートに１枚印刷します。"});
        EXPECT_GT(QFileInfo(pdf).size(), 0);
        EXPECT_EQ(QDir(drives->Local("C:\\OUT")).entryList(QDir::Files | QDir::Hidden),
                  QStringList{name});
        // The next pass expects its own file alone in the folder.
        QFile::remove(pdf);
    }
}

// Printed to a file, each print asks for its file (offering the open file's
// title), so a second print never writes over the first unasked.
TEST_F(OutputTest, EachPrintToAFileAsksForItsFile) {
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: prints go to it";
    MakeCards({1, 2});
    Mark({1, 2});
    // The panel gets a size and a colour of its own, so that the last check can tell it from
    // anything drawn over it.
    platform::Canvas& panel = platform::CanvasOf("Form1", "Picture2");
    panel.BackColor = platform::RGB(128, 192, 192);
    panel.Resize(800, 600);
    panel.Cls();
    platform::SetPrintToPdf(QString());
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Yes};
    // Taken in order, one for each print command.
    dialogs->inputs = {QStringLiteral("C:\\OUT\\A.PDF"), QStringLiteral("C:\\OUT\\B.PDF")};
    output::PrintMarkedCards(output::SheetLayout::Two);
    output::PrintMarkedCards(output::SheetLayout::One);
    EXPECT_EQ(dialogs->unexpected, 0);
    QStringList asked;
    // Only the file questions are collected; the Yes or No questions before them are passed over.
    for (const auto& r : dialogs->seen)
        if (r.kind == QStringLiteral("file")) asked << r.text;
    EXPECT_EQ(asked, (QStringList{"印刷するファイル", "印刷するファイル"}));
    // The same two marked cards make one sheet at two a sheet and two sheets at one a sheet, so
    // the counts also show which print went to which file.
    EXPECT_EQ(PdfPages(drives->Local("C:\\OUT\\A.PDF")), 1);
    EXPECT_EQ(PdfPages(drives->Local("C:\\OUT\\B.PDF")), 2);
    // The title set in SetUp must turn up in pdfinfo's output.
    EXPECT_TRUE(Poppler("pdfinfo", {drives->Local("C:\\OUT\\A.PDF")})
                    .contains(QStringLiteral("はっぴょう")));
    // The busy box is gone and the panel keeps its own colour around the grid.
    EXPECT_EQ(panel.Point(300, 200), platform::RGB(128, 192, 192));
}

// A name Windows keeps for a device is refused for the printed file on a
// local drive too, as the export refuses it, with the reason; the question
// stays and takes the next name.
TEST_F(OutputTest, PrintingToAFileRefusesADevicesName) {
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: prints go to it";
    MakeCards({1});
    Mark({1});
    platform::SetPrintToPdf(QString());
    const QString device = QStringLiteral(
        " は、コンピュータが装置の名前に使っているので、ファイル名にできません。\nほかの名前にして"
        "ください。");
    // The message names the device without the extension and in the letters typed: "prn.pdf" is
    // reported as prn.
    const struct {
        const char* typed;
        const char* device;
    } cases[] = {{"PRN", "PRN"},
                 {"prn.pdf", "prn"},
                 {"CON.PDF", "CON"},
                 {"lpt1.pdf", "lpt1"},
                 {"NUL", "NUL"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Ok};
        // The first name is refused, the second is accepted by the same question.
        dialogs->inputs = {QStringLiteral("C:\\OUT\\") + QString::fromLatin1(c.typed),
                           QStringLiteral("C:\\OUT\\A.PDF")};
        output::PrintMarkedCards(output::SheetLayout::One);
        // The file question appears once although two names were given, which shows that it stayed
        // open after the refusal.
        EXPECT_EQ(dialogs->Texts(),
                  (QStringList{"マークしたカードを１シートに１枚印刷します。", "印刷するファイル",
                               QString::fromLatin1(c.device) + device}));
        EXPECT_EQ(dialogs->unexpected, 0);
        // Nothing was created under the device's name, and the print went on to the second file.
        EXPECT_EQ(QDir(drives->Local("C:\\OUT")).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"A.PDF"});
        QFile::remove(drives->Local("C:\\OUT\\A.PDF"));
    }
}

// The user's own cancel of the file question is no failure.
TEST_F(OutputTest, ACancelledPrintIsNoFailure) {
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: prints go to it";
    MakeCards({1});
    Mark({1});
    store::openFile.CardPosition = 1;
    platform::SetPrintToPdf(QString());
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Yes};
    dialogs->inputs = {QString(), QString()};
    output::PrintMarkedCards(output::SheetLayout::Four);
    output::MNUPRINT_Click();
    // After each file question comes the next command's question or the end of the list, so no
    // failure message was shown.
    EXPECT_EQ(dialogs->Texts(),
              (QStringList{"マークしたカードを１シートに４枚ずつ縮小印刷します。",
                           "印刷するファイル", "このカードを印刷します。", "印刷するファイル"}));
    EXPECT_EQ(dialogs->unexpected, 0);
    EXPECT_EQ(render::view.CurrentPrintMode, 0);
    EXPECT_EQ(redraws, 1);
    EXPECT_TRUE(QDir(drives->Local("C:\\OUT")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(OutputTest, ThisCardPrintsTheCardInMemory) {
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    MakeCards({1});
    store::openFile.CardPosition = 1;
    // Loads the card at CardPosition into memory. No card is marked, since this command does not
    // go by the marks.
    store::LoadCard();
    const QString pdf = drives->Local("C:\\OUT\\C.PDF");
    platform::SetPrintToPdf(pdf);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Yes};
    output::MNUPRINT_Click();
    EXPECT_EQ(dialogs->Texts(), QStringList{"このカードを印刷します。"});
    EXPECT_EQ(PdfPages(pdf), 1);
    // The print gives Picture5 a new size in place of the 800 by 600 from SetUp.
    EXPECT_EQ(render::Picture5().Height(), store::geometry.CardHeight + 18);
}

// The page of a database card: title, information and name fields of five
// characters; the memo breaks at CR and at the width.
TEST_F(OutputTest, DatabasePageTexts) {
    MakeCards({1});
    // Replaces the type set in SetUp, and does so before the card is loaded and drawn.
    store::openFile.FileTypeCode = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ");
    store::geometry.CardWidth = 530;
    store::geometry.CardHeight = 400;
    store::openFile.CardPosition = 1;
    store::LoadCard();
    store::fileInfo.TagChoices[1] = QStringLiteral("すきなもの");  // cut to five
    store::fileInfo.TagChoices[2] = QStringLiteral("色");
    store::card.CardTags[2] = QStringLiteral("あか");
    // No print command runs here, so the test sets the print mode itself, then draws the card
    // before composing the page.
    render::view.CurrentPrintMode = 1;
    render::DrawCard();
    output::ComposeInfoPrintPage();
    platform::Canvas& page = render::Picture11();
    // The page is 260 wider than the card: 530 + 260 = 790.
    EXPECT_EQ(page.Width(), 530 + 260);
    EXPECT_EQ(page.Height(), 502);
    EXPECT_EQ(page.FontName, QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(page.FontSize, 14);
    // The information box is open at its top for the heading.
    EXPECT_EQ(page.Point(530 + 18, 29), platform::RGB(0, 0, 0));
    // On the same row, x = 548 is black but x = 630 is not, so the top line has a gap there.
    EXPECT_EQ(page.Point(530 + 100, 29) != platform::RGB(0, 0, 0), true);
}

TEST_F(OutputTest, WrapBreaksAtCrAndWidth) {
    platform::Canvas c(400, 200);
    c.FontName = QStringLiteral("ＭＳ ゴシック");
    c.FontSize = 12;
    // Measured after the font is set, as the width depends on it. Three times this width is the
    // limit given to WrapText.
    const int w = c.TextWidth(QStringLiteral("あ"));
    c.Cls();
    output::WrapText(c, QStringLiteral("ああああ\r\nい"), 0, 0, 20, w * 3);
    // Line 1: three characters, line 2: one, line 3: "い".
    auto inkInRow = [&](int top) {
        // Looks at 16 of the 20 rows that each text line takes, for any point that is not white.
        for (int y = top; y < top + 16; ++y)
            for (int x = 0; x < 400; ++x)
                if (c.Point(x, y) != platform::RGB(255, 255, 255)) return true;
        return false;
    };
    EXPECT_TRUE(inkInRow(0));
    EXPECT_TRUE(inkInRow(20));
    EXPECT_TRUE(inkInRow(40));
    // CR and LF together make one break. If each counted, い would move down to this row.
    EXPECT_FALSE(inkInRow(60));
}
