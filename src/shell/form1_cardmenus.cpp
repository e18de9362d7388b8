// The menu items that the card panel and a run from it use: the panel's file
// menu with the two mark commands, and the run's mark item.
#include "shell/cardmarks.h"
#include "shell/form1.h"
#include "shell/form1_cardpanel.h"
#include "shell/menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace shell {

namespace {

QAction* AddItem(QWidget* menu, const char* name, const QString& caption, void (*handler)()) {
    auto* item = new QAction(caption, menu);
    item->setObjectName(QString::fromLatin1(name));
    QObject::connect(item, &QAction::triggered, item, [handler] { handler(); });
    menu->addAction(item);
    ApplyMenuState(item);
    return item;
}

}  // namespace

void BuildCardPanelMenus(Form1& form) {
    QMenuBar* bar = form.menuBar();
    // The menu widget keeps no design name: only its item in the bar carries one.
    QMenu* file = bar->addMenu(QStringLiteral("ファイル(&F)"));
    file->menuAction()->setObjectName(QStringLiteral("MNUFILE2"));
    file->menuAction()->setVisible(MenuVisible("MNUFILE2"));
    AddItem(file, "mnuallmarkset", QStringLiteral("すべてマークする"), mnuallmarkset_Click);
    AddItem(file, "mnumarkreset", QStringLiteral("すべてマークをはずす"), mnumarkreset_Click);
    QAction* mark = AddItem(bar, "mnumark", QStringLiteral("マーク なし"), mnumark_Click);
    mark->setVisible(MenuVisible("mnumark"));
}

}  // namespace shell
