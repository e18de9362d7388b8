// The line style, point size and pause dialogs.
#include "editor/smalldialogs.h"

#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/commandlines.h"
#include "editor/form2.h"
#include "editor/modal.h"
#include "editor/state.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/canvases.h"
#include "render/state.h"
#include "store/card.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace editor {

QDialog* MakeForm4Window();
QDialog* MakeForm32Window();
QDialog* MakeForm23Window();

namespace {
const QString kForm4 = QStringLiteral("Form4");
const QString kForm32 = QStringLiteral("Form32");
const QString kForm23 = QStringLiteral("Form23");
platform::Colour Palette(int index) {
    return static_cast<platform::Colour>(store::PaletteColour(index));
}
}  // namespace

void RefuseFullCard() {
    platform::Beep();
    platform::MsgBox(QStringLiteral("このカードには、これ以上かきこめません。（1000こまで）"));
}

void CloseEditorDialogs() {
    for (const QString& form : {QStringLiteral("Form7"), kForm4}) CloseModelessForm(form);
}

// Shown without waiting: the toolbox and the canvas stay usable meanwhile.
void ShowForm4() { ShowModelessForm(kForm4, MakeForm4Window); }

void Form4_Command_Click(int index) {
    // Styles solid, dotted, dash-dot, dash-dot-dot at width 1; then solid at widths 3 to 20.
    static const int kStyle[9] = {0, 0, 2, 3, 4, 0, 0, 0, 0};
    static const int kWidth[9] = {1, 1, 1, 1, 1, 3, 6, 10, 20};
    if (index < 1 || index > 8) return;
    auto& v = render::view;
    v.LineStyle = static_cast<int16_t>(kStyle[index]);
    v.LineWidth = static_cast<int16_t>(kWidth[index]);
    platform::Canvas& c = render::Picture5();
    c.DrawStyle = v.LineStyle;
    c.DrawWidth = v.LineWidth;
    drawing::DrawLineSample();
    CloseModelessForm(kForm4);
}

platform::Canvas& Form32Strip() { return platform::CanvasOf(kForm32, QStringLiteral("Picture1")); }

void ShowForm32() {
    DrawForm32();
    ShowModalForm(kForm32, MakeForm32Window);
}

void DrawForm32() {
    platform::Canvas& c = Form32Strip();
    c.BackColor = Palette(7);
    c.Resize(280, 30);
    c.Cls();
    c.DrawMode = 13;
    c.DrawWidth = 1;
    c.DrawStyle = 0;
    const int colour = store::editPoints.LineColour;
    const platform::Colour cell = colour == 7 ? Palette(1) : Palette(7);
    for (int s = 0; s <= 10; ++s) {
        c.Line(25 * s, 0, 25 * s + 25, 25, cell, platform::LineKind::FilledBox);
        c.Line(25 * s, 0, 25 * s + 25, 25, Palette(0), platform::LineKind::Box);
        c.FillStyle = 0;
        c.FillColor = Palette(colour);
        c.Circle(25 * s + 13, 13, s, Palette(colour));
        c.FillStyle = 1;
    }
    c.PSet(13, 13, Palette(colour));
    c.Refresh();
}

void Form32_Picture1_MouseDown(int, int, float x, float) {
    int size = static_cast<int>(platform::Int(platform::RoundHalfEven(x) / 25.0));
    if (size < 0) size = 0;
    if (size > 10) size = 10;
    state.PointSize = static_cast<int16_t>(size);
    CloseModalForm(kForm32);
}

void Form32_Command1_Click() {
    drawing::SetTool(drawing::ToolCode::Select);
    CloseModalForm(kForm32);
    drawing::DrawToolStatus();
    ShowToolbox();
}

void ShowForm23() { ShowModalForm(kForm23, MakeForm23Window); }

void Form23_Command1_Click(int index) {
    static const char* const kSeconds[5] = {"0.1", "0.5", "1", "2", "3"};
    if (index < 0 || index > 4) return;
    // A full card takes no pause; the dialog stays for キャンセル.
    if (store::ReserveCommandLine() != 0) {
        RefuseFullCard();
        return;
    }
    store::card.CardLines[store::card.CardLineCount] =
        PauseLine(QString::fromLatin1(kSeconds[index]));
    CloseModalForm(kForm23);
}

void Form23_Command2_Click() { CloseModalForm(kForm23); }

}  // namespace editor
