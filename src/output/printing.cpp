/*
 * Prints cards by drawing each on the editing canvas, taking the result as an image and placing it
 * on a page of a PrintDocument. PrintMarkedCards walks through the marked cards with 1, 2, 4 or 8
 * to a sheet; MNUPRINT_Click prints the card now on the form. Both size the canvas before drawing,
 * draw with CurrentPrintMode at 1, and set it back to 0 before the screen is redrawn. Messages
 * about the outcome come last, once the document is closed.
 */
#include "output/printing.h"

#include "output/printpage.h"
#include "output/state.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/printer.h"
#include "render/busybox.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"

#include <QImage>
#include <QTransform>
#include <utility>

namespace output {

namespace {

const QString kForm1 = QStringLiteral("Form1");
const QString kGothic = QStringLiteral("ＭＳ ゴシック");
const QString kPrintFailed = QStringLiteral("印刷できませんでした。");

// The document is named after the open file: the printer queue shows it and a
// PDF file is offered under it.
QString DocumentTitle() {
    const QString& title = store::openFile.FileTitle;
    // A title of blanks counts as none, but any other title is passed on untrimmed.
    return title.trimmed().isEmpty() ? QStringLiteral("きぽりん") : title;
}

// A PDF is offered at the root of the program's drive, as the HTML export is.
QString PrintFileFolder() { return store::folders.ProgramFolder.left(2) + u'\\'; }

// The user's own cancel is no failure; a PDF held open elsewhere is named.
void TellOutcome(bool printed, bool cancelled, const QString& heldOpen) {
    if (printed || cancelled) return;
    if (heldOpen.isEmpty()) {
        platform::MsgBox(kPrintFailed);
        return;
    }
    // The path is shown in its Windows form; when there is none, the path as reported is shown
    // instead.
    const QString shown = platform::WindowsPathOf(heldOpen);
    platform::MsgBox(HeldOpenMessage(kPrintFailed, shown.isEmpty() ? heldOpen : shown));
}

struct LayoutSpec {
    const char16_t* confirmation;
    int fontSize;
    int newSheetAt;  // the card count on a sheet that begins a new sheet
};

// newSheetAt is the sheet's capacity plus one, because the count is raised before it is compared:
// with two per sheet, the third card makes it 3 and starts a new sheet as card 1.
LayoutSpec SpecOf(SheetLayout layout) {
    switch (layout) {
    case SheetLayout::One: return {u"マークしたカードを１シートに１枚印刷します。", 16, 2};
    case SheetLayout::Two: return {u"マークしたカードを１シートに２枚ずつ印刷します。", 16, 3};
    case SheetLayout::Four: return {u"マークしたカードを１シートに４枚ずつ縮小印刷します。", 12, 5};
    case SheetLayout::Eight: return {u"マークしたカードを１シートに８枚ずつ縮小印刷します。", 12, 9};
    }
    return {u"", 12, 2};
}

// Must run before DrawCard, as it sets the canvas that the card is drawn on. Four per sheet takes
// fixed sizes by screen width, and for a width not listed the canvas keeps its size. The other
// layouts follow the card's size, and only they use extraHeight.
void SizeEditingCanvas(SheetLayout layout, int extraHeight = 16) {
    const auto& g = store::geometry;
    platform::Canvas& c = render::Picture5();
    if (layout != SheetLayout::Four) {
        c.Resize(g.CardWidth + 16, g.CardHeight + extraHeight);
        return;
    }
    if (g.ScreenWidth == 640) c.Resize(636, 400);
    else if (g.ScreenWidth == 800) c.Resize(794, g.CardHeight == 492 ? 510 : 480);
    else if (g.ScreenWidth == 1024) c.Resize(1018, 668);
}

// The picture of the card just drawn: its print page for note and database
// files, else the editing canvas as it stands.
QImage CardPicture() {
    // DrawCard must have run first. The two print pages are composed on Picture11, so the type
    // decides which canvas is read.
    const QString& type = store::openFile.FileTypeCode;
    if (type == QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ")) {
        ComposeInfoPrintPage();
        return std::as_const(render::Picture11()).image();
    }
    if (type == QStringLiteral("ノート")) {
        ComposeMemoPrintPage();
        return std::as_const(render::Picture11()).image();
    }
    return std::as_const(render::Picture5()).image();
}

// A quarter turn to the left, as the turned one-per-sheet prints are.
QImage TurnLeft(const QImage& image) { return image.transformed(QTransform().rotate(-90)); }

void RestorePanel() {
    // The grid draws only its cells: grey would stay around them.
    render::HideBusyBox();
    // The hook is optional; when none is set, only the busy box is taken away.
    if (hooks.RedrawCardPanel) hooks.RedrawCardPanel();
}

// The second bound keeps the index inside the mark array even if CardCount were larger.
int MarkedCount() {
    const auto& f = store::openFile;
    int n = 0;
    for (int p = 1; p <= f.CardCount && p <= store::kMaxCards; ++p)
        if (f.CardMarks[p] == 1) ++n;
    return n;
}

// How the last picture was placed: s is the scale from picture pixels to page units, h the
// picture's height in pixels, k the spacing factor. Their product is the distance from one slot to
// the next. For one card per sheet s and k stay 0.
struct Slot {
    double s = 0, h = 0, k = 0;
};

// Factor between slots of a sheet.
double SlotFactor(SheetLayout layout) {
    // A factor of 1.2 on a picture 1000 units high starts the next slot 1200 lower, which leaves
    // 200 for the gap and the label.
    const int ch = store::geometry.CardHeight;
    switch (layout) {
    case SheetLayout::Two: return ch == 492 ? 1.2 : 1.25;
    case SheetLayout::Four: return (ch == 462 || ch == 492 || ch == 650) ? 1.03 : 1.2;
    case SheetLayout::Eight: return (ch == 492 || ch == 650) ? 1.1 : 1.2;
    case SheetLayout::One: return 0;
    }
    return 0;
}

// The ruled line at the top of slot c, where that slot's lines would start.
void ClosingLine(platform::PrintDocument& doc, const Slot& last, int c) {
    // Here c counts slots from 0, so passing the number of cards gives the first slot below them:
    // after three cards the line lies three slot distances below the first one's top line.
    const double pw = doc.PageWidth(), ph = doc.PageHeight();
    const double y = 0.026 * ph + last.k * last.s * last.h * c;
    doc.Line(0.55 * pw, y, 0.95 * pw, y);
}

// Places one card's picture on the sheet in slot j (and its label and lines).
Slot PlaceCard(platform::PrintDocument& doc, SheetLayout layout, const QImage& picture, int onSheet, int position) {
    // Sideways positions are fractions of the page width. Except for one per sheet, heights follow
    // from the picture's scale, so its proportions are roughly kept. The position is only printed
    // as the label.
    const double pw = doc.PageWidth(), ph = doc.PageHeight();
    const auto& g = store::geometry;
    Slot slot;
    slot.h = picture.height();
    const double w = picture.width();
    slot.k = SlotFactor(layout);
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, labelY = 0;
    int j = onSheet - 1;
    switch (layout) {
    case SheetLayout::One:
        // All four edges are page fractions here, so the picture's own size plays no part.
        x1 = 0.09 * pw;
        x2 = (g.ScreenWidth == 800 && g.CardHeight == 492) ? 0.93 * pw : 0.88 * pw;
        y1 = 0.05 * ph;
        y2 = 0.95 * ph;
        break;
    case SheetLayout::Two:
        // The scale makes the picture span 0.88 of the page, the distance from x1 to x2. On a page
        // 1000 wide an 800 by 500 picture gets 1.1 and is 550 high; with a factor of 1.25 the next
        // one starts 687.5 lower.
        slot.s = 0.88 * pw / w;
        x1 = 0.07 * pw;
        x2 = 0.95 * pw;
        y1 = 0.05 * ph + slot.k * slot.s * slot.h * j;
        y2 = 0.05 * ph + slot.s * slot.h + slot.k * slot.s * slot.h * j;
        labelY = 0.015 * ph + slot.k * slot.s * slot.h * j;
        break;
    case SheetLayout::Four:
        // The picture keeps to the left 0.54 of the page; the right side is left for the ruled
        // lines below.
        slot.s = 0.48 * pw / w;
        x1 = 0.06 * pw;
        x2 = 0.54 * pw;
        y1 = 0.04 * ph + slot.k * slot.s * slot.h * j;
        y2 = 0.035 * ph + slot.s * slot.h + slot.k * slot.s * slot.h * j;
        labelY = 0.026 * ph + slot.k * slot.s * slot.h * j;
        break;
    case SheetLayout::Eight: {
        slot.s = 0.45 * pw / w;
        // Cards 1 to 4 run down the left column, 5 to 8 down the right, where the row count starts
        // again: card 6 gets j = 1, level with card 2.
        const bool right = onSheet >= 5;
        if (right) j = onSheet - 5;
        x1 = right ? 0.55 * pw : 0.10 * pw;
        x2 = right ? 0.96 * pw : 0.51 * pw;
        y1 = 0.04 * ph + slot.k * slot.s * slot.h * j;
        y2 = 0.024 * ph + slot.s * slot.h + slot.k * slot.s * slot.h * j;
        labelY = 0.025 * ph + slot.k * slot.s * slot.h * j;
        break;
    }
    }
    doc.Picture(x1, y1, x2, y2, picture);
    if (layout == SheetLayout::One) return slot;
    doc.Text(x1, labelY, QStringLiteral("(%1)").arg(position));
    if (layout == SheetLayout::Four) {
        // Ruled lines for notes beside the picture. On a page 1000 high with a picture 200 high in
        // the first slot, top is 26, bottom 226 and the step (226 - 15) / 8 - 3 = 23.375, which
        // gives nine lines.
        const double top = 0.026 * ph + slot.k * slot.s * slot.h * j;
        const double bottom = 0.026 * ph + slot.s * slot.h + slot.k * slot.s * slot.h * j;
        // The step is kept positive whatever the page's unit.
        const double step = std::max(1.0, (bottom - (0.015 * ph + slot.k * slot.s * slot.h * j)) / 8 - 3);
        for (double y = top; y <= bottom; y += step) doc.Line(0.55 * pw, y, 0.95 * pw, y);
    }
    return slot;
}

// Draws the current card for output and returns the picture for the sheet.
QImage DrawForPrint(bool turned) {
    // The mode is left at 1 on return; the callers set it back when the whole job is done.
    render::view.CurrentPrintMode = 1;
    render::DrawCard();
    const QImage picture = CardPicture();
    return turned ? TurnLeft(picture) : picture;
}

}  // namespace

// Each printed card is loaded into the shared card state, so CardPosition ends on the last one
// printed.
void PrintMarkedCards(SheetLayout layout) {
    const LayoutSpec spec = SpecOf(layout);
    // Checked before the question and before a document is opened, so nothing starts without
    // cards.
    if (MarkedCount() == 0) {
        platform::MsgBox(QStringLiteral("マークされたカードがありません。"));
        return;
    }
    if (platform::MsgBox(QString::fromUtf16(spec.confirmation), platform::MsgButtons::YesNo) !=
        platform::MsgAnswer::Yes) {
        platform::Beep();
        return;
    }
    render::ShowBusyBox(QStringLiteral("【印刷中です。】"), 280, 186);
    SizeEditingCanvas(layout);
    auto& f = store::openFile;
    bool printed = false, cancelled = false;
    QString heldOpen;
    {
        // The document lives only in this block. Its results are copied out, so it is gone before
        // the panel is redrawn and a message appears.
        platform::PrintDocument doc(DocumentTitle(), PrintFileFolder());
        cancelled = doc.Cancelled();
        doc.SetFont(kGothic, spec.fontSize, platform::RGB(0, 0, 64));
        // One per sheet begins a sheet with each card after the first: no
        // empty sheet follows the last.
        int onSheet = 0, sheetCards = 0;
        Slot last;
        // Ok() is tested before each card, so a job that could not start or has failed loads and
        // draws no further cards.
        for (int p = 1; p <= f.CardCount && p <= store::kMaxCards && doc.Ok(); ++p) {
            if (f.CardMarks[p] == 0) continue;
            ++onSheet;
            // With four per sheet and six cards, the fifth raises onSheet to 5: the full sheet
            // gets its closing line, a page begins and the count returns to 1. The sixth makes it
            // 2, and the line after the loop closes that sheet at slot 2.
            if (sheetCards > 0 && onSheet == spec.newSheetAt) {
                // Must come before NewPage and before last is overwritten, as it belongs to the
                // sheet being finished.
                if (layout == SheetLayout::Four) ClosingLine(doc, last, 4);
                doc.NewPage();
                onSheet = 1;
            }
            // LoadCard takes no argument, so the position has to be set first.
            f.CardPosition = int16_t(p);
            store::LoadCard();
            const QImage picture = DrawForPrint(layout == SheetLayout::One);
            last = PlaceCard(doc, layout, picture, onSheet, p);
            ++sheetCards;
        }
        // Closes the last sheet, full or not. Without a card placed, last holds only zeros and
        // there is nothing to close.
        if (layout == SheetLayout::Four && sheetCards > 0) ClosingLine(doc, last, onSheet);
        printed = doc.End();
        heldOpen = doc.HeldOpen();
    }
    // Set back first, so that the panel is not redrawn in print mode.
    render::view.CurrentPrintMode = 0;
    RestorePanel();
    TellOutcome(printed, cancelled, heldOpen);
}

// The numbers in the menu names do not follow the cards per sheet: the name without a number
// prints four, the one ending in 1 prints eight.
void MNUCARDPRINT2_Click() { PrintMarkedCards(SheetLayout::One); }
void MNUCARDPRINT3_Click() { PrintMarkedCards(SheetLayout::Two); }
void MNUCARDPRINT_Click() { PrintMarkedCards(SheetLayout::Four); }
void MNUCARDPRINT1_Click() { PrintMarkedCards(SheetLayout::Eight); }

// The form's text boxes are copied into the card in memory first, so the print shows what is on
// the form now. Which boxes are read depends on the file type; for other types the card is printed
// as it is held.
void MNUPRINT_Click() {
    if (platform::MsgBox(QStringLiteral("このカードを印刷します。"), platform::MsgButtons::YesNo) !=
        platform::MsgAnswer::Yes) {
        platform::Beep();
        return;
    }
    auto& c = store::card;
    const QString& type = store::openFile.FileTypeCode;
    auto text = [](const char* name) { return platform::ControlText(kForm1, QString::fromLatin1(name)); };
    if (type == QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ")) {
        const char* sources[4] = {"Text5", "Text6", "Text7", "Text8"};
        // The card's arrays count from 1 and the form's controls from 0, so Text5 goes to source 1
        // and, below, Combo1(0) to tag 1.
        for (int i = 0; i < 4; ++i) c.CardSources[i + 1] = text(sources[i]);
        c.CardMemo = text("Text18");
        c.CardComment = text("Text9");
        platform::SetControlVisible(kForm1, QStringLiteral("Picture14"), false);
        platform::SetControlVisible(kForm1, QStringLiteral("Text18"), false);
        for (int i = 0; i < 4; ++i) {
            c.CardTags[i + 1] = platform::ControlText(kForm1, QStringLiteral("Combo1(%1)").arg(i));
            c.CardItems[i + 1] = platform::ControlText(kForm1, QStringLiteral("Text19(%1)").arg(i));
        }
        auto& f = store::openFile;
        // The range test keeps a position outside the array from being written to.
        if (f.CardPosition >= 0 && f.CardPosition <= store::kMaxCards) f.CardHitFlags[f.CardPosition] = 1;
    } else if (type == QStringLiteral("ノート")) {
        c.CardMemo = text("Text18");
    }
    SizeEditingCanvas(SheetLayout::One, 18);
    bool printed = false, cancelled = false;
    QString heldOpen;
    {
        platform::PrintDocument doc(DocumentTitle(), PrintFileFolder());
        cancelled = doc.Cancelled();
        doc.SetFont(kGothic, 18, platform::RGB(0, 0, 64));
        // Position 0 is never printed, since one card per sheet has no label. The card is drawn
        // only if the document could be started.
        if (doc.Ok()) PlaceCard(doc, SheetLayout::One, DrawForPrint(true), 1, 0);
        printed = doc.End();
        heldOpen = doc.HeldOpen();
    }
    // With the mode back at 0, drawing once more replaces the print picture on the canvas by the
    // one for the screen.
    render::view.CurrentPrintMode = 0;
    render::DrawCard();
    TellOutcome(printed, cancelled, heldOpen);
}

void mnusetprinter_Click() {
    platform::ShowPrinterDialog(platform::LocalPath(store::folders.WorkFolder));
}

}  // namespace output
