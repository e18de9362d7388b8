#include "platform/printer.h"

#include "platform/dialogs.h"
#include "platform/fonts.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace platform {

namespace {

QString& PdfTarget() {
    static QString path;
    return path;
}

// One printer for the whole program, as the print control was: the dialog
// sets it up, every document prints on it.
QPrinter& SharedPrinter() {
    static QPrinter* printer = [] {
        auto* p = new QPrinter(QPrinter::HighResolution);
        p->setResolution(300);
        p->setFullPage(false);
        return p;
    }();
    return *printer;
}

}  // namespace

void SetPrintToPdf(const QString& localPdfPath) { PdfTarget() = localPdfPath; }
QString PrintToPdf() { return PdfTarget(); }

bool ShowPrinterDialog() {
    if (ActiveDialogScript()) return true;
    QPrintDialog dialog(&SharedPrinter());
    return dialog.exec() == QDialog::Accepted;
}

PrintDocument::PrintDocument(const QString& title) {
    QPrinter& printer = SharedPrinter();
    printer.setDocName(title);
    if (!PdfTarget().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Written beside its target and renamed over it once whole.
        const QFileInfo target(PdfTarget());
        pdfPart_ = target.dir().filePath(QStringLiteral(".kptmp.print.") + target.fileName());
        printer.setOutputFileName(pdfPart_);
    } else if (printer.outputFileName().isEmpty() && QPrinterInfo::availablePrinters().isEmpty()) {
        // Nowhere to print: the dialog lets the user choose a PDF file.
        if (ActiveDialogScript() || !ShowPrinterDialog()) return;
    }
    painter_ = std::make_unique<QPainter>();
    ok_ = painter_->begin(&printer);
    if (!ok_) {
        painter_.reset();
        return;
    }
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
}

PrintDocument::~PrintDocument() {
    if (painter_ && !ended_) painter_->end();
    if (!ended_ && !pdfPart_.isEmpty()) QFile::remove(pdfPart_);
}

double PrintDocument::PageWidth() const { return SharedPrinter().pageRect(QPrinter::DevicePixel).width(); }
double PrintDocument::PageHeight() const { return SharedPrinter().pageRect(QPrinter::DevicePixel).height(); }

void PrintDocument::NewPage() {
    if (ok_ && !SharedPrinter().newPage()) ok_ = false;
}

void PrintDocument::SetFont(const QString& name, double points, Colour colour) {
    if (!painter_) return;
    QFont font(MapFontName(name).family);
    font.setPointSizeF(points);
    painter_->setFont(font);
    painter_->setPen(QColor(ToQRgb(colour)));
}

void PrintDocument::Text(double x, double y, const QString& text) {
    if (!painter_) return;
    const QFontMetricsF m(painter_->font(), painter_->device());
    painter_->drawText(QPointF(x, y + m.ascent()), text);
}

void PrintDocument::Picture(double x1, double y1, double x2, double y2, const QImage& picture) {
    if (!painter_) return;
    painter_->drawImage(QRectF(QPointF(x1, y1), QPointF(x2, y2)), picture);
}

void PrintDocument::Line(double x1, double y1, double x2, double y2) {
    if (!painter_) return;
    painter_->drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

bool PrintDocument::End() {
    if (!painter_) return false;
    ended_ = true;
    const bool ended = painter_->end();
    if (pdfPart_.isEmpty()) return ok_ && ended;
    const QFileInfo part(pdfPart_);
    const bool whole = ok_ && ended && part.exists() && part.size() > 0 &&
                       std::rename(QFile::encodeName(pdfPart_).constData(),
                                   QFile::encodeName(PdfTarget()).constData()) == 0;
    if (!whole) QFile::remove(pdfPart_);
    return whole;
}

}  // namespace platform
