#pragma once
// Printing, in place of the print control: sheets described in the page's own
// units (fractions of the printable width and height), sent to the system's
// printer chosen in the print dialog or to a PDF file.
#include "platform/colour.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <memory>

class QPainter;

namespace platform {

// Sends every document to this PDF file (local path) instead of a printer;
// empty goes back to the printer. Tests and a machine without a printer use it.
void SetPrintToPdf(const QString& localPdfPath);
QString PrintToPdf();

// The printer dialog ("プリンタの設定"): what is chosen there is used by the
// documents printed later. False when cancelled. Scripted dialogs answer it
// without a window (OK). Choosing a file there chooses printing to a file:
// each document then asks for its file.
bool ShowPrinterDialog();

// One printed document. Positions are in page units: the printable area is
// PageWidth() by PageHeight() units.
class PrintDocument {
public:
    // Begins the document; `title` names it for the printer queue. Printed
    // to a file, the document asks for the file each time, offering the title
    // as its name in `fileFolder` (a Windows path), and replaces a file only
    // when the user says so.
    explicit PrintDocument(const QString& title, const QString& fileFolder = QString());
    ~PrintDocument();
    PrintDocument(const PrintDocument&) = delete;
    PrintDocument& operator=(const PrintDocument&) = delete;

    bool Ok() const { return ok_; }
    // The user cancelled the file question: not a failure.
    bool Cancelled() const { return cancelled_; }
    double PageWidth() const;
    double PageHeight() const;
    void NewPage();
    // Font face (a Windows name, mapped as on the canvases), size, colour.
    void SetFont(const QString& name, double points, Colour colour);
    // Text with its top-left at (x, y).
    void Text(double x, double y, const QString& text);
    // The picture stretched over the rectangle (x1, y1)-(x2, y2).
    void Picture(double x1, double y1, double x2, double y2, const QImage& picture);
    void Line(double x1, double y1, double x2, double y2);
    // Ends the document and hands it to the printer. False when any step failed.
    bool End();

private:
    std::unique_ptr<QPainter> painter_;
    bool ok_ = false;
    bool ended_ = false;
    bool cancelled_ = false;
    QString pdfTarget_;  // the PDF file (local path) when printing to a file
    QString pdfPart_;    // the PDF being written, before it is renamed
};

}  // namespace platform
