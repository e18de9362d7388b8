// The run bar under the run canvas: "先頭", "←", "■", "→", the card line,
// "再表示", "機能" and, at its right end, the pen-colour swatch.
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
    {ControlKind::Button, "Command25", "Picture7", 0, 1, 60, 28, u"先頭"},
    {ControlKind::Button, "Command22", "Picture7", 64, 1, 60, 28, u"←"},
    {ControlKind::Button, "Command23", "Picture7", 128, 1, 60, 28, u"■"},
    {ControlKind::Button, "Command24", "Picture7", 192, 1, 60, 28, u"→"},
    {ControlKind::Label, "Label6", "Picture7", 262, 6, 290, 20, u""},
    {ControlKind::Button, "Command27", "Picture7", 566, 1, 72, 28, u"再表示"},
    {ControlKind::Button, "Command26", "Picture7", 642, 1, 72, 28, u"次へ"},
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
