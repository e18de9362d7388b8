// The sound picker's window and its same-name dialog, built from their tables.
#include <QDialog>

#include "dialogs/entry.h"
#include "dialogs/soundpicker.h"
#include "editor/dialogwindow.h"
#include "platform/canvas.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "store/state.h"

namespace dialogs {

namespace {

using platform::ControlKind;

// Each row gives kind, name, enclosing frame, x, y, width, height and caption. A control inside a
// frame is placed from the frame's corner: Option1 at 6,18 in Frame1 at 166,116 stands at 172,134
// in the window. DefineMediaForms and MakeForm8Window both take this table, so a changed row
// reaches the declared controls and the window together.
const platform::ControlSpec kForm8Controls[] = {
    {ControlKind::TextBox, "Text1", "", 8, 8, 150, 24},
    {ControlKind::ListBox, "File1", "", 8, 38, 150, 310},
    {ControlKind::Button, "Command22", "", 166, 8, 52, 28, u"録音"},
    {ControlKind::Button, "Command21", "", 222, 8, 40, 28, u"■"},
    {ControlKind::Button, "Command19", "", 266, 8, 52, 28, u"保存"},
    {ControlKind::HScrollBar, "HScroll1", "", 166, 40, 152, 16},
    {ControlKind::Button, "Command18", "", 166, 60, 46, 26, u"削除"},
    {ControlKind::Button, "Command20", "", 214, 60, 32, 26, u"▼"},
    {ControlKind::Button, "Command3", "", 248, 60, 70, 26, u"他フォルダ"},
    {ControlKind::Button, "Command4", "", 166, 90, 152, 24, u"ﾌﾛｯﾋﾟｰ取込"},
    {ControlKind::Frame, "Frame1", "", 166, 116, 152, 42, u"スタート時"},
    {ControlKind::Option, "Option1", "Frame1", 6, 18, 64, 20, u"再生"},
    {ControlKind::Option, "Option2", "Frame1", 78, 18, 64, 20, u"停止"},
    {ControlKind::Frame, "Frame2", "", 166, 160, 152, 62, u"ドライブ"},
    {ControlKind::Option, "Option5", "Frame2", 6, 18, 140, 20, u"ファイル専用"},
    {ControlKind::Option, "Option3", "Frame2", 6, 38, 140, 20, u"共通フォルダ"},
    {ControlKind::Frame, "Frame3", "", 166, 224, 152, 88, u"ボタン"},
    {ControlKind::Option, "Option4(0)", "Frame3", 6, 16, 64, 20, u"音ぷ"},
    {ControlKind::Option, "Option4(1)", "Frame3", 78, 16, 70, 20, u"ｽﾋﾟｰｶｰ"},
    {ControlKind::Option, "Option4(2)", "Frame3", 6, 68, 120, 18, u"とう明ボタン"},
    {ControlKind::Picture, "Picture1", "Frame3", 22, 35, 34, 34},
    {ControlKind::Picture, "Picture2", "Frame3", 94, 35, 34, 34},
    {ControlKind::Button, "Command1", "", 166, 316, 72, 34, u"OK"},
    {ControlKind::Button, "Command2", "", 246, 316, 72, 34, u"ｷｬﾝｾﾙ"},
};

// Label1 has no caption here: MakeForm35Window puts kSameNameLabel into it once the window is
// built. Command1, Command2 and Text1 are also names in the other form, so a control is only told
// apart by form and name together.
const platform::ControlSpec kForm35Controls[] = {
    {ControlKind::Label, "Label1", "", 12, 12, 288, 40},
    {ControlKind::TextBox, "Text1", "", 12, 60, 288, 26},
    {ControlKind::Button, "Command1", "", 60, 104, 90, 36, u"ＯＫ"},
    {ControlKind::Button, "Command2", "", 162, 104, 90, 36, u"ｷｬﾝｾﾙ"},
};

// The canvas gets its white ground and its 34 by 34 size whether or not the icon loads. A file
// that cannot be loaded gives a null image, and SetPicture is then skipped.
void ShowIcon(const char* control, const QString& file) {
    platform::Canvas& c = platform::CanvasOf(kForm8, QString::fromLatin1(control));
    const QImage icon = platform::LoadPicture(store::folders.ProgramFolder + file);
    c.BackColor = 0xFFFFFF;
    c.Resize(34, 34);
    if (!icon.isNull()) c.SetPicture(icon);
    c.Cls();
    c.Refresh();
}

}  // namespace

// Timer1 has no row in kForm8Controls, so it needs a declaration of its own.
void DefineMediaForms() {
    DefineForm(kForm8, kForm8Controls);
    DefineForm(kForm35, kForm35Controls);
    platform::DefineControl(kForm8, QStringLiteral("Timer1"));
}

// 326 by 356 holds the table with a small margin: the rightmost edge is 246 + 72 = 318, the lowest
// 316 + 34 = 350.
QDialog* MakeForm8Window() {
    auto* w = new editor::DialogWindow(kForm8, QStringLiteral("音　ファイル選択"), 326, 356, kForm8Controls);
    ShowIcon("Picture1", QStringLiteral("misc31.ico"));
    ShowIcon("Picture2", QStringLiteral("SPEEKER.ico"));
    OnItemClicked(kForm8, QStringLiteral("File1"), Form8_File1_Click);
    OnClicked(kForm8, QStringLiteral("Option5"), Form8_Option5_Click);
    OnClicked(kForm8, QStringLiteral("Option3"), Form8_Option3_Click);
    // k is captured by value: a click comes after the loop has ended, and each option must keep
    // its own index.
    for (int k = 0; k <= 2; ++k) OnClicked(kForm8, QStringLiteral("Option4(%1)").arg(k), [k] { Form8_Option4_Click(k); });
    w->OnClick("Command22", Form8_Command22_Click);
    w->OnClick("Command21", Form8_Command21_Click);
    w->OnClick("Command19", Form8_Command19_Click);
    w->OnClick("Command1", Form8_Command1_Click);
    w->OnClick("Command2", Form8_Command2_Click);
    w->OnClick("Command3", Form8_Command3_Click);
    w->OnClick("Command4", Form8_Command4_Click);
    w->OnClick("Command18", Form8_Command18_Click);
    w->OnClick("Command20", Form8_Command20_Click);
    return w;
}

QDialog* MakeForm35Window() {
    auto* w = new editor::DialogWindow(kForm35, QStringLiteral("ファイル転送エラー"), 312, 150, kForm35Controls);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(255, 192, 192));
    w->setPalette(p);
    platform::SetControlText(kForm35, QStringLiteral("Label1"), kSameNameLabel);
    // wordWrap is set by property name, since FindControl gives a plain QWidget; a control that is
    // not found is passed over.
    if (QWidget* label = platform::FindControl(kForm35, QStringLiteral("Label1"))) label->setProperty("wordWrap", true);
    w->OnClick("Command1", Form35_Command1_Click);
    w->OnClick("Command2", Form35_Command2_Click);
    return w;
}

}  // namespace dialogs
