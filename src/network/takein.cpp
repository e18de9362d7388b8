// Taking a file of a shared list into my files, and removing a shared file.
#include <QHash>
#include <optional>

#include "network/home.h"
#include "network/share.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "platform/waiting.h"
#include "shell/newfile.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/catalogue.h"
#include "store/filelist.h"
#include "store/state.h"
#include "store/tables.h"

namespace network {

namespace {

const QString kForm1 = QStringLiteral("Form1");
const QString kCatalogueUnreadable = QStringLiteral("ファイルの一覧を読み込めません。");

// A name that the folder does not hold yet: "name_2.ext", "name_3.ext", …
QString FreeName(const QString& folder, const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = stem + QStringLiteral("_%1").arg(n) + ext;
        if (!platform::FileExists(folder + candidate)) return candidate;
    }
}

// Copies the files of one folder into the user's shared IMG\ or MMDRV\, where
// a file of the same name is never replaced: the same picture is left as it
// is, a different one arrives under a free name, kept in `renamed`.
void MergeMediaFiles(const QString& from, const QString& to, QHash<QString, QString>& renamed) {
    for (const QString& name : platform::ListFiles(from)) {
        QString target = name;
        if (platform::FileExists(to + name)) {
            if (platform::SameFileBytes(from + name, to + name)) continue;
            target = FreeName(to, name);
            renamed.insert(name.toUpper(), target);
        }
        platform::CopyFile(from + name, to + target);
    }
}

// The first quoted name of a line, replaced when it was renamed.
bool RenameQuoted(QString& line, const QHash<QString, QString>& renamed) {
    const qsizetype open = line.indexOf(u'\'');
    const qsizetype close = open < 0 ? -1 : line.indexOf(u'\'', open + 1);
    if (close < 0) return false;
    const auto it = renamed.find(line.mid(open + 1, close - open - 1).toUpper());
    if (it == renamed.end()) return false;
    line = line.left(open + 1) + *it + line.mid(close);
    return true;
}

// Points the copied cards at the media that arrived under other names.
void RenameCardMedia(const QString& folder, const QHash<QString, QString>& pictures,
                     const QHash<QString, QString>& media) {
    if (pictures.isEmpty() && media.isEmpty()) return;
    auto& card = store::card;
    for (const QString& name : platform::ListFiles(folder, QStringLiteral("N_*.DAT"))) {
        const int number = name.mid(2, name.size() - 6).toInt();
        const store::CardReadResult read = store::ReadCardFile(folder + name);
        if (!read.opened || read.damaged || number <= 0) continue;
        bool changed = false;
        if (auto it = pictures.find(card.CardBackground.toUpper()); it != pictures.end()) {
            card.CardBackground = *it;
            changed = true;
        }
        for (int i = 1; i <= card.CardLineCount; ++i) {
            const int kind = store::LineKind(card.CardLines[i]);
            if (kind == int(store::KeywordCode::PicturePart) ||
                kind == int(store::KeywordCode::MovingStamp) ||
                kind == int(store::KeywordCode::PictureMove))
                changed |= RenameQuoted(card.CardLines[i], pictures);
            else if (kind == int(store::KeywordCode::Sound) ||
                     kind == int(store::KeywordCode::Video))
                changed |= RenameQuoted(card.CardLines[i], media);
        }
        if (card.GameLineCount >= 2) changed |= RenameQuoted(card.GameLines[2], pictures);
        for (int i = 1; i <= card.LinkButtonCount; ++i)
            changed |= RenameQuoted(card.LinkButtons[i], pictures);
        if (changed) platform::WriteTextFile(folder + name, store::CardFileLines(number));
    }
}

void TakeIntoMyFiles() {
    auto& c = store::catalogue;
    auto& f = store::folders;
    const int r = SelectedRow();
    if (r == 0 || !store::CatalogueRowUsable(r)) {
        platform::Beep();
        return;
    }
    shell::state.SelectedCatalogueRow = static_cast<int16_t>(r);
    if (platform::MsgBox(QStringLiteral("私のファイルにコピーします。"),
                         platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
        return;
    // Copying a file off the share takes seconds, one call of it too: the
    // window says so and goes on painting.
    std::optional<platform::Waiting> copying;
    copying.emplace(kTakingInHeading, platform::Calls::Aside);
    const QString source = store::CatalogueFileFolder(r);
    store::target.TargetFolder = source;
    auto kept = c.Catalogue[r];
    kept[1] += QStringLiteral("<ｺﾋﾟｰ>");

    f.CurrentFolder = f.UserFolder;
    store::LoadCatalogue();
    if (c.CatalogueCount >= store::kMaxCatalogueRows) {
        platform::Beep();
        return;
    }
    const int number = shell::ClaimNewFileFolder();
    const QString name = shell::FolderName(number);
    if (number == 0) {
        copying.reset();
        platform::MsgBox(QStringLiteral("私のファイルにコピーできませんでした。"));
        return;
    }
    const QString folder = f.CurrentFolder + name + u'\\';
    for (const QString& sub : store::kFileMediaFolders) platform::MakeFolder(folder + sub);
    kept[2] = name;

    // The files first, the row that lists them last.
    platform::CopyFolderFiles(source, folder);
    for (const QString& sub : store::kFileMediaFolders)
        platform::CopyFolderFiles(source + sub, folder + sub);
    QHash<QString, QString> pictures, media;
    platform::MakeFolder(f.CurrentFolder + QStringLiteral("IMG"));
    platform::MakeFolder(f.CurrentFolder + QStringLiteral("MMDRV"));
    MergeMediaFiles(source + QStringLiteral("IMG\\"), f.CurrentFolder + QStringLiteral("IMG\\"),
                    pictures);
    MergeMediaFiles(source + QStringLiteral("MMDRV\\"), f.CurrentFolder + QStringLiteral("MMDRV\\"),
                    media);
    RenameCardMedia(folder, pictures, media);

    bool full = false;
    const store::CatalogueChange added = store::ChangeCatalogue([&] {
        if (c.CatalogueCount >= store::kMaxCatalogueRows) {
            full = true;
            return false;
        }
        for (int i = c.CatalogueCount; i >= 1; --i) c.Catalogue[i + 1] = c.Catalogue[i];
        ++c.CatalogueCount;
        c.Catalogue[1] = kept;
        return true;
    });
    copying.reset();  // the sign goes before the pupil is told
    if (full) platform::Beep();
    if (added == store::CatalogueChange::Unreadable) platform::MsgBox(kCatalogueUnreadable);
    if (added != store::CatalogueChange::Written) return;
    platform::MsgBox(QStringLiteral("私のファイルにコピーしました。"));
    Command48_Click();
}

void DeleteSharedFile(bool board) {
    auto& c = store::catalogue;
    auto& f = store::folders;
    platform::SetControlVisible(kForm1, QStringLiteral("Command32"), false);
    const int r = SelectedRow();
    if (r == 0) {
        platform::Beep();
        return;
    }
    shell::state.SelectedCatalogueRow = static_cast<int16_t>(r);
    if (board && c.Catalogue[r][0] != OwnerKey()) {
        platform::MsgBox(QStringLiteral("他の人が作ったファイルです。削除できません。"),
                         platform::MsgButtons::Ok, QStringLiteral("削除エラー"));
        return;
    }
    store::openFile.FileTitle = c.Catalogue[r][1];
    if (!shell::state.CommandLineArchive.isEmpty()) return;
    const QString folderName = c.Catalogue[r][2];
    if (platform::MsgBox(QStringLiteral("ファイルを削除します。"), platform::MsgButtons::OkCancel,
                         QStringLiteral("削除メッセージ")) == platform::MsgAnswer::Ok) {
        // The row goes from the catalogue as it stands now, with what other
        // machines merged since this list was read; then the files. On the
        // share that takes seconds, one call of it too: the window says so.
        std::optional<platform::Waiting> deleting;
        deleting.emplace(kDeletingHeading, platform::Calls::Aside);
        platform::LeftInFolder left;
        const store::CatalogueChange removed = store::ChangeCatalogue([&] {
            int gone = 0;
            for (int i = 1; i <= c.CatalogueCount; ++i) {
                if (c.Catalogue[i][2].compare(folderName, Qt::CaseInsensitive) == 0) {
                    ++gone;
                    continue;
                }
                c.Catalogue[i - gone] = c.Catalogue[i];
            }
            c.CatalogueCount = static_cast<int16_t>(c.CatalogueCount - gone);
            return gone > 0;
        });
        if (removed == store::CatalogueChange::Unreadable) {
            deleting.reset();
            platform::MsgBox(kCatalogueUnreadable);
        }
        if (removed != store::CatalogueChange::Written &&
            removed != store::CatalogueChange::Unchanged)
            return;
        // Only a share folder's own name becomes a path to delete.
        if (store::IsUsableCatalogueFolder(folderName)) {
            store::target.TargetFileFolder = f.CurrentFolder + folderName;
            f.FilePrefix = f.CurrentFolder + folderName + QStringLiteral("\\N");
            // Deletes a shared file folder: its files, its five media folders, itself.
            // Handed to the helper thread whole: its listings too.
            platform::RunStep(
                [&] { platform::RemoveFolderTree(f.CurrentFolder + folderName, store::kAllMediaFolders, left); });
        }
        deleting.reset();
        if (!left.isEmpty()) platform::MsgBox(platform::NotAllRemovedMessage(left));
        if (c.SelectedListRow > c.CatalogueCount) c.SelectedListRow = c.CatalogueCount;
        store::DrawCatalogue();
    }
    if (c.SelectedListRow < 0) c.SelectedListRow = 0;
}

}  // namespace

void Command38_Click() { TakeIntoMyFiles(); }
void Command40_Click() { TakeIntoMyFiles(); }
void Command31_Click() { DeleteSharedFile(true); }
void Command47_Click() { DeleteSharedFile(false); }

}  // namespace network
