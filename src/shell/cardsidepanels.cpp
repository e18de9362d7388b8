#include "shell/cardsidepanels.h"

#include "platform/canvas.h"
#include "platform/forms.h"
#include "render/canvases.h"
#include "store/card.h"
#include "store/state.h"

#include <QRect>

namespace shell {

namespace {
const QString kForm = QStringLiteral("Form1");

void Place(const char* control, int x, int y, int w, int h) {
    platform::SetControlGeometry(kForm, QString::fromLatin1(control), QRect(x, y, w, h));
}
void Show(const char* control) { platform::SetControlVisible(kForm, QString::fromLatin1(control), true); }
int CurrentHeight(const char* control) {
    const int h = platform::ControlGeometry(kForm, QString::fromLatin1(control)).height();
    return h > 0 ? h : 24;
}
}  // namespace

void ShowCardSidePanels(bool forRun) {
    const QString& type = store::openFile.FileTypeCode;
    const bool narrow = store::geometry.ScreenWidth == 800;
    if (type == QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ")) {
        store::ShowCardInfo();
        const QRect panel = platform::ControlGeometry(kForm, QStringLiteral("Picture14"));
        Place("Picture14", narrow ? 550 : 770, 0, panel.width(), panel.height());
        if (narrow) Place("Text18", 0, 420, 545, 90);
        else Place("Text18", 0, 520, 765, 130);
        Show("Picture14");
        Show("Text18");
        platform::SetControlFontSize(kForm, QStringLiteral("Text18"), 14);
    } else if (type == QStringLiteral("ノート")) {
        platform::SetControlText(kForm, QStringLiteral("Text18"), store::card.CardMemo);
        platform::SetControlText(kForm, QStringLiteral("Text20"), store::card.CardTitle);
        if (narrow) {
            Place("Text18", 462, 42, 328, 470);
            Place("Text20", 462, 4, 328, CurrentHeight("Text20"));
        } else {
            Place("Text18", 622, 42, 388, forRun ? 625 : 621);
            Place("Text20", 622, 4, 388, CurrentHeight("Text20"));
        }
        Show("Text18");
        Show("Text20");
        platform::SetControlFontSize(kForm, QStringLiteral("Text18"), 14);
    }
}

void SizeCardCanvases(bool runCanvasToo) {
    const auto& g = store::geometry;
    const QRect area(0, 0, g.CardWidth + 16, g.CardHeight + 16);
    platform::SetControlGeometry(kForm, QStringLiteral("Picture5"), area);
    render::Picture5().Resize(area.width(), area.height());
    if (!runCanvasToo) return;
    platform::SetControlGeometry(kForm, QStringLiteral("Picture11"), area);
    render::Picture11().Resize(area.width(), area.height());
}

}  // namespace shell
