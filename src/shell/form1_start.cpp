#include "shell/form1_start.h"

#include "shell/exit.h"
#include "shell/form1.h"
#include "shell/form24.h"
#include "shell/login.h"
#include "shell/menus.h"
#include "shell/program.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace shell {

namespace {

// Enter on the start button does what a click does.
class EnterClicks final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Form1_Command8_Click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

QAction* AddEntry(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

template <typename F>
void OnTriggered(const char* name, F handler) {
    Form1* form = Form1::instance();
    if (!form) return;
    if (QAction* a = form->findChild<QAction*>(QString::fromLatin1(name))) QObject::connect(a, &QAction::triggered, a, handler);
}

template <typename F>
void OnClicked(const char* name, F handler) {
    Form1* form = Form1::instance();
    if (!form) return;
    if (auto* b = form->findChild<QAbstractButton*>(QString::fromLatin1(name))) {
        QObject::connect(b, &QAbstractButton::clicked, b, handler);
    }
}

void EndIf(bool end) {
    if (end) EndProgram();
}

}  // namespace

void BuildStartControls(Form1& form) {
    if (QWidget* start = form.findChild<QWidget*>(QStringLiteral("Command8"))) {
        start->installEventFilter(new EnterClicks(start));
    }
    QMenu* home = form.menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    // The menu is shown and hidden by its design name, through its action
    // (the popup itself has no name: showing it would pop it up).
    home->menuAction()->setObjectName(QStringLiteral("MNUFILE1"));
    ApplyMenuState(home->menuAction());
    for (QAction* a : {AddEntry(home, "mnudriveset", QStringLiteral("ドライブ・環境設定")),
                       AddEntry(home, "MNUSETFDDRV", QStringLiteral("FDﾄﾞﾗｲﾌﾞ名設定")),
                       AddEntry(home, "MNUEXIT1", QStringLiteral("終わり"))}) {
        ApplyMenuState(a);
    }
}

void ConnectStartControls() {
    loginHooks.ShowForm38Modal = [] { ShowForm38Modal(); };
    OnClicked("Command8", [] { Form1_Command8_Click(); });
    OnClicked("Command14", [] { EndIf(Form1_Command14_Click()); });
    OnTriggered("mnudriveset", [] { EndIf(mnudriveset_Click()); });
    OnTriggered("mnufileset", [] { EndIf(mnufileset_Click()); });
    OnTriggered("MNUSETFDDRV", [] { MNUSETFDDRV_Click(); });
    OnTriggered("MNUEXIT1", [] { EndIf(MNUEXIT1_Click()); });
    OnTriggered("MNUEXIT", [] { EndIf(MNUEXIT_Click()); });
    onCloseRequested = [] {
        EndIf(Form1_QueryUnload());
        return false;
    };
}

}  // namespace shell
