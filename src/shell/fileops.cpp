#include "shell/fileops.h"

#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/waiting.h"
#include "shell/newfile.h"
#include "shell/state.h"
#include "store/catalogue.h"
#include "store/filelist.h"
#include "store/state.h"
#include "store/unsaved.h"

#include <QPushButton>
#include <optional>

namespace shell {

namespace {

const QString kForm = QStringLiteral("Form1");

// The selected row, or 0 (with a beep) when no file is selected.
int SelectedRow() {
    const auto& cat = store::catalogue;
    const int visible = cat.SelectedListRow;
    const int row = (visible >= 1 && visible < int(cat.ListRowMap.size())) ? cat.ListRowMap[visible] : 0;
    if (row < 1 || row > cat.CatalogueCount) {
        platform::Beep();
        return 0;
    }
    state.SelectedCatalogueRow = int16_t(row);
    return row;
}

bool OwnRow(int row) {
    return store::catalogue.Catalogue[row][0] ==
           store::OwnerValue(store::session.UserName, store::session.SchoolClassName);
}

// The row of a folder in Catalogue as it now stands (the catalogue is read
// again under its lock, where rows may have moved); 0 when it is gone.
int RowOfFolder(const QString& folder) {
    const auto& cat = store::catalogue;
    for (int i = 1; i <= cat.CatalogueCount; ++i)
        if (cat.Catalogue[i][2].compare(folder, Qt::CaseInsensitive) == 0) return i;
    return 0;
}

void RemoveRow(int row) {
    auto& cat = store::catalogue;
    for (int i = row; i < cat.CatalogueCount; ++i) cat.Catalogue[i] = cat.Catalogue[i + 1];
    cat.Catalogue[cat.CatalogueCount] = {};
    cat.CatalogueCount = int16_t(cat.CatalogueCount - 1);
}

// Into a folder just made for the copy: its files and its three media folders.
platform::WriteResult CopyFileFolder(const QString& from, const QString& to) {
    platform::WriteResult failed = platform::WriteResult::Failed;
    if (!platform::CopyFolderFiles(from, to, &failed)) return failed;
    for (const QString& s : store::kFileMediaFolders) {
        if (!platform::MakeFolder(to + u'\\' + s)) return platform::WriteResult::Failed;
        if (platform::FolderExists(from + u'\\' + s) &&
            !platform::CopyFolderFiles(from + u'\\' + s, to + u'\\' + s, &failed))
            return failed;
    }
    return platform::WriteResult::Ok;
}

void TellUnreadable(store::CatalogueChange change) {
    if (change == store::CatalogueChange::Unreadable) platform::MsgBox(store::kCatalogueWriteFailedMessage);
}

// Takes a folder's row off the catalogue under its lock, inside the wait
// `deleting` (ended before the pupil is told of a failure); false (the list
// drawn again as it stands) when the catalogue could not be changed.
bool RemoveRowOfFolder(const QString& folderName, std::optional<platform::Waiting>& deleting) {
    const store::CatalogueChange change = store::ChangeCatalogue([&] {
        const int now = RowOfFolder(folderName);
        if (now == 0) return false;
        RemoveRow(now);
        return true;
    });
    const bool changed = change == store::CatalogueChange::Written || change == store::CatalogueChange::Unchanged;
    if (!changed) {
        store::LoadCatalogue();
        deleting.reset();  // the sign goes before the pupil is told
        TellUnreadable(change);
        store::DrawCatalogue();
        return false;
    }
    auto& cat = store::catalogue;
    if (cat.SelectedListRow > cat.CatalogueCount)
        cat.SelectedListRow = std::max<int16_t>(cat.CatalogueCount, 0);
    store::DrawCatalogue();
    return true;
}

}  // namespace

void Command15_Click() {
    platform::SetControlVisible(kForm, QStringLiteral("Command32"), false);
    const int row = SelectedRow();
    if (row == 0) return;
    auto& cat = store::catalogue;
    store::openFile.FileTitle = cat.Catalogue[row][1];
    if (!state.CommandLineArchive.isEmpty()) return;
    const QString folderName = cat.Catalogue[row][2];
    // A row whose folder name is not one of ours (written by another machine)
    // can be neither opened nor deleted: its owner or the teacher may take it
    // off the list, and whatever the name points at is left alone.
    if (!store::CatalogueRowUsable(row)) {
        if (!OwnRow(row) && !TeacherLogin()) {
            platform::MsgBox(kNotOwnFileDeleteMessage);
            return;
        }
        if (platform::MsgBox(kBrokenRowQuestion, platform::MsgButtons::YesNo,
                             QStringLiteral("削除メッセージ")) == platform::MsgAnswer::Yes) {
            std::optional<platform::Waiting> deleting{std::in_place, kDeletingFileHeading, platform::Calls::Aside};
            RemoveRowOfFolder(folderName, deleting);
        }
        return;
    }
    // Class folders are shared: only the user's own files may be deleted.
    if (!OwnRow(row)) {
        platform::MsgBox(kNotOwnFileDeleteMessage);
        return;
    }
    const QString folder = store::CatalogueFileFolder(row);
    if (platform::MsgBox(QStringLiteral("ファイルを削除します。"), platform::MsgButtons::OkCancel,
                         QStringLiteral("削除メッセージ")) != platform::MsgAnswer::Ok)
        return;
    // The row goes first: a folder whose removal stops half-way is then
    // listed nowhere, and its number stays taken while it is on disk.
    std::optional<platform::Waiting> deleting{std::in_place, kDeletingFileHeading, platform::Calls::Aside};
    // A folder the removal may not enter (a link out of the drives) keeps
    // its row: nothing of it would go.
    if (!folder.isEmpty() && platform::LookFor(folder.chopped(1)) == platform::Presence::There &&
        !platform::IsFolderInsideDrives(folder)) {
        deleting.reset();
        platform::MsgBox(platform::NotAllRemovedMessage({folder.chopped(1)}));
        return;
    }
    if (!RemoveRowOfFolder(folderName, deleting)) return;
    platform::LeftInFolder left;
    if (!folder.isEmpty()) {
        QString f = folder;
        f.chop(1);
        store::target.TargetFileFolder = f;
        store::folders.FilePrefix = f + QStringLiteral("\\N");
        // Handed to the helper thread whole: its listings too.
        platform::RunStep([&] { RemoveFileFolder(f, left); });
    }
    deleting.reset();
    if (!left.isEmpty()) platform::MsgBox(platform::NotAllRemovedMessage(left));
}

void Command29_Click() {
    platform::SetControlVisible(kForm, QStringLiteral("Command32"), false);
    const int row = SelectedRow();
    if (row == 0) return;
    auto& cat = store::catalogue;
    if (!OwnRow(row) && platform::MsgBox(QStringLiteral("他の人が作ったファイルです。名前の変更を続けますか。"),
                                         platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
        return;
    store::openFile.FileTitle = cat.Catalogue[row][1];
    if (!state.CommandLineArchive.isEmpty()) return;
    const QString folderName = cat.Catalogue[row][2];
    const QString typed = platform::InputBox(QStringLiteral("新しいファイル名をタイプしてください。"), QString(),
                                             cat.Catalogue[row][1],
                                             store::AcceptSavableName);
    if (typed.isEmpty()) return;
    const QString title = store::CatalogueText(store::StoredName(typed));
    std::optional<platform::Waiting> renaming{std::in_place, kRenamingFileHeading, platform::Calls::Aside};
    const store::CatalogueChange change = store::ChangeCatalogue([&] {
        const int now = RowOfFolder(folderName);
        if (now == 0) return false;
        cat.Catalogue[now][1] = title;
        return true;
    });
    if (change != store::CatalogueChange::Written) store::LoadCatalogue();
    store::DrawCatalogue();
    renaming.reset();  // the sign goes before the pupil is told
    TellUnreadable(change);
}

void Command52_Click() {
    const int row = SelectedRow();
    if (row == 0) return;
    auto& cat = store::catalogue;
    if (platform::MsgBox(QStringLiteral("えらんだファイルをコピーします。"), platform::MsgButtons::YesNo) !=
        platform::MsgAnswer::Yes)
        return;
    const QString source = store::CatalogueFileFolder(row);
    if (source.isEmpty()) {
        platform::MsgBox(kFileNotCopiedMessage);
        return;
    }
    const QString folderName = cat.Catalogue[row][2];
    store::target.TargetFolder = source.left(source.size() - 1);
    store::openFile.FileTitle = cat.Catalogue[row][1];
    if (cat.CatalogueCount >= store::kMaxCatalogueRows) {
        platform::Beep();
        return;
    }
    // The copy is made whole first, outside the catalogue's lock: a lock held
    // for a long copy would be taken over by another machine, whose row the
    // copier's older catalogue would then overwrite. Making the folder claims
    // its number. The lock is held only to re-read, add the row and write.
    std::optional<platform::Waiting> copying{std::in_place, kCopyingFileHeading, platform::Calls::Aside};
    int n = 0;
    QString made;
    platform::WriteResult copied = platform::WriteResult::Failed;
    platform::LeftInFolder left;  // what stays of the copy given up
    // Handed to the helper thread whole: the claim's looks and the copy's listings too.
    platform::RunStep([&] {
        n = ClaimNewFileFolder();
        made = store::folders.CurrentFolder + FolderName(n);
        if (n > 0) copied = CopyFileFolder(store::target.TargetFolder, made);
        if (n > 0 && copied != platform::WriteResult::Ok) RemoveFileFolder(made, left);
    });
    if (copied != platform::WriteResult::Ok) {
        copying.reset();  // the sign goes before the pupil is told
        platform::MsgBox(platform::WriteFailureMessage(copied, kFileNotCopiedMessage));
        if (!left.isEmpty()) platform::MsgBox(platform::NotAllRemovedMessage(left));
        return;
    }
    bool full = false;
    const store::CatalogueChange change = store::ChangeCatalogue([&] {
        const int now = RowOfFolder(folderName);
        if (cat.CatalogueCount >= store::kMaxCatalogueRows) {
            full = true;
            return false;
        }
        if (now == 0) return false;
        const auto sourceRow = cat.Catalogue[now];
        InsertTopRow();
        cat.Catalogue[1] = sourceRow;
        cat.Catalogue[1][1] = sourceRow[1] + QStringLiteral(" ｺﾋﾟｰ");
        cat.Catalogue[1][2] = FolderName(n);
        return true;
    });
    if (change != store::CatalogueChange::Written) {
        platform::RunStep([&] { RemoveFileFolder(made, left); });
        store::LoadCatalogue();
        store::DrawCatalogue();
        copying.reset();
        TellUnreadable(change);
        if (full) platform::Beep();
        else if (change == store::CatalogueChange::Unchanged) platform::MsgBox(kFileNotCopiedMessage);
        if (!left.isEmpty()) platform::MsgBox(platform::NotAllRemovedMessage(left));
        return;
    }
    state.SharedListFlag = 0;
    cat.SelectedListRow = 0;
    store::DrawCatalogue();
    copying.reset();
    platform::MsgBox(QStringLiteral("えらんだファイルをコピーしました。"));
}

void ConnectFileOperations() {
    for (auto [name, handler] : {std::pair{"Command15", &Command15_Click}, std::pair{"Command29", &Command29_Click},
                                 std::pair{"Command52", &Command52_Click}}) {
        if (auto* b = qobject_cast<QPushButton*>(platform::FindControl(kForm, QString::fromLatin1(name))))
            QObject::connect(b, &QPushButton::clicked, b, handler);
    }
}

}  // namespace shell
