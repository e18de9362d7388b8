#include "editor/textbar.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>
#include <algorithm>

#include "drawing/feedback.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/canvas.h"
#include "editor/commandlines.h"
#include "editor/edit.h"
#include "editor/entrycheck.h"
#include "editor/form2.h"
#include "editor/reedit.h"
#include "editor/smalldialogs.h"
#include "editor/state.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/textfile.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "render/textlayout.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace editor {

namespace {

const QString kForm1 = QStringLiteral("Form1");
const QString kMincho = QStringLiteral("明　朝");
const QString kGothic = QStringLiteral("ｺﾞｼｯｸ");
const QString kHorizontal = QStringLiteral("横書き");
const QString kVertical = QStringLiteral("縦書き");
// Combo3's choices; the index is the appearance written (0 writes none).
const QStringList kSlides = {QStringLiteral("なし"), QStringLiteral("上から"),
                             QStringLiteral("下から"), QStringLiteral("右から"),
                             QStringLiteral("左から")};
constexpr int kMinSize = 7;
constexpr int kMaxSize = 250;

int Round(double v) { return static_cast<int>(platform::RoundHalfEven(v)); }
platform::Colour Palette(int index) {
    return static_cast<platform::Colour>(store::PaletteColour(index));
}
bool Vertical() { return state.TextFontCode > 9; }
QString FontName() {
    return state.TextFontCode == 0 || state.TextFontCode == 10 ? QStringLiteral("ＭＳ 明朝")
                                                               : QStringLiteral("ＭＳ ゴシック");
}
void Set(const char* control, const QString& text) {
    platform::SetControlText(kForm1, QString::fromLatin1(control), text);
}

void FocusText21() {
    if (QWidget* w = platform::FindControl(kForm1, QStringLiteral("Text21")))
        if (w->isVisible()) {
            // After a press on the toolbox the main window must take the keyboard back too.
            w->activateWindow();
            w->setFocus();
        }
}

// Back to the title strip and the select tool with the toolbox.
void CloseTextBar() {
    HideTextBar();
    ShowToolbox();
}

// The bar below the card, where the title strip stands.
void PlaceTextBar() {
    const QRect strip = platform::ControlGeometry(kForm1, QStringLiteral("Picture10"));
    platform::SetControlGeometry(kForm1, QStringLiteral("Picture15"),
                                 QRect(strip.x(), strip.y(), 793, 47));
    platform::SetControlVisible(kForm1, QStringLiteral("Picture10"), false);
    platform::SetControlVisible(kForm1, QStringLiteral("Picture15"), true);
}

void ResetTextBar() {
    auto& e = store::editPoints;
    const auto& g = store::geometry;
    state.TypedText.clear();
    state.LastAcceptedText.clear();
    state.TextFontSize = 14;
    state.TextFontCode = 0;
    Set("Text21", QString());
    platform::SetControlRange(kForm1, QStringLiteral("HScroll1"), kMinSize, kMaxSize);
    platform::SetControlValue(kForm1, QStringLiteral("HScroll1"), 14);
    platform::ClearControlItems(kForm1, QStringLiteral("Combo3"));
    SetSlideChoice(0);
    Set("Command42", kHorizontal);
    Set("Command41", kMincho);
    render::view.Text21SelStart = 0;
    e.PointsX[2] = static_cast<float>(g.CardWidth / 2);
    e.PointsY[2] = static_cast<float>(g.CardHeight / 2);
}

// The appearance chosen in Combo3: 0 none, 1 to 4 the edge it comes from.
int SlideChoice() {
    const int k =
        static_cast<int>(kSlides.indexOf(platform::ControlText(kForm1, QStringLiteral("Combo3"))));
    return k < 0 ? 0 : k;
}

// Text21's text as the typed text holds it: CR LF between lines.
QString BoxText() {
    QString text = platform::ControlText(kForm1, QStringLiteral("Text21"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

bool reentered = false;

// The characters as one "＞倍角" line in their slot; the tool ends.
void WriteTypedText(int slot, int colour, int pattern) {
    auto& e = store::editPoints;
    render::Picture5().DrawWidth = 1;
    store::card.CardLines[slot] = TypedTextLine(
        QuotedText(state.TypedText), e.PointsX[2], e.PointsY[2], colour, state.TextFontCode,
        state.TextFontSize, state.TextBoxColour, pattern, SlideChoice());
    e.PointCount = 0;
    drawing::SetTool(drawing::ToolCode::Select);
}

// The canvas with the characters is the saved card again, drawn with the editor's pen.
void KeepWrittenText() {
    const auto& v = render::view;
    render::CopyPicture5ToPicture11();
    platform::Canvas& c = render::Picture5();
    c.DrawStyle = v.LineStyle;
    c.DrawWidth = v.LineWidth;
    drawing::DrawToolStatus();
}

// Re-edited characters keep their own colour and box pattern.
int TextColour() { return ReeditOpen() ? state.EditColour : store::editPoints.LineColour; }
int BoxPattern() { return ReeditOpen() ? state.EditFillStyle : render::view.FillStyle; }

}  // namespace

void HideTextBar() {
    platform::SetControlVisible(kForm1, QStringLiteral("Picture10"), true);
    platform::SetControlVisible(kForm1, QStringLiteral("Picture15"), false);
}

void SetSlideChoice(int slide) {
    if (platform::ControlItems(kForm1, QStringLiteral("Combo3")).isEmpty())
        for (const QString& item : kSlides)
            platform::AddControlItem(kForm1, QStringLiteral("Combo3"), item);
    Set("Combo3", kSlides[slide >= 0 && slide < kSlides.size() ? slide : 0]);
}

void SetText21Caret(int position) { render::view.Text21SelStart = position; }

void Form2_Command18_Click() {
    drawing::SuspendToolFeedback();
    ReleaseSelection();
    store::editPoints.PointCount = 0;
    render::view.CurrentEditSubMode = 0;
    drawing::SetTool(drawing::ToolCode::Text);
    HideToolbox();
    render::CopyPicture5ToPicture11();
    ResetTextBar();
    PlaceTextBar();
    DrawColourBar();
    DrawTypedText();
}

void DrawTypedText() {
    // Letting events through may bring another change; that one draws its own preview.
    if (reentered) return;
    reentered = true;
    render::Picture5().FontName = FontName();
    // Not the pupil's input: a press on the bar that confirms the word being
    // composed draws from here before the press reaches its button, and the
    // click's release let through now would find no press and be lost.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    DrawTypedTextAt(store::editPoints.PointsX[2], store::editPoints.PointsY[2], false);
    FocusText21();
    reentered = false;
}

void RedrawTypedText() {
    if (store::editPoints.PointCount == 1 && drawing::feedback.LastX != -1)
        drawing::RedrawToolFeedback();
    else
        DrawTypedText();
}

void DrawTypedTextAt(float x, float y, bool framed) {
    platform::Canvas& c = render::Picture5();
    auto& rs = render::rs;
    c.FontName = FontName();
    const double size = state.TextFontSize;
    c.FontSize = size;
    QString text = state.TypedText;
    render::MeasureUnwrappedText(text, size, state.TextFontCode);
    const int across = c.TextHeight(text);
    (Vertical() ? rs.ExtentWidth : rs.ExtentHeight) = static_cast<int16_t>(std::min(across, 32767));
    c.FontSize = size;
    c.ForeColor = Palette(TextColour());
    render::CopyPicture11ToPicture5();
    if (state.TextBoxColour >= 0) {
        c.FillColor = Palette(state.TextBoxColour);
        c.FillStyle = BoxPattern();
        const int corner = std::min(Round(across / 2.0), 60);
        render::DrawTypedTextBox(x, y, across, corner, Vertical());
    }
    c.FillStyle = 1;
    render::DrawUnwrappedText(text, x, y, TextColour(), state.TextFontCode, size);
    if (framed) {
        const auto& g = store::geometry;
        const double left = g.CardLeft + x, top = g.CardTop + y;
        const double right = Vertical() ? left - rs.ExtentWidth : left + rs.ExtentWidth;
        c.Line(left, top, right, top + rs.ExtentHeight, Palette(7), platform::LineKind::Box);
    }
    c.Refresh();
}

void Text21_Change() {
    const QString text = BoxText();
    if (RefuseUnsavedText(text, kUnwritableCharacterTitle)) {
        // Refused here rather than saved as "?" later: the box gets its accepted text back.
        Set("Text21",
            QString(state.LastAcceptedText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        return;
    }
    state.TypedText = text;
    state.LastAcceptedText = text;
    render::Picture5().FontName = FontName();
    DrawTypedText();
}

void Text21_KeyUp(int keyCode, int) {
    if (keyCode >= 37 && keyCode <= 40) DrawTypedText();
}

void HScroll1_Change() {
    const int value = platform::ControlValue(kForm1, QStringLiteral("HScroll1"));
    state.TextFontSize = static_cast<int16_t>(std::clamp(value, kMinSize, kMaxSize));
    DrawTypedText();
}

void Combo3_Click() { FocusText21(); }

void Command41_Click() {
    const bool toGothic = platform::ControlText(kForm1, QStringLiteral("Command41")) == kMincho;
    state.TextFontCode = static_cast<int16_t>((toGothic ? 1 : 0) + (Vertical() ? 10 : 0));
    Set("Command41", toGothic ? kGothic : kMincho);
    DrawTypedText();
}

void Command42_Click() {
    if (Vertical()) {
        state.TextFontCode = static_cast<int16_t>(state.TextFontCode - 10);
        Set("Command42", kHorizontal);
    } else {
        state.TextFontCode = static_cast<int16_t>(state.TextFontCode + 10);
        Set("Command42", kVertical);
    }
    DrawTypedText();
}

void Command57_Click() {
    ToggleSnapping();
    FocusText21();
}

void Command7_Click() {
    auto& v = render::view;
    auto& e = store::editPoints;
    auto& card = store::card;
    if (state.TypedText.isEmpty()) {
        // An empty text would be a line nobody can see or pick.
        platform::MsgBox(kEmptyTextMessage, platform::MsgButtons::Ok, kUnwritableCharacterTitle);
        FocusText21();
        return;
    }
    int index = 0;
    if (v.CurrentEditSubMode == 999) {
        index = v.SelectedLine;
        v.CurrentEditSubMode = 0;
    } else {
        if (store::ReserveCommandLine() != 0) return;  // a full card: the bar stays open
        index = card.CardLineCount;
    }
    WriteTypedText(index, e.LineColour, v.FillStyle);
    DrawTypedText();
    KeepWrittenText();
    CloseTextBar();
}

void Command43_Click() {
    auto& v = render::view;
    store::editPoints.PointCount = 0;
    drawing::SetTool(drawing::ToolCode::Select);
    if (v.CurrentEditSubMode != 0) {
        if (v.SelectedLine > 0) store::card.CardLines[v.SelectedLine] = state.EditLineCopy;
        v.SelectedLine = 0;
        v.CurrentEditSubMode = 0;
        render::DrawCard();
        render::CopyPicture5ToPicture11();
    }
    render::CopyPicture11ToPicture5();
    render::Picture5().Refresh();
    CloseTextBar();
}

void Picture15_MouseUp(int, int, float x, float y) {
    const bool upper = y < 21;
    if (x > 410 && x < 554) {
        const int k = (Round(x) - 410) / 18;
        if (upper)
            store::editPoints.LineColour = k;
        else
            state.TextBoxColour = static_cast<int16_t>(k);
    } else if (x > 554 && x < 572) {
        ShowForm7(upper ? QStringLiteral("線や縁の色設定") : QStringLiteral("中の色設定"));
        return;
    } else if (y > 21) {
        state.TextBoxColour = -1;
    }
    DrawColourBar();
    DrawTypedText();
}

Branch CharactersPress() {
    auto& e = store::editPoints;
    auto& v = render::view;
    auto& card = store::card;
    if (e.PointCount != 2) return Branch::Ended;
    render::CopyPicture11ToPicture5();
    int slot = 0, colour = 0, pattern = 0;
    if (ReeditOpen()) {
        slot = v.SelectedLine;
        colour = state.EditColour;
        pattern = state.EditFillStyle;
        v.CurrentEditSubMode = 0;
    } else {
        if (store::ReserveCommandLine() != 0) {
            e.PointCount = 0;
            RefuseFullCard();
            return Branch::Ended;
        }
        slot = card.CardLineCount;
        colour = e.LineColour;
        pattern = v.FillStyle;
    }
    WriteTypedText(slot, colour, pattern);
    render::DrawCard();
    KeepWrittenText();
    ShowToolboxNearClick();
    return Branch::Ended;
}

void TypedTextPress(float x, float y) {
    auto& e = store::editPoints;
    const auto& rs = render::rs;
    ++e.PointCount;
    if (e.PointCount == 1) {
        const float left = Vertical() ? e.PointsX[2] - rs.ExtentWidth : e.PointsX[2];
        const float right = Vertical() ? e.PointsX[2] : e.PointsX[2] + rs.ExtentWidth;
        const bool inside =
            x >= left && x <= right && y >= e.PointsY[2] && y <= e.PointsY[2] + rs.ExtentHeight;
        if (!inside) e.PointCount = 0;
    } else {
        e.PointsX[2] = x;
        e.PointsY[2] = y;
        DrawTypedText();
        e.PointCount = 0;
    }
    FocusText21();
}

}  // namespace editor
