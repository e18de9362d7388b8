#include "dialogs/videopicker.h"

#include <QWidget>

#include "dialogs/entry.h"
#include "dialogs/mediafiles.h"
#include "dialogs/modeless.h"
#include "dialogs/state.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/form2.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/media.h"
#include "platform/paths.h"
#include "platform/replacing.h"
#include "render/state.h"
#include "store/state.h"

class QDialog;

namespace dialogs {

QDialog* MakeForm21Window();
QWidget* Form20Window(bool make);

namespace {

const QString kPlayer = QStringLiteral("MMControl1");
// The videos the list shows, before and after a copy alike: a copied MPG must
// not vanish from the list it was copied into.
const QString kVideoPattern = QStringLiteral("*.AVI;*.MPEG;*.MPG");

QString Name() { return platform::ControlText(kForm21, QStringLiteral("Text1")); }
void SetName(const QString& name) {
    platform::SetControlText(kForm21, QStringLiteral("Text1"), name);
}

// The preview ends and its window hides (it stays loaded), with any word about its film.
void EndPreview() {
    platform::CloseMediaNotices();
    platform::MediaPlayerOf(kPlayer).Command(QStringLiteral("CLOSE"));
    platform::SetControlVisible(kForm20, QStringLiteral("Picture1"), false);
    if (QWidget* w = Form20Window(false)) w->hide();
}

void Unload() { CloseModeless(kForm21); }

}  // namespace

void ShowForm21() {
    auto& m = mediaPicker;
    editor::ReleaseSelection();
    m.PendingMediaCommand = QStringLiteral("＞ビデオ'");
    m.MediaPickerFolder = store::folders.FileFolder + QStringLiteral("MMDRV1\\");
    m.MediaListPattern = kVideoPattern;
    SetName(QString());
    platform::SetControlChecked(kForm21, QStringLiteral("Option2"), false);
    platform::SetControlChecked(kForm21, QStringLiteral("Option1"), true);
    platform::SetControlChecked(kForm21, QStringLiteral("Option3"), false);
    platform::SetControlChecked(kForm21, QStringLiteral("Option5"), true);
    Form21_Option5_Click();
    m.MediaPausedFlag = 0;
    editor::HideToolbox();
    ShowModeless(kForm21, MakeForm21Window);
}

void Form21_File1_Click(const QString& name) { SetName(name); }

void Form21_Option5_Click() {
    mediaPicker.PendingMediaCommand = QStringLiteral("＞ビデオ '1:");
    mediaPicker.MediaPickerFolder = store::folders.FileFolder + QStringLiteral("MMDRV1\\");
    ListPickerFolder(kForm21);
}

void Form21_Option3_Click() {
    mediaPicker.PendingMediaCommand = QStringLiteral("＞ビデオ'");
    mediaPicker.MediaPickerFolder = store::folders.MediaFolder;
    ListPickerFolder(kForm21);
}

void Form21_Command4_Click() {
    const QString name = Name();
    // A name that would lead out of the folder is as good as a missing file.
    if (!IsTypedFileName(name) || !platform::FileExists(PickerPath(name))) {
        platform::Beep();
        return;
    }
    platform::SetControlVisible(kForm20, QStringLiteral("Picture1"), true);
    QWidget* window = Form20Window(true);
    if (window) window->show();
    // The video shows in the preview window's picture, which is no control of Form1.
    platform::MediaPlayerOf(kPlayer).Command(QStringLiteral("CLOSE"));
    platform::MediaBackend& backend = platform::CurrentMediaBackend();
    if (backend.Open(kPlayer, platform::LocalPath(PickerPath(name)),
                     platform::FindControl(kForm20, QStringLiteral("Picture1"))))
        backend.Play(kPlayer);
}

void Form21_Command1_Click() {
    EndPreview();
    // A typed name of a kind the list does not show is refused as a chosen
    // file of that kind is: the card could not play it.
    const QString name = Name();
    if (!name.isEmpty() && !AcceptListedKind(name)) return;
    if (!TakePickedName(kForm21)) return;
    render::rs.ExtentWidth = 320;
    render::rs.ExtentHeight = 240;
    drawing::KeepHeldSize(320, 240);
    drawing::SetTool(drawing::ToolCode::Video);
    Unload();
}

void Form21_Command2_Click() {
    EndPreview();
    drawing::SetTool(drawing::ToolCode::Select);
    Unload();
    drawing::DrawToolStatus();
    editor::ShowToolbox();
}

void Form21_Command3_Click() {
    const QString chosen =
        PickOtherFile(QStringLiteral("ビデオファイル　選択"),
                      {QStringLiteral("ビデオ"), QStringLiteral("*.avi;*.MPG;*.MPEG;"),
                       QStringLiteral("すべて"), QStringLiteral("*.*")});
    if (chosen.isEmpty()) return;  // cancelled: the name box stays as it was
    const QString name = NameOf(chosen);
    SetName(name);
    if (name.isEmpty()) return;
    // A kind the list does not show is refused before anything is copied.
    mediaPicker.MediaListPattern = kVideoPattern;
    if (!AcceptListedKind(name)) {
        SetName(QString());
        return;
    }
    if (!ConfirmCopy(kForm21)) return;
    // Another film of the name may be shown by other cards.
    switch (platform::AskBeforeReplacing(chosen, PickerPath(name), kSameFilmNameQuestion.arg(name),
                                         kCopyQuestionTitle, kCopyingHeading)) {
    case platform::CopyOver::Declined: SetName(QString()); return;
    case platform::CopyOver::Same: break;
    case platform::CopyOver::Copy:
        if (const QString failed = CopyIntoPickerFolder(chosen, name); !failed.isEmpty())
            platform::MsgBox(failed, platform::MsgButtons::Ok, QString(), platform::MsgIcon::Exclamation);
        break;
    }
    mediaPicker.MediaListPattern = kVideoPattern;
    ListPickerFolder(kForm21);
}

void Form20_QueryUnload() {
    platform::CloseMediaNotices();
    platform::MediaPlayerOf(kPlayer).Command(QStringLiteral("CLOSE"));
    platform::SetControlVisible(kForm20, QStringLiteral("Picture1"), false);
}

}  // namespace dialogs
