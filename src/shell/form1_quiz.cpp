// The main window's quiz controls and video window, over the canvas. They are
// hidden at design; the renderer places, captions and shows them by name.
// Apart from the start button they are made when first needed.
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "shell/form1.h"
#include "shell/form1_controls.h"

namespace shell {

namespace {

using platform::ControlKind;

// 72 points are 96 pixels: the symbol takes about half the 177-pixel button.
constexpr double kAnswerSymbolPoints = 72;

const platform::ControlSpec kQuizControls[] = {
    {ControlKind::Picture, "Picture12", "Picture11", 0, 0, 321, 241, u"", false},
    {ControlKind::Panel, "Picture8", "", 0, 0, 749, 115, u"", false},
    {ControlKind::Button, "Command11(0)", "Picture8", 4, 4, 143, 35, u"", false},
    {ControlKind::Button, "Command11(1)", "Picture8", 153, 4, 143, 35, u"", false},
    {ControlKind::Button, "Command11(2)", "Picture8", 302, 4, 143, 35, u"", false},
    {ControlKind::Button, "Command11(3)", "Picture8", 451, 4, 143, 35, u"", false},
    {ControlKind::Button, "Command11(4)", "Picture8", 600, 4, 143, 35, u"", false},
    {ControlKind::TextBox, "Text10(0)", "Picture8", 20, 44, 130, 27, u"", false},
    {ControlKind::TextBox, "Text10(1)", "Picture8", 169, 44, 130, 27, u"", false},
    {ControlKind::TextBox, "Text10(2)", "Picture8", 318, 44, 130, 27, u"", false},
    {ControlKind::TextBox, "Text10(3)", "Picture8", 467, 44, 130, 27, u"", false},
    {ControlKind::TextBox, "Text10(4)", "Picture8", 616, 44, 130, 27, u"", false},
    {ControlKind::CheckBox, "Check1(0)", "Picture8", 6, 45, 12, 24, u"", false},
    {ControlKind::CheckBox, "Check1(1)", "Picture8", 155, 45, 12, 24, u"", false},
    {ControlKind::CheckBox, "Check1(2)", "Picture8", 304, 45, 12, 24, u"", false},
    {ControlKind::CheckBox, "Check1(3)", "Picture8", 453, 45, 12, 24, u"", false},
    {ControlKind::CheckBox, "Check1(4)", "Picture8", 602, 45, 12, 24, u"", false},
    {ControlKind::Button, "Command9", "Picture8", 536, 78, 165, 35, u"決定", false},
    {ControlKind::Label, "Label4", "Picture8", 92, 86, 300, 16, u"", false},
    {ControlKind::Panel, "Picture21", "", 0, 0, 489, 149, u"", false},
    {ControlKind::TextBox, "Text22", "Picture21", 0, 0, 397, 37, u"", true},
};

// The start button, which the login reads from the start.
const platform::ControlSpec kStartButton[] = {
    {ControlKind::Button, "Command8", "", 0, 0, 133, 41, u"スタート", false},
};

const platform::ControlSpec kQuizButtons[] = {
    {ControlKind::Button, "Command60", "", 0, 0, 119, 41, u"", false},
    {ControlKind::Button, "Command63(0)", "", 0, 0, 177, 177, u"○", false},
    {ControlKind::Button, "Command63(1)", "", 0, 0, 177, 177, u"×", false},
};

}  // namespace

void BuildQuizControls(Form1& form) {
    const QString f = QStringLiteral("Form1");
    platform::DeferControls(&form, f, kQuizControls);
    platform::BuildControls(&form, f, kStartButton);
    platform::DeferControls(&form, f, kQuizButtons);
    // The answer symbols fill their big buttons, to be read across a classroom.
    for (const char* answer : {"Command63(0)", "Command63(1)"}) {
        platform::SetControlFontSize(f, QString::fromLatin1(answer), kAnswerSymbolPoints);
        platform::SetControlFontBold(f, QString::fromLatin1(answer), true);
    }
}

}  // namespace shell
