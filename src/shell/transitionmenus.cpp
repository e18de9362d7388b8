#include "shell/transitionmenus.h"

#include "platform/forms.h"
#include "shell/form1.h"
#include "shell/form1_controls.h"
#include "shell/menus.h"
#include "store/card.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace shell {

namespace {

struct TransitionItem {
    const char* menu;
    const char16_t* caption;
};

const TransitionItem kItems[] = {
    {"MNURIGHTPUSH", u"右へ押す"},   {"MNULEFTPUSH", u"左へ押す"},     {"MNUUPPUSH", u"上へ押す"},
    {"MNUDOWNPUSH", u"下へ押す"},    {"MNURIGHTWIPE", u"右へワイプ"},  {"MNULEFTWIPE", u"左へワイプ"},
    {"MNUUPWIPE", u"上へワイプ"},    {"MNUDOWNWIPE", u"下へワイプ"},   {"MNUCENTERWIPE", u"外から中へ"},
    {"MNUOUTERWIPE", u"中から外へ"}, {"MNUROLLUP", u"カードをぬく"},  {"MNUROLLDOWN", u"カードを入れる"},
    {"MNUBLINDS", u"ブラインド"},    {"MNUMOZAIKU", u"モザイク"},      {"MNUBUNKATU", u"画面分割"},
};

void AddItem(QMenu* menu, const char* name, const QString& caption, const QString& code) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    item->setCheckable(true);
    QObject::connect(item, &QAction::triggered, item, [name, code] { ChooseTransition(name, code); });
    platform::ApplyControlState(QStringLiteral("Form1"), item);
}

void AddSeparator(QMenu* menu, const char* name) {
    QAction* line = menu->addSeparator();
    line->setObjectName(QString::fromLatin1(name));
}

}  // namespace

void ChooseTransition(const char* menu, const QString& code) {
    UncheckTransitionMenus();
    SetMenuChecked(menu, true);
    store::card.CurrentTransition = code;
}

void BuildTransitionMenu(Form1& form) {
    QMenu* menu = form.menuBar()->addMenu(QStringLiteral("視覚効果"));
    menu->menuAction()->setObjectName(QStringLiteral("MNUDISPTYPE"));
    menu->menuAction()->setVisible(false);  // one of the editor's menus
    platform::ApplyControlState(QStringLiteral("Form1"), menu->menuAction());
    int n = 0;
    for (const TransitionItem& item : kItems) {
        const QString caption = QString::fromUtf16(item.caption);
        AddItem(menu, item.menu, caption, caption);
        ++n;
        if (n == 4) AddSeparator(menu, "MNUB1");
        if (n == 8) AddSeparator(menu, "MNUB2");
        if (n == 10) AddSeparator(menu, "MNUB3");
        if (n == 12) AddSeparator(menu, "MNUB4");
    }
    AddItem(menu, "MNUNON", QStringLiteral("なし"), QString());
}

void UncheckTransitionMenus() {
    for (const TransitionItem& item : kItems) SetMenuChecked(item.menu, false);
    SetMenuChecked("MNUNON", false);
}

void CheckTransitionMenu(const QString& transition) {
    if (transition.isEmpty()) {
        SetMenuChecked("MNUNON", true);
        return;
    }
    for (const TransitionItem& item : kItems) {
        if (transition == QString::fromUtf16(item.caption)) {
            SetMenuChecked(item.menu, true);
            return;
        }
    }
}

}  // namespace shell
