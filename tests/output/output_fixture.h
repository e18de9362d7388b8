/*
 * Gives every test fresh throw-away drives, reset store, render and output state, and helpers that
 * write card files and look into PDFs. SetUp fills the global store::folders and store::openFile,
 * and MakeCards and Mark then change store::openFile further. A print test usually makes cards,
 * marks some, runs a print command, and compares the dialogs, the folder and the redraw count.
 * PdfPages and PdfText both run through Poppler, so tests that need them ask HavePoppler first.
 */
#pragma once
// An open file of cards on a throw-away drive, drawn for output.
#include "output/state.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "platform/printer.h"
#include "platform/removelater.h"
#include "platform/textfile.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/hooks.h"
#include "render/state.h"
#include "store/card.h"
#include "store/catalogue.h"
#include "store/fileinfo.h"
#include "store/state.h"
#include "store/tables.h"
#include "support/diskfull.h"
#include "support/testenv.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <memory>

namespace output_test {

using testenv::DiskFillsAt;

// Ends in a backslash because names are appended directly: card 3 becomes C:\DATA\KIPO_1\N_3.DAT.
inline const QString kFileFolder = QStringLiteral("C:\\DATA\\KIPO_1\\");

class OutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The drives come first, since the folders made further down belong on them.
        drives = std::make_unique<testenv::TempDrives>();
        store::ResetSharedState();
        store::ResetCatalogueState();
        store::InitTables();
        store::card = store::CurrentCard{};
        store::fileInfo = store::FileInfo{};
        render::ResetRenderState();
        render::InstallDefaultHooks();
        platform::ResetForms();
        output::ResetOutputState();
        // Set after the reset so that the reset cannot undo it. The hook keeps a pointer to this
        // fixture object; the next SetUp replaces it with its own.
        output::hooks.RedrawCardPanel = [this] { ++redraws; };
        auto& f = store::folders;
        f.ProgramFolder = QStringLiteral("C:\\KIPORIN\\");
        f.WorkFolder = QStringLiteral("C:\\KIPORIN\\WORK");
        f.FileFolder = kFileFolder;
        // Must match the names MakeCards writes, which all begin with N in this folder.
        f.FilePrefix = kFileFolder + QStringLiteral("N");
        f.CurrentFolder = QStringLiteral("C:\\DATA\\");
        f.ImageFolder = QStringLiteral("C:\\DATA\\IMG\\");
        f.MediaFolder = QStringLiteral("C:\\DATA\\MMDRV\\");
        store::openFile.FileTypeCode = QStringLiteral("カード");
        store::openFile.FileTitle = QStringLiteral("はっぴょう");
        // Parents stand before their subfolders. C:\NOWHERE is left out, and PrintFailureIsTold
        // depends on that.
        for (const char* d : {"C:\\DATA", "C:\\DATA\\KIPO_1", "C:\\DATA\\IMG", "C:\\DATA\\MMDRV", "C:\\KIPORIN",
                              "C:\\KIPORIN\\WORK", "C:\\OUT"})
            platform::MakeFolder(QString::fromLatin1(d));
        platform::Canvas& c = render::Picture5();
        c.Resize(800, 600);
        c.Cls();
    }
    void TearDown() override {
        // The print target is global and outlives the test object, so it is put back here and a
        // later test cannot print into this test's file.
        platform::SetPrintToPdf(QString());
        // An export's old files are removed on their own thread: gone before
        // the next test's drives and file calls.
        platform::FinishRemovals();
        drives.reset();
    }

    // A card file with a title, a memo and one text line.
    QStringList CardLines(int n, const QString& title) const {
        // For n = 3 and the title カード3 the file starts with ！カード 3, ＞カードタイトル 'カード3', ＞メモ and メモ3.
        // The section headings after that have nothing under them.
        return {QStringLiteral("！カード %1").arg(n),
                QStringLiteral("＞カードタイトル '%1'").arg(title),
                QStringLiteral("＞メモ"),
                QStringLiteral("メモ%1").arg(n),
                "！テキスト",
                "！表",
                "！ボタン",
                "！提示",
                "！回答",
                "！ゲーム"};
    }

    // Cards numbered as given at positions 1.., with files and thumbnails.
    void MakeCards(const QList<int>& numbers, const QString& titlePrefix = QStringLiteral("カード")) {
        auto& f = store::openFile;
        f.CardCount = int16_t(numbers.size());
        // The count comes first, then the numbers in order, each with a space on both sides: {3,
        // 7} gives the lines " 2 ", " 3 " and " 7 ".
        QStringList order{QStringLiteral(" %1 ").arg(numbers.size())};
        for (int i = 0; i < numbers.size(); ++i) {
            const int n = numbers[i];
            // CardOrder counts from 1, so the list index is shifted by one and slot 0 is left
            // alone.
            f.CardOrder[i + 1] = int16_t(n);
            order << QStringLiteral(" %1 ").arg(n);
            drives->WriteBytes(kFileFolder + QStringLiteral("N_%1.DAT").arg(n),
                               testenv::Cp932Lines(CardLines(n, titlePrefix + QString::number(n))));
            QImage thumb(84, 54, QImage::Format_RGB32);
            // The card number is the red value, so each card's thumbnail has its own colour.
            thumb.fill(qRgb(n, 100, 200));
            platform::SavePicture(thumb, kFileFolder + QStringLiteral("N_%1.BMP").arg(n));
        }
        // The order on disk repeats what was just set in memory; the two must agree if code reads
        // the file again.
        drives->WriteBytes(kFileFolder + QStringLiteral("NFRAME.DAT"), testenv::Cp932Lines(order));
    }

    // Takes positions, not card numbers. The two are equal only while cards are numbered 1, 2, 3
    // and so on. Marks add up: nothing here clears an earlier one.
    void Mark(const QList<int>& positions) {
        for (int p : positions) store::openFile.CardMarks[p] = 1;
    }

    // Runs a poppler tool on a local file; empty when the tool is missing.
    static QString Poppler(const char* tool, const QStringList& args) {
        const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(tool));
        if (exe.isEmpty()) return QString();
        QProcess p;
        p.start(exe, args);
        // Waits at most 30 seconds, then returns whatever standard output has arrived. A tool that
        // fails to start therefore also gives an empty string.
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Cuts the six characters "Pages:" from pdfinfo's line and reads the number after the blanks.
    // Without such a line the result is -1, which no expected page count equals.
    static int PdfPages(const QString& pdf) {
        const QString info = Poppler("pdfinfo", {pdf});
        for (const QString& line : info.split(u'\n'))
            if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
        return -1;
    }
    // The "-" makes pdftotext write to standard output, the one channel Poppler reads.
    static QString PdfText(const QString& pdf) { return Poppler("pdftotext", {pdf, QStringLiteral("-")}); }
    static bool HavePoppler() { return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty(); }

    // A pointer, so that TearDown can end the drives at a chosen moment instead of when the
    // fixture is destroyed.
    std::unique_ptr<testenv::TempDrives> drives;
    // Starts at 0 for each test because GoogleTest builds a new fixture object every time.
    int redraws = 0;
};

}  // namespace output_test
