// Wires the card panel's controls, and the bars shown from it, to their
// event procedures.
#include "platform/canvas.h"
#include "platform/forms.h"
#include "platform/picturebox.h"
#include "shell/cardfinish.h"
#include "shell/cardpanel.h"

#include <QAbstractButton>
#include <QEvent>
#include <QScrollBar>

namespace shell {

namespace {

const QString kForm = QStringLiteral("Form1");

// Reports the card panel's GotFocus.
class FocusWatcher final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) Picture2_GotFocus();
        return QObject::eventFilter(watched, event);
    }
};

void OnClick(const char* control, void (*handler)()) {
    if (auto* b = qobject_cast<QAbstractButton*>(platform::FindControl(kForm, QString::fromLatin1(control)))) {
        QObject::connect(b, &QAbstractButton::clicked, b, [handler] { handler(); });
    }
}

}  // namespace

void ConnectCardPanel() {
    if (auto* panel = qobject_cast<platform::PictureBox*>(platform::FindControl(kForm, QStringLiteral("Picture2")))) {
        QObject::connect(panel, &platform::PictureBox::MouseDown, panel,
                         [](int button, int shift, int x, int y) { Picture2_MouseDown(button, shift, x, y); });
        QObject::connect(panel, &platform::PictureBox::MouseMove, panel,
                         [](int button, int shift, int x, int y) { Picture2_MouseMove(button, shift, x, y); });
        panel->installEventFilter(new FocusWatcher(panel));
    }
    if (auto* bar = qobject_cast<QScrollBar*>(platform::FindControl(kForm, QStringLiteral("VScroll1")))) {
        QObject::connect(bar, &QScrollBar::valueChanged, bar, [] { VScroll1_Change(); });
    }
    OnClick("Command5", Command5_Click);
    OnClick("Command6", Command6_Click);
    OnClick("Command21", Command21_Click);
    OnClick("Command16", Command16_Click);
    OnClick("Command20", Command20_Click);
    OnClick("Command34", Command34_Click);
}

}  // namespace shell
