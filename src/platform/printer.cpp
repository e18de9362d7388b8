#include "platform/printer.h"

#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/filedialog.h"
#include "platform/fonts.h"
#include "platform/late/api.h"
#include "platform/latelibs.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QPainter>
#include <QThreadPool>

namespace platform {

namespace {

QString& PdfTarget() {
    static QString path;
    return path;
}

// The printer module's one printer; null when it cannot be loaded.
late::Printer* SharedPrinter() {
    static late::Printer* printer = [] {
        auto* entry = LateFunction<late::PrinterEntry>(late::kPrintModule, late::kPrinterEntry);
        return entry ? entry() : nullptr;
    }();
    return printer;
}

// The title as a file name: the characters a path would take apart become full-width.
QString FileNameOf(const QString& title) {
    static const QString kPathCharacters = QStringLiteral("\\/:*?\"<>|");
    QString name;
    for (const QChar c : title.trimmed()) {
        if (c.unicode() < 0x20) continue;
        name += kPathCharacters.contains(c) ? QChar(c.unicode() - 0x20 + 0xFF00) : c;
    }
    while (name.startsWith(u'.')) name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("きぽりん") : name;
}

// Asks for the PDF file of one document; "" when cancelled.
QString AskPdfFile(const QString& title, const QString& folder) {
    FileDialogSpec spec;
    spec.title = QStringLiteral("印刷するファイル");
    spec.initialFolder = folder;
    spec.filters = {QStringLiteral("PDF ファイル"), QStringLiteral("*.PDF;")};
    spec.save = true;
    spec.fileName = FileNameOf(title) + QStringLiteral(".pdf");
    spec.defaultSuffix = QStringLiteral("pdf");
    // A name Windows keeps for a device or cannot hold is refused on every
    // drive, as the export refuses it: the file goes on to other machines.
    spec.refusal = [](const QString& windowsPath) {
        return FileNameRefusal(windowsPath.mid(windowsPath.lastIndexOf(u'\\') + 1));
    };
    const QString chosen = FileDialog(spec);
    return chosen.isEmpty() ? QString() : LocalPath(chosen);
}

}  // namespace

void SetPrintToPdf(const QString& localPdfPath) { PdfTarget() = localPdfPath; }
QString PrintToPdf() { return PdfTarget(); }

bool ShowPrinterDialog(const QString& localWorkFolder) {
    if (ActiveDialogScript()) return true;
    late::Printer* printer = SharedPrinter();
    return printer && printer->ShowDialog(localWorkFolder);
}

PrintDocument::PrintDocument(const QString& title, const QString& fileFolder) {
    late::Printer* printer = SharedPrinter();
    if (!printer) return;
    printer->SetDocName(title);
    pdfTarget_ = PdfTarget();
    if (pdfTarget_.isEmpty() && printer->NowhereToPrint()) {
        // A file for every document: the last one is never written over unasked.
        pdfTarget_ = AskPdfFile(title, fileFolder);
        if (pdfTarget_.isEmpty()) {
            cancelled_ = true;
            return;
        }
    }
    if (!pdfTarget_.isEmpty()) {
        // Written beside its target and renamed over it once whole.
        pdfPart_ = TemporaryPathBeside(pdfTarget_);
        printer->SetPdfFile(pdfPart_);
    } else {
        printer->SetPdfFile(QString());
    }
    painter_ = std::make_unique<QPainter>();
    ok_ = painter_->begin(printer->Device());
    if (!ok_) {
        painter_.reset();
        return;
    }
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Known now: the worker paints while the caller places the next card.
    pageWidth_ = printer->PageRect().width();
    pageHeight_ = printer->PageRect().height();
}

PrintDocument::~PrintDocument() {
    WaitForSteps();
    if (painter_ && !ended_) painter_->end();
    if (!ended_ && !pdfPart_.isEmpty()) QFile::remove(pdfPart_);
}

void PrintDocument::Post(std::function<void()> step) {
    constexpr size_t kWaitingSteps = 16;
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return steps_.size() < kWaitingSteps; });
    steps_.push_back(std::move(step));
    if (painting_) return;
    painting_ = true;
    QThreadPool::globalInstance()->start([this] { Paint(); });
}

void PrintDocument::Paint() {
    for (;;) {
        std::function<void()> step;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (steps_.empty()) {
                painting_ = false;
                changed_.notify_all();
                return;
            }
            step = std::move(steps_.front());
            steps_.pop_front();
            changed_.notify_all();
        }
        step();
    }
}

void PrintDocument::WaitForSteps() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !painting_ && steps_.empty(); });
}

double PrintDocument::PageWidth() const {
    return painter_ ? pageWidth_ : SharedPrinter() ? SharedPrinter()->PageRect().width() : 0;
}
double PrintDocument::PageHeight() const {
    return painter_ ? pageHeight_ : SharedPrinter() ? SharedPrinter()->PageRect().height() : 0;
}

void PrintDocument::NewPage() {
    if (!ok_) return;
    Post([this] {
        if (!SharedPrinter()->NewPage()) failed_ = true;
    });
}

void PrintDocument::SetFont(const QString& name, double points, Colour colour) {
    if (!painter_) return;
    QFont font(MapFontName(name).family);
    font.setPointSizeF(points);
    Post([this, font, colour] {
        painter_->setFont(font);
        painter_->setPen(QColor(ToQRgb(colour)));
    });
}

void PrintDocument::Text(double x, double y, const QString& text) {
    if (!painter_) return;
    Post([this, x, y, text] {
        const QFontMetricsF m(painter_->font(), painter_->device());
        painter_->drawText(QPointF(x, y + m.ascent()), text);
    });
}

void PrintDocument::Picture(double x1, double y1, double x2, double y2, const QImage& picture) {
    if (!painter_) return;
    // A copy of its own: the canvas it came from is drawn on meanwhile.
    Post([this, x1, y1, x2, y2, own = picture.copy()] {
        painter_->drawImage(QRectF(QPointF(x1, y1), QPointF(x2, y2)), own);
    });
}

void PrintDocument::Line(double x1, double y1, double x2, double y2) {
    if (!painter_) return;
    Post([this, x1, y1, x2, y2] { painter_->drawLine(QPointF(x1, y1), QPointF(x2, y2)); });
}

bool PrintDocument::End() {
    if (!painter_) return false;
    WaitForSteps();
    if (failed_) ok_ = false;
    ended_ = true;
    const bool ended = painter_->end();
    if (pdfPart_.isEmpty()) return ok_ && ended;
    const QFileInfo part(pdfPart_);
    // On a class share the target may be open on another machine for a moment.
    bool whole = false;
    if (ok_ && ended && part.exists() && part.size() > 0) {
        whole = RenameLocalFile(pdfPart_, pdfTarget_);
        heldOpen_ = !whole && HeldOpenElsewhere(errno);
    }
    if (!whole) RemoveLocalFile(pdfPart_);
    return whole;
}

}  // namespace platform
