/*
 * Paints the tool status strip, which shows line and fill samples beside a readout of the tool and
 * pointer position, and turns presses on the samples into dialog requests. A readout with a hint
 * covers the whole strip and sets feedback.ReadoutFillsStrip; whatever is drawn next over part of
 * the strip first brings the whole status back. The samples read the pen and fill from
 * render::view and also correct some out-of-range values there. The renderer reaches the samples
 * through the hooks installed at the end.
 */
#include "drawing/toolstatus.h"

#include "drawing/hooks.h"
#include "drawing/objects.h"
#include "drawing/snap.h"
#include "drawing/state.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/forms.h"
#include "render/hooks.h"
#include "render/state.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace drawing {

// The members start empty, and calling an empty std::function throws, so each is tested before it
// is called.
DrawingHooks drawingHooks;

namespace {

using platform::LineKind;
constexpr platform::Colour kWhite = platform::RGB(255, 255, 255);
constexpr platform::Colour kBlack = platform::RGB(0, 0, 0);
constexpr platform::Colour kDarkGrey = platform::RGB(64, 64, 64);

platform::Canvas& Strip() {
    platform::Canvas& c = platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture10"));
    c.FontName = QStringLiteral("ＭＳ 明朝");
    c.FontSize = 11.25;
    return c;
}

platform::Colour Palette(int index) {
    return static_cast<platform::Colour>(store::PaletteColour(index));
}

void Text(platform::Canvas& c, int x, int y, const QString& text) {
    c.ForeColor = kBlack;
    c.CurrentX = x;
    c.CurrentY = y;
    c.Print(text);
}

// A sample drawn alone over a readout that took the whole strip would leave
// pieces of both; the whole status comes back instead.
bool StatusRedrawnWhole() {
    // True tells the caller that its sample has already been drawn as part of the whole status.
    if (!feedback.ReadoutFillsStrip) return false;
    DrawToolStatus();
    return true;
}

void FillSample(bool clamped) {
    auto& v = render::view;
    // Kept because the full redraw ends with the clamped sample, which may write 7 into the view;
    // the unclamped call must leave the style as it found it.
    const int16_t style = v.FillStyle;
    if (StatusRedrawnWhole()) {
        if (!clamped) v.FillStyle = style;
        return;
    }
    platform::Canvas& c = Strip();
    c.FillStyle = 0;
    c.Line(401, 7, 435, 29, kWhite, LineKind::FilledBox);
    // This changes the stored style, not just the sample: 9 stays 7 afterwards.
    if (clamped && v.FillStyle > 7) v.FillStyle = 7;
    // A negative colour means no fill, so the word for transparent stands in for the sample.
    if (v.FillColour < 0) {
        Text(c, 401, 10, QStringLiteral("透明"));
    } else {
        c.FillStyle = v.FillStyle;
        c.FillColor = Palette(v.FillColour);
        c.Line(401, 7, 435, 29, Palette(v.FillColour), LineKind::Box);
        c.FillStyle = 0;
    }
    if (!clamped) c.FillColor = kWhite;
}

}  // namespace

void DrawToolStatus() {
    platform::Canvas& c = Strip();
    auto& v = render::view;
    // Cleared before the samples are drawn below; left set, they would call this function again
    // without end.
    feedback.ReadoutFillsStrip = false;
    c.DrawMode = 13;
    c.Line(0, 0, 580, 40, kWhite, LineKind::FilledBox);
    c.DrawWidth = v.LineWidth > 0 ? v.LineWidth : 1;
    c.DrawStyle = v.LineStyle;
    c.FillStyle = 1;
    c.Line(283, 18, 325, 18, kBlack);
    c.DrawWidth = 1;
    c.DrawStyle = 0;
    c.Line(260, 1, 372, 35, kWhite, LineKind::FilledBox);
    c.Line(260, 1, 372, 35, kBlack, LineKind::Box);
    Text(c, 262, 10, QStringLiteral("線"));
    c.Line(281, 5, 327, 31, kDarkGrey, LineKind::Box);
    c.Line(333, 7, 367, 29, Palette(store::editPoints.LineColour), LineKind::FilledBox);
    c.Line(331, 5, 369, 31, kDarkGrey, LineKind::Box);
    c.Line(378, 1, 440, 35, kWhite, LineKind::FilledBox);
    c.Line(378, 1, 440, 35, kBlack, LineKind::Box);
    Text(c, 380, 10, QStringLiteral("面"));
    if (v.FillColour < 0) {
        c.Line(399, 5, 437, 31, kWhite, LineKind::FilledBox);
        Text(c, 401, 10, QStringLiteral("透明"));
    } else {
        // Limited for this box only; the stored style is corrected by the clamped sample at the
        // end.
        c.FillStyle = v.FillStyle > 7 ? 7 : v.FillStyle;
        c.FillColor = Palette(v.FillColour);
        c.Line(401, 7, 435, 29, Palette(v.FillColour), LineKind::Box);
        c.FillStyle = 1;
    }
    c.Line(399, 5, 437, 31, kDarkGrey, LineKind::Box);
    // The samples come last because the white boxes above would cover them.
    DrawLineSample();
    DrawFillSampleClamped();
}

void DrawLineSample() {
    if (StatusRedrawnWhole()) return;
    platform::Canvas& c = Strip();
    auto& v = render::view;
    // Zero is corrected in the view, while a negative width stays stored and is only drawn as 1.
    if (v.LineWidth == 0) v.LineWidth = 1;
    c.DrawWidth = 1;
    c.DrawStyle = 0;
    c.Line(282, 6, 326, 30, kWhite, LineKind::FilledBox);
    // A width below 0 draws as the thinnest pen.
    c.DrawWidth = v.LineWidth > 0 ? v.LineWidth : 1;
    c.DrawStyle = v.LineStyle;
    c.Line(283, 18, 325, 18, kBlack);
    // Back to a thin solid pen, so that later frames on the strip do not take the sample's width
    // or style.
    c.DrawWidth = 1;
    c.DrawStyle = 0;
}

void DrawFillSample() { FillSample(false); }
void DrawFillSampleClamped() { FillSample(true); }

QString RightAligned(const QString& text, int width) {
    // Too long a text loses its front: "12345" in 4 places shows "2345", while "7" gets three
    // blanks before it.
    if (text.size() >= width) return text.right(width);
    return QString(width - text.size(), u' ') + text;
}

void DrawPointerReadout(float x, float y) {
    platform::Canvas& c = Strip();
    const int16_t tool = render::view.CurrentTool;
    // The tool code indexes both tables, so one outside 0 to 900 gets an empty label and hint
    // instead of a read out of bounds.
    const bool inRange = tool >= 0 && tool <= 900;
    const QString label = inRange ? store::tables.ToolLabelTable[tool] : QString();
    const QString hint = inRange ? store::tables.ToolHintTable[tool] : QString();
    // A readout without a hint leaves the status beside it, which must be whole again.
    if (hint.isEmpty()) StatusRedrawnWhole();
    c.DrawMode = 13;
    if (!hint.isEmpty())
        c.Line(0, 0, 579, 35, Palette(7), LineKind::FilledBox);
    else
        c.Line(0, 2, 258, 35, Palette(7), LineKind::FilledBox);
    // Set only after the possible redraw above, which clears it. The next sample, or a readout
    // without a hint, then knows that the status was covered.
    feedback.ReadoutFillsStrip = !hint.isEmpty();
    Text(c, 0, 2,
         label + QStringLiteral(" X =") + RightAligned(platform::NumTextSingle(x), 4) +
             QStringLiteral(" : Y =") + RightAligned(platform::NumTextSingle(y), 3));
    Text(c, 0, 19, hint);
}

void Picture10_MouseDown(int, int, float x, float) {
    // Rounded first, so 280.6 counts as 281 and hits the line sample. The ranges are the outer
    // edges of the dark grey frames in DrawToolStatus; the height of the press does not matter.
    const int px = static_cast<int>(platform::RoundHalfEven(x));
    if (px >= 281 && px <= 327) {
        if (drawingHooks.ShowLineStyleDialog) drawingHooks.ShowLineStyleDialog();
    } else if (px >= 331 && px <= 369) {
        if (drawingHooks.ShowColourDialog)
            drawingHooks.ShowColourDialog(QStringLiteral("線や縁の色設定"));
    } else if (px >= 399 && px <= 437) {
        if (drawingHooks.ShowColourDialog)
            drawingHooks.ShowColourDialog(QStringLiteral("中の色設定"));
    } else if (drawingHooks.FocusCanvas) {
        // Presses beside the three frames, such as at 350 + 30 = 380, hand the keyboard back to
        // the canvas.
        drawingHooks.FocusCanvas();
    }
}

// Moving over the strip replaces a full-width readout with the status, so the samples are visible
// before a press.
void Picture10_MouseMove(int, int, float, float) { DrawToolStatus(); }

// Plain assignments, so a repeated call just sets the same functions again.
void InstallRenderHooks() {
    render::hooks.DrawLineSample = DrawLineSample;
    render::hooks.DrawFillSample = DrawFillSample;
    render::hooks.DrawFillSampleClamped = DrawFillSampleClamped;
    render::hooks.DrawSnapGrid = DrawSnapGrid;
    render::hooks.ToggleSelectionMarks = ToggleSelectionMarks;
}

}  // namespace drawing
