#include "shell/machinefolder.h"
#include "shell/layout.h"

#include "platform/basic.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "shell/form1.h"
#include "shell/settings.h"
#include "shell/state.h"
#include "store/state.h"

#include <QGuiApplication>
#include <QScreen>

namespace shell {

WindowPlacement placement;

namespace {

const QString kForm = QStringLiteral("Form1");

void ReadScreenSize() {
    if (placement.screenWidth > 0) return;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()); app && app->primaryScreen()) {
        const QRect g = app->primaryScreen()->geometry();
        placement.screenWidth = g.width();
        placement.screenHeight = g.height();
    } else {
        placement.screenWidth = 1024;
        placement.screenHeight = 768;
    }
}

void PlaceWindow() {
    auto& g = store::geometry;
    if (g.ScreenHeight == 768) g.ScreenHeight = 745;
    const int left = static_cast<int>(platform::IntDiv(placement.screenWidth - g.ScreenWidth, 2));
    const int top = g.ScreenHeight == 745 ? 0 : static_cast<int>(platform::IntDiv(placement.screenHeight - g.ScreenHeight, 2));
    placement.window = QRect(left, top, g.ScreenWidth, g.ScreenHeight);
    if (Form1* f = Form1::instance()) {
        // The panels, the tool strip and "終" are laid out for exactly this
        // size: the window manager may move the window but not resize it.
        f->setFixedSize(placement.window.size());
        f->move(placement.window.topLeft());
    }
}

void HidePanels() {
    for (const char* p : {"Picture1", "Picture2", "Picture4", "Picture5"}) {
        platform::SetControlVisible(kForm, QString::fromLatin1(p), false);
    }
}

}  // namespace

void SetScreenSize(int width, int height) {
    placement.screenWidth = width;
    placement.screenHeight = height;
}

// The window's inner height: below the menu bar when one is shown.
static int InnerHeight() {
    const Form1* f = Form1::instance();
    return store::geometry.ScreenHeight - (f ? f->MenuBarHeight() : 0);
}

// Centres a panel in the window's inner area and remembers it for RecentrePanel.
static void CentrePanel(const QString& name, QSize size) {
    placement.centredPanel = name;
    placement.centredSize = size;
    const auto& g = store::geometry;
    platform::SetControlGeometry(kForm, name,
                                 QRect((g.ScreenWidth - size.width()) / 2, (InnerHeight() - size.height()) / 2, size.width(),
                                       size.height()));
}

void ShowCentredPanel(const char* panel, int width, int height) {
    const QString name = QString::fromLatin1(panel);
    CentrePanel(name, QSize(width, height));
    platform::SetControlVisible(kForm, name, true);
}

void RecentrePanel() {
    if (!placement.centredPanel.isEmpty()) CentrePanel(placement.centredPanel, placement.centredSize);
}

bool LoadMainWindow() {
    ReadScreenSize();
    auto& g = store::geometry;
    if (g.ScreenHeight == 768) g.ScreenHeight = 745;
    state.ScreenPixelWidth = static_cast<int16_t>(placement.screenWidth);
    PlaceWindow();
    if (Form1* f = Form1::instance()) f->show();
    CentrePanel(QStringLiteral("Picture1"), QSize(793, 555));
    HidePanels();
    if (state.ScreenPixelWidth < g.ScreenWidth) {
        platform::Beep();
        g = store::Geometry{};
        WriteScreenSettings(MachineFolder());
        platform::MsgBox(QStringLiteral("画面サイズを設定変更しました。「きぽりん」を、再度起動してください。"),
                         platform::MsgButtons::Ok, QStringLiteral("終了メッセージ"));
        return false;
    }
    return true;
}

void LayoutMainWindow() {
    ReadScreenSize();
    HidePanels();
    PlaceWindow();
    switch (static_cast<ScreenCode>(state.CurrentScreen)) {
        case ScreenCode::Home: ShowCentredPanel("Picture1", 793, 555); break;
        case ScreenCode::CardList: ShowCentredPanel("Picture2", 757, 513); break;
        case ScreenCode::NewFile: {
            const bool narrow = state.ScreenPixelWidth < 1001;
            platform::SetControlValue(kForm, narrow ? QStringLiteral("Option2") : QStringLiteral("Option3"), 1);
            platform::SetControlValue(kForm, narrow ? QStringLiteral("Option3") : QStringLiteral("Option2"), 0);
            ShowCentredPanel("Picture4", 661, 481);
            break;
        }
        case ScreenCode::Canvas:
            platform::SetControlGeometry(kForm, QStringLiteral("Picture5"),
                                         QRect(0, 0, store::geometry.ScreenWidth, store::geometry.ScreenHeight));
            platform::SetControlVisible(kForm, QStringLiteral("Picture5"), true);
            break;
        default: break;
    }
    if (Form1* f = Form1::instance()) f->update();
}

}  // namespace shell
