// The run bar under the run canvas, as far as a run from the card panel uses
// it: "←", "■", "→" and the card line.
#include "platform/canvas.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "shell/form1.h"
#include "shell/form1_cardpanel.h"

namespace shell {

namespace {
using platform::ControlKind;
const platform::ControlSpec kRunBar[] = {
    {ControlKind::Picture, "Picture7", "", 12, 513, 770, 30, u"", false},
    {ControlKind::Button, "Command22", "Picture7", 64, 1, 60, 28, u"←"},
    {ControlKind::Button, "Command23", "Picture7", 128, 1, 60, 28, u"■"},
    {ControlKind::Button, "Command24", "Picture7", 192, 1, 60, 28, u"→"},
    {ControlKind::Label, "Label6", "Picture7", 262, 6, 420, 20, u""},
};
}  // namespace

void BuildRunBarControls(Form1& form) {
    platform::BuildControls(&form, QStringLiteral("Form1"), kRunBar);
    platform::Canvas& bar = platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture7"));
    bar.BackColor = platform::RGB(255, 255, 192);
    bar.Resize(770, 30);
    bar.Cls();
}

}  // namespace shell
