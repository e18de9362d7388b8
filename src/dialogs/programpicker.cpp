// The program picker Form11 "外部プログラム選択" of the toolbox's "外部ﾌﾟﾛｸﾞﾗﾑ":
// a program of the list or a web address typed in becomes the head of the
// program areas the next presses place.
#include <QComboBox>
#include <QDialog>
#include <QListWidget>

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
#include "platform/paths.h"
#include "render/state.h"
#include "store/programtarget.h"
#include "store/state.h"
#include "store/textblock.h"

namespace dialogs {

namespace {

const QString kForm11 = QStringLiteral("Form11");
constexpr const char16_t* kOutsideDataFolder =
    u"データのフォルダーの\n外なので、ここの\nファイルは出ません。";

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
    {ControlKind::Label, "Label1", "", 8, 76, 312, 20},
    {ControlKind::ComboBox, "Drive1", "", 8, 98, 130, 24},
    {ControlKind::ListBox, "Dir1", "", 8, 126, 130, 134},
    {ControlKind::ListBox, "File1", "", 144, 98, 176, 162},
    {ControlKind::Frame, "Frame1", "", 8, 266, 312, 44, u"拡張子"},
    {ControlKind::Option, "Option1", "Frame1", 8, 18, 120, 20, u"*.exe"},
    {ControlKind::Option, "Option2", "Frame1", 140, 18, 160, 20, u"すべて（*.*）"},
    // Over the file list, which stays empty in a folder outside the data folder.
    {ControlKind::Label, "Label2", "", 150, 104, 164, 54, kOutsideDataFolder, false},
};

// The drives there are, as the drive list names them ("C:").
QStringList Drives() {
    QStringList drives;
    for (char16_t d = u'A'; d <= u'Z'; ++d)
        if (platform::DriveExists(QChar(d))) drives << QString(QChar(d)) + u':';
    return drives;
}

bool AtDriveRoot(const QString& folder) { return folder.size() <= 3; }

// Only what a program area opens is offered: no program, nothing outside
// the data folder.
void Relist(const QString& pattern) {
    mediaPicker.MediaListPattern = pattern;
    ListPickerFolder(kForm11, [](const QString& name) {
        return store::ProgramTargetRefusal(mediaPicker.MediaPickerFolder + name).isEmpty();
    });
}

// Shows a folder of the drives: its place, its drive, the folders to go
// into (with ".." to go up, short of the drive's root) and its files.
void ShowPickerFolder(QString folder) {
    if (!folder.endsWith(u'\\')) folder += u'\\';
    // A folder gone meanwhile shows the nearest one there is.
    while (!AtDriveRoot(folder) && !platform::FolderExists(folder))
        folder = folder.left(folder.lastIndexOf(u'\\', folder.size() - 2) + 1);
    const QStringList drives = Drives();
    if (folder.size() < 3 || folder[1] != u':' || !drives.contains(folder.left(2).toUpper()))
        folder = (drives.isEmpty() || drives.contains(QStringLiteral("C:")) ? QStringLiteral("C:")
                                                                             : drives.first()) +
                 u'\\';
    mediaPicker.MediaPickerFolder = folder;
    const QString& f = mediaPicker.MediaPickerFolder;
    platform::SetControlText(kForm11, QStringLiteral("Label1"), f);
    platform::SetControlValue(kForm11, QStringLiteral("Drive1"), int(drives.indexOf(f.left(2).toUpper())));
    platform::ClearControlItems(kForm11, QStringLiteral("Dir1"));
    if (!AtDriveRoot(f)) platform::AddControlItem(kForm11, QStringLiteral("Dir1"), QStringLiteral(".."));
    // Real folders only: a link on the share may lead out of the drives.
    for (const QString& name : platform::ListFolders(f))
        platform::AddControlItem(kForm11, QStringLiteral("Dir1"), name);
    Relist(mediaPicker.MediaListPattern.isEmpty() ? QStringLiteral("*.*") : mediaPicker.MediaListPattern);
    // The list is empty there for that reason, not for want of files.
    platform::SetControlVisible(kForm11, QStringLiteral("Label2"),
                                !store::FolderInsideDataFolder(f));
}

void Form11_File1_Click(const QString& name) { platform::SetControlText(kForm11, QStringLiteral("Text1"), name); }

void FillDrives() {
    platform::ClearControlItems(kForm11, QStringLiteral("Drive1"));
    for (const QString& d : Drives()) platform::AddControlItem(kForm11, QStringLiteral("Drive1"), d);
}

QDialog* MakeForm11Window() {
    auto* w = new editor::DialogWindow(kForm11, QStringLiteral("外部プログラム選択"), 330, 318, kForm11Controls);
    if (auto* drives = w->findChild<QComboBox*>(QStringLiteral("Drive1"))) {
        drives->setEditable(false);
        QObject::connect(drives, &QComboBox::activated, w, [](int i) { Form11_Drive1_Change(i); });
    }
    if (auto* dirs = w->findChild<QListWidget*>(QStringLiteral("Dir1")))
        QObject::connect(dirs, &QListWidget::itemActivated, w,
                         [](QListWidgetItem* item) { Form11_Dir1_Change(item->text()); });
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
    mediaPicker.MediaListPattern = QStringLiteral("*.*");
    FillDrives();
    ShowPickerFolder(ListFolder());
    editor::HideToolbox();
    editor::ShowModalForm(kForm11, MakeForm11Window);
    platform::MsgBox(QStringLiteral("ボタンの範囲を指定してください。"));
}

void Form11_Drive1_Change(int index) {
    const QStringList drives = Drives();
    if (index < 0 || index >= drives.size()) return;
    ShowPickerFolder(drives[index] + u'\\');
}

void Form11_Dir1_Change(const QString& entry) {
    QString folder = mediaPicker.MediaPickerFolder;
    if (entry == QStringLiteral("..")) {
        if (AtDriveRoot(folder)) return;
        folder.chop(1);
        folder = folder.left(folder.lastIndexOf(u'\\') + 1);
    } else {
        // Only a folder the list holds: one plain name, really there.
        if (!platform::ListFolders(folder).contains(entry)) return;
        folder += entry + u'\\';
    }
    ShowPickerFolder(folder);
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
