#include "output/connect.h"

#include "output/archives.h"
#include "output/htmlexport.h"
#include "output/printing.h"
#include "output/state.h"
#include "platform/forms.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace output {

namespace {

QMenu* MenuNamed(QMenuBar* bar, const QString& name) {
    for (QAction* a : bar->actions())
        if (a->objectName() == name) return a->menu();
    return nullptr;
}

QAction* ItemNamed(QMenu* menu, const QString& name) {
    for (QAction* a : menu->actions())
        if (a->objectName() == name) return a;
    return nullptr;
}

QAction* Insert(QMenu* menu, QAction* before, const char* name, const QString& caption, void (*handler)(),
                bool visible = true) {
    auto* item = new QAction(caption, menu);
    item->setObjectName(QString::fromLatin1(name));
    item->setVisible(visible);
    QObject::connect(item, &QAction::triggered, item, [handler] { handler(); });
    menu->insertAction(before, item);
    platform::ApplyControlState(QStringLiteral("Form1"), item);
    return item;
}

QAction* Separator(QMenu* menu, QAction* before) {
    auto* s = new QAction(menu);
    s->setSeparator(true);
    menu->insertAction(before, s);
    return s;
}

}  // namespace

void ConnectOutput(QMenuBar* bar) {
    InstallDefaultDialogs();
    if (!bar) return;
    if (QMenu* file = MenuNamed(bar, QStringLiteral("MNUFILE2"))) {
        // After the marking items, before the drive settings and the exit.
        QAction* before = ItemNamed(file, QStringLiteral("mnufileset"));
        Insert(file, before, "mnumakehp", QStringLiteral("ホームページ作成"), mnumakehp_Click);
        Insert(file, before, "mnumakekpo", QStringLiteral("圧縮ファイルを作る"), mnumakekpo_Click, false);
        Separator(file, before);
        Insert(file, before, "MNUCARDPRINT2", QStringLiteral("１枚ずつ印刷する"), MNUCARDPRINT2_Click);
        Insert(file, before, "MNUCARDPRINT3", QStringLiteral("２枚ずつ印刷する"), MNUCARDPRINT3_Click);
        Insert(file, before, "MNUCARDPRINT", QStringLiteral("縮小一覧（４枚ずつ）を印刷"), MNUCARDPRINT_Click);
        Insert(file, before, "MNUCARDPRINT1", QStringLiteral("縮小一覧（８枚ずつ）を印刷"), MNUCARDPRINT1_Click);
        Insert(file, before, "mnusetprinter", QStringLiteral("プリンタの設定"), mnusetprinter_Click);
        Separator(file, before);
    }
    if (QMenu* home = MenuNamed(bar, QStringLiteral("MNUFILE1")))
        Insert(home, nullptr, "mnuopenkpo", QStringLiteral("圧縮ファイルを開く"), mnuopenkpo_Click, false);
    if (QMenu* editor = MenuNamed(bar, QStringLiteral("MNUFILE3"))) {
        Insert(editor, nullptr, "mnuprint", QStringLiteral("印刷"), MNUPRINT_Click);
        Insert(editor, nullptr, "MNUPRINTERSET", QStringLiteral("プリンタの設定"), mnusetprinter_Click);
    }
}

}  // namespace output
