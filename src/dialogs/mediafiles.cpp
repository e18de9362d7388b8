/*
 * Lists the files of the folder held in mediaPicker, checks the names typed or picked there, and
 * copies outside files into it. Listing and checking read the same MediaListPattern, so
 * AcceptListedKind measures a name by the patterns ListPickerFolder shows. A name that passes
 * TakePickedName is added to PendingMediaCommand, the text a later canvas press puts at the front
 * of the card line. MediaPickerFolder must end in a backslash, because PickerPath joins folder and
 * name as they are.
 */
#include "dialogs/mediafiles.h"

#include <cerrno>

#include "dialogs/entry.h"
#include "dialogs/state.h"
#include "drawing/state.h"
#include "platform/dialogs.h"
#include "platform/filedialog.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/waiting.h"
#include "store/state.h"
#include "store/unsaved.h"

namespace dialogs {

QString PickerPath(const QString& name) { return mediaPicker.MediaPickerFolder + name; }

void ListPickerFolder(const QString& form, const std::function<bool(const QString& name)>& keep) {
    QStringList names;
    // One file may match several patterns: with "*.AVI;*.*" the file A.AVI is found twice and
    // listed once. The comparison ignores case, and `keep` is asked only about names not yet in
    // the list.
    for (const QString& pattern : mediaPicker.MediaListPattern.split(u';', Qt::SkipEmptyParts))
        for (const QString& name : platform::ListFiles(mediaPicker.MediaPickerFolder, pattern))
            if (!names.contains(name, Qt::CaseInsensitive) && (!keep || keep(name))) names << name;
    names.sort(Qt::CaseInsensitive);
    platform::ClearControlItems(form, QStringLiteral("File1"));
    for (const QString& name : names) platform::AddControlItem(form, QStringLiteral("File1"), name);
}

bool AcceptMediaName(QString& name, bool forCardLine) {
    if (!IsTypedFileName(name)) {
        platform::MsgBox(kBadFileNameMessage, platform::MsgButtons::Ok, QString(), platform::MsgIcon::Exclamation);
        return false;
    }
    if (store::RefuseUnsavedName(name)) return false;
    if (forCardLine && name.contains(u'\'')) {
        platform::MsgBox(kQuoteInNameMessage, platform::MsgButtons::Ok, QString(), platform::MsgIcon::Exclamation);
        return false;
    }
    return true;
}

QString UnlistedKindMessage(const QString& name, const QString& patterns) {
    QStringList kinds;
    // The kind is what follows the last dot of the pattern, so "*.avi" gives "AVI".
    for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts))
        kinds << pattern.section(u'.', -1).toUpper();
    return QStringLiteral("「%1」は使えない種類のファイルです。\n使えるのは %2 のファイルです。")
        .arg(name, kinds.join(QStringLiteral("、")));
}

bool AcceptListedKind(const QString& name) {
    const QString& patterns = mediaPicker.MediaListPattern;
    for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts))
        if (platform::WildcardMatch(name, pattern)) return true;
    platform::MsgBox(UnlistedKindMessage(name, patterns), platform::MsgButtons::Ok, QString(),
                     platform::MsgIcon::Exclamation);
    return false;
}

bool TakePickedName(const QString& form) {
    auto& m = mediaPicker;
    QString name = platform::ControlText(form, QStringLiteral("Text1"));
    if (name.isEmpty()) {
        platform::Beep();
        return false;
    }
    if (!AcceptMediaName(name, true)) return false;
    // This appends, so the head must be set afresh before each pick: a second call on the same
    // head would add a second name. The quote and comma close the name's field, ready for the
    // coordinates of the press.
    m.PendingMediaCommand += name + QStringLiteral("',");
    m.MediaPausedFlag = platform::ControlChecked(form, QStringLiteral("Option1")) ? 0 : 1;
    drawing::feedback.LastX = -1;
    drawing::feedback.LastY = -1;
    return true;
}

QString PickOtherFile(const QString& title, const QStringList& filters) {
    platform::FileDialogSpec spec;
    spec.title = title;
    // Two characters are the drive: "C:\APP" gives "C:\".
    spec.initialFolder = store::folders.ProgramFolder.left(2) + u'\\';
    spec.filters = filters;
    // The card line that names the copy is CP932: a file it cannot name is
    // told in the dialog, before anything is copied.
    spec.refusal = store::UnsavedFileNameRefusal;
    return platform::FileDialog(spec);
}

QString NameOf(const QString& windowsPath) { return store::StoredName(windowsPath.section(u'\\', -1)); }

bool ConfirmCopy(const QString& form) {
    if (platform::MsgBox(kCopyQuestion, platform::MsgButtons::OkCancel, kCopyQuestionTitle) == platform::MsgAnswer::Ok)
        return true;
    platform::Beep();
    platform::SetControlText(form, QStringLiteral("Text1"), QString());
    return false;
}

QString PickerFolderPath() {
    QString folder = mediaPicker.MediaPickerFolder;
    if (folder.endsWith(u'\\')) folder.chop(1);
    return folder;
}

bool MakePickerFolder() {
    const QString folder = PickerFolderPath();
    return platform::MakeFolderIfMissing(folder);
}

QString CopyIntoPickerFolder(const QString& from, const QString& name) {
    // The folder is often the share's, where one call may stall: the copy
    // goes whole to the helper thread, the window painting with its bar.
    const platform::Waiting copying{kCopyingHeading, platform::Calls::Aside};
    bool folderMade = false;
    platform::CopyFailure why;
    platform::WriteResult copied = platform::WriteResult::Failed;
    // The step fills the locals above by reference, so they may be read only once RunStep has
    // returned with the step finished.
    platform::RunStep([&] {
        folderMade = MakePickerFolder();
        if (folderMade) copied = platform::CopyFileResult(from, PickerPath(name), platform::ShowWaitProgress, &why);
    });
    // Asked first: without a folder no copy was tried, `copied` still has its starting value and
    // `why` was never filled.
    if (!folderMade) return kCopyFolderMessage.arg(PickerFolderPath());
    switch (copied) {
    case platform::WriteResult::Ok: return {};
    case platform::WriteResult::Busy: return platform::kFileInUseMessage;
    default: break;
    }
    // The source is ruled out before the error number is read, since EACCES or ENOENT can come
    // from either end. Below this line they are put down to the destination folder.
    if (why.source) return kCopySourceMessage.arg(from);
    switch (why.error) {
    case ENOSPC:
    case EDQUOT: return kCopyDiskFullMessage;
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR: return kCopyFolderMessage.arg(PickerFolderPath());
    default: return kCopyFailedMessage;
    }
}

}  // namespace dialogs
