/*
 * Builds the pop-up window on first use and shows it beside the main one without blocking. The
 * button's click goes to PopupCloseClicked when that is set and otherwise hides the window, so the
 * same window and its controls serve again.
 */
#include "run/popupwindow.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include "platform/canvas.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "platform/windowrules.h"

namespace run {

namespace {

const QString kForm = QStringLiteral("Form6");

using platform::ControlKind;
const platform::ControlSpec kControls[] = {
    {ControlKind::Picture, "Picture1", "", 8, 8, 505, 505, u""},
    {ControlKind::TextArea, "Text1", "", 521, 8, 260, 460, u""},
    {ControlKind::Button, "Command1", "", 600, 476, 100, 36, u"とじる"},
};

QWidget* Window() {
    // The guarded pointer becomes null if the window is destroyed, and the next call builds a new
    // one.
    static QPointer<QWidget> window;
    if (!window) {
        window = new QWidget(nullptr, Qt::Window);
        window->setObjectName(kForm);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(790, 522);
        platform::RegisterForm(kForm, window);
        platform::BuildControls(window, kForm, kControls);
        // Its only way out, "とじる", is what its close box and Escape do.
        platform::SetFormCancelButtons(kForm, {QStringLiteral("Command1")});
        if (auto* close = qobject_cast<QAbstractButton*>(
                platform::FindControl(kForm, QStringLiteral("Command1")))) {
            QObject::connect(close, &QAbstractButton::clicked, window, [] {
                // The handler is read at the click, so setting or clearing it later takes effect
                // without connecting again.
                if (PopupCloseClicked) PopupCloseClicked();
                else Window()->hide();
            });
        }
    }
    return window;
}

}  // namespace

std::function<void()> PopupCloseClicked;

platform::Canvas& PopupPicture() {
    platform::Canvas& c = platform::CanvasOf(kForm, QStringLiteral("Picture1"));
    // Resized just when the size differs, so repeated calls leave a canvas of the right size
    // alone.
    if (c.Width() != 505 || c.Height() != 505) c.Resize(505, 505);
    return c;
}

void ShowPopupWindow() {
    QWidget* window = Window();
    window->show();
    window->raise();
}

}  // namespace run
