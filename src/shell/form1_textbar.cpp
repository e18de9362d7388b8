// The text bar of the characters tool, shown in place of the title strip.
#include "platform/canvas.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "shell/form1.h"
#include "shell/form1_controls.h"

namespace shell {

namespace {
using platform::ControlKind;
const platform::ControlSpec kTextBar[] = {
    {ControlKind::Picture, "Picture15", "", 0, 513, 793, 47, u"", false},
    {ControlKind::TextArea, "Text21", "Picture15", 0, 0, 409, 43, u""},
    {ControlKind::Button, "Command57", "Picture15", 574, 0, 43, 22, u"固"},
    {ControlKind::HScrollBar, "HScroll1", "Picture15", 616, 0, 71, 22, u""},
    {ControlKind::ComboBox, "Combo3", "Picture15", 616, 22, 73, 24, u"なし"},
    {ControlKind::Button, "Command41", "Picture15", 688, 0, 61, 22, u"明　朝"},
    {ControlKind::Button, "Command42", "Picture15", 688, 22, 61, 22, u"横書き"},
    {ControlKind::Button, "Command7", "Picture15", 748, 0, 41, 22, u"決定"},
    {ControlKind::Button, "Command43", "Picture15", 748, 22, 41, 22, u"中止"},
};
}  // namespace

// Made the first time the characters tool needs it.
void BuildTextBarControls(Form1& form) {
    platform::DeferControls(&form, QStringLiteral("Form1"), kTextBar);
    platform::Canvas& bar = platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture15"));
    bar.BackColor = platform::RGB(192, 255, 192);
    bar.FontName = QStringLiteral("ＭＳ 明朝");
    bar.FontSize = 11.25;
    bar.Resize(793, 47);
    bar.Cls();
    platform::SetControlRange(QStringLiteral("Form1"), QStringLiteral("HScroll1"), 7, 250);
    platform::SetControlValue(QStringLiteral("Form1"), QStringLiteral("HScroll1"), 7);
}

}  // namespace shell
