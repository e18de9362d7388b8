// Posting a file of my files to the class bulletin board.
#include <optional>

#include "network/home.h"
#include "network/share.h"
#include "network/sharecopy.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "platform/waiting.h"
#include "shell/state.h"
#include "store/catalogue.h"
#include "store/state.h"

namespace network {

namespace {

QString PostName(int k) {
    return QStringLiteral("TKIPO_") + shell::state.MachineNumber + u'_' + QString::number(k);
}
QString FragmentName(int k) {
    return QStringLiteral("TKIPOMENU2_") + shell::state.MachineNumber + u'_' + QString::number(k) +
           QStringLiteral(".DAT");
}

// A post number is free when its folder is new, or was left without an order
// file and without a fragment by a post that stopped. Making the folder is
// the claim: of two claims only one makes it.
bool ClaimPostNumber(int k) {
    const QString folder = BoardFolder() + PostName(k);
    if (platform::MakeFolder(folder)) return true;
    return !platform::FileExists(folder + QStringLiteral("\\NFRAME.DAT")) &&
           !platform::FileExists(BoardFolder() + FragmentName(k));
}

const QString kCannotPost = QStringLiteral("けいじ板に書き込めませんでした。");

// The same file on the board is the same record but for its folder: listed in
// the board's catalogue, or in a fragment that waits to be merged.
// `gathered`: whether the board's catalogue stands (the teacher's machine
// has put the board together).
bool OnTheBoard(const std::array<QString, store::kCatalogueColumns>& row, bool& gathered) {
    const auto same = [&row](const std::array<QString, store::kCatalogueColumns>& other) {
        for (int column : {0, 1, 3, 4, 5})
            if (other[column] != row[column]) return false;
        return true;
    };
    auto& c = store::catalogue;
    const store::CatalogueRead read =
        store::LoadCatalogueFrom(BoardFolder() + store::kCatalogueFileName);
    gathered = read != store::CatalogueRead::Missing;
    if (read == store::CatalogueRead::Read)
        for (int r = 1; r <= c.MergeCatalogueCount; ++r)
            if (same(c.MergeCatalogue[r])) return true;
    for (const QString& name :
         platform::ListFiles(BoardFolder(), QStringLiteral("TKIPOMENU2_*.DAT"))) {
        platform::TextReader reader(BoardFolder() + name);
        if (reader.Lines().size() < 2) continue;
        std::array<QString, store::kCatalogueColumns> posted{};
        store::ParseCatalogueRecord(reader.Lines().at(1), posted);
        if (same(posted)) return true;
    }
    return false;
}

}  // namespace

void Command37_Click() {
    auto& c = store::catalogue;
    const int r = SelectedRow();
    if (!store::CatalogueRowUsable(r)) {
        // A row that names no folder of ours is told; no row at all only beeps.
        if (r >= 1 && r <= c.CatalogueCount)
            platform::MsgBox(kCannotPostRowMessage);
        else
            platform::Beep();
        return;
    }
    shell::state.SelectedCatalogueRow = static_cast<int16_t>(r);
    const auto row = c.Catalogue[r];
    const QString question = row[0] != OwnerKey()
                                 ? QStringLiteral("他の人が作ったファイルです。けいじしますか。")
                                 : QStringLiteral("えらんだファイルをけいじします。");
    if (platform::MsgBox(question, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes) return;
    // Looking at the board, reading the file and copying it there take
    // seconds on the share, any one call of them too: the window says so
    // and goes on painting.
    std::optional<platform::Waiting> posting;
    posting.emplace(kPostingHeading, platform::Calls::Aside);
    // A second post of the same file would stand as a second, identical row.
    bool gathered = true;
    if (OnTheBoard(row, gathered) &&
        platform::MsgBox(kPostedAgainQuestion, platform::MsgButtons::YesNo, QString(),
                         platform::MsgIcon::None,
                         platform::MsgDefault::Second) != platform::MsgAnswer::Yes)
        return;

    store::openFile.FileTitle = row[1];
    store::target.TargetFolder = BoardFolder();
    if (!ReadSourceFile(store::CatalogueFileFolder(r))) {
        posting.reset();
        platform::MsgBox(kCannotReadFile);
        return;
    }
    int k = r;
    if (!ClaimPostNumber(k)) {
        for (k = 1001; k < 100000 && !ClaimPostNumber(k); ++k) {
        }
    }
    std::array<QString, store::kCatalogueColumns> record = row;
    record[2] = PostName(k);
    record[6].clear();
    // The files first; the fragment that announces them last.
    const bool posted = CopyOpenFileTo(BoardFolder() + PostName(k) + u'\\') &&
                        PublishTextFile(BoardFolder() + FragmentName(k), FragmentLines(record));
    posting.reset();  // the sign goes before the pupil is told
    if (!posted) {
        platform::MsgBox(kCannotPost);
        return;
    }
    // Only the teacher's machine puts the posts on the board.
    platform::MsgBox(gathered ? kPostedMessage
                              : kPostedMessage + u'\n' + kGatheredByTheTeachersMachine);
}

}  // namespace network
