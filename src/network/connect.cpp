#include "network/connect.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>

#include "network/friends.h"
#include "network/gallery.h"
#include "network/home.h"
#include "network/mailwindow.h"
#include "network/polling.h"
#include "network/takenmails.h"
#include "network/transfer.h"
#include "platform/clock.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "shell/program.h"

namespace network {

namespace {

const QString kForm1 = QStringLiteral("Form1");

// The board's and the friends' strip buttons, made here when the home
// screen's table has not made them.
const platform::ControlSpec kStripButtons[] = {
    {platform::ControlKind::Button, "Command38", "Picture23", 120, 2, 150, 32, u"私のﾌｧｲﾙに加える"},
    {platform::ControlKind::Button, "Command31", "Picture23", 272, 2, 220, 32,
     u"私が けいじしたﾌｧｲﾙを 消す"},
    {platform::ControlKind::Button, "Command47", "Picture24", 272, 2, 100, 32, u"消　す"},
};

void OnClick(const char* name, void (*handler)()) {
    if (auto* b =
            qobject_cast<QPushButton*>(platform::FindControl(kForm1, QString::fromLatin1(name))))
        QObject::connect(b, &QPushButton::clicked, b, handler);
}

}  // namespace

void ConnectNetwork() {
    if (QWidget* form = platform::FindForm(kForm1)) {
        for (const platform::ControlSpec& spec : kStripButtons) {
            if (platform::ControlDefined(kForm1, QString::fromLatin1(spec.name))) continue;
            platform::BuildControls(form, kForm1, std::span(&spec, 1));
            platform::SetControlFontSize(kForm1, QString::fromLatin1(spec.name), 10.5);
        }
    }
    OnClick("Command48", &Command48_Click);
    OnClick("Command50", &Command50_Click);
    OnClick("Command49", &Command49_Click);
    OnClick("Command61", &Command61_Click);
    OnClick("Command51", &Command51_Click);
    OnClick("Command36", &Command36_Click);
    OnClick("Command37", &Command37_Click);
    OnClick("Command38", &Command38_Click);
    OnClick("Command40", &Command40_Click);
    OnClick("Command31", &Command31_Click);
    OnClick("Command47", &Command47_Click);
    // The card panel's file menu carries the gallery send when it has the item.
    if (QAction* item = platform::FindMenuItem(kForm1, QStringLiteral("mnusendgal")))
        QObject::connect(item, &QAction::triggered, item, &mnusendgal_Click);
    // The transfers between drives are never shown, but answer when they are.
    if (QAction* item = platform::FindMenuItem(kForm1, QStringLiteral("mnutenso")))
        QObject::connect(item, &QAction::triggered, item, &mnutenso_Click);
    if (QAction* item = platform::FindMenuItem(kForm1, QStringLiteral("MNUFILETUNAGU2")))
        QObject::connect(item, &QAction::triggered, item, &MNUFILETUNAGU2_Click);
    BuildNetworkWindows();

    platform::FormTimer& timer = platform::TimerOf(kForm1, QStringLiteral("Timer2"));
    timer.onTick = &Timer2_Timer;
    timer.SetInterval(1000);
    // The list of taken mail files is written off the window's thread; the
    // program's end waits for it.
    shell::programHooks.BeforeEnd = &FinishTakenMails;
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, &FinishTakenMails);
}

}  // namespace network
