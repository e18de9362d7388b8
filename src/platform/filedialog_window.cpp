/*
 * Runs the window in which one file is chosen, showing one folder at a time and keeping the choice
 * inside the drives. ShowFolder settles the current folder and has Refresh fill the list; the Up
 * button, the drive list, an opened folder and a typed one all go through it. It leaves folder_
 * ending in a backslash, so that names are simply appended. The default button and an activated
 * file both end in Take, which sets chosen_ and lets the dialog close, or keeps it open after a
 * message or a change of folder.
 */
#include "platform/filedialog_window.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <optional>

#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/filedialog.h"
#include "platform/paths.h"
#include "platform/plaintext.h"
#include "platform/textfile.h"

namespace platform {

namespace {

// Each list item carries its bare name and whether it is a folder, so that the handlers need not
// judge by its icon.
constexpr int kNameRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;

QString WithBackslash(const QString& folder) {
    return folder.endsWith(u'\\') ? folder : folder + u'\\';
}

// "C:\A\B\" → "C:\A\"; a drive's root stays.
QString ParentOf(const QString& folder) {
    // The search starts before the closing backslash: in "C:\A\B\" it begins at index 5, finds the
    // one at 4 and leaves "C:\A\". In "C:\" it finds none, and the first three characters are
    // kept.
    const QString f = WithBackslash(folder);
    const qsizetype cut = f.lastIndexOf(u'\\', f.size() - 2);
    return cut < 2 ? f.left(3) : f.left(cut + 1);
}

// Just whole parts equal to ".." are refused, so a name such as "A..B" passes. Callers may take
// the first three characters of an accepted path as its drive root.
bool IsDrivePath(const QString& path) {
    return path.size() >= 3 && path[0].isLetter() && path[0].unicode() < 128 && path[1] == u':' &&
           path[2] == u'\\' && !path.contains(u'/') &&
           !path.split(u'\\').contains(QStringLiteral(".."));
}

// A folder or file of a drive that, every link on its way followed, stays
// inside the drives: a link on the share may point anywhere on this machine.
bool StaysInside(const QString& windowsPath) { return ResolvesInsideDrives(LocalPath(windowsPath)); }

// A typed path that climbs with "..", or a path of this machine, as the
// drive path it names: "" when it leaves the drives (above a drive's root, or
// outside the drive root); nullopt when the name is no such path.
std::optional<QString> TypedPathInsideDrives(const QString& folder, const QString& typed) {
    if (typed.startsWith(u'/')) return WindowsPathOf(typed);
    const QStringList parts = typed.split(u'\\');
    // A bare ".." has a single part and gives nullopt here; Take handles it before calling.
    if (parts.size() < 2 || !parts.contains(QStringLiteral(".."))) return std::nullopt;
    const bool drive = typed.size() >= 3 && typed[0].isLetter() && typed[0].unicode() < 128 &&
                       typed[1] == u':' && typed[2] == u'\\';
    const QString full = drive ? typed : WithBackslash(folder) + typed;
    QStringList kept;
    const QStringList all = full.mid(3).split(u'\\');
    // Typed in C:\A\, "..\B\F.TXT" is walked as A, "..", B, F.TXT: A is kept and dropped again,
    // leaving "C:\B\F.TXT". With one more ".." nothing is left to drop, and the empty answer says
    // that the path leaves the drive.
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i] == QStringLiteral("..")) {
            if (kept.isEmpty()) return QString();
            kept.removeLast();
        } else if (all[i] != u'.' && (!all[i].isEmpty() || i == all.size() - 1)) {
            // Empty parts from doubled backslashes are dropped, but an empty last part is kept, so
            // that a closing backslash survives the join and the path still reads as a folder.
            kept << all[i];
        }
    }
    return full.left(3) + kept.join(u'\\');
}

// A and B are tried after C to Z. With no drive at all it still names C, so that ShowFolder has a
// root to work with.
QString FirstDrive() {
    for (char16_t d = u'C'; d <= u'Z'; ++d)
        if (DriveExists(QChar(d))) return QString(QChar(d)) + QStringLiteral(":\\");
    for (char16_t d : {u'A', u'B'})
        if (DriveExists(QChar(d))) return QString(QChar(d)) + QStringLiteral(":\\");
    return QStringLiteral("C:\\");
}

}  // namespace

// The widgets are built before the first ShowFolder, which writes to place_, up_ and files_ and,
// through Refresh, reads the patterns from types_.
DriveFileDialog::DriveFileDialog(const FileDialogSpec& spec, QWidget* parent)
    : QDialog(parent), spec_(spec) {
    setObjectName(QStringLiteral("DriveFileDialog"));
    SetPlainWindowTitle(this, spec.title.isEmpty() ? QStringLiteral("きぽりん") : spec.title);
    resize(560, 400);
    auto* grid = new QGridLayout(this);

    grid->addWidget(PlainLabel(QStringLiteral("場所:"), this), 0, 0);
    place_ = new QLineEdit(this);
    place_->setObjectName(QStringLiteral("Place"));
    place_->setReadOnly(true);
    place_->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(place_, 0, 1);
    up_ = new QPushButton(QStringLiteral("上のフォルダへ"), this);
    up_->setObjectName(QStringLiteral("Up"));
    // Push buttons in a QDialog are auto-default unless told otherwise; this is off here and on
    // the cancel button so that Enter stays with the default one.
    up_->setAutoDefault(false);
    grid->addWidget(up_, 0, 2);

    drives_ = new QListWidget(this);
    drives_->setObjectName(QStringLiteral("Drives"));
    drives_->setMaximumWidth(70);
    for (char16_t d = u'A'; d <= u'Z'; ++d)
        if (DriveExists(QChar(d))) drives_->addItem(QString(QChar(d)) + u':');
    grid->addWidget(drives_, 1, 0);
    files_ = new QListWidget(this);
    files_->setObjectName(QStringLiteral("Files"));
    grid->addWidget(files_, 1, 1, 1, 2);

    grid->addWidget(PlainLabel(QStringLiteral("ファイル名:"), this), 2, 0);
    name_ = new QLineEdit(spec.fileName, this);
    name_->setObjectName(QStringLiteral("FileName"));
    grid->addWidget(name_, 2, 1);
    auto* take = new QPushButton(spec.save ? QStringLiteral("保存") : QStringLiteral("開く"), this);
    take->setObjectName(QStringLiteral("Take"));
    take->setDefault(true);
    grid->addWidget(take, 2, 2);

    grid->addWidget(PlainLabel(QStringLiteral("種類:"), this), 3, 0);
    types_ = new QComboBox(this);
    types_->setObjectName(QStringLiteral("Types"));
    // Filters come in pairs, and a last caption without patterns is ignored. "画像" with "*.PNG;" is
    // shown as "画像 (*.PNG)", while the item's data keeps the patterns unchanged for Patterns to
    // split.
    for (qsizetype i = 0; i + 1 < spec.filters.size(); i += 2) {
        QString patterns = spec.filters[i + 1];
        patterns.replace(u';', u' ');
        // A caption may already name its patterns: "圧縮ファイル(*.KPO)".
        const QString caption =
            spec.filters[i].contains(u'(')
                ? spec.filters[i]
                : QStringLiteral("%1 (%2)").arg(spec.filters[i], patterns.trimmed());
        types_->addItem(caption, spec.filters[i + 1]);
    }
    if (types_->count() == 0)
        types_->addItem(QStringLiteral("すべてのファイル (*.*)"), QStringLiteral("*.*"));
    grid->addWidget(types_, 3, 1);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    cancel->setAutoDefault(false);
    grid->addWidget(cancel, 3, 2);

    connect(up_, &QPushButton::clicked, this, [this] { ShowFolder(ParentOf(folder_)); });
    connect(drives_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowFolder(item->text() + u'\\'); });
    connect(files_, &QListWidget::itemActivated, this, &DriveFileDialog::Activated);
    // A click on a folder leaves the name field alone, so a name typed for saving survives it.
    connect(files_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!item->data(kFolderRole).toBool()) name_->setText(item->data(kNameRole).toString());
    });
    // Connected after the types were added: the first added item changes the index too, and would
    // refresh the list before a folder is set.
    connect(types_, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    connect(take, &QPushButton::clicked, this, [this] {
        if (Take()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    ShowFolder(spec.initialFolder);
    // Typing goes to the name, its part before the extension ready to be replaced.
    name_->setFocus();
    // In "A.B.TXT" the last dot is at 3, so "A.B" is selected. A name without a dot, or with just
    // a leading one, is selected whole.
    const qsizetype dot = spec.fileName.lastIndexOf(u'.');
    name_->setSelection(0, dot > 0 ? dot : spec.fileName.size());
}

// Accepts whatever path it is given: one that is no drive path, or whose drive is not there,
// becomes the first drive, and a folder that cannot be shown gives way to its nearest usable
// parent.
void DriveFileDialog::ShowFolder(const QString& windowsFolder) {
    QString folder = IsDrivePath(windowsFolder) ? WithBackslash(windowsFolder) : QString();
    if (!folder.isEmpty() && !DriveExists(folder[0].toUpper())) folder.clear();
    if (folder.isEmpty()) folder = FirstDrive();
    folder[0] = folder[0].toUpper();
    // "C:\A\GONE\" ends at "C:\A\" when that exists. The size test stops the climb at the root,
    // which is taken unchecked, so the loop ends even where nothing can be reached.
    while (folder.size() > 3 && !(FolderExists(folder) && StaysInside(folder)))
        folder = ParentOf(folder);
    folder_ = folder;
    place_->setText(folder_);
    up_->setEnabled(folder_.size() > 3);
    Refresh();
}

// "*.PNG; *.BMP;" gives two trimmed patterns. The list is never empty, since Refresh would then
// show no files.
QStringList DriveFileDialog::Patterns() const {
    QStringList patterns = types_->currentData().toString().split(u';', Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    patterns.removeAll(QString());
    if (patterns.isEmpty()) patterns << QStringLiteral("*.*");
    return patterns;
}

// Clearing deletes the list's items, so a QListWidgetItem pointer must not be used after this or
// after ShowFolder. Folders come first and are not filtered by the patterns.
void DriveFileDialog::Refresh() {
    files_->clear();
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    for (const QString& name : ListFolders(folder_)) {
        auto* item = new QListWidgetItem(folderIcon, name, files_);
        item->setData(kNameRole, name);
        item->setData(kFolderRole, true);
    }
    QStringList files;
    // A file that matches two patterns would be listed twice, and the results stand in order of
    // pattern; hence the removal of duplicates and the sort.
    for (const QString& pattern : Patterns()) files << ListFiles(folder_, pattern);
    files.removeDuplicates();
    files.sort(Qt::CaseInsensitive);
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const QString& name : files) {
        auto* item = new QListWidgetItem(fileIcon, name, files_);
        item->setData(kNameRole, name);
        item->setData(kFolderRole, false);
    }
}

// Folders get a closing backslash here to tell them from files, though the list shows them without
// one.
QStringList DriveFileDialog::ListedNames() const {
    QStringList names;
    for (int i = 0; i < files_->count(); ++i) {
        const QListWidgetItem* item = files_->item(i);
        names << item->data(kNameRole).toString() +
                     (item->data(kFolderRole).toBool() ? QStringLiteral("\\") : QString());
    }
    return names;
}

void DriveFileDialog::SetFileName(const QString& name) { name_->setText(name); }

void DriveFileDialog::Activated(QListWidgetItem* item) {
    // The name is copied before ShowFolder, which deletes the item.
    const QString name = item->data(kNameRole).toString();
    if (item->data(kFolderRole).toBool()) {
        ShowFolder(folder_ + name);
        return;
    }
    name_->setText(name);
    if (Take()) accept();
}

// Works from the typed text towards a bare name in folder_: climbing paths are resolved, folders
// entered, a full path split, and then the name is checked. It returns true just at the end, with
// chosen_ set; entering a folder returns false as well, so that the dialog stays open.
bool DriveFileDialog::Take() {
    QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        const QListWidgetItem* item = files_->currentItem();
        // With no name typed, the button opens the folder selected in the list; a selected file is
        // not taken from there.
        if (item && item->data(kFolderRole).toBool())
            ShowFolder(folder_ + item->data(kNameRole).toString());
        return false;
    }
    if (name == QStringLiteral("..")) {
        name_->clear();
        ShowFolder(ParentOf(folder_));
        return false;
    }
    const auto refuseLink = [&name] {
        MsgBox(name + QStringLiteral(" は、ドライブの外を指すリンクなので、使えません。"));
        return false;
    };
    // Said before anything else: such a name maps to no file, which would
    // otherwise be told as missing or as a link out of the drives.
    const auto refuseLong = [] {
        MsgBox(kNameTooLongMessage);
        return false;
    };
    if (!NameFitsOnDisk(name.mid(name.lastIndexOf(u'\\') + 1))) return refuseLong();
    // Told as what it is, not for the characters that a good path uses too.
    if (const std::optional<QString> inside = TypedPathInsideDrives(folder_, name)) {
        // Empty means that the path leaves the drives, unlike nullopt, which leaves the name as it
        // was typed.
        if (inside->isEmpty()) {
            MsgBox(name + QStringLiteral(" は、ドライブの外を指すので、使えません。"));
            return false;
        }
        name = *inside;
    }
    // A folder out of the drives is reached by no call: looked at as it is,
    // so that it is told as the link it is.
    if (IsDrivePath(name) && (FolderExists(name) || QFileInfo(LocalPath(name)).isDir())) {
        if (!StaysInside(name)) return refuseLink();
        name_->clear();
        ShowFolder(name);
        return false;
    }
    // A full path typed to a file: its folder is entered and the rest is the name.
    if (IsDrivePath(name) && !name.endsWith(u'\\')) {
        const QString folder = name.left(name.lastIndexOf(u'\\') + 1);
        // Checked before ShowFolder, which would quietly climb to a parent when the folder is
        // missing, and the name would then be taken in another folder than the one typed.
        if (!DriveExists(folder[0].toUpper()) || !FolderExists(folder)) {
            MsgBox(folder + QStringLiteral(" というフォルダが見つかりません。"));
            return false;
        }
        if (!StaysInside(folder)) return refuseLink();
        // "C:\A\F.TXT" has become the folder "C:\A\" and the name "F.TXT", so the checks below see
        // a name relative to folder_.
        name = name.mid(folder.size());
        ShowFolder(folder);
        name_->setText(name);
    }
    // Converted before the remaining checks, so that they and the question about replacing concern
    // the name the file will have.
    if (spec_.save && spec_.storedName) {
        name = StoredForm(name);
        name_->setText(name);
    }
    if (!NameHeldIn(LocalPath(folder_), name)) {
        // FileNameRefusal sees the name without its folder and may find no reason, so a plain
        // message stands in.
        const QString why = FileNameRefusal(name);
        MsgBox(why.isEmpty() ? QStringLiteral("このファイル名は使えません。") : why);
        return false;
    }
    if (FolderExists(folder_ + name)) {
        if (!StaysInside(folder_ + name)) return refuseLink();
        name_->clear();
        ShowFolder(folder_ + name);
        return false;
    }
    // With the suffix "KPO", "REPORT" becomes "REPORT.KPO" while "A.B" stays as it is. The length
    // is checked again below because the suffix may push the name over the limit.
    if (spec_.save && !spec_.defaultSuffix.isEmpty() && !name.contains(u'.'))
        name += u'.' + spec_.defaultSuffix;
    if (!NameFitsOnDisk(name)) return refuseLong();
    const QString path = folder_ + name;
    // The folder was checked when it was entered, but the file itself may be a link out of the
    // drives.
    if (!StaysInside(path)) return refuseLink();
    // Asked before the question about replacing, so that nobody agrees to replace a file that is
    // then refused.
    if (spec_.refusal) {
        const QString why = spec_.refusal(path);
        if (!why.isEmpty()) {
            MsgBox(why);
            return false;
        }
    }
    if (spec_.save && FileExists(path) &&
        MsgBox(name + QStringLiteral(" は、もうあります。\n置きかえますか。"), MsgButtons::YesNo,
               windowTitle(), MsgIcon::Exclamation) != MsgAnswer::Yes)
        return false;
    // An open dialog needs the file to be there unless newFile allows a name for one still to be
    // made.
    if (!spec_.save && !spec_.newFile && !FileExists(path)) {
        MsgBox(name + QStringLiteral(" が見つかりません。"));
        return false;
    }
    chosen_ = path;
    return true;
}

}  // namespace platform
