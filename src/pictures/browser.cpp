#include "pictures/browser.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <optional>

#include "pictures/picker.h"
#include "pictures/state.h"
#include "pictures/thumbnails.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/replacing.h"
#include "platform/waiting.h"
#include "render/loader.h"
#include "store/card.h"
#include "store/tables.h"
#include "store/unsaved.h"

namespace pictures {

namespace {

const QString kQuestion = QStringLiteral("えらんだ画像をコピーします。");
const QString kCopyTitle = QStringLiteral("画像コピー");

bool EndsWithSeparator(const QString& f) { return f.endsWith(u'\\') || f.endsWith(u'/'); }

QChar SeparatorOf(const QString& folder) { return folder.startsWith(u'/') ? u'/' : u'\\'; }

// The top of the place a folder lies in: a drive's root or a picture folder.
QString PlaceTopOf(const QString& folder) {
    for (const BrowsePlace& p : BrowsePlaces())
        if (folder.startsWith(p.folder, Qt::CaseInsensitive)) return p.folder;
    return folder;
}

void UnloadForm40() {
    if (auto* d = qobject_cast<QDialog*>(platform::FindForm(kForm40))) d->accept();
    // The browser's pictures passed through the image plane.
    PreviewSelectedCell();
}

void ShowFolder(const QString& folder) {
    state.BrowseFolder = EndsWithSeparator(folder) ? folder : folder + SeparatorOf(folder);
    platform::ClearControlItems(kForm40, QStringLiteral("Dir1"));
    for (const QString& e : BrowseFolderEntries()) platform::AddControlItem(kForm40, QStringLiteral("Dir1"), e);
    ListCopySourceImages();
    DrawCopySourceThumbnails();
}

void AskAndCopy() {
    if (state.BrowseMarkCount <= 0) return;
    if (platform::MsgBox(kQuestion, platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes) CopyMarkedImages();
}

}  // namespace

bool CopyPicture(const QString& from, const QString& to) {
    bool copied = false;
    platform::RunStep([&] { copied = platform::CopyFile(from, to); });
    return copied;
}

std::vector<BrowsePlace> BrowsePlaces() {
    std::vector<BrowsePlace> places;
    for (const QString& p : QStandardPaths::standardLocations(QStandardPaths::PicturesLocation)) {
        if (QFileInfo(p).isDir())
            places.push_back({QStringLiteral("ピクチャ（%1）").arg(QDir(p).dirName()), QDir(p).absolutePath() + u'/'});
    }
    for (char16_t d = u'A'; d <= u'Z'; ++d) {
        if (platform::DriveExists(QChar(d)))
            places.push_back({QString(QChar(d)) + u':', QString(QChar(d)) + QStringLiteral(":\\")});
    }
    return places;
}

QStringList BrowseFolderEntries() {
    QStringList entries;
    const QString& f = state.BrowseFolder;
    if (f.compare(PlaceTopOf(f), Qt::CaseInsensitive) != 0) entries << QStringLiteral("..");
    entries << platform::ListFolders(f);
    return entries;
}

void Form3_Command3_Click() {
    state.BrowseMarks.fill(0);
    state.BrowseMarkCount = 0;
    const std::vector<BrowsePlace> places = BrowsePlaces();
    platform::ClearControlItems(kForm40, QStringLiteral("Drive1"));
    for (const BrowsePlace& p : places) platform::AddControlItem(kForm40, QStringLiteral("Drive1"), p.caption);
    platform::SetControlValue(kForm40, QStringLiteral("Drive1"), 0);
    ShowFolder(places.empty() ? QStringLiteral("C:\\") : places.front().folder);
    if (auto* d = qobject_cast<QDialog*>(platform::FindForm(kForm40))) d->exec();
}

void Form40_Picture1_MouseDown(int button, float x, float y) {
    auto& s = state;
    const int column = std::clamp((static_cast<int>(std::nearbyint(x)) - 5) / 100, 0, 5);
    const int row = std::clamp((static_cast<int>(std::nearbyint(y)) - 5) / 110, 0, 4);
    const int n = 6 * (row + s.BrowseTopRow) + column + 1;
    // A cell without a picture names no file: it takes no mark.
    if (n < 1 || n > kMaxListedPictures || s.BrowseFileNames[n].isEmpty()) return;
    platform::Canvas& grid = platform::CanvasOf(kForm40, QStringLiteral("Picture1"));
    if (s.BrowseMarks[n] == 1) {
        s.BrowseMarks[n] = 0;
        s.BrowseMarkCount = static_cast<int16_t>(std::max(s.BrowseMarkCount - 1, 0));
        DrawCellFrame(grid, column, row, kBrowseGridBack);
    } else {
        s.BrowseMarks[n] = 1;
        ++s.BrowseMarkCount;
        DrawCellFrame(grid, column, row, store::tables.PaletteTable[2]);
    }
    grid.Refresh();
}

void Form40_VScroll1_Change(int value) {
    state.BrowseTopRow = static_cast<int16_t>(value);
    DrawCopySourceThumbnails();
}

void Form40_Drive1_Change(int index) {
    const std::vector<BrowsePlace> places = BrowsePlaces();
    if (index < 0 || index >= int(places.size())) return;
    AskAndCopy();
    ShowFolder(places[index].folder);
}

void Form40_Dir1_Change(const QString& entry) {
    QString folder = state.BrowseFolder;
    const QChar sep = SeparatorOf(folder);
    if (entry == QStringLiteral("..")) {
        if (folder.compare(PlaceTopOf(folder), Qt::CaseInsensitive) == 0) return;
        folder.chop(1);
        folder = folder.left(folder.lastIndexOf(sep) + 1);
    } else {
        if (!platform::IsPlainName(entry)) return;
        folder += entry + sep;
    }
    AskAndCopy();
    ShowFolder(folder);
}

void CopyMarkedImages() {
    auto& s = state;
    QStringList failed, unreadable, tooLarge, unnamed;
    QString copied;  // the first picture copied, chosen in the picker
    struct Planned {
        QString picked, from, name;
        bool copy = true;  // false where the folder holds its bytes already
    };
    std::vector<Planned> planned;
    // Every name is decided, and asked about, before anything is copied.
    for (int i = 1; i <= kMaxListedPictures; ++i) {
        if (s.BrowseMarks[i] != 1 || s.BrowseFileNames[i].isEmpty()) continue;
        // The card names the copy in CP932: a name it cannot hold is refused
        // before anything is copied, and one it holds only as another is
        // the name the copy is made under.
        if (!store::UnsavedNameCharacters(s.BrowseFileNames[i]).isEmpty()) {
            unnamed << s.BrowseFileNames[i];
            continue;
        }
        const QString name = store::StoredName(s.BrowseFileNames[i]);
        const QString from = s.BrowseFolder + s.BrowseFileNames[i];
        // A damaged picture would only be a damaged picture in the file too.
        if (ThumbnailOf(from).picture.isNull()) {
            (render::PictureTooLarge(from) ? tooLarge : unreadable) << s.BrowseFileNames[i];
            continue;
        }
        // The name may be another card's picture, or one marked before this
        // one whose name differs only in a character the card cannot keep.
        auto earlier = std::find_if(planned.rbegin(), planned.rend(), [&](const Planned& p) {
            return p.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        const QString holder = earlier != planned.rend() ? earlier->from : s.PictureSourceFolder + name;
        switch (platform::AskBeforeReplacing(from, holder, kSamePictureNameQuestion.arg(name), kCopyTitle,
                                             kCopyingPicturesHeading)) {
        case platform::CopyOver::Declined: continue;
        case platform::CopyOver::Same: planned.push_back({s.BrowseFileNames[i], from, name, false}); break;
        case platform::CopyOver::Copy:
            if (earlier != planned.rend()) earlier->copy = false;
            planned.push_back({s.BrowseFileNames[i], from, name});
            break;
        }
    }
    // Photos copied into the pupil's files on the share take seconds, one
    // call of them too: the window says so and goes on painting. No question
    // is asked from here on.
    std::optional<platform::Waiting> copying;
    if (!planned.empty()) copying.emplace(kCopyingPicturesHeading, platform::Calls::Aside);
    // A file made elsewhere may have no picture folder yet: it is made as the
    // card copies make theirs.
    if (!planned.empty() && EndsWithSeparator(s.PictureSourceFolder))
        platform::MakeFolder(s.PictureSourceFolder.chopped(1));
    for (const Planned& p : planned) {
        // A picture already in the picker's folder copies onto itself: nothing to do.
        if (p.copy && !CopyPicture(p.from, s.PictureSourceFolder + p.name))
            failed << p.picked;
        else if (copied.isEmpty())
            copied = p.name;
    }
    s.BrowseMarkCount = 0;
    ListPickerImages();
    if (!copied.isEmpty()) SelectPickerPicture(copied);
    DrawPickerThumbnails();
    PreviewSelectedCell();
    copying.reset();  // the sign goes before the pupil is told
    // The lists share the box's room on the screen.
    const int lists = int(!unnamed.isEmpty()) + int(!unreadable.isEmpty()) + int(!tooLarge.isEmpty()) +
                      int(!failed.isEmpty());
    const auto listed = [lists](const QStringList& names) {
        return platform::ShownNames(names, QStringLiteral("、"), lists);
    };
    QStringList told;
    if (!unnamed.isEmpty())
        told << store::RefusedCharactersLine(store::UnsavedNameCharacters(unnamed.join(QString()))) +
                    QStringLiteral("\nこの文字が名前にある画像は、コピーしませんでした。\n") + listed(unnamed);
    if (!unreadable.isEmpty())
        told << QStringLiteral("読みこめない画像は、コピーしませんでした。\n") + listed(unreadable);
    if (!tooLarge.isEmpty())
        told << QStringLiteral("大きすぎて使えない画像は、コピーしませんでした。\n") + listed(tooLarge);
    if (!failed.isEmpty())
        told << QStringLiteral("コピーできなかった画像があります。\n") + listed(failed);
    if (!told.isEmpty())
        platform::MsgBox(told.join(QStringLiteral("\n\n")), platform::MsgButtons::Ok, kCopyTitle);
}

void Form40_Command1_Click() {
    CopyMarkedImages();
    DrawPickerThumbnails();
    UnloadForm40();
}

void Form40_Command2_Click() {
    AskAndCopy();
    UnloadForm40();
}

}  // namespace pictures
