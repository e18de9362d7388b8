#pragma once
// Printing, in place of the print control: sheets described in the page's own
// units (fractions of the printable width and height), sent to the system's
// printer chosen in the print dialog or to a PDF file.
#include "platform/colour.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QPainter;

namespace platform {

// Sends every document to this PDF file (local path) instead of a printer;
// empty goes back to the printer. Tests and a machine without a printer use it.
void SetPrintToPdf(const QString& localPdfPath);
QString PrintToPdf();

// The printer dialog ("プリンタの設定"): what is chosen there is used by the
// documents printed later. False when cancelled. Scripted dialogs answer it
// without a window (OK). Choosing a file there chooses printing to a file:
// each document then asks for its file. `localWorkFolder` is the program's
// own work folder (see late::Printer::ShowDialog).
bool ShowPrinterDialog(const QString& localWorkFolder);

// One printed document. Positions are in page units: the printable area is
// PageWidth() by PageHeight() units. The steps are painted on a worker in the
// order they are given (the encoding of each picture takes longest), while
// the caller draws the next card; End waits for them.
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

    bool Ok() const { return ok_ && !failed_; }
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
    // After a failed End: the PDF file (local path) that another machine
    // holds open on the share, so that it could not be replaced; empty for
    // any other failure.
    QString HeldOpen() const { return heldOpen_ ? pdfTarget_ : QString(); }

private:
    // Runs the step on the worker; waits while a few are waiting already, so
    // that pictures do not pile up in memory.
    void Post(std::function<void()> step);
    void Paint();
    void WaitForSteps();

    std::unique_ptr<QPainter> painter_;
    bool ok_ = false;
    std::atomic<bool> failed_{false};  // a step failed on the worker
    double pageWidth_ = 0, pageHeight_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> steps_;
    bool painting_ = false;  // a worker is taking the steps
    bool ended_ = false;
    bool cancelled_ = false;
    bool heldOpen_ = false;  // the PDF's replacement was refused: open elsewhere
    QString pdfTarget_;  // the PDF file (local path) when printing to a file
    QString pdfPart_;    // the PDF being written, before it is renamed
};

}  // namespace platform
