// The video picker's window and the preview window, built from their tables.
#include <QDialog>
#include <QPointer>

#include "dialogs/entry.h"
#include "dialogs/videopicker.h"
#include "editor/dialogwindow.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "platform/windowrules.h"

namespace dialogs {

namespace {

using platform::ControlKind;

// Places inside a frame count from that frame's corner. The frames also keep the two option pairs
// apart: start mode in Frame1, folder in Frame2.
const platform::ControlSpec kForm21Controls[] = {
    {ControlKind::TextBox, "Text1", "", 8, 8, 140, 24},
    {ControlKind::ListBox, "File1", "", 8, 38, 140, 262},
    {ControlKind::Button, "Command4", "", 156, 8, 140, 30, u"再生"},
    {ControlKind::Button, "Command3", "", 156, 42, 140, 30, u"他フォルダ"},
    {ControlKind::Frame, "Frame1", "", 156, 78, 140, 66, u"スタート時"},
    {ControlKind::Option, "Option1", "Frame1", 8, 18, 128, 20, u"表示同時ｽﾀｰﾄ"},
    {ControlKind::Option, "Option2", "Frame1", 8, 40, 128, 20, u"はじめは止める"},
    {ControlKind::Frame, "Frame2", "", 156, 150, 140, 66, u"ドライブ"},
    {ControlKind::Option, "Option5", "Frame2", 8, 18, 128, 20, u"ファイル専用"},
    {ControlKind::Option, "Option3", "Frame2", 8, 40, 128, 20, u"共通フォルダ"},
    {ControlKind::Button, "Command1", "", 156, 262, 66, 38, u"ＯＫ"},
    {ControlKind::Button, "Command2", "", 228, 262, 68, 38, u"キャンセル"},
};

// The picture fills the window's fixed 320 by 240, the same size that ＯＫ in the picker sets for
// the video's area.
const platform::ControlSpec kForm20Controls[] = {
    {ControlKind::Picture, "Picture1", "", 0, 0, 320, 240},
};

// The preview window, unloaded when it closes.
class PreviewWindow final : public QDialog {
public:
    PreviewWindow() : QDialog(platform::FindForm(QStringLiteral("Form1")), Qt::Dialog | Qt::WindowCloseButtonHint) {
        setObjectName(kForm20);
        setWindowTitle(QStringLiteral("ビデオ再生"));
        setFixedSize(320, 240);
        setAttribute(Qt::WA_DeleteOnClose);
        // Registered before the controls are built and the cancel action is set, as both go by
        // this name.
        platform::RegisterForm(kForm20, this);
        platform::BuildControls(this, kForm20, kForm20Controls);
        // Its close box and Escape end the preview and unload it.
        platform::SetFormCancel(kForm20, [] {
            // The film is closed first, while its picture still exists. The window then hides at
            // once but is deleted later, because this may run inside one of its own events.
            Form20_QueryUnload();
            if (QWidget* w = platform::FindBuiltForm(kForm20)) {
                w->hide();
                w->deleteLater();
            }
        });
    }
    // Takes the name out of the registry, so a lookup cannot return a destroyed window.
    ~PreviewWindow() override { platform::UnregisterForm(kForm20); }
};

// Becomes null by itself when the window is deleted, which lets Form20Window build a new one.
QPointer<QWidget> g_preview;

}  // namespace

void DefineVideoForms() {
    DefineForm(kForm21, kForm21Controls);
    DefineForm(kForm20, kForm20Controls);
}

// With make false it only returns a window that exists, so EndPreview does not create one just to
// hide it. The result is null when there is none, or when Form1 is not there to be its parent.
QWidget* Form20Window(bool make) {
    if (!g_preview && make && platform::FindForm(QStringLiteral("Form1"))) g_preview = new PreviewWindow;
    return g_preview;
}

QDialog* MakeForm21Window() {
    auto* w = new editor::DialogWindow(kForm21, QStringLiteral("ビデオ　ファイル選択"), 305, 308, kForm21Controls);
    OnItemClicked(kForm21, QStringLiteral("File1"), Form21_File1_Click);
    // The two folder options act as soon as they are clicked: each sets the command head and
    // folder and lists the files again.
    OnClicked(kForm21, QStringLiteral("Option5"), Form21_Option5_Click);
    OnClicked(kForm21, QStringLiteral("Option3"), Form21_Option3_Click);
    w->OnClick("Command4", Form21_Command4_Click);
    w->OnClick("Command1", Form21_Command1_Click);
    w->OnClick("Command2", Form21_Command2_Click);
    w->OnClick("Command3", Form21_Command3_Click);
    return w;
}

}  // namespace dialogs
