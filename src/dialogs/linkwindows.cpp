// The link-button dialogs' windows, built from their tables.
#include <QDialog>
#include <QScrollBar>

#include "dialogs/entry.h"
#include "dialogs/linkbuttons.h"
#include "dialogs/state.h"
#include "editor/dialogwindow.h"
#include "platform/fonts.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "platform/windowrules.h"
#include "store/card.h"

namespace dialogs {

namespace {

using platform::ControlKind;

// Describes the four link-button dialogs as tables of controls and builds their windows from them.
// Each table serves twice: DefineLinkForms registers it under the form's name, and the matching
// Make function lays out the window with it and ties the buttons to handlers in the other link
// sources. Those handlers read and set controls by form and control name, so a name changed in a
// table must change there too. A control with a parent is placed relative to it: Option1 at 6, 20
// inside Frame1 at 8, 66 stands at 14, 86 in the window.
const platform::ControlSpec kForm16Controls[] = {
    {ControlKind::Picture, "Picture1", "", 8, 8, 84, 54},
    {ControlKind::Label, "Label1", "", 100, 6, 100, 18, u"文字表示"},
    {ControlKind::TextBox, "Text1", "", 100, 26, 203, 28},
    {ControlKind::Frame, "Frame1", "", 8, 66, 180, 104, u"ボタンのタイプ"},
    {ControlKind::Option, "Option1", "Frame1", 6, 20, 86, 24, u"文字：大"},
    {ControlKind::Option, "Option10", "Frame1", 92, 20, 86, 24, u"文字：小"},
    {ControlKind::Option, "Option9", "Frame1", 6, 46, 86, 24, u"イメージ"},
    {ControlKind::Option, "Option2", "Frame1", 92, 46, 86, 24, u"透明"},
    {ControlKind::Option, "Option3", "Frame1", 6, 72, 86, 24, u"正答"},
    {ControlKind::Option, "Option4", "Frame1", 92, 72, 86, 24, u"誤答"},
    {ControlKind::Frame, "Frame2", "", 194, 66, 110, 104, u"リンクカード"},
    {ControlKind::Option, "Option5", "Frame2", 6, 20, 100, 20, u"次へ"},
    {ControlKind::Option, "Option6", "Frame2", 6, 40, 100, 20, u"前へ"},
    {ControlKind::Option, "Option7", "Frame2", 6, 60, 100, 20, u"指定カード"},
    {ControlKind::Option, "Option8", "Frame2", 6, 80, 100, 20, u"実行終了"},
    {ControlKind::Button, "Command1", "", 100, 176, 96, 30, u"ＯＫ"},
    {ControlKind::Button, "Command2", "", 206, 176, 96, 30, u"ｷｬﾝｾﾙ"},
};

// Command1 goes on to the caption form, Command2 deletes the selected button after a question, and
// Command3 just closes.
const platform::ControlSpec kForm10Controls[] = {
    {ControlKind::Button, "Command1", "", 8, 8, 146, 34, u"訂　正"},
    {ControlKind::Button, "Command2", "", 8, 46, 146, 34, u"削　除"},
    {ControlKind::Button, "Command3", "", 8, 84, 146, 34, u"キャンセル"},
};

// The option numbers run against the stored sizes: Option1, large, is saved as LinkTextSize 2 and
// Option2, small, as 1.
const platform::ControlSpec kForm15Controls[] = {
    {ControlKind::TextBox, "Text1", "", 8, 8, 287, 28},
    {ControlKind::Frame, "Frame1", "", 8, 44, 180, 60, u"文字サイズ"},
    {ControlKind::Option, "Option1", "Frame1", 8, 24, 84, 24, u"大きな文字"},
    {ControlKind::Option, "Option2", "Frame1", 92, 24, 84, 24, u"小さな文字"},
    {ControlKind::Button, "Command1", "", 196, 44, 100, 30, u"ＯＫ"},
    {ControlKind::Button, "Command2", "", 196, 80, 100, 30, u"キャンセル"},
};

// The names do not follow the layout: Command4 deletes the marked button, Command3 all of them,
// Command5 brings the backup back, and Command1 and Command2 are OK and cancel.
const platform::ControlSpec kForm22Controls[] = {
    {ControlKind::TextArea, "Text1", "", 8, 6, 60, 34},
    {ControlKind::HScrollBar, "HScroll1", "", 76, 14, 204, 20},
    {ControlKind::Button, "Command4", "", 8, 46, 64, 28, u"削除"},
    {ControlKind::Button, "Command3", "", 78, 46, 64, 28, u"全削除"},
    {ControlKind::Button, "Command5", "", 148, 46, 64, 28, u"戻す"},
    {ControlKind::Button, "Command1", "", 8, 80, 100, 28, u"ＯＫ"},
    {ControlKind::Button, "Command2", "", 116, 80, 100, 28, u"ｷｬﾝｾﾙ"},
};

}  // namespace

// Handlers such as Form1_MNUBUTTON_Click and Form10_Command1_Click set controls before the window
// is built, so these definitions have to be in place before a menu can reach them.
void DefineLinkForms() {
    DefineForm(kForm16, kForm16Controls);
    DefineForm(kForm10, kForm10Controls);
    DefineForm(kForm15, kForm15Controls);
    DefineForm(kForm22, kForm22Controls);
}

QDialog* MakeForm16Window() {
    auto* w = new editor::DialogWindow(kForm16, QStringLiteral("リンクの設定"), 311, 211, kForm16Controls);
    w->setFont(platform::FontFor(QStringLiteral("ＭＳ ゴシック"), 10, false).qfont());
    w->OnClick("Command1", Form16_Command1_Click);
    w->OnClick("Command2", Form16_Command2_Click);
    // The close box takes the cancel handler wrapped in a question that depends on
    // Form16_CaptionTyped; the cancel button runs the same handler without asking.
    w->OnCloseBox(platform::AskingCancel(kDiscardCaptionQuestion, Form16_CaptionTyped,
                                         Form16_Command2_Click));
    return w;
}

QDialog* MakeForm10Window() {
    auto* w = new editor::DialogWindow(kForm10, QStringLiteral("リンクボタン編集"), 162, 128, kForm10Controls);
    w->StretchAcross();
    w->OnClick("Command1", Form10_Command1_Click);
    w->OnClick("Command2", Form10_Command2_Click);
    w->OnClick("Command3", Form10_Command3_Click);
    return w;
}

QDialog* MakeForm15Window() {
    auto* w =
        new editor::DialogWindow(kForm15, QStringLiteral("リンクボタン（テキスト編集）"), 303, 154, kForm15Controls);
    w->OnClick("Command1", Form15_Command1_Click);
    w->OnClick("Command2", Form15_Command2_Click);
    // Form15_CaptionTyped compares the text with the stored caption, so a changed size option
    // alone does not count as typing.
    w->OnCloseBox(platform::AskingCancel(kDiscardCaptionQuestion, Form15_CaptionTyped,
                                         Form15_Command2_Click));
    return w;
}

QDialog* MakeForm22Window() {
    auto* w = new editor::DialogWindow(kForm22, QStringLiteral("ボタン削除"), 288, 113, kForm22Controls);
    platform::SetControlFontSize(kForm22, QStringLiteral("Text1"), 14.25);
    if (auto* bar = qobject_cast<QScrollBar*>(platform::FindControl(kForm22, QStringLiteral("HScroll1")))) {
        bar->setSingleStep(1);
        // A click beside the thumb moves by one button too, where Qt's own page step would skip
        // several.
        bar->setPageStep(1);
        // The range comes before the value, because Qt cuts a value to the range in force. Both
        // counts were set by Form1_MNUBUTTONEDIT_Click before the window was asked for.
        bar->setRange(0, linkButton.LinkButtonRemainCount);
        bar->setValue(store::card.LinkButtonCount);
        // Connected after the starting value is set, so that setting it does not redraw the card.
        // The bar is also the context object, so the connection ends with it.
        QObject::connect(bar, &QScrollBar::valueChanged, bar, [](int v) { Form22_HScroll1_Change(v); });
    }
    w->OnClick("Command1", Form22_Command1_Click);
    w->OnClick("Command2", Form22_Command2_Click);
    w->OnClick("Command3", Form22_Command3_Click);
    w->OnClick("Command4", Form22_Command4_Click);
    w->OnClick("Command5", Form22_Command5_Click);
    return w;
}

}  // namespace dialogs
