// The title strip over the editing canvas (the card title, "固"/"自", "点" and
// "終") and the block-edit bar with its "終わり".
#include "platform/canvas.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "shell/form1.h"
#include "shell/form1_cardpanel.h"

namespace shell {

namespace {
using platform::ControlKind;
const platform::ControlSpec kTitleStrip[] = {
    {ControlKind::Picture, "Picture10", "", 0, 513, 795, 41, u"", false},
    {ControlKind::Label, "Label9", "Picture10", 444, 0, 120, 16, u"カードタイトル"},
    {ControlKind::TextBox, "Text3", "Picture10", 444, 16, 233, 22, u""},
    {ControlKind::Button, "Command28", "Picture10", 678, 0, 35, 37, u"固"},
    {ControlKind::Button, "Command33", "Picture10", 714, 0, 35, 37, u"点"},
    {ControlKind::Button, "Command34", "Picture10", 750, 0, 41, 37, u"終"},
    // The block-edit bar and its end button, hidden until block editing starts;
    // opening a card places them.
    {ControlKind::Picture, "Picture19", "", 70, 513, 377, 37, u"", false},
    {ControlKind::Button, "Command17", "Picture19", 8, 0, 113, 33, u"け　す"},
    {ControlKind::Button, "Command18", "Picture19", 128, 0, 113, 33, u"いどう"},
    {ControlKind::Button, "Command19", "Picture19", 248, 0, 113, 33, u"コピー"},
    {ControlKind::Button, "Command10", "", 600, 513, 87, 33, u"終わり", false},
};
}  // namespace

void BuildTitleStripControls(Form1& form) {
    platform::BuildControls(&form, QStringLiteral("Form1"), kTitleStrip);
    platform::Canvas& strip = platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture10"));
    strip.BackColor = platform::RGB(255, 255, 255);
    strip.Resize(795, 41);
    platform::Canvas& bar = platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture19"));
    bar.BackColor = platform::RGB(192, 255, 255);
    bar.Resize(377, 37);
    bar.Cls();
}

}  // namespace shell
