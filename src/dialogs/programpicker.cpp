// The program picker Form11 "外部プログラム選択" of the toolbox's "外部ﾌﾟﾛｸﾞﾗﾑ":
// a program of the list or a web address typed in becomes the head of the
// program areas the next presses place.
#include <QDialog>

#include "dialogs/entry.h"
#include "dialogs/mediafiles.h"
#include "dialogs/placing.h"
#include "dialogs/state.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/dialogwindow.h"
#include "editor/form2.h"
#include "editor/modal.h"
#include "platform/dialogs.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "render/state.h"
#include "store/programtarget.h"
#include "store/state.h"
#include "store/textblock.h"

namespace dialogs {

namespace {

const QString kForm11 = QStringLiteral("Form11");

// The list shows the user's folder, where the documents an area may open
// lie (inside the data folder), never a drive's root of programs.
QString ListFolder() {
    const auto& f = store::folders;
    return f.DataFolder.isEmpty() || f.CurrentFolder.startsWith(f.DataFolder, Qt::CaseInsensitive)
               ? f.CurrentFolder
               : f.DataFolder;
}

using platform::ControlKind;
const platform::ControlSpec kForm11Controls[] = {
    {ControlKind::Button, "Command1", "", 8, 8, 150, 32, u"ＯＫ"},
    {ControlKind::Button, "Command2", "", 170, 8, 150, 32, u"ｷｬﾝｾﾙ"},
    {ControlKind::TextBox, "Text1", "", 8, 48, 312, 24},
    {ControlKind::ListBox, "File1", "", 8, 80, 312, 180},
    {ControlKind::Frame, "Frame1", "", 8, 266, 312, 44, u"拡張子"},
    {ControlKind::Option, "Option1", "Frame1", 8, 18, 120, 20, u"*.exe"},
    {ControlKind::Option, "Option2", "Frame1", 140, 18, 160, 20, u"すべて（*.*）"},
};

// Only what a program area opens is offered: no program.
void Relist(const QString& pattern) {
    mediaPicker.MediaPickerFolder = ListFolder();
    mediaPicker.MediaListPattern = pattern;
    ListPickerFolder(kForm11, [](const QString& name) {
        return store::ProgramTargetRefusal(mediaPicker.MediaPickerFolder + name).isEmpty();
    });
}

void Form11_File1_Click(const QString& name) { platform::SetControlText(kForm11, QStringLiteral("Text1"), name); }

QDialog* MakeForm11Window() {
    auto* w = new editor::DialogWindow(kForm11, QStringLiteral("外部プログラム選択"), 330, 318, kForm11Controls);
    OnItemClicked(kForm11, QStringLiteral("File1"), Form11_File1_Click);
    OnClicked(kForm11, QStringLiteral("Option1"), [] { Relist(QStringLiteral("*.EXE")); });
    OnClicked(kForm11, QStringLiteral("Option2"), [] { Relist(QStringLiteral("*.*")); });
    w->OnClick("Command1", Form11_Command1_Click);
    w->OnClick("Command2", Form11_Command2_Click);
    return w;
}

void BackToSelect() {
    drawing::SetTool(drawing::ToolCode::Select);
    drawing::DrawToolStatus();
    editor::ShowToolbox();
    store::editPoints.PointCount = 0;
}

}  // namespace

void DefineForm11() { DefineForm(kForm11, kForm11Controls); }

void Form2_Command31_Click() {
    platform::SetControlText(kForm11, QStringLiteral("Text1"), QString());
    // Programs are never opened by an area: the list starts with every file.
    platform::SetControlChecked(kForm11, QStringLiteral("Option1"), false);
    platform::SetControlChecked(kForm11, QStringLiteral("Option2"), true);
    Relist(QStringLiteral("*.*"));
    editor::HideToolbox();
    editor::ShowModalForm(kForm11, MakeForm11Window);
    platform::MsgBox(QStringLiteral("ボタンの範囲を指定してください。"));
}

void Form11_Command1_Click() {
    const QString typed = platform::ControlText(kForm11, QStringLiteral("Text1"));
    if (typed.isEmpty()) {
        editor::CloseModalForm(kForm11);
        BackToSelect();
        return;
    }
    if (RefuseUnsavedText(typed, QStringLiteral("外部プログラム選択"))) return;
    // The target stands between quotes in the card line: a quote would end it early.
    if (typed.contains(u'\'')) {
        platform::MsgBox(kQuoteInNameMessage, platform::MsgButtons::Ok, QString(), platform::MsgIcon::Exclamation);
        return;
    }
    // A secure address is a web address too, kept as typed.
    const QString head = typed.left(6).toUpper();
    const bool web = head.startsWith(QStringLiteral("HTTP:")) || head == QStringLiteral("HTTPS:");
    // A full path stays as typed; a name is one of the list's folder.
    const bool full = typed.size() >= 3 && typed[1] == u':' && typed[2] == u'\\';
    const QString target = web ? typed : full ? typed : mediaPicker.MediaPickerFolder + typed;
    // What the area could never open is told now, not in front of the class.
    if (!web) {
        const QString refusal = store::ProgramTargetRefusal(target);
        if (!refusal.isEmpty()) {
            platform::MsgBox(refusal, platform::MsgButtons::Ok, QString(),
                             platform::MsgIcon::Exclamation);
            return;
        }
    }
    mediaPicker.PendingProgramCommand = QStringLiteral("！プログラム '") + target + QStringLiteral("',");
    render::rs.ExtentWidth = 88;
    render::rs.ExtentHeight = 32;
    drawing::feedback.LastX = -1;
    drawing::feedback.LastY = -1;
    drawing::SetTool(drawing::ToolCode::ProgramButton);
    store::editPoints.PointCount = 0;
    editor::CloseModalForm(kForm11);
}

void Form11_Command2_Click() {
    editor::CloseModalForm(kForm11);
    BackToSelect();
}

}  // namespace dialogs
