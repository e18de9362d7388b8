#include "network/transfer.h"

#include <QRegularExpression>
#include <optional>

#include "network/friends.h"
#include "network/gallery.h"
#include "network/home.h"
#include "network/mailwindow.h"
#include "network/share.h"
#include "network/sharecopy.h"
#include "platform/basic.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "platform/waiting.h"
#include "shell/cardgrid.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/catalogue.h"
#include "store/linkedfolder.h"
#include "store/media.h"
#include "store/order.h"
#include "store/othercard.h"
#include "store/state.h"

namespace network {

namespace {

const QString kTitle = QStringLiteral("転送メッセージ");
const QString kCreateQuestion = QStringLiteral("きぽりんデータフォルダを作成します。");
// A catalogue that is there but cannot be read is never written anew.
const QString kUnreadableCatalogue =
    QStringLiteral("きぽりんデータフォルダのファイルの一覧を読み込めません。");
const QString kSendFailed = QStringLiteral("ファイルを送ることができませんでした。");

QString CataloguePath() { return store::target.TargetFolder + store::kCatalogueFileName; }

QString FullWidth(QChar letter) { return QChar(letter.unicode() - u'A' + 0xFF21); }

bool IsDataFileFolder(const QString& fileFolder) {
    static const QRegularExpression kName(QStringLiteral("^KIPO_[0-9]+\\\\$"));
    return kName.match(fileFolder.mid(store::target.TargetFolder.size())).hasMatch();
}

// The data folder and its shared media folders; one that is there already is fine.
void MakeDataFolders() {
    const QString& root = store::target.TargetFolder;
    platform::MakeFolder(root.left(root.size() - 1));
    for (const char* sub : {"IMG", "MMDRV", "CRS"})
        platform::MakeFolder(root + QString::fromLatin1(sub));
}

// The smallest KIPO_<k> that no row of the catalogue names and that is not on
// disk (another machine may be filling it before announcing it).
int FreeFolderNumber(const store::CatalogueTable& rows, int count) {
    for (int k = 1;; ++k) {
        const QString name = QStringLiteral("KIPO_%1").arg(k);
        bool taken = platform::FolderExists(store::target.TargetFolder + name);
        for (int r = 1; r <= count && !taken; ++r) taken = rows[r][2] == name;
        if (!taken) return k;
    }
}

// Appends the open file's record for folder `folder` to the catalogue at
// TargetFolder, under its lock, after the file is there.
bool AnnounceFile(const QString& folder) {
    const auto change = [&folder] {
        auto& c = store::catalogue;
        if (c.MergeCatalogueCount >= store::kMaxCatalogueRows) return false;
        const int n = ++c.MergeCatalogueCount;
        auto& row = c.MergeCatalogue[n];
        const auto& own = store::catalogue.Catalogue[std::clamp<int>(
            shell::state.SelectedCatalogueRow, 0, store::kMaxCatalogueRows)];
        row = {};
        row[0] = OwnerKey();
        row[1] = store::openFile.FileTitle;
        row[2] = folder;
        for (int col : {3, 4, 5}) row[col] = own[col];
        return true;
    };
    return store::ChangeCatalogueAt(CataloguePath(), change) == store::CatalogueChange::Written;
}

bool WriteSizeFile(const QString& path) {
    const store::Geometry& g = store::geometry;
    QStringList size;
    for (int v : {g.ScreenWidth, g.ScreenHeight, g.CardLeft, g.CardTop, g.CardWidth, g.CardHeight})
        size << platform::NumberLine(v);
    return platform::WriteTextFile(path, size) == platform::WriteResult::Ok;
}

// A new data folder with one empty file; false when the user gave up.
bool CreateDataFolder() {
    for (;;) {
        const QString name =
            platform::InputBox(QStringLiteral("転送先ﾌｧｲﾙ名をタイプしてください。"));
        if (!name.isEmpty()) break;
        if (platform::MsgBox(QStringLiteral("転送先ﾌｧｲﾙ名がありません。終了します。"),
                             platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
            return false;
    }
    MakeDataFolders();
    auto& t = store::target;
    const QString folder =
        QStringLiteral("KIPO_%1").arg(FreeFolderNumber(store::CatalogueTable{}, 0));
    t.TargetFileFolder = t.TargetFolder + folder + u'\\';
    t.TargetBaseFolder = t.TargetFolder;
    platform::MakeFolder(t.TargetFolder + folder);
    const bool written =
        WriteSizeFile(t.TargetFileFolder + QStringLiteral("NFRAMESIZE.DAT")) &&
        store::WriteCardOrderFile(t.TargetFileFolder + QStringLiteral("NFRAME.DAT"), {}) &&
        AnnounceFile(folder);
    if (!written) {
        platform::MsgBox(store::kCatalogueWriteFailedMessage);
        t.TargetFileFolder.clear();
        return false;
    }
    return true;
}

bool ShowDriveDialog() {
    store::target.TargetFolder.clear();
    platform::SetControlText(kForm27, QStringLiteral("Text1"), QString());
    platform::ClearControlItems(kForm27, QStringLiteral("List1"));
    if (windowHooks.ShowModal) windowHooks.ShowModal(kForm27);
    return !store::target.TargetFolder.isEmpty();
}

}  // namespace

void Form27_DriveClick(QChar letter) {
    store::target.TargetFolder = QString(letter) + QStringLiteral(":\\");
    platform::SetControlText(kForm27, QStringLiteral("Text1"), FullWidth(letter));
    platform::ClearControlItems(kForm27, QStringLiteral("List1"));
    int added = 0;
    if (platform::DriveExists(letter)) {
        for (const QString& name :
             platform::ListFolders(store::target.TargetFolder, QStringLiteral("kiporin*"))) {
            if (name.contains(u'.')) continue;
            platform::AddControlItem(kForm27, QStringLiteral("List1"), name);
            ++added;
        }
    }
    if (added == 0)
        platform::AddControlItem(kForm27, QStringLiteral("List1"), QStringLiteral("KIPORIN"));
}

void Form27_Text1_KeyDown(int keyCode) {
    const QChar key = QChar(keyCode).toUpper();
    if (key < u'A' || key > u'Z') return;
    store::target.TargetFolder = QString(key) + QStringLiteral(":\\");
    platform::SetControlText(kForm27, QStringLiteral("Text1"), FullWidth(key));
}

void Form27_Command9_Click() {
    auto& t = store::target;
    if (!t.TargetFolder.toUpper().contains(QStringLiteral("KIPORIN"))) {
        const int index = platform::ControlValue(kForm27, QStringLiteral("List1"));
        const QStringList items = platform::ControlItems(kForm27, QStringLiteral("List1"));
        if (index < 0 || index >= items.size()) {
            platform::Beep();
            return;
        }
        t.TargetFolder += items.at(index) + u'\\';
    }
    if (windowHooks.Hide) windowHooks.Hide(kForm27);
}

void Form27_Command10_Click() {
    store::target.TargetFolder.clear();
    if (windowHooks.Hide) windowHooks.Hide(kForm27);
}

void ChooseTransferFile() {
    auto& t = store::target;
    const bool chosen = ShowDriveDialog();
    t.TargetFileFolder.clear();
    if (!chosen) return;
    std::optional<platform::Waiting> reading;
    reading.emplace(kReadingListHeading, platform::Calls::Aside);
    const store::CatalogueRead read = store::LoadCatalogueFrom(CataloguePath());
    if (read == store::CatalogueRead::Read) ReadTargetCatalogue();
    reading.reset();
    switch (read) {
        case store::CatalogueRead::Read:
            ShowTargetCatalogue();
            // Another drive's data folder holds its files only as KIPO_<n>.
            if (!t.TargetFileFolder.isEmpty() && !IsDataFileFolder(t.TargetFileFolder)) {
                platform::MsgBox(QStringLiteral("このファイルには転送できません。"));
                t.TargetFileFolder.clear();
            }
            return;
        case store::CatalogueRead::Unreadable:
            platform::MsgBox(kUnreadableCatalogue);
            return;
        default:
            break;
    }
    targetList.TargetCatalogueCount = 0;
    platform::MsgBox(t.TargetFolder +
                     QStringLiteral("ドライブには、きぽりんのデータフォルダが見つかりません。"));
    if (platform::MsgBox(kCreateQuestion, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
        return;
    CreateDataFolder();
}

void mnutenso_Click() {
    auto& t = store::target;
    if (!ShowDriveDialog()) return;
    if (t.TargetFolder != store::folders.NetworkRoot &&
        platform::MsgBox(QStringLiteral("全カードを ") + t.TargetFolder.left(2) +
                             QStringLiteral(" へコピーします。"),
                         platform::MsgButtons::OkCancel, kTitle) != platform::MsgAnswer::Ok)
        return;
    // The drive may be the class share, where any one call may take seconds:
    // the window says so and goes on painting.
    const platform::Waiting sending{kSendingHeading, platform::Calls::Aside};
    store::CatalogueTable rows;
    int count = 0;
    switch (store::LoadCatalogueFrom(CataloguePath())) {
        case store::CatalogueRead::Read:
            count = store::catalogue.MergeCatalogueCount;
            for (int r = 1; r <= count; ++r) rows[r] = store::catalogue.MergeCatalogue[r];
            break;
        case store::CatalogueRead::Unreadable:
            platform::MsgBox(kUnreadableCatalogue);
            return;
        default:
            if (platform::MsgBox(kCreateQuestion, platform::MsgButtons::YesNo) !=
                platform::MsgAnswer::Yes)
                return;
            break;
    }
    MakeDataFolders();
    if (count >= store::kMaxCatalogueRows) {
        platform::MsgBox(kSendFailed);
        return;
    }
    // The whole file is copied first; its catalogue record comes last.
    const QString folder = QStringLiteral("KIPO_%1").arg(FreeFolderNumber(rows, count));
    const QString fileFolder = t.TargetFolder + folder + u'\\';
    platform::MakeFolder(t.TargetFolder + folder);
    const QString info = store::folders.FilePrefix + QStringLiteral("FILEINF.DAT");
    if (!platform::FileExists(info)) {
        QStringList lines = {
            QStringLiteral("ファイル名 ='") +
                platform::ControlText(QStringLiteral("Form1"), QStringLiteral("Text2")) + u'\'',
            QStringLiteral("サブタイトル=''")};
        for (int i = 1; i <= 5; ++i) lines << QStringLiteral("項目(%1)='','','',''").arg(i);
        platform::MakeFolder(fileFolder.left(fileFolder.size() - 1));
        platform::WriteTextFile(fileFolder + QStringLiteral("NFILEINF.DAT"), lines);
    }
    if (!CopyOpenFileTo(fileFolder, t.TargetFolder) || !AnnounceFile(folder)) {
        platform::MsgBox(kSendFailed);
        return;
    }
    t.TargetFileFolder = fileFolder;
    t.TargetBaseFolder = t.TargetFolder;
    store::openFile.CardPosition = static_cast<int16_t>(store::openFile.CardCount + 1);
}

void MNUFILETUNAGU2_Click() {
    auto& t = store::target;
    auto& o = store::openFile;
    t.TargetFileFolder.clear();
    ChooseTransferFile();
    if (t.TargetFileFolder.isEmpty()) {
        platform::Beep();
        return;
    }
    platform::TextReader size(t.TargetFileFolder + QStringLiteral("NFRAMESIZE.DAT"));
    QList<int16_t> order;
    if (!size.IsOpen() || size.Lines().size() < 6 ||
        !store::ReadCardOrderFile(t.TargetFileFolder + QStringLiteral("NFRAME.DAT"), order)) {
        platform::MsgBox(kCannotReadFile);
        return;
    }
    const store::Geometry& g = store::geometry;
    const int own[] = {g.ScreenWidth, g.ScreenHeight, g.CardLeft,
                       g.CardTop,     g.CardWidth,    g.CardHeight};
    for (int i = 0; i < 6; ++i) {
        if (platform::CInt(platform::Val(size.Lines().at(i))) != own[i]) {
            platform::MsgBox(QStringLiteral("転送もとの画面サイズがちがいます。"),
                             platform::MsgButtons::Ok, QStringLiteral("エラーメッセージ"));
            return;
        }
    }
    if (platform::MsgBox(QStringLiteral("転送もとの全カードを加えます。"),
                         platform::MsgButtons::YesNo, kTitle) != platform::MsgAnswer::Yes) {
        platform::Beep();
        platform::MsgBox(QStringLiteral("転送作業をとりやめます。"));
        return;
    }
    const platform::Waiting copying{kTakingInHeading, platform::Calls::Aside};
    const int first = o.CardCount + 1;
    t.TargetCardCount = static_cast<int16_t>(order.size());
    for (int i = 0; i < order.size(); ++i) t.TargetCardOrder[i + 1] = order[i];
    QList<QPair<int, int>> moved;
    for (int p = 1; p <= t.TargetCardCount; ++p) {
        const int added = store::AddNewCard();
        if (added == store::kCardNotAdded || added == store::kOrderFileBusy ||
            added == store::kOrderFileInUse) {
            platform::MsgBox(store::LockRefusedMessage(kSendFailed, store::kCardsNotSavedThere));
            break;
        }
        t.TargetPosition = static_cast<int16_t>(p);
        const store::CardReadResult read = store::LoadTargetCardAtPosition();
        moved.append({t.TargetPositionCard, o.CurrentCardNumber});
        // A card of the other file that cannot be read stays a new empty card.
        if (!read.opened || read.damaged) continue;
        store::WriteCard();
        store::CopyCardMediaFromTarget();
        platform::CopyFile(
            t.TargetFileFolder + QStringLiteral("N_%1.BMP").arg(t.TargetPositionCard),
            store::folders.FilePrefix + QStringLiteral("_%1.BMP").arg(o.CurrentCardNumber));
    }
    for (int p = first; p <= o.CardCount; ++p) {
        o.CardPosition = static_cast<int16_t>(p);
        o.CurrentCardNumber = o.CardOrder[p];
        store::LoadCard();
        auto& card = store::card;
        if (card.LinkButtonCount <= 0) continue;
        for (int i = 1; i <= card.LinkButtonCount; ++i)
            card.LinkButtons[i] = RenumberedLink(card.LinkButtons[i], moved);
        store::WriteCard();
    }
    shell::DrawCardGrid();
    shell::DrawScrapbookStrip();
}

}  // namespace network
