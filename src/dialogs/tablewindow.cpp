// The table editor's window: the grid with its entry box, title and size on
// top, the kind buttons and ＯＫ/キャンセル below, the file menu above.
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>

#include "dialogs/entry.h"
#include "dialogs/state.h"
#include "dialogs/tableeditor.h"
#include "editor/dialogwindow.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "platform/picturebox.h"
#include "platform/windowrules.h"

namespace dialogs {

namespace {

using platform::ControlKind;

// Each row gives name, parent, place and size. The places of Text1, Label1, Text2 and Combo1 count
// from the corner of Picture1, their parent. The names are the keys used by FindControl, OnClick
// and SetControlText below, so renaming a row means renaming it there too.
const platform::ControlSpec kForm30Controls[] = {
    {ControlKind::Picture, "Picture1", "", 10, 4, 780, 496},
    {ControlKind::TextBox, "Text1", "Picture1", 4, 6, 220, 26},
    {ControlKind::Label, "Label1", "Picture1", 246, 10, 60, 20, u"タイトル"},
    {ControlKind::TextBox, "Text2", "Picture1", 306, 6, 280, 26},
    {ControlKind::ComboBox, "Combo1", "Picture1", 680, 6, 80, 26},
    {ControlKind::Button, "Command3(0)", "", 10, 508, 110, 40, u"表"},
    {ControlKind::Button, "Command3(1)", "", 126, 508, 110, 40, u"ぼうグラフ"},
    {ControlKind::Button, "Command3(2)", "", 242, 508, 110, 40, u"おれ線グラフ"},
    {ControlKind::Button, "Command3(3)", "", 358, 508, 110, 40, u"円グラフ"},
    {ControlKind::Button, "Command1", "", 560, 508, 110, 40, u"ＯＫ"},
    {ControlKind::Button, "Command2", "", 680, 508, 110, 40, u"キャンセル"},
};

// Menu entries have no row in the control table, so DefineForm30 defines them from this list. The
// names must match those given to AddMenuBar in MakeForm30Window.
const char* const kMenuNames[] = {"MNUFILE",     "MNUNEWOPEN", "MNUFILEOPEN",
                                  "MNUFILESAVE", "MNUPRINT",   "MNUEND"};

// Null when Text1 is not found or is not a line edit, so callers test the result.
QLineEdit* EntryBox() {
    return qobject_cast<QLineEdit*>(platform::FindControl(kForm30, QStringLiteral("Text1")));
}

// The entry box's keys go to the editor first; those it takes never reach the box.
class EntryKeys final : public QObject {
public:
    using QObject::QObject;
    // Only key presses are offered to the editor, as Windows key codes. A key it declines goes on
    // to the box, whose edit then reaches Form30_Text1_Change through textEdited.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (Form30_Text1_KeyDown(platform::WindowsKeyCode(key->key(), key->modifiers()),
                                     platform::ShiftCode(key->modifiers())))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void DefineForm30() {
    DefineForm(kForm30, kForm30Controls);
    for (const char* name : kMenuNames) platform::DefineControl(kForm30, QString::fromLatin1(name));
}

void FocusTableEntry() {
    if (QLineEdit* box = EntryBox()) {
        box->setFocus();
        // Moves the cursor to the end without selecting, so the next typed character is added to
        // the text instead of replacing it.
        box->end(false);
    }
}

// The window is built first, because the steps after it look its controls up by name.
QDialog* MakeForm30Window() {
    auto* w =
        new editor::DialogWindow(kForm30, QStringLiteral("表作成"), 800, 578, kForm30Controls);
    AddMenuBar(w, kForm30,
               {{"MNUFILE", u"ファイル(&F)>"},
                {"MNUNEWOPEN", u"新規作成"},
                {"MNUFILEOPEN", u"ファイルを開く"},
                {"MNUFILESAVE", u"ファイル保存"},
                {"MNUPRINT", u"印刷"},
                {"MNUEND", u"終わる"},
                {"", u"<"}});
    OnMenu(kForm30, "MNUNEWOPEN", Form30_MNUNEWOPEN_Click);
    OnMenu(kForm30, "MNUFILEOPEN", Form30_MNUFILEOPEN_Click);
    OnMenu(kForm30, "MNUFILESAVE", Form30_MNUFILESAVE_Click);
    // Emptied before filling, so that making the window again does not list the sizes twice.
    platform::ClearControlItems(kForm30, QStringLiteral("Combo1"));
    // Eleven sizes: 12, 16, 20 and so on up to 52.
    for (int size = 12; size <= 52; size += 4)
        platform::AddControlItem(kForm30, QStringLiteral("Combo1"), QString::number(size));
    platform::SetControlText(kForm30, QStringLiteral("Combo1"),
                             QString::number(tableEditor.TableFontSize));
    w->OnPress("Picture1", Form30_Picture1_MouseDown);
    for (int k = 0; k < 4; ++k) {
        // Gives "Command3(0)" to "Command3(3)", as in the control table. The array must outlive
        // the OnClick call, which gets a pointer into it.
        const QByteArray name = QStringLiteral("Command3(%1)").arg(k).toLatin1();
        // k is captured by value, since the click comes long after the loop has ended.
        w->OnClick(name.constData(), [k] { Form30_Command3_Click(k); });
    }
    w->OnClick("Command1", Form30_Command1_Click);
    w->OnClick("Command2", Form30_Command2_Click);
    // The button above cancels at once; this way out asks first if Form30_TableTyped finds
    // something to lose.
    w->OnCloseBox(
        platform::AskingCancel(kDiscardTableQuestion, Form30_TableTyped, Form30_Command2_Click));
    if (QLineEdit* box = EntryBox()) {
        // The filter is a child of the box and is destroyed with it.
        box->installEventFilter(new EntryKeys(box));
        // textEdited reports the user's edits only; text set by the program does not call
        // Form30_Text1_Change.
        QObject::connect(box, &QLineEdit::textEdited, box, [] { Form30_Text1_Change(); });
    }
    if (auto* title =
            qobject_cast<QLineEdit*>(platform::FindControl(kForm30, QStringLiteral("Text2"))))
        QObject::connect(title, &QLineEdit::returnPressed, title, [] { Form30_Text2_Enter(); });
    FocusTableEntry();
    return w;
}

}  // namespace dialogs
