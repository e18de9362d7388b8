// The program's one printer on Qt Print Support, in a module loaded when the
// first document is printed or the printer dialog opens.
#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "platform/late/api.h"

namespace {

// Words the toolkit's Japanese texts leave in English on the dialog's pages.
void SetJapaneseTexts(QWidget* dialog) {
    static const struct {
        const char* name;
        const char16_t* text;
    } kTexts[] = {{"pagesRadioButton", u"ページ指定"}, {"noDuplex", u"なし"},
                  {"duplexLong", u"長辺とじ"},       {"duplexShort", u"短辺とじ"}};
    for (const auto& t : kTexts)
        if (auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(t.name)))
            button->setText(QString::fromUtf16(t.text));
    if (auto* duplex = dialog->findChild<QGroupBox*>(QStringLiteral("duplex")))
        duplex->setTitle(QStringLiteral("両面印刷"));
}

// The dialog only chooses the printer: its file field would show this
// machine's folders, and a file chosen there would be written over by every
// later print. Printing to a file asks for the file at each document instead.
// The toolkit shows the field again whenever the printer changes.
class SettingDialog final : public QPrintDialog {
public:
    explicit SettingDialog(QPrinter* printer) : QPrintDialog(printer) {
        setWindowTitle(QStringLiteral("プリンタの設定"));
        SetJapaneseTexts(this);
        if (auto* buttons = findChild<QDialogButtonBox*>())
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
                ok->setText(QStringLiteral("設定"));
        if (auto* printers = findChild<QComboBox*>(QStringLiteral("printers")))
            connect(printers, &QComboBox::currentIndexChanged, this, &SettingDialog::HideFileField);
    }
    void setVisible(bool visible) override {
        QPrintDialog::setVisible(visible);
        if (visible) HideFileField();
    }

private:
    void HideFileField() {
        for (const char* name : {"lOutput", "filename", "fileBrowser"})
            if (auto* w = findChild<QWidget*>(QString::fromLatin1(name))) w->setVisible(false);
    }
};

// One printer for the whole program, as the print control was: the dialog
// sets it up, every document prints on it.
class QtPrinter final : public platform::late::Printer {
public:
    QtPrinter() : printer_(QPrinter::HighResolution) {
        printer_.setResolution(300);
        printer_.setFullPage(false);
    }
    bool ShowDialog(const QString& localWorkFolder) override {
        // The dialog checks its (hidden) file field by making and removing the
        // file; a name it may write keeps it quiet. The name is in a fresh
        // private folder, where no other account can have put a file or a link.
        auto scratch = std::make_unique<QTemporaryDir>(
            QDir(localWorkFolder).filePath(QStringLiteral(".kptmp.print-XXXXXX")));
        if (!scratch->isValid()) scratch = std::make_unique<QTemporaryDir>();
        if (ToFile() && scratch->isValid())
            printer_.setOutputFileName(scratch->filePath(QStringLiteral("print.pdf")));
        SettingDialog dialog(&printer_);
        const bool chosen = dialog.exec() == QDialog::Accepted;
        toFile_ = printer_.outputFormat() == QPrinter::PdfFormat;
        printer_.setOutputFileName(QString());
        return chosen;
    }
    void SetDocName(const QString& title) override { printer_.setDocName(title); }
    void SetPdfFile(const QString& localPath) override {
        // An empty name goes back to the printer.
        printer_.setOutputFormat(localPath.isEmpty() ? QPrinter::NativeFormat
                                                     : QPrinter::PdfFormat);
        printer_.setOutputFileName(localPath);
    }
    // Documents go to a file: a file was chosen in the dialog, or no printer is installed.
    bool NowhereToPrint() override { return ToFile(); }
    QPaintDevice* Device() override { return &printer_; }
    QRectF PageRect() override { return printer_.pageRect(QPrinter::DevicePixel); }
    bool NewPage() override { return printer_.newPage(); }

private:
    bool ToFile() const { return toFile_ || QPrinterInfo::availablePrinters().isEmpty(); }

    QPrinter printer_;
    bool toFile_ = false;
};

}  // namespace

extern "C" platform::late::Printer* kiporin_printer() {
    static auto* printer = new QtPrinter;
    return printer;
}
