// The windows of the text-block dialogs, each built from its table of controls.
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include "dialogs/editmenu.h"
#include "dialogs/entry.h"
#include "dialogs/placing.h"
#include "dialogs/textentry.h"
#include "drawing/toolstatus.h"
#include "editor/dialogwindow.h"
#include "editor/form2.h"
#include "editor/hooks.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "platform/windowrules.h"
#include "store/textblock.h"

namespace dialogs {

namespace {

using platform::ControlKind;

// Rows give kind, name, parent, then x, y, width and height. Options name Frame1 as parent and are
// placed from its corner: Option4 at 236 with width 64 ends at 300, inside the frame's 312.
const platform::ControlSpec kForm31Controls[] = {
    {ControlKind::Label, "Label2", "", 8, 4, 72, 16, u"全体"},
    {ControlKind::Picture, "Picture1", "", 8, 22, 72, 54},
    {ControlKind::Label, "Label3", "", 88, 4, 72, 16, u"左半面"},
    {ControlKind::Picture, "Picture2", "", 88, 22, 72, 54},
    {ControlKind::Label, "Label4", "", 168, 4, 72, 16, u"右半面"},
    {ControlKind::Picture, "Picture3", "", 168, 22, 72, 54},
    {ControlKind::Label, "Label1", "", 248, 4, 72, 16, u"位置指定"},
    {ControlKind::Picture, "Picture4", "", 248, 22, 72, 54},
    {ControlKind::Frame, "Frame1", "", 8, 84, 312, 56, u"文字サイズ"},
    {ControlKind::Option, "Option1", "Frame1", 8, 22, 72, 24, u"大きい"},
    {ControlKind::Option, "Option2", "Frame1", 80, 22, 88, 24, u"やや大きい"},
    {ControlKind::Option, "Option3", "Frame1", 168, 22, 64, 24, u"ふつう"},
    {ControlKind::Option, "Option4", "Frame1", 236, 22, 64, 24, u"小さい"},
    {ControlKind::Button, "Command1", "", 330, 8, 83, 41, u"横 書 き"},
    {ControlKind::Button, "Command2", "", 330, 94, 83, 41, u"ＯＫ"},
    {ControlKind::Button, "Command3", "", 330, 144, 83, 41, u"キャンセル"},
};

// Text1's width of 350 is a starting value; MakeForm14Window replaces it with one derived from the
// block's length.
const platform::ControlSpec kForm14Controls[] = {
    {ControlKind::TextArea, "Text1", "", 8, 8, 350, 340},
    {ControlKind::Frame, "Frame1", "", 8, 356, 200, 50, u"表示効果"},
    {ControlKind::Option, "Option1", "Frame1", 8, 20, 80, 24, u"なし"},
    {ControlKind::Option, "Option2", "Frame1", 96, 20, 96, 24, u"ズームイン"},
    {ControlKind::Picture, "Picture1", "", 216, 362, 60, 40},
    {ControlKind::Label, "Label1", "", 284, 370, 70, 22, u"横書き"},
    {ControlKind::Button, "Command1", "", 8, 416, 120, 40, u"ＯＫ"},
    {ControlKind::Button, "Command2", "", 136, 416, 120, 40, u"キャンセル"},
};

}  // namespace

QDialog* MakeForm31Window() {
    auto* w =
        new editor::DialogWindow(kForm31, QStringLiteral("文書入力"), 421, 194, kForm31Controls);
    // The two arrays run in step: index k is the column from left to right and the number handed
    // to Form31_Area_Click. Label1 stands last because its column, at x 248, is the fourth.
    const char* const labels[] = {"Label2", "Label3", "Label4", "Label1"};
    const char* const pictures[] = {"Picture1", "Picture2", "Picture3", "Picture4"};
    for (int k = 0; k <= 3; ++k) {
        // k is captured by value, since the handler runs after the loop variable is gone.
        w->OnLabelClick(labels[k], [k] { Form31_Area_Click(k); });
        w->OnLabelClick(pictures[k], [k] { Form31_Area_Click(k); });
    }
    w->OnClick("Command1", Form31_Command1_Click);
    w->OnClick("Command2", Form31_Command2_Click);
    w->OnClick("Command3", Form31_Command3_Click);
    // Closing by the title bar takes the same path as キャンセル.
    w->OnCloseBox(Form31_Command3_Click);
    return w;
}

QDialog* MakeForm14Window() {
    // The length is read here, at building time, so TextBlockLength must be set before this call.
    const int length = store::textBlock.TextBlockLength;
    const int width = Form14Width(length);
    auto* w =
        new editor::DialogWindow(kForm14, QStringLiteral("文章入力"), width, 468, kForm14Controls);
    // Text1 exists once the window is built from its table, so its width is set after that. A
    // length of 400 gives a text area 406 wide.
    platform::SetControlGeometry(kForm14, QStringLiteral("Text1"), QRect(8, 8, length + 6, 340));
    w->move(0, 0);
    w->OnClick("Command1", Form14_Command1_Click);
    w->OnClick("Command2", Form14_Command2_Click);
    // The close box passes through AskingCancel, given the question and Form14_TextTyped, while
    // the キャンセル button calls Form14_Command2_Click directly.
    w->OnCloseBox(
        platform::AskingCancel(kDiscardTextQuestion, Form14_TextTyped, Form14_Command2_Click));
    w->OnLabelClick("Picture1", Form14_Picture1_Click);
    // The menu item is made before OnMenu ties its handler to it by name.
    AddMenuBar(w, kForm14, {{"mnuharituke", u"ペースト"}});
    OnMenu(kForm14, "mnuharituke", Form14_mnuharituke_Click);
    return w;
}

void DefineForm30();
void DefineMediaForms();
void DefineVideoForms();
void DefineLinkForms();

void ConnectDialogs() {
    DefineForm30();
    DefineMediaForms();
    DefineVideoForms();
    DefineLinkForms();
    DefineForm(kForm31, kForm31Controls);
    DefineForm(kForm14, kForm14Controls);
    // The menu item is in no control table, so its name is registered apart from the form's
    // controls.
    platform::DefineControl(kForm14, QStringLiteral("mnuharituke"));
    for (const char* name : {"Form6", "Text1", "Command1"})
        platform::DefineControl(kForm6, QString::fromLatin1(name));
    editor::editorHooks.TextBlockButton = Form2_Command19_Click;
    editor::editorHooks.ShowTextEntry = ShowForm14;
    ConnectPlacing();
    ConnectEditing();
}

}  // namespace dialogs
