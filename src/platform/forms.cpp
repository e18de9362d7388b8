/*
 * Keeps what code asked of each control, by form and control name, and passes it to the widget or
 * menu item of that name once there is one. Setters store the wish first and then touch a widget
 * that exists; apart from showing, they build nothing. Getters build a deferred group first, then
 * read the live widget or fall back on the kept state. Groups put off with DeferBuild wait in the
 * one shared registry until BuildDeferred runs their builder and lays the earlier wishes over its
 * results. Canvases and timers live apart from the widgets and outlast them.
 */
#include "platform/forms.h"

#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/colour.h"
#include "platform/plaintext.h"
#include "platform/style.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractSlider>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTextEdit>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace {

// An empty optional means nothing was asked, so the widget keeps its own setting. The two plain
// fields mark the same with a value that is no usable wish.
struct ControlState {
    std::optional<QString> text;
    std::optional<bool> visible;
    std::optional<bool> enabled;
    std::optional<bool> checked;
    std::optional<QRect> geometry;
    // Unset has to be negative, because 0 is a real colour, black.
    int backColor = -1;
    double fontSize = 0;
    std::optional<bool> bold;
    // Acts on a button's check mark just as `checked` does; ApplyControlState applies it later, so
    // it wins when both are set.
    std::optional<int> value;
    std::optional<QPair<int, int>> range;
    std::optional<QStringList> items;
};

struct Registry {
    // The pointers turn null by themselves when a window is destroyed, so an entry can outlive its
    // window and readers must expect null.
    QHash<QString, QPointer<QWidget>> forms;
    // Keyed by Key(), form and control together. An entry does not depend on a widget and stays
    // when the window goes.
    QHash<QString, ControlState> controls;
    // Each canvas is held by pointer, so its address holds while others are added; CanvasOf hands
    // out references and caches raw pointers to it.
    std::map<QString, std::unique_ptr<Canvas>> canvases;
    std::map<QString, std::unique_ptr<FormTimer>> timers;
    QHash<QString, QSet<QString>> defined;  // form -> the names it defines
    UndefinedControlHandler undefinedHandler;
    QSet<QString> undefinedLogged;  // names already logged without a handler
    quint64 generation = 1;  // bumped when the defined names or the handler change
    // Canvases asked for by names that are literals in the code, by the
    // literals' addresses: the drawing asks thousands of times a card.
    struct KnownCanvas {
        Canvas* canvas = nullptr;
        // Starts below the registry's first generation, 1, so an entry that was not checked yet
        // cannot pass for a current one.
        quint64 generation = 0;  // the names' state it was checked against
    };
    // Equal literals at different addresses get an entry each, and these lead to the same canvas
    // in `canvases`.
    QHash<std::pair<const QChar*, const QChar*>, KnownCanvas> literalCanvases;
    // Windows and groups of controls not built yet: form -> name -> its group.
    struct Deferred {
        QStringList names;
        std::function<void()> build;
        std::vector<std::function<void()>> then;  // other subsystems' connections
    };
    // The names of a group share one record. An entry under the form's own name stands for the
    // whole window and also answers for names that have no entry of their own.
    QHash<QString, QHash<QString, std::shared_ptr<Deferred>>> pending;
};

Registry& registry() {
    static Registry r;
    return r;
}

// "Form1" and "Label6" give "Form1.Label6".
QString Key(const QString& form, const QString& control) { return form + u'.' + control; }

// Tries the widget kinds in turn. Text for another kind of widget is dropped here but stays in the
// kept state, and a combo box takes it only if it is editable.
void ApplyText(QWidget* w, const QString& text) {
    if (auto* l = qobject_cast<QLabel*>(w)) SetPlainText(l, text);
    else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->setPlainText(text);
    else if (auto* t2 = qobject_cast<QTextEdit*>(w)) t2->setPlainText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
}

// A negative colour means no wish and leaves the palette alone. Otherwise the colour goes into a
// copy of the widget's palette, together with text colours that suit it.
void ApplyBackColor(QWidget* w, int colour) {
    if (colour < 0) return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ToQColor(colour));
    // A window's colour is its background only: its buttons and boxes, which
    // take the other roles from it, keep their own.
    if (!w->isWindow()) {
        p.setColor(QPalette::Button, ToQColor(colour));
        p.setColor(QPalette::Base, ToQColor(colour));
    }
    // Text on the colour stays readable, on the control and on the buttons
    // and labels that take their colours from it.
    const QColor back = ToQColor(colour);
    const QColor text = ReadableTextOn(back);
    // A control that is not offered shows so, greyed as Windows draws it.
    const QColor greyed((text.red() + back.red()) / 2, (text.green() + back.green()) / 2,
                        (text.blue() + back.blue()) / 2);
    // Setting a role without naming a group sets it for all groups, so the Disabled colour must
    // come second or it would be overwritten. With a red part of 0 in the text and 200 in the
    // back, the greyed red is (0 + 200) / 2 = 100.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        p.setColor(role, text);
        p.setColor(QPalette::Disabled, role, greyed);
    }
    w->setPalette(p);
    // Without this a child widget may leave its background unpainted and the palette's colour
    // would not show.
    w->setAutoFillBackground(true);
}

void ApplyFontSize(QWidget* w, double points) {
    if (points <= 0) return;
    QFont f = w->font();
    // 8 points give 8 * 96 / 72 + 0.5 = 11.17, cut to 11 pixels. The lower bound of 1 is for tiny
    // sizes that would round to 0, which Qt does not accept as a pixel size.
    f.setPixelSize(std::max(1, static_cast<int>(points * 96.0 / 72.0 + 0.5)));  // 96 DPI, not the screen's
    w->setFont(f);
}

void ApplyBold(QWidget* w, bool bold) {
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

// One number serves four kinds of widget: checked or not for a button, where any value but 0
// checks it, the position of a scroll bar, and the current index of a list or combo box, where -1
// selects nothing.
void ApplyValue(QWidget* w, int value) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setChecked(value != 0);
    else if (auto* s = qobject_cast<QAbstractSlider*>(w)) s->setValue(value);
    else if (auto* l = qobject_cast<QListWidget*>(w)) l->setCurrentRow(value);
    else if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(value);
}

// Makes an empty entry for a name not seen before, getters included, so an entry alone does not
// mean that something was set. Do not hold the reference over another call that may add an entry:
// the hash can move its contents.
ControlState& State(const QString& form, const QString& control) { return registry().controls[Key(form, control)]; }

// A name of a form that defines names but not this one goes to the handler.
// Forms that define nothing yet (a window never built) are not judged.
void Check(const QString& form, const QString& control) {
    Registry& r = registry();
    auto it = r.defined.constFind(form);
    if (it == r.defined.constEnd() || it->contains(control)) return;
    if (r.undefinedHandler) {
        r.undefinedHandler(form, control);
    } else if (!r.undefinedLogged.contains(Key(form, control))) {
        // An installed handler hears of each such call; the log names a pair of form and control
        // once.
        r.undefinedLogged.insert(Key(form, control));
        qWarning("No control %s on form %s", qPrintable(control), qPrintable(form));
    }
}

// Tells whether the name still waits for a builder. While the form's own name waits, its window
// does not exist, so all its controls count as waiting, listed or not.
bool Pending(const QString& formName, const QString& controlName) {
    const Registry& r = registry();
    if (r.pending.isEmpty()) return false;
    const auto form = r.pending.constFind(formName);
    return form != r.pending.constEnd() && (form->contains(controlName) || form->contains(formName));
}

// Keeps the fields set in `over`.
void Merge(ControlState& into, const ControlState& over) {
    // Used after a build with the wishes from before it as `over`. A field unset there leaves the
    // builder's value: an earlier colour with no text, say, replaces the colour and keeps the
    // builder's text.
    if (over.text) into.text = over.text;
    if (over.visible) into.visible = over.visible;
    if (over.enabled) into.enabled = over.enabled;
    if (over.checked) into.checked = over.checked;
    if (over.geometry) into.geometry = over.geometry;
    if (over.backColor >= 0) into.backColor = over.backColor;
    if (over.fontSize > 0) into.fontSize = over.fontSize;
    if (over.bold) into.bold = over.bold;
    if (over.value) into.value = over.value;
    if (over.range) into.range = over.range;
    if (over.items) into.items = over.items;
}

// The widget of a name as it stands: nothing while its group is not built.
QWidget* Widget(const QString& formName, const QString& controlName) {
    // Setters rely on this null: their wish is already stored, and BuildDeferred brings it to the
    // widget later.
    if (Pending(formName, controlName)) return nullptr;
    QWidget* form = registry().forms.value(formName);
    if (!form) return nullptr;
    // findChild looks through the descendants and not at the form itself, so the form's own name
    // needs this test.
    if (form->objectName() == controlName) return form;
    QWidget* w = form->findChild<QWidget*>(controlName);
    // A menu is shown and hidden through its item in the bar, never as a popup.
    if (qobject_cast<QMenu*>(w)) return nullptr;
    return w;
}

// Like Widget, it does not build a waiting group. Null also stands for a form without a window and
// for a name that is no action.
QAction* MenuItem(const QString& formName, const QString& itemName) {
    if (Pending(formName, itemName)) return nullptr;
    QWidget* form = registry().forms.value(formName);
    return form ? form->findChild<QAction*>(itemName) : nullptr;
}

// The widget of a name, its group built first: for whatever reads the widget.
QWidget* Built(const QString& formName, const QString& controlName) {
    // May run a builder and the connections waiting on it, so a getter can have the side effects
    // of making a window.
    BuildDeferred(formName, controlName);
    return Widget(formName, controlName);
}

void ApplyItems(QWidget* w, const QStringList& items) {
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        l->clear();
        l->addItems(items);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // Clearing and refilling an editable combo box changes its edit text, so the text is saved
        // and put back. ApplyControlState needs this, since it sets the text before the items.
        const QString text = c->currentText();
        c->clear();
        c->addItems(items);
        if (c->isEditable()) c->setEditText(text);
    }
}

}  // namespace

void RegisterForm(const QString& formName, QWidget* form) {
    // Replaces an earlier window of the same name. Builders must get here before Widget can find
    // any control of the form.
    registry().forms[formName] = form;
    DefineControl(formName, formName);
}
// Drops the window pointer only. Defined names and kept states stay, so a window made later can
// take them over.
void UnregisterForm(const QString& formName) { registry().forms.remove(formName); }

QWidget* FindForm(const QString& formName) {
    // The form's own name is the key under which a whole window waits. The result is still null if
    // nothing was deferred or registered under it.
    BuildDeferred(formName, formName);
    return registry().forms.value(formName);
}

QWidget* FindBuiltForm(const QString& formName) {
    return Pending(formName, formName) ? nullptr : registry().forms.value(formName);
}

QString FormOfWindow(const QWidget* window) {
    // Entries of destroyed windows hold null, so a null argument has to be turned away before it
    // is compared with them.
    if (!window) return {};
    const auto& forms = registry().forms;
    // The usual case: the window is named after its form.
    if (forms.value(window->objectName()) == window) return window->objectName();
    // The slower search is for a window whose object name differs from the name it was registered
    // under.
    for (auto it = forms.cbegin(); it != forms.cend(); ++it)
        if (it.value() == window) return it.key();
    return {};
}

QStringList DefinedForms() { return registry().defined.keys(); }

QWidget* FindControl(const QString& formName, const QString& controlName) {
    Check(formName, controlName);
    return Built(formName, controlName);
}

void DeferBuild(const QString& formName, const QStringList& names, std::function<void()> build) {
    // One record is shared by all the names, so building through any of them settles the whole
    // group.
    auto deferred = std::make_shared<Registry::Deferred>(Registry::Deferred{names, std::move(build)});
    // The reference stays good through the loop because DefineControl changes `defined` and not
    // `pending`.
    auto& pending = registry().pending[formName];
    for (const QString& name : names) {
        DefineControl(formName, name);
        pending.insert(name, deferred);
    }
}

// Connections that WhenBuilt left with these groups go too and will not run. The names stay
// defined and the kept states remain.
void CancelDeferred(const QString& formName) { registry().pending.remove(formName); }

void WhenBuilt(const QString& formName, const QString& controlName, std::function<void()> connect) {
    const auto form = registry().pending.constFind(formName);
    if (form != registry().pending.constEnd()) {
        // The name's own group comes first, then the group of the whole window. If neither waits,
        // the value is a null pointer and `connect` runs at once, even if the form has no window
        // at all.
        if (const auto deferred = form->value(controlName, form->value(formName))) {
            deferred->then.push_back(std::move(connect));
            return;
        }
    }
    connect();
}

// Takes the group out of the waiting list, runs its builder, then the connections in the order
// they were added, and last lays the earlier wishes over the outcome. Returns false when nothing
// was waiting for the name.
bool BuildDeferred(const QString& formName, const QString& controlName) {
    Registry& r = registry();
    if (r.pending.isEmpty()) return false;
    const auto form = r.pending.find(formName);
    if (form == r.pending.end()) return false;
    // Held by value: the lines below remove the map's own references, and the record must live
    // until its builder and connections have run.
    std::shared_ptr<Registry::Deferred> deferred = form->value(controlName);
    if (!deferred) deferred = form->value(formName);
    if (!deferred) return false;
    // Done before the builder runs, because the builder will itself look up these names; still
    // listed, they would be found waiting and start the build again.
    for (const QString& name : deferred->names) form->remove(name);
    // An empty entry would defeat the quick isEmpty() tests here and in Pending.
    if (form->isEmpty()) r.pending.erase(form);
    // What was set before the build is newer than what the builder sets.
    QHash<QString, ControlState> before;
    for (const QString& name : deferred->names) {
        const auto it = r.controls.constFind(Key(formName, name));
        // A copy, since setters called by the builder write to the same entries.
        if (it != r.controls.constEnd()) before.insert(name, *it);
    }
    deferred->build();
    for (const auto& connect : deferred->then) connect();
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // The kept state is corrected first and then applied whole, so getters that read the state
        // and those that read the widget agree. If the text was set to "A" before the build and
        // the builder set "B", both end as "A".
        Merge(State(formName, it.key()), *it);
        if (QWidget* w = Widget(formName, it.key())) ApplyControlState(formName, w);
    }
    return true;
}

QAction* FindMenuItem(const QString& formName, const QString& itemName) {
    Check(formName, itemName);
    return MenuItem(formName, itemName);
}

void DefineControl(const QString& formName, const QString& controlName) {
    registry().defined[formName].insert(controlName);
    // Makes CanvasOf check its remembered names again: one that was accepted while its form
    // defined nothing may now be unknown.
    ++registry().generation;
}

bool ControlDefined(const QString& formName, const QString& controlName) {
    auto it = registry().defined.constFind(formName);
    return it != registry().defined.constEnd() && it->contains(controlName);
}

UndefinedControlHandler SetUndefinedControlHandler(UndefinedControlHandler handler) {
    // A new handler must get to judge names that CanvasOf has already remembered.
    ++registry().generation;
    // Returning the old handler lets a caller put it back when done.
    return std::exchange(registry().undefinedHandler, std::move(handler));
}

void SetControlText(const QString& formName, const QString& controlName, const QString& text) {
    Check(formName, controlName);
    State(formName, controlName).text = text;
    if (QWidget* w = Widget(formName, controlName)) ApplyText(w, text);
    else if (QAction* a = MenuItem(formName, controlName)) a->setText(text);
}

QString ControlText(const QString& formName, const QString& controlName) {
    Check(formName, controlName);
    // The live widget comes first, as the user may have typed into it since the text was set. A
    // widget of a kind that holds no text falls through to the kept text.
    if (QWidget* w = Built(formName, controlName)) {
        if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText();
        if (auto* t2 = qobject_cast<QTextEdit*>(w)) return t2->toPlainText();
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    } else if (QAction* a = MenuItem(formName, controlName)) {
        return a->text();
    }
    return State(formName, controlName).text.value_or(QString());
}

void SetControlVisible(const QString& formName, const QString& controlName, bool visible) {
    Check(formName, controlName);
    // Shown, it must exist; built first, so that its builder's hooks see it shown.
    if (visible) BuildDeferred(formName, controlName);
    State(formName, controlName).visible = visible;
    if (QWidget* w = Widget(formName, controlName)) w->setVisible(visible);
    else if (QAction* a = MenuItem(formName, controlName)) a->setVisible(visible);
}

bool ControlVisible(const QString& formName, const QString& controlName) {
    Check(formName, controlName);
    // isHidden() tells of the widget's own setting, while isVisible() would also be false for a
    // control whose window is not on the screen.
    if (QWidget* w = Built(formName, controlName)) return !w->isHidden();
    if (QAction* a = MenuItem(formName, controlName)) return a->isVisible();
    // With neither widget nor menu item, a name counts as hidden until it is shown; ControlEnabled
    // takes the opposite default, enabled.
    return State(formName, controlName).visible.value_or(false);
}

bool ControlVisibilitySet(const QString& formName, const QString& controlName) {
    Check(formName, controlName);
    // Built first so that a visibility the builder sets through SetControlVisible counts. Showing
    // the widget directly leaves no trace in the state and does not count.
    BuildDeferred(formName, controlName);
    auto it = registry().controls.constFind(Key(formName, controlName));
    return it != registry().controls.constEnd() && it->visible.has_value();
}

void SetControlEnabled(const QString& formName, const QString& controlName, bool enabled) {
    Check(formName, controlName);
    State(formName, controlName).enabled = enabled;
    if (QWidget* w = Widget(formName, controlName)) w->setEnabled(enabled);
    else if (QAction* a = MenuItem(formName, controlName)) a->setEnabled(enabled);
}

bool ControlEnabled(const QString& formName, const QString& controlName) {
    Check(formName, controlName);
    if (QWidget* w = Built(formName, controlName)) return w->isEnabled();
    if (QAction* a = MenuItem(formName, controlName)) return a->isEnabled();
    return State(formName, controlName).enabled.value_or(true);
}

void SetControlChecked(const QString& formName, const QString& controlName, bool checked) {
    Check(formName, controlName);
    State(formName, controlName).checked = checked;
    if (auto* b = qobject_cast<QAbstractButton*>(Widget(formName, controlName))) {
        b->setChecked(checked);
    } else if (QAction* a = MenuItem(formName, controlName)) {
        // Menu actions are not checkable by default and would show no mark.
        a->setCheckable(true);
        a->setChecked(checked);
    }
}

bool ControlChecked(const QString& formName, const QString& controlName) {
    Check(formName, controlName);
    if (auto* b = qobject_cast<QAbstractButton*>(Built(formName, controlName))) return b->isChecked();
    if (QAction* a = MenuItem(formName, controlName)) return a->isChecked();
    return State(formName, controlName).checked.value_or(false);
}

void SetControlGeometry(const QString& formName, const QString& controlName, const QRect& rect) {
    Check(formName, controlName);
    State(formName, controlName).geometry = rect;
    if (QWidget* w = Widget(formName, controlName)) w->setGeometry(rect);
}

QRect ControlGeometry(const QString& formName, const QString& controlName) {
    Check(formName, controlName);
    if (QWidget* w = Built(formName, controlName)) return w->geometry();
    return State(formName, controlName).geometry.value_or(QRect());
}

void SetControlBackColor(const QString& formName, const QString& controlName, int colour) {
    Check(formName, controlName);
    State(formName, controlName).backColor = colour;
    if (QWidget* w = Widget(formName, controlName)) ApplyBackColor(w, colour);
}

int ControlBackColor(const QString& formName, const QString& controlName) {
    Check(formName, controlName);
    // The answer comes from the kept state, not the palette, but the builder may set a colour
    // there, so it has to run first. -1 means none was set by name. ControlFontSize works the same
    // way, with 0 for none.
    BuildDeferred(formName, controlName);
    return State(formName, controlName).backColor;
}

void SetControlFontSize(const QString& formName, const QString& controlName, double points) {
    Check(formName, controlName);
    State(formName, controlName).fontSize = points;
    if (QWidget* w = Widget(formName, controlName)) ApplyFontSize(w, points);
}

double ControlFontSize(const QString& formName, const QString& controlName) {
    Check(formName, controlName);
    BuildDeferred(formName, controlName);
    return State(formName, controlName).fontSize;
}

void SetControlFontBold(const QString& formName, const QString& controlName, bool bold) {
    Check(formName, controlName);
    State(formName, controlName).bold = bold;
    if (QWidget* w = Widget(formName, controlName)) ApplyBold(w, bold);
}

bool ControlFontBold(const QString& formName, const QString& controlName) {
    Check(formName, controlName);
    if (QWidget* w = Built(formName, controlName)) return w->font().bold();
    return State(formName, controlName).bold.value_or(false);
}

void SetControlValue(const QString& formName, const QString& controlName, int value) {
    Check(formName, controlName);
    State(formName, controlName).value = value;
    if (QWidget* w = Widget(formName, controlName)) ApplyValue(w, value);
}

int ControlValue(const QString& formName, const QString& controlName) {
    Check(formName, controlName);
    // A list or combo box with no selection gives -1, while a name without a widget or kept value
    // gives 0.
    if (QWidget* w = Built(formName, controlName)) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked() ? 1 : 0;
        if (auto* s = qobject_cast<QAbstractSlider*>(w)) return s->value();
        if (auto* l = qobject_cast<QListWidget*>(w)) return l->currentRow();
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex();
    }
    return State(formName, controlName).value.value_or(0);
}

void SetControlRange(const QString& formName, const QString& controlName, int min, int max) {
    Check(formName, controlName);
    State(formName, controlName).range = qMakePair(min, max);
    // A live scroll bar forces its position into the range, so set the range before the value.
    // Before the widget exists the order does not matter, because ApplyControlState keeps to it.
    if (auto* s = qobject_cast<QAbstractSlider*>(Widget(formName, controlName))) s->setRange(min, max);
}

void ClearControlItems(const QString& formName, const QString& controlName) {
    Check(formName, controlName);
    // An empty list, not an unset one: it counts as a wish and also clears the lines a later
    // builder puts in.
    State(formName, controlName).items = QStringList();
    if (QWidget* w = Widget(formName, controlName)) ApplyItems(w, {});
}

void AddControlItem(const QString& formName, const QString& controlName, const QString& item) {
    Check(formName, controlName);
    auto& items = State(formName, controlName).items;
    if (!items) items = QStringList();
    items->append(item);
    // Adds the one line instead of refilling the widget, which would lose the current selection.
    if (auto* l = qobject_cast<QListWidget*>(Widget(formName, controlName))) l->addItem(item);
    else if (auto* c = qobject_cast<QComboBox*>(Widget(formName, controlName))) c->addItem(item);
}

QStringList ControlItems(const QString& formName, const QString& controlName) {
    Check(formName, controlName);
    BuildDeferred(formName, controlName);
    // Read from the kept state, so lines put straight into the widget are not reported.
    return State(formName, controlName).items.value_or(QStringList());
}

// The widget's object name is the key, so it must be set before this call. Fields that were not
// asked for leave the widget as it is.
void ApplyControlState(const QString& formName, QWidget* control) {
    auto it = registry().controls.constFind(Key(formName, control->objectName()));
    if (it == registry().controls.constEnd()) return;
    const ControlState& s = *it;
    if (s.text) ApplyText(control, *s.text);
    if (s.geometry) control->setGeometry(*s.geometry);
    if (s.enabled) control->setEnabled(*s.enabled);
    if (s.checked) {
        if (auto* b = qobject_cast<QAbstractButton*>(control)) b->setChecked(*s.checked);
    }
    ApplyBackColor(control, s.backColor);
    ApplyFontSize(control, s.fontSize);
    if (s.bold) ApplyBold(control, *s.bold);
    // The range must come before the value: a new scroll bar runs from 0 to 99, and a position of
    // 300 would be cut to 99 if it were set first.
    if (s.range) {
        if (auto* sl = qobject_cast<QAbstractSlider*>(control)) sl->setRange(s.range->first, s.range->second);
    }
    // Items come before the value as well, since an index can be selected only once its line
    // exists.
    if (s.items) ApplyItems(control, *s.items);
    if (s.value) ApplyValue(control, *s.value);
    // Comes last, so that a control being shown appears with its text, place and colours already
    // in place.
    if (s.visible) control->setVisible(*s.visible);
}

void ApplyControlState(const QString& formName, QAction* item) {
    // Stands before the early return, so an item that nobody has set anything for is defined too.
    DefineControl(formName, item->objectName());  // every menu item is built through here
    auto it = registry().controls.constFind(Key(formName, item->objectName()));
    if (it == registry().controls.constEnd()) return;
    const ControlState& s = *it;
    if (s.text) item->setText(*s.text);
    if (s.enabled) item->setEnabled(*s.enabled);
    if (s.checked) {
        item->setCheckable(true);
        item->setChecked(*s.checked);
    }
    if (s.visible) item->setVisible(*s.visible);
}

Canvas& CanvasOf(const QString& formName, const QString& controlName) {
    Registry& r = registry();
    // A literal's text never moves nor changes, so its address names it; a
    // name is checked again whenever the defined names or the handler change.
    const bool literals = !formName.data_ptr().isMutable() && !controlName.data_ptr().isMutable();
    const std::pair<const QChar*, const QChar*> address{formName.constData(), controlName.constData()};
    if (literals) {
        const auto known = r.literalCanvases.constFind(address);
        // An entry from an older generation is not used. One stored at generation 5 is passed over
        // once a new name makes it 6; the slow path below checks the name again and stores it with
        // 6.
        if (known != r.literalCanvases.constEnd() && known->generation == r.generation) return *known->canvas;
    }
    Check(formName, controlName);
    auto& slot = r.canvases[Key(formName, controlName)];
    if (!slot) slot = std::make_unique<Canvas>();  // kept for good: its address stays
    const auto judged = r.defined.constFind(formName);
    // Only a name that raises no complaint is remembered. An undefined one takes the slow path
    // each time, so the handler hears of each use.
    const bool silent = judged == r.defined.constEnd() || judged->contains(controlName);
    if (literals && silent) r.literalCanvases.insert(address, {slot.get(), r.generation});
    return *slot;
}

void PaintWhenShown(const QString& formName, const QString& controlName, std::function<void(Canvas&)> paint) {
    Canvas& c = CanvasOf(formName, controlName);
    // Builds the box if it is still waiting, so its visibility can be asked. A box on a window
    // that is not shown counts as not visible, and its painting is put off.
    const QWidget* box = FindControl(formName, controlName);
    if (box && box->isVisible()) {
        paint(c);
    } else {
        c.PaintWhenNeeded(std::move(paint));
    }
}

FormTimer& TimerOf(const QString& formName, const QString& timerName) {
    // Timer names are not checked against the defined names, so a misspelt one quietly gets a
    // timer of its own.
    auto& slot = registry().timers[Key(formName, timerName)];
    if (!slot) slot = std::make_unique<FormTimer>();
    return *slot;
}

// Registered windows, waiting groups and the handler stay as they are; widgets that exist keep
// what they show.
void ResetForms() {
    registry().controls.clear();
    for (auto& [k, t] : registry().timers) t->SetInterval(0);
    // The canvases are shrunk and not removed, because `literalCanvases` and earlier callers of
    // CanvasOf still point to them.
    for (auto& [k, c] : registry().canvases) c->Resize(1, 1);
}

}  // namespace platform
