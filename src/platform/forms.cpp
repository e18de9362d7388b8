#include "platform/forms.h"

#include "platform/canvas.h"
#include "platform/clock.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>
#include <map>
#include <memory>

namespace platform {

namespace {
struct Registry {
    QHash<QString, QPointer<QWidget>> forms;
    QHash<QString, QString> texts;
    std::map<QString, std::unique_ptr<Canvas>> canvases;
    std::map<QString, std::unique_ptr<FormTimer>> timers;
    QHash<QString, bool> visible;
};

Registry& registry() {
    static Registry r;
    return r;
}

QString Key(const QString& form, const QString& control) { return form + u'.' + control; }
}  // namespace

void RegisterForm(const QString& formName, QWidget* form) { registry().forms[formName] = form; }
void UnregisterForm(const QString& formName) { registry().forms.remove(formName); }

QWidget* FindForm(const QString& formName) { return registry().forms.value(formName); }

QWidget* FindControl(const QString& formName, const QString& controlName) {
    QWidget* form = FindForm(formName);
    if (!form) return nullptr;
    return form->findChild<QWidget*>(controlName);
}

void SetControlText(const QString& formName, const QString& controlName, const QString& text) {
    registry().texts[Key(formName, controlName)] = text;
    QWidget* w = FindControl(formName, controlName);
    if (!w) return;
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->setPlainText(text);
    else if (auto* t2 = qobject_cast<QTextEdit*>(w)) t2->setPlainText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
}

QString ControlText(const QString& formName, const QString& controlName) {
    QWidget* w = FindControl(formName, controlName);
    if (w) {
        if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText();
        if (auto* t2 = qobject_cast<QTextEdit*>(w)) return t2->toPlainText();
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    }
    return registry().texts.value(Key(formName, controlName));
}

Canvas& CanvasOf(const QString& formName, const QString& controlName) {
    auto& slot = registry().canvases[Key(formName, controlName)];
    if (!slot) slot = std::make_unique<Canvas>();
    return *slot;
}

FormTimer& TimerOf(const QString& formName, const QString& timerName) {
    auto& slot = registry().timers[Key(formName, timerName)];
    if (!slot) slot = std::make_unique<FormTimer>();
    return *slot;
}

void SetControlVisible(const QString& formName, const QString& controlName, bool visible) {
    registry().visible[Key(formName, controlName)] = visible;
    if (QWidget* w = FindControl(formName, controlName)) w->setVisible(visible);
}

bool ControlVisible(const QString& formName, const QString& controlName) {
    if (QWidget* w = FindControl(formName, controlName)) return w->isVisible();
    return registry().visible.value(Key(formName, controlName), false);
}

void ResetForms() {
    registry().texts.clear();
    registry().visible.clear();
    for (auto& [k, t] : registry().timers) t->SetInterval(0);
    for (auto& [k, c] : registry().canvases) c->Resize(1, 1);
}

}  // namespace platform
