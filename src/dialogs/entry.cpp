/*
 * Makes typed text fit for record fields and file names, and looks after dialog windows whose
 * controls are addressed by form and control name. DefineForm registers the names first, so they
 * can be used before a window exists. Once the window is built and its controls are placed,
 * AddMenuBar adds the menus, and the On... functions then look up a control or menu item and
 * connect its handler.
 */
#include "dialogs/entry.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "store/card.h"

namespace dialogs {

namespace {
const QString kNotFileCharacters = QStringLiteral("\\/:*?\"<>|");
}

// Quotes are dealt with first, then commas: "a,b" comes back as "a，b".
QString FieldSafe(QString text) { return QuoteSafe(text).replace(u',', u'，'); }

bool IsTypedFileName(const QString& name) {
    if (!platform::IsPlainName(name) || name.trimmed().isEmpty()) return false;
    for (const QChar c : name)
        if (kNotFileCharacters.contains(c) || c.unicode() < 0x20) return false;
    return true;
}

QString FileNamePart(QString title) {
    // One character is replaced by one "_", so the length stays: "A/B:1" becomes "A_B_1". An empty
    // title stays empty.
    for (QChar& c : title)
        if (kNotFileCharacters.contains(c) || c.unicode() < 0x20) c = u'_';
    if (title == QStringLiteral(".") || title == QStringLiteral("..")) title.fill(u'_');
    return title;
}

void DefineForm(const QString& form, std::span<const platform::ControlSpec> specs) {
    platform::DefineControl(form, form);
    for (const platform::ControlSpec& s : specs)
        platform::DefineControl(form, QString::fromLatin1(s.name));
}

// Captions "A>", "x", "<", "y" give menu A holding x, then y directly on the bar. Menus do not
// nest, since a ">" item goes to the bar even while another menu is open.
void AddMenuBar(QDialog* window, const QString& form, std::initializer_list<MenuItemSpec> items) {
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("MenuBar"));
    QMenu* menu = nullptr;
    for (const MenuItemSpec& spec : items) {
        QString caption = QString::fromUtf16(spec.caption);
        if (caption == QStringLiteral("<")) {
            menu = nullptr;
            continue;
        }
        QAction* action = nullptr;
        if (caption.endsWith(u'>')) {
            caption.chop(1);
            menu = bar->addMenu(caption);
            action = menu->menuAction();
        } else {
            action = new QAction(caption, menu ? static_cast<QObject*>(menu) : bar);
            if (menu)
                menu->addAction(action);
            else
                bar->addAction(action);
        }
        action->setObjectName(QString::fromLatin1(spec.name));
        platform::ApplyControlState(form, action);
    }
    const int h = bar->sizeHint().height();
    // Only direct children move; deeper ones travel with their parent and would otherwise shift
    // twice. Controls added after this call are not moved.
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != bar) child->move(child->x(), child->y() + h);
    bar->setGeometry(0, 0, window->width(), h);
    window->setFixedSize(window->width(), window->height() + h);
}

// A name that finds no button connects nothing and reports nothing. A second call for the same
// button adds a second handler rather than replacing the first.
void OnClicked(const QString& form, const QString& control, std::function<void()> handler) {
    if (auto* b = qobject_cast<QAbstractButton*>(platform::FindControl(form, control)))
        QObject::connect(b, &QAbstractButton::clicked, b,
                         [handler = std::move(handler)] { handler(); });
}

void OnItemClicked(const QString& form, const QString& control, void (*handler)(const QString&)) {
    if (auto* list = qobject_cast<QListWidget*>(platform::FindControl(form, control)))
        QObject::connect(list, &QListWidget::itemClicked, list,
                         [handler](QListWidgetItem* item) { handler(item->text()); });
}

void OnMenu(const QString& form, const char* item, void (*handler)()) {
    if (QAction* a = platform::FindMenuItem(form, QString::fromLatin1(item)))
        QObject::connect(a, &QAction::triggered, a, [handler] { handler(); });
}

}  // namespace dialogs
