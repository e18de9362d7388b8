#include "platform/formbuilder.h"

#include "platform/forms.h"
#include "platform/canvas.h"
#include "platform/picturebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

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
        case ControlKind::Label: return new QLabel(caption, parent);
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

}  // namespace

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
