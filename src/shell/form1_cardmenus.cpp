// The menu items that the card panel and a run from it use: the panel's file
// menu with the two mark commands, and the run's mark item.
#include "shell/cardmarks.h"
#include "shell/form1.h"
#include "shell/form1_cardpanel.h"
#include "platform/forms.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <utility>

namespace shell {

namespace {

QAction* AddItem(QWidget* menu, const char* name, const QString& caption, void (*handler)(), bool visible = true) {
    auto* item = new QAction(caption, menu);
    item->setObjectName(QString::fromLatin1(name));
    item->setVisible(visible);
    QObject::connect(item, &QAction::triggered, item, [handler] { handler(); });
    menu->addAction(item);
    platform::ApplyControlState(QStringLiteral("Form1"), item);
    return item;
}

}  // namespace

void BuildCardPanelMenus(Form1& form) {
    QMenuBar* bar = form.menuBar();
    // The menu widget keeps no design name: only its item in the bar carries one.
    QMenu* file = bar->addMenu(QStringLiteral("ファイル(&F)"));
    file->menuAction()->setObjectName(QStringLiteral("MNUFILE2"));
    file->menuAction()->setVisible(false);  // shown while a file is open
    platform::ApplyControlState(QStringLiteral("Form1"), file->menuAction());
    AddItem(file, "mnuallmarkset", QStringLiteral("すべてマークする"), mnuallmarkset_Click);
    AddItem(file, "mnumarkreset", QStringLiteral("すべてマークをはずす"), mnumarkreset_Click);
    // Run mode connects auto-run.
    QAction* autoRun = file->addAction(QStringLiteral("自動実行"));
    autoRun->setObjectName(QStringLiteral("MNUAUTO"));
    platform::ApplyControlState(QStringLiteral("Form1"), autoRun);
    // The drive settings and the exit, as in the home menu; the start controls connect them.
    for (auto [name, caption] : {std::pair{"mnufileset", u"ドライブ・環境設定"}, std::pair{"MNUEXIT", u"終わり"}}) {
        QAction* item = file->addAction(QString::fromUtf16(caption));
        item->setObjectName(QString::fromLatin1(name));
        platform::ApplyControlState(QStringLiteral("Form1"), item);
    }
    AddItem(bar, "mnumark", QStringLiteral("マーク なし"), mnumark_Click, false);  // shown while a file runs
}

}  // namespace shell
