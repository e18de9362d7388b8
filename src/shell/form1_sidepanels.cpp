// Beside the card: the database record panel, the memo box and the note's
// title box. Hidden at design; the card panel and the run place and show them.
#include "platform/formbuilder.h"
#include "shell/form1.h"
#include "shell/form1_controls.h"

namespace shell {

namespace {

using platform::ControlKind;

const platform::ControlSpec kSidePanels[] = {
    {ControlKind::Panel, "Picture14", "", 550, 0, 240, 412, u"", false},
    {ControlKind::TextBox, "Text1", "Picture14", 4, 4, 114, 22, u""},
    {ControlKind::TextBox, "Text17", "Picture14", 122, 4, 114, 22, u""},
    {ControlKind::TextBox, "Text4", "Picture14", 4, 30, 232, 22, u""},
    {ControlKind::TextBox, "Text5", "Picture14", 4, 56, 232, 22, u""},
    {ControlKind::TextBox, "Text6", "Picture14", 4, 82, 232, 22, u""},
    {ControlKind::TextBox, "Text7", "Picture14", 4, 108, 232, 22, u""},
    {ControlKind::TextBox, "Text8", "Picture14", 4, 134, 232, 22, u""},
    {ControlKind::TextArea, "Text9", "Picture14", 4, 160, 232, 60, u""},
    {ControlKind::ComboBox, "Combo1(0)", "Picture14", 4, 226, 114, 24, u""},
    {ControlKind::ComboBox, "Combo1(1)", "Picture14", 122, 226, 114, 24, u""},
    {ControlKind::ComboBox, "Combo1(2)", "Picture14", 4, 254, 114, 24, u""},
    {ControlKind::ComboBox, "Combo1(3)", "Picture14", 122, 254, 114, 24, u""},
    {ControlKind::TextBox, "Text19(0)", "Picture14", 4, 284, 232, 22, u""},
    {ControlKind::TextBox, "Text19(1)", "Picture14", 4, 310, 232, 22, u""},
    {ControlKind::TextBox, "Text19(2)", "Picture14", 4, 336, 232, 22, u""},
    {ControlKind::TextBox, "Text19(3)", "Picture14", 4, 362, 232, 22, u""},
    {ControlKind::TextArea, "Text18", "", 0, 420, 545, 90, u"", false},
    {ControlKind::TextBox, "Text20", "", 462, 4, 328, 30, u"", false},
};

}  // namespace

void BuildSidePanelControls(Form1& form) { platform::BuildControls(&form, QStringLiteral("Form1"), kSidePanels); }

}  // namespace shell
