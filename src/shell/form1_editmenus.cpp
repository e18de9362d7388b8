// The main window's menus for editing a card, for a run and for searching a
// database file. They are hidden at design: the card panel, the editor and run
// mode show, enable and check them by their design names, and connect their
// items' handlers.
#include "platform/forms.h"
#include "shell/form1.h"
#include "shell/form1_cardpanel.h"
#include "shell/transitionmenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace shell {

namespace {

const QString kForm = QStringLiteral("Form1");

struct MenuSpec {
    const char* name;
    const char16_t* caption;
};

// In the order they stand in the bar while a card is edited.
const MenuSpec kEditorMenus[] = {
    {"MNUFILE3", u"ファイル(&F)"}, {"mnuedit", u"編集(&E)"},        {"MNUTOOL", u"ツール"},
    {"mnuq_a", u"回答・ゲーム"},   {"mnubackcolor", u"背景選択"},    {"MNUDISPTYPE", u"視覚効果"},
    {"MNUBUTTON0", u"リンクボタン"},
};

QMenu* AddHiddenMenu(QMenuBar* bar, const MenuSpec& spec) {
    QMenu* menu = bar->addMenu(QString::fromUtf16(spec.caption));
    menu->menuAction()->setObjectName(QString::fromLatin1(spec.name));
    menu->menuAction()->setVisible(false);
    platform::ApplyControlState(kForm, menu->menuAction());
    return menu;
}

void AddItem(QWidget* menu, const MenuSpec& spec, bool visible = true) {
    auto* item = new QAction(QString::fromUtf16(spec.caption), menu);
    item->setObjectName(QString::fromLatin1(spec.name));
    item->setVisible(visible);
    menu->addAction(item);
    platform::ApplyControlState(kForm, item);
}

}  // namespace

void BuildEditorMenus(Form1& form) {
    QMenuBar* bar = form.menuBar();
    for (const MenuSpec& spec : kEditorMenus) {
        QMenu* menu = AddHiddenMenu(bar, spec);
        if (QString::fromLatin1(spec.name) == QStringLiteral("MNUBUTTON0")) {
            AddItem(menu, {"MNUBUTTON", u"リンクボタン設定"});
            AddItem(menu, {"MNUBUTTONHENSYU", u"リンクボタン編集"});
            AddItem(menu, {"MNUBUTTONEDIT", u"リンクボタン削除"});
            continue;
        }
        if (QString::fromLatin1(spec.name) != QStringLiteral("MNUDISPTYPE")) continue;
        for (const TransitionItem& t : TransitionItems()) AddItem(menu, {t.menu, t.caption});
        AddItem(menu, {"MNUNON", u"なし"});
    }
    AddHiddenMenu(bar, {"MNUKENSAKU", u"探る"});  // shown while a database file is open
    AddItem(bar, {"mnuback2", u"もどる（表示順）"}, false);  // shown while a file runs
}

}  // namespace shell
