// The program's one printer on Qt Print Support, in a module loaded when the
// first document is printed or the printer dialog opens.
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/late/api.h"

namespace {

// One printer for the whole program, as the print control was: the dialog
// sets it up, every document prints on it.
class QtPrinter final : public platform::late::Printer {
public:
    QtPrinter() : printer_(QPrinter::HighResolution) {
        printer_.setResolution(300);
        printer_.setFullPage(false);
    }
    bool ShowDialog() override {
        QPrintDialog dialog(&printer_);
        return dialog.exec() == QDialog::Accepted;
    }
    void SetDocName(const QString& title) override { printer_.setDocName(title); }
    void SetPdfFile(const QString& localPath) override {
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(localPath);
    }
    bool NowhereToPrint() override {
        return printer_.outputFileName().isEmpty() && QPrinterInfo::availablePrinters().isEmpty();
    }
    QPaintDevice* Device() override { return &printer_; }
    QRectF PageRect() override { return printer_.pageRect(QPrinter::DevicePixel); }
    bool NewPage() override { return printer_.newPage(); }

private:
    QPrinter printer_;
};

}  // namespace

extern "C" platform::late::Printer* kiporin_printer() {
    static auto* printer = new QtPrinter;
    return printer;
}
