#include "platform/formbuilder.h"

#include "platform/forms.h"
#include "platform/canvas.h"
#include "platform/picturebox.h"
#include "platform/plaintext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QScrollBar>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

namespace {

QWidget* Make(const ControlSpec& s, QWidget* parent, const QString& formName) {
    const QString caption = QString::fromUtf16(s.caption);
    const QString name = QString::fromLatin1(s.name);
    switch (s.kind) {
        case ControlKind::Picture: return new PictureBox(parent, &CanvasOf(formName, name));
        case ControlKind::Panel: {
            auto* w = new QWidget(parent);
            w->setAutoFillBackground(true);
            return w;
        }
        case ControlKind::Button: return new QPushButton(caption, parent);
        case ControlKind::Label: return PlainLabel(caption, parent);
        case ControlKind::TextBox: return new QLineEdit(caption, parent);
        case ControlKind::TextArea: return new QPlainTextEdit(caption, parent);
        case ControlKind::ComboBox: {
            auto* c = new QComboBox(parent);
            c->setEditable(true);
            c->setEditText(caption);
            return c;
        }
        case ControlKind::CheckBox: return new QCheckBox(caption, parent);
        case ControlKind::Option: return new QRadioButton(caption, parent);
        case ControlKind::ListBox: return new QListWidget(parent);
        case ControlKind::VScrollBar: return new QScrollBar(Qt::Vertical, parent);
        case ControlKind::HScrollBar: return new QScrollBar(Qt::Horizontal, parent);
        case ControlKind::Frame: return new QGroupBox(caption, parent);
    }
    return new QWidget(parent);
}

QWidget* ParentOf(QWidget* form, const ControlSpec& s) {
    if (s.parent && *s.parent) {
        if (QWidget* p = form->findChild<QWidget*>(QString::fromLatin1(s.parent))) return p;
    }
    QWidget* client = form->findChild<QWidget*>(QString::fromLatin1(kClientAreaName), Qt::FindDirectChildrenOnly);
    return client ? client : form;
}

QWidget* LastChildWidget(QWidget* parent) {
    const QObjectList& children = parent->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if ((*it)->isWidgetType()) return static_cast<QWidget*>(*it);
    return nullptr;
}

// Where a deferred group goes among a parent's children: after the child that
// was last when the group was deferred.
struct Place {
    QPointer<QWidget> parent;
    QPointer<QWidget> after;  // null: below every sibling
    bool hadChildren = false;  // `after` was set (and may have gone since)
};

// Puts the group's new children of a parent, in their order, where building
// them at deferral would have put them.
void Restack(const Place& place, const QStringList& names) {
    if (!place.parent || (place.hadChildren && !place.after)) return;
    std::vector<QWidget*> made;
    QWidget* next = nullptr;
    bool passed = !place.hadChildren;
    for (QObject* o : place.parent->children()) {
        if (!o->isWidgetType()) continue;
        auto* w = static_cast<QWidget*>(o);
        if (names.contains(w->objectName())) made.push_back(w);
        else if (passed && !next) next = w;
        if (w == place.after) passed = true;
    }
    if (!next) return;  // already on top
    for (QWidget* w : made) w->stackUnder(next);
}

}  // namespace

void DeferControls(QWidget* form, const QString& formName, std::span<const ControlSpec> specs,
                   std::function<void(QWidget& form)> connect) {
    struct Group {
        QPointer<QWidget> form;
        std::vector<ControlSpec> specs;
        QStringList names;
        std::vector<Place> places;
        std::function<void(QWidget&)> connect;
    };
    auto group = std::make_shared<Group>();
    group->form = form;
    group->specs.assign(specs.begin(), specs.end());
    group->connect = std::move(connect);
    for (const ControlSpec& s : specs) group->names.append(QString::fromLatin1(s.name));
    for (const ControlSpec& s : specs) {
        if (s.parent && *s.parent && group->names.contains(QString::fromLatin1(s.parent))) continue;
        QWidget* parent = ParentOf(form, s);
        const bool known = std::any_of(group->places.begin(), group->places.end(),
                                       [parent](const Place& p) { return p.parent == parent; });
        if (known) continue;
        QWidget* last = LastChildWidget(parent);
        group->places.push_back({parent, last, last != nullptr});
    }
    DeferBuild(formName, group->names, [group, formName] {
        if (!group->form) return;  // the window went before it was needed
        // A parent in another deferred group is built first.
        for (const ControlSpec& s : group->specs)
            if (s.parent && *s.parent && !group->names.contains(QString::fromLatin1(s.parent)))
                BuildDeferred(formName, QString::fromLatin1(s.parent));
        BuildControls(group->form, formName, group->specs);
        for (const Place& place : group->places) Restack(place, group->names);
        if (group->connect) group->connect(*group->form);
    });
}

void DeferForm(const QString& formName, std::initializer_list<std::span<const ControlSpec>> tables,
               std::function<void()> build) {
    QStringList names{formName};
    for (std::span<const ControlSpec> table : tables)
        for (const ControlSpec& s : table) names.append(QString::fromLatin1(s.name));
    DeferBuild(formName, names, std::move(build));
}

void BuildControls(QWidget* form, const QString& formName, std::span<const ControlSpec> specs) {
    for (const ControlSpec& s : specs) DefineControl(formName, QString::fromLatin1(s.name));
    QWidget* client = form->findChild<QWidget*>(QString::fromLatin1(kClientAreaName), Qt::FindDirectChildrenOnly);
    for (const ControlSpec& s : specs) {
        QWidget* parent = client ? client : form;
        if (s.parent && *s.parent) {
            if (QWidget* p = form->findChild<QWidget*>(QString::fromLatin1(s.parent))) parent = p;
        }
        QWidget* w = Make(s, parent, formName);
        w->setObjectName(QString::fromLatin1(s.name));
        w->setGeometry(s.x, s.y, s.w, s.h);
        w->setVisible(s.visible);
        ApplyControlState(formName, w);
    }
}

}  // namespace platform
