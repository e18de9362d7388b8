/*
 * Wires run mode to the rest of the program in two stages. InstallRunHooks fills the function
 * slots of the renderer, the shell, the game and the quizzes and sets the timer ticks; ConnectRun
 * then finds the main form's controls and menu items by name and ties their signals to the event
 * procedures. Small helpers do the lookups and skip a name that is not found.
 */
#include "run/connect.h"

#include <QAbstractButton>
#include <QAction>

#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "platform/picturebox.h"
#include "render/hooks.h"
#include "run/autorun.h"
#include "run/canvasquiz.h"
#include "run/clicks.h"
#include "run/game.h"
#include "run/mediaareas.h"
#include "run/navigation.h"
#include "run/pen.h"
#include "run/presentation.h"
#include "run/quizcontrols.h"
#include "shell/login.h"
#include "shell/runbar.h"
#include "shell/transitionmenus.h"
#include "store/state.h"

namespace run {

namespace {

const QString kForm = QStringLiteral("Form1");

// A missing control, or one that is not a button, is passed over without a message. The button is
// also the connection's context, so the connection ends with it.
void OnClick(const char* control, void (*handler)()) {
    if (auto* b = qobject_cast<QAbstractButton*>(
            platform::FindControl(kForm, QString::fromLatin1(control)))) {
        QObject::connect(b, &QAbstractButton::clicked, b, [handler] { handler(); });
    }
}

void OnMenu(const char* item, void (*handler)()) {
    if (QAction* a = platform::FindMenuItem(kForm, QString::fromLatin1(item))) {
        QObject::connect(a, &QAction::triggered, a, [handler] { handler(); });
    }
}

platform::PictureBox* Box(const char* name) {
    return qobject_cast<platform::PictureBox*>(
        platform::FindControl(kForm, QString::fromLatin1(name)));
}

}  // namespace

void InstallRunHooks() {
    render::hooks.ShowCardWithEffect = ShowCardWithEffect;
    render::hooks.CloseMedia = CloseMedia;
    // The lambda reads CardPosition when the run starts, not when the hook is installed, so the
    // run begins at the card open at that moment.
    shell::runHooks.StartRun = [] { StartRun(store::openFile.CardPosition); };
    shell::runHooks.StartAutoRun = MNUAUTO_Click;
    // "はじめから" of a line or piece quiz shows the card again.
    shell::loginHooks.Redisplay = Command27_Click;
    InstallGameHooks();
    InstallQuizHooks();
    // Timer1 also drives the game: WalkerTick reads the interval of this same timer to tell game
    // ticks from others.
    platform::TimerOf(kForm, QStringLiteral("Timer1")).onTick = Timer1_Timer;
    platform::TimerOf(kForm, QStringLiteral("Timer3")).onTick = Timer3_Timer;
}

// To be called once: a second call would connect the lambdas again, and one press would run its
// procedure twice.
void ConnectRun() {
    // Runs before the lookups below, which search by name at that moment and skip whatever does
    // not exist yet.
    BuildQuizControls(platform::FindForm(kForm));
    OnClick("Command25", Command25_Click);
    OnClick("Command22", Command22_Click);
    OnClick("Command23", Command23_Click);
    OnClick("Command24", Command24_Click);
    OnClick("Command27", Command27_Click);
    OnClick("Command26", Command26_Click);
    OnMenu("mnuback2", mnuback2_Click);
    for (const shell::TransitionItem& item : shell::TransitionItems()) {
        if (QAction* a = platform::FindMenuItem(kForm, QString::fromLatin1(item.menu))) {
            a->setCheckable(true);
            // The item is captured by copy, since the handler runs long after the loop's reference
            // has gone.
            QObject::connect(a, &QAction::triggered, a, [item] {
                shell::ChooseTransition(item.menu, QString::fromUtf16(item.caption));
            });
        }
    }
    if (QAction* none = platform::FindMenuItem(kForm, QStringLiteral("MNUNON"))) {
        none->setCheckable(true);
        // Choosing no transition passes an empty caption.
        QObject::connect(none, &QAction::triggered, none,
                         [] { shell::ChooseTransition("MNUNON", QString()); });
    }
    OnMenu("MNUAUTO", MNUAUTO_Click);
    if (auto* canvas = Box("Picture11")) {
        QObject::connect(canvas, &platform::PictureBox::MouseDown, canvas,
                         [](int b, int s, int x, int y) { Picture11_MouseDown(b, s, x, y); });
        QObject::connect(canvas, &platform::PictureBox::MouseMove, canvas,
                         [](int b, int s, int x, int y) { Picture11_MouseMove(b, s, x, y); });
        QObject::connect(canvas, &platform::PictureBox::MouseUp, canvas,
                         [](int b, int s, int x, int y) { Picture11_MouseUp(b, s, x, y); });
        QObject::connect(canvas, &platform::PictureBox::KeyDown, canvas,
                         [](int key, int s) { Picture11_KeyDown(key, s); });
        // Qt otherwise reports movement only while a button is held; the pointer shape and the
        // carried stamp need it without one.
        canvas->setMouseTracking(true);
    }
    if (auto* bar = Box("Picture7")) {
        QObject::connect(bar, &platform::PictureBox::MouseDown, bar,
                         [](int b, int s, int x, int y) { Picture7_MouseDown(b, s, x, y); });
    }
}

}  // namespace run
