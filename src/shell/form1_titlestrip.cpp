// The title strip over the editing canvas, as far as opening a card from the
// card panel uses it: the card title and "終".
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
    {ControlKind::Button, "Command34", "Picture10", 750, 0, 41, 37, u"終"},
};
}  // namespace

void BuildTitleStripControls(Form1& form) {
    platform::Canvas& strip = platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture10"));
    strip.BackColor = platform::RGB(255, 255, 255);
    strip.Resize(795, 41);
    platform::BuildControls(&form, QStringLiteral("Form1"), kTitleStrip);
}

}  // namespace shell
