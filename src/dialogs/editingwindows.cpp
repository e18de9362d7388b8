// The windows of the edit menu Form25 and the step editing Form5, each built
// from its table of controls and centred on the screen.
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>

#include "dialogs/editmenu.h"
#include "dialogs/entry.h"
#include "dialogs/state.h"
#include "dialogs/stepedit.h"
#include "editor/dialogwindow.h"
#include "platform/fonts.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "store/card.h"

namespace dialogs {

namespace {

using platform::ControlKind;

// Five buttons of 2415 x 615 twips, stacked 600 twips apart.
const platform::ControlSpec kForm25Controls[] = {
    {ControlKind::Button, "Command1", "", 0, 0, 161, 41, u"削　除"},
    {ControlKind::Button, "Command2", "", 0, 40, 161, 41, u"訂　正"},
    {ControlKind::Button, "Command4", "", 0, 80, 161, 41, u"先頭へ"},
    {ControlKind::Button, "Command5", "", 0, 120, 161, 41, u"後尾へ"},
    {ControlKind::Button, "Command3", "", 0, 160, 161, 41, u"キャンセル"},
};

// Laid out for the 228 x 148 window that MakeForm5Window opens. The three button columns start at
// 8, 80 and 152 and are 68 wide, so the last ends at 220 and leaves the same margin of 8 as on the
// left.
const platform::ControlSpec kForm5Controls[] = {
    {ControlKind::TextBox, "Text1", "", 8, 8, 56, 26},
    {ControlKind::HScrollBar, "HScroll1", "", 72, 12, 148, 18},
    {ControlKind::Button, "Command1", "", 8, 42, 68, 28, u"削除"},
    {ControlKind::Button, "Command7", "", 80, 42, 68, 28, u"前削除"},
    {ControlKind::Button, "Command8", "", 152, 42, 68, 28, u"後削除"},
    {ControlKind::Button, "Command2", "", 8, 74, 68, 28, u"全削除"},
    {ControlKind::Button, "Command5", "", 80, 74, 68, 28, u"先頭へ"},
    {ControlKind::Button, "Command6", "", 152, 74, 68, 28, u"後尾へ"},
    {ControlKind::Button, "Command4", "", 8, 110, 104, 30, u"ＯＫ"},
    {ControlKind::Button, "Command3", "", 116, 110, 104, 30, u"ｷｬﾝｾﾙ"},
};

// Uses the full screen area, taskbar included, and adds its origin because the primary screen need
// not start at 0,0. A 228 wide window on a 1920 wide screen gets (1920 - 228) / 2 = 846. Without a
// screen the window stays where it is.
void CentreOnScreen(QWidget* w) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        w->move(s.x() + (s.width() - w->width()) / 2, s.y() + (s.height() - w->height()) / 2);
    }
}

}  // namespace

void DefineForm25() { DefineForm(kForm25, kForm25Controls); }
void DefineForm5() { DefineForm(kForm5, kForm5Controls); }

QDialog* MakeForm25Window() {
    // The height 201 is the top of the last button, 160, plus its height 41, so a sixth button
    // needs a taller window.
    auto* w = new editor::DialogWindow(kForm25, QStringLiteral("編集メニュー"), 161, 201, kForm25Controls);
    w->setFont(platform::FontFor(QStringLiteral("ＭＳ ゴシック"), 15.75, false).qfont());
    w->StretchAcross();
    // Handlers are tied to control names, not to places: Command3, the cancel button, is the
    // lowest of the five.
    w->OnClick("Command1", Form25_Command1_Click);
    w->OnClick("Command2", Form25_Command2_Click);
    w->OnClick("Command3", Form25_Command3_Click);
    w->OnClick("Command4", Form25_Command4_Click);
    w->OnClick("Command5", Form25_Command5_Click);
    CentreOnScreen(w);
    return w;
}

QDialog* MakeForm5Window() {
    auto* w = new editor::DialogWindow(kForm5, QStringLiteral("ステップ編集"), 228, 148, kForm5Controls);
    if (auto* text = qobject_cast<QLineEdit*>(platform::FindControl(kForm5, QStringLiteral("Text1")))) {
        text->setAlignment(Qt::AlignRight);
        // The step is changed with the bar and the buttons, so nothing can be typed here.
        text->setReadOnly(true);
    }
    if (auto* bar = qobject_cast<QScrollBar*>(platform::FindControl(kForm5, QStringLiteral("HScroll1")))) {
        bar->setSingleStep(1);
        bar->setPageStep(5);
        stepEdit.SettingStep = true;
        bar->setRange(0, stepEdit.LineTotal);
        bar->setValue(store::card.CardLineCount);
        stepEdit.SettingStep = false;
        // Connected only after the bar has its first position, so opening the window does not run
        // the change handler. The flag is read at each signal, so code that sets it can move the
        // bar without being taken for the user.
        QObject::connect(bar, &QScrollBar::valueChanged, bar, [](int v) {
            if (!stepEdit.SettingStep) Form5_HScroll1_Change(v);
        });
    }
    const std::pair<const char*, void (*)()> buttons[] = {
        {"Command1", Form5_Command1_Click}, {"Command2", Form5_Command2_Click}, {"Command3", Form5_Command3_Click},
        {"Command4", Form5_Command4_Click}, {"Command5", Form5_Command5_Click}, {"Command6", Form5_Command6_Click},
        {"Command7", Form5_Command7_Click}, {"Command8", Form5_Command8_Click}};
    for (const auto& [name, handler] : buttons) w->OnClick(name, handler);
    CentreOnScreen(w);
    return w;
}

}  // namespace dialogs
