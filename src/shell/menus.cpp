#include "shell/menus.h"

#include "platform/forms.h"
#include "shell/form1.h"

#include <QAction>

namespace shell {

namespace {

const QString kForm = QStringLiteral("Form1");

// Menu names are kept apart from the controls' by a prefix, so that a menu
// item never meets a widget of the same design name.
QString Key(const char* name) { return QStringLiteral("menu:") + QString::fromLatin1(name); }

QAction* Item(const char* name) {
    Form1* f = Form1::instance();
    return f ? f->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
}

}  // namespace

void SetMenuVisible(const char* name, bool visible) {
    platform::SetControlVisible(kForm, Key(name), visible);
    if (QAction* a = Item(name)) a->setVisible(visible);
}

void SetMenuEnabled(const char* name, bool enabled) {
    platform::SetControlEnabled(kForm, Key(name), enabled);
    if (QAction* a = Item(name)) a->setEnabled(enabled);
}

void SetMenuChecked(const char* name, bool checked) {
    platform::SetControlValue(kForm, Key(name), checked ? 1 : 0);
    if (QAction* a = Item(name)) {
        a->setCheckable(true);
        a->setChecked(checked);
    }
}

void SetMenuCaption(const char* name, const QString& caption) {
    platform::SetControlText(kForm, Key(name), caption);
    if (QAction* a = Item(name)) a->setText(caption);
}

bool MenuVisible(const char* name) { return platform::ControlVisible(kForm, Key(name)); }
bool MenuEnabled(const char* name) { return platform::ControlEnabled(kForm, Key(name)); }
bool MenuChecked(const char* name) { return platform::ControlValue(kForm, Key(name)) != 0; }
QString MenuCaption(const char* name) { return platform::ControlText(kForm, Key(name)); }

void ApplyMenuState(QAction* item) {
    const QByteArray name = item->objectName().toLatin1();
    const QString key = Key(name.constData());
    if (!platform::ControlText(kForm, key).isEmpty()) item->setText(platform::ControlText(kForm, key));
    item->setEnabled(platform::ControlEnabled(kForm, key));
    if (item->isCheckable()) item->setChecked(platform::ControlValue(kForm, key) != 0);
}

}  // namespace shell
