#include "render/busybox.h"

#include "platform/appear.h"
#include "platform/canvas.h"
#include "platform/forms.h"

namespace render {

void ShowBusyBox(const QString& heading, int headingX, int headingY) {
    // A window shown only now (a file opened at start) comes up first, so
    // that nothing it still had to draw covers the box.
    platform::LetShownFormAppear(QStringLiteral("Form1"));
    platform::Canvas& panel =
        platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture2"));
    panel.Line(240, 170, 400, 230, platform::RGB(255, 255, 96), platform::LineKind::FilledBox);
    panel.Line(240, 170, 400, 230, platform::RGB(0, 0, 0), platform::LineKind::Box);
    panel.Line(243, 173, 397, 227, platform::RGB(0, 0, 0), platform::LineKind::Box);
    panel.CurrentX = headingX;
    panel.CurrentY = headingY;
    panel.Print(heading);
    panel.CurrentX = 264;
    panel.CurrentY = 210;
    panel.Print(QStringLiteral("しばらくお待ちください。"));
    panel.Refresh();
}

void HideBusyBox() {
    platform::Canvas& panel =
        platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture2"));
    panel.Line(0, 0, 800, 600, panel.BackColor, platform::LineKind::FilledBox);
}

}  // namespace render
