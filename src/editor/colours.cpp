// The colour dialog and the text bar's colour strip.
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/form2.h"
#include "editor/modal.h"
#include "editor/reedit.h"
#include "editor/smalldialogs.h"
#include "editor/state.h"
#include "editor/textbar.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/forms.h"
#include "render/state.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace editor {

QDialog* MakeForm7Window();

namespace {

const QString kForm7 = QStringLiteral("Form7");
const QString kLineCaption = QStringLiteral("線や縁の色設定");
const QString kFillCaption = QStringLiteral("中の色設定");
QString g_caption = kLineCaption;

using platform::LineKind;
platform::Colour Palette(int index) {
    return static_cast<platform::Colour>(store::PaletteColour(index));
}
bool FillDialog() { return g_caption == kFillCaption; }
bool CharacterTool() { return drawing::ToolIs(drawing::ToolCode::Text); }

void Frame(platform::Canvas& c, int x1, int y1, int x2, int y2, bool current) {
    c.Line(x1, y1, x2, y2, current ? Palette(2) : platform::RGB(32, 32, 32), LineKind::Box);
}

void Close() { CloseModelessForm(kForm7); }

// The edit menu waits for its fill colour (it marks that with PointCount
// 999), and the text entry hands over to the dialog above its own waiting
// window; everyone else keeps the toolbox and canvas usable meanwhile.
bool CallerWaits() {
    return store::editPoints.PointCount == 999 || drawing::feedback.TextEntryPendingFlag == 1;
}

// A colour chosen while typing shows at once on the colour bar and the typed
// characters; a fill colour becomes the text box's colour.
void ShowTypingColours(bool fillColour) {
    if (!CharacterTool()) return;
    if (fillColour) state.TextBoxColour = static_cast<int16_t>(render::view.FillColour);
    DrawColourBar();
    RedrawTypedText();
}

}  // namespace

platform::Canvas& Form7Canvas() { return platform::CanvasOf(kForm7, kForm7); }

QString Form7Caption() { return g_caption; }

// Outer widths of 166 and 200 pixels less the dialog frame's 3 pixels a side.
int Form7Width(bool fill) { return fill ? 194 : 160; }

void ShowForm7(const QString& caption) {
    // A dialog left open goes before its successor is drawn.
    CloseModelessForm(kForm7);
    g_caption = caption;
    platform::SetControlText(kForm7, kForm7, caption);
    DrawForm7();
    if (CallerWaits())
        ShowModalForm(kForm7, MakeForm7Window);
    else
        ShowModelessForm(kForm7, MakeForm7Window);
}

void DrawForm7() {
    platform::Canvas& c = Form7Canvas();
    const bool fill = FillDialog();
    c.BackColor = Palette(7);
    c.Resize(Form7Width(fill), 210);
    c.Cls();
    c.FillStyle = 1;
    c.DrawMode = 13;
    c.DrawWidth = 1;
    c.DrawStyle = 0;
    const auto& v = render::view;
    const int current = fill ? v.FillColour : store::editPoints.LineColour;
    if (fill) {
        c.Line(162, 162, 190, 208, Palette(0), LineKind::Box);
        c.FontName = QStringLiteral("ＭＳ Ｐゴシック");
        c.FontSize = 14.25;
        c.ForeColor = Palette(0);
        c.CurrentX = 166;
        c.CurrentY = 166;
        c.Print(QStringLiteral("透"));
        c.CurrentX = 166;
        c.CurrentY = 187;
        c.Print(QStringLiteral("明"));
    }
    for (int col = 0; col <= 7; ++col) {
        for (int row = 0; row <= 8; ++row) {
            const int index = 8 * row + col;
            c.Line(20 * col, 20 * row, 20 * col + 19, 20 * row + 19, Palette(index),
                   LineKind::FilledBox);
            Frame(c, 20 * col, 20 * row, 20 * col + 19, 20 * row + 19, index == current);
        }
    }
    if (fill) {
        for (int p = 0; p <= 7; ++p) {
            c.FillColor = Palette(0);
            c.FillStyle = p;
            c.Line(162, 20 * p, 190, 20 * p + 19, platform::RGB(32, 32, 32), LineKind::Box);
            c.FillStyle = 1;
            Frame(c, 162, 20 * p, 190, 20 * p + 19, p == v.FillStyle);
        }
    }
    c.Refresh();
}

void Form7_MouseDown(int, int, float x, float y) {
    auto& v = render::view;
    int col = static_cast<int>(platform::RoundHalfEven(x)) / 20;
    int row = static_cast<int>(platform::RoundHalfEven(y)) / 20;
    const bool fill = FillDialog();
    if (fill && col >= 8) {
        if (row >= 8)
            v.FillColour = -1;
        else
            v.FillStyle = static_cast<int16_t>(row);
        drawing::DrawFillSample();
        ShowTypingColours(true);
        if (v.FillColour == -1) {
            Close();
            return;
        }
        DrawForm7();
        return;
    }
    if (!fill) {
        if (col > 7) col = 7;
        if (row > 8) row = 8;
        if (col < 0) col = 0;
        if (row < 0) row = 0;
        store::editPoints.LineColour = 8 * row + col;
        if (ReeditOpen() && CharacterTool()) state.EditColour = store::editPoints.LineColour;
        platform::Canvas& strip =
            platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture10"));
        strip.Line(333, 7, 367, 29, Palette(store::editPoints.LineColour), LineKind::FilledBox);
        ShowTypingColours(false);
    } else {
        if (col < 0) col = 0;
        v.FillColour = row > 8 || row < 0 ? -1 : 8 * row + col;
        drawing::DrawFillSampleClamped();
        ShowTypingColours(true);
    }
    Close();
}

void Form7_Command2_Click() {
    store::editPoints.PointCount = 0;
    Close();
}

void Form7_Command1_Click() {
    auto& pc = store::editPoints.PointCount;
    pc = pc == 999 ? -1 : 0;
    Close();
    // A text block on its way keeps its tool: the text entry takes it back.
    if (drawing::ToolIs(drawing::ToolCode::TextBlock)) return;
    // So do characters being typed: a colour not chosen throws no typing
    // away. They show at their place again and the keyboard goes back to the bar.
    if (CharacterTool()) {
        DrawTypedText();
        return;
    }
    drawing::SetTool(drawing::ToolCode::Select);
    ShowToolbox();
}

void DrawColourBar() {
    // The strip stands in the text bar; without the text bar there is nothing to draw on.
    if (!platform::ControlDefined(QStringLiteral("Form1"), QStringLiteral("Picture15"))) return;
    platform::Canvas& c = platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture15"));
    c.DrawMode = 13;
    c.DrawWidth = 1;
    c.DrawStyle = 0;
    const int rows[2][2] = {{0, store::editPoints.LineColour}, {23, state.TextBoxColour}};
    for (const auto& r : rows) {
        const int y = r[0], current = r[1];
        for (int k = 0; k <= 8; ++k) {
            const platform::Colour colour =
                k < 8 ? Palette(k) : (current >= 8 ? Palette(current) : Palette(10));
            c.Line(410 + 18 * k, y, 428 + 18 * k, y + 21, colour, LineKind::FilledBox);
            c.Line(410 + 18 * k, y, 428 + 18 * k, y + 21, Palette(0), LineKind::Box);
            if (k == current || (k == 8 && current > 7))
                c.Line(411 + 18 * k, y + 1, 427 + 18 * k, y + 20, Palette(14), LineKind::Box);
        }
    }
    c.ForeColor = Palette(0);
    for (const int y : {2, 26}) {
        c.CurrentX = 555;
        c.CurrentY = y;
        c.Print(QStringLiteral("他"));
    }
    c.Line(572, 23, 608, 44, Palette(0), LineKind::Box);
    c.CurrentX = 573;
    c.CurrentY = 26;
    c.Print(QStringLiteral("透明"));
}

}  // namespace editor
