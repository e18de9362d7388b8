// Every standard window the program opens speaks Japanese whatever the
// desktop's language, and none names a folder of this machine.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTimer>
#include <functional>

#include "platform/dialogs.h"
#include "platform/filedialog.h"
#include "platform/printer.h"
#include "platform/style.h"
#include "support/testenv.h"

namespace {

struct Seen {
    QString title;
    QStringList buttons;
    QStringList texts;  // labels, boxes, list and combo entries
};

// What the next modal window shows; the window is then closed unanswered.
Seen Open(const std::function<void()>& open) {
    Seen seen;
    bool found = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        found = true;
        seen.title = dialog->windowTitle();
        for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (b->isVisible() && !b->text().isEmpty()) seen.buttons << b->text();
        for (const QLabel* l : dialog->findChildren<QLabel*>())
            if (l->isVisible()) seen.texts << l->text();
        for (const QLineEdit* e : dialog->findChildren<QLineEdit*>())
            if (e->isVisible()) seen.texts << e->text() << e->placeholderText();
        for (const QComboBox* c : dialog->findChildren<QComboBox*>())
            if (c->isVisible())
                for (int i = 0; i < c->count(); ++i) seen.texts << c->itemText(i);
        for (const QListWidget* list : dialog->findChildren<QListWidget*>())
            if (list->isVisible())
                for (int i = 0; i < list->count(); ++i) seen.texts << list->item(i)->text();
        dialog->reject();
    });
    open();
    EXPECT_TRUE(found) << "no window was opened";
    return seen;
}

bool Japanese(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x3000) return true;
    return false;
}

class StandardDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // A desktop without Japanese: the program's texts must not depend on it.
        previous_ = QLocale();
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(platform::InstallJapaneseToolkitTexts())
            << "the toolkit's Japanese texts are not installed (scripts/setup installs them)";
        drives.WriteBytes(QStringLiteral("C:\\DATA\\IMG\\hana.png"), "png");
        drives.WriteBytes(QStringLiteral("C:\\DATA\\KIPO_1\\NFRAME.DAT"), " 0 ");
        drives.WriteBytes(QStringLiteral("D:\\x.wav"), "wav");
    }
    void TearDown() override { QLocale::setDefault(previous_); }

    // Buttons speak Japanese ("OK" is the one word the boxes keep); no text
    // names a folder of this machine.
    void Check(const Seen& seen) const {
        SCOPED_TRACE(seen.title.toStdString());
        EXPECT_FALSE(seen.buttons.isEmpty());
        for (const QString& b : seen.buttons)
            EXPECT_TRUE(Japanese(b) || b == QStringLiteral("OK")) << b.toStdString();
        static const QRegularExpression machinePath(QStringLiteral("(^|[\\s\"'(])/[A-Za-z.]"));
        for (const QString& t : seen.texts + QStringList{seen.title}) {
            EXPECT_FALSE(t.contains(drives.root())) << t.toStdString();
            EXPECT_FALSE(t.contains(QDir::homePath() + u'/')) << t.toStdString();
            EXPECT_FALSE(t.contains(machinePath)) << t.toStdString();
        }
    }

    testenv::TempDrives drives;
    testenv::RealDialogs realDialogs;  // the boxes are opened to be looked at
    QLocale previous_;
};

}  // namespace

TEST_F(StandardDialogs, MessageAndInputBoxes) {
    using platform::MsgButtons;
    for (MsgButtons b : {MsgButtons::Ok, MsgButtons::OkCancel, MsgButtons::YesNo,
                         MsgButtons::YesNoCancel, MsgButtons::RetryCancel})
        Check(Open([b] { platform::MsgBox(QStringLiteral("ファイルを削除します。"), b); }));
    const Seen input = Open([] { platform::InputBox(QStringLiteral("名前を入れてください。")); });
    Check(input);
    EXPECT_EQ(input.buttons, (QStringList{"OK", "キャンセル"}));
}

TEST_F(StandardDialogs, FileDialogsShowDrivePaths) {
    platform::FileDialogSpec picture{QStringLiteral("イメージファイル　選択"),
                                     QStringLiteral("C:\\DATA\\IMG\\"),
                                     {QStringLiteral("画像"), QStringLiteral("*.PNG;*.BMP;")}};
    const Seen open = Open([&] { platform::FileDialog(picture); });
    Check(open);
    EXPECT_TRUE(open.texts.contains(QStringLiteral("C:\\DATA\\IMG\\")));
    EXPECT_TRUE(open.texts.contains(QStringLiteral("hana.png")));
    EXPECT_TRUE(open.texts.contains(QStringLiteral("D:")));
    EXPECT_TRUE(open.buttons.contains(QStringLiteral("開く")));

    platform::FileDialogSpec save{QStringLiteral("ホームページのファイル名入力"),
                                  QStringLiteral("C:\\"),
                                  {QStringLiteral("HTML"), QStringLiteral("*.HTML;")},
                                  true};
    save.fileName = QStringLiteral("はっぴょう.html");
    const Seen saved = Open([&] { platform::FileDialog(save); });
    Check(saved);
    EXPECT_TRUE(saved.buttons.contains(QStringLiteral("保存")));
    // A folder outside every drive is not shown: the first drive is.
    platform::FileDialogSpec outside{QStringLiteral("他フォルダ"), QStringLiteral("/etc/"), {}};
    const Seen elsewhere = Open([&] { platform::FileDialog(outside); });
    Check(elsewhere);
    EXPECT_TRUE(elsewhere.texts.contains(QStringLiteral("C:\\")));
}

TEST_F(StandardDialogs, PrinterDialogSetsThePrinter) {
    const Seen printer = Open([this] {
        platform::ShowPrinterDialog(drives.Local(QStringLiteral("C:\\KIPORIN\\WORK")));
    });
    Check(printer);
    EXPECT_TRUE(printer.buttons.contains(QStringLiteral("設定")));
    EXPECT_TRUE(printer.buttons.contains(QStringLiteral("キャンセル")));
}

// The dialog tries its (hidden) file field by making and removing the file. A
// fixed name in the machine's shared temporary folder may already be another
// account's file or link; the trial goes to a private folder of the program's
// work folder instead, and leaves nothing there.
TEST_F(StandardDialogs, PrinterDialogTriesItsFileInAPrivateFolder) {
    QTemporaryDir shared;   // the machine's temporary folder, open to every account
    QTemporaryDir victim;   // a folder of the user's, where the link points
    const QString planted = victim.path() + QStringLiteral("/planted.pdf");
    if (!testenv::HoldsLinks(shared.path()))
        GTEST_SKIP() << "SKIPPED: this file system cannot hold a symbolic link";
    ASSERT_TRUE(QFile::link(planted, shared.path() + QStringLiteral("/kiporin-print.pdf")));
    const QByteArray previousTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(shared.path()));
    const QString work = drives.Local(QStringLiteral("C:\\KIPORIN\\WORK"));
    ASSERT_TRUE(QDir().mkpath(work));

    QString tried;
    QStringList unexpected;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
            tried = field->isEnabled() ? field->text() : QString();
        // Any box the trial raises is closed and counted.
        // Bound to the dialog: gone with it when nothing was raised.
        QTimer::singleShot(0, dialog, [&, dialog] {
            QWidget* other = QApplication::activeModalWidget();
            if (other && other != dialog) {
                unexpected << other->windowTitle();
                if (auto* box = qobject_cast<QDialog*>(other)) box->reject();
            }
        });
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (b->text() == QStringLiteral("設定")) b->click();
        if (dialog->isVisible()) dialog->reject();
    });
    platform::ShowPrinterDialog(work);
    qputenv("TMPDIR", previousTemp);
    if (previousTemp.isEmpty()) qunsetenv("TMPDIR");

    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(u',').toStdString();
    EXPECT_FALSE(QFileInfo::exists(planted));
    EXPECT_TRUE(QFileInfo(shared.path() + QStringLiteral("/kiporin-print.pdf")).isSymLink());
    // Without a printer the dialog prints to a file, and tries it.
    if (tried.isEmpty()) GTEST_SKIP() << "the dialog's file field is not in use here";
    EXPECT_TRUE(tried.startsWith(work + u'/')) << tried.toStdString();
    EXPECT_TRUE(QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// The pages the options button opens speak Japanese as well: every caption
// of the printer dialog, shown or not yet shown.
TEST_F(StandardDialogs, PrinterDialogPagesSpeakJapanese) {
    QStringList english;
    int captions = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        const auto check = [&](const QString& caption) {
            QString text = caption;
            text.remove(u'&');
            if (text.isEmpty() || text == QStringLiteral("...")) return;
            ++captions;
            if (!Japanese(text) && text != QStringLiteral("OK")) english << text;
        };
        for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) check(b->text());
        for (const QLabel* l : dialog->findChildren<QLabel*>()) check(l->text());
        for (const QGroupBox* g : dialog->findChildren<QGroupBox*>()) check(g->title());
        for (const QTabWidget* t : dialog->findChildren<QTabWidget*>())
            for (int i = 0; i < t->count(); ++i) check(t->tabText(i));
        dialog->reject();
    });
    platform::ShowPrinterDialog(drives.Local(QStringLiteral("C:\\KIPORIN\\WORK")));
    EXPECT_GT(captions, 20);
    EXPECT_TRUE(english.isEmpty()) << english.join(u'|').toStdString();
}

// The PDF a print offers is named after the file, with the characters a
// Windows share refuses in a name made full-width.
TEST_F(StandardDialogs, OfferedPdfNameHoldsNoCharacterAShareRefuses) {
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: prints go to it, no file is offered";
    platform::SetPrintToPdf(QString());
    struct Case {
        const char16_t* title;
        const char16_t* offered;
    };
    const Case cases[] = {
        {u"はっぴょう", u"はっぴょう.pdf"},
        {u"a<b>c", u"a＜b＞c.pdf"},
        {u"x\\y/z", u"x＼y／z.pdf"},
        {u"q:r*s?t\"u|v", u"q：r＊s？t＂u｜v.pdf"},
        {u"  ..<>  ", u"＜＞.pdf"},
    };
    for (const Case& c : cases) {
        const QString title = QString::fromUtf16(c.title);
        SCOPED_TRACE(title.toStdString());
        const Seen seen = Open([&] { platform::PrintDocument document(title, QStringLiteral("C:\\")); });
        EXPECT_TRUE(seen.texts.contains(QString::fromUtf16(c.offered))) << seen.texts.join(u'|').toStdString();
    }
}
