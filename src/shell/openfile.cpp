#include "shell/machinefolder.h"
#include "shell/openfile.h"

#include "platform/basic.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/textfile.h"
#include "render/state.h"
#include "shell/cardgrid.h"
#include "shell/cardpanel.h"
#include "shell/form1.h"
#include "shell/layout.h"
#include "shell/menus.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "store/catalogue.h"
#include "store/fileinfo.h"
#include "store/order.h"
#include "store/state.h"

#include <QList>

namespace shell {

namespace {

const QString kForm = QStringLiteral("Form1");

// Where the open file's pictures are noted for an outside picture program.
const QString kPictureFolderNoteFile = QStringLiteral("C:\\KPOIMGDRV.TXT");

QString Indexed(const char* name, int i) { return QString::fromLatin1(name) + u'(' + QString::number(i) + u')'; }

// The six numbers of a size file; false when it cannot be opened or is short.
bool ReadFrameSize(const QString& path, store::Geometry& g) {
    platform::TextReader r(path);
    if (!r.IsOpen() || r.Lines().size() < 6) return false;
    int16_t v[6];
    for (int i = 0; i < 6; ++i) v[i] = platform::CInt(platform::Val(r.Lines()[i]));
    const store::Geometry read{v[0], v[1], v[2], v[3], v[4], v[5]};
    // Damaged numbers are passed over as a missing file would be.
    if (!store::UsableGeometry(read)) return false;
    g = read;
    return true;
}

void ClearMarks() {
    for (int i = 1; i <= store::kMaxCards; ++i) store::openFile.CardMarks[i] = 0;
}

}  // namespace

void ReadScrapbookList() {
    auto& s = state;
    for (int i = 0; i <= s.ScrapCount && i <= kMaxScrapCards; ++i) s.ScrapOrder[i] = 0;
    s.ScrapCount = 0;
    const QString folder = store::folders.ScrapbookFolder;
    if (folder.isEmpty()) return;
    QList<int16_t> numbers;
    store::ReadCardOrderFile(folder + QStringLiteral("FRAME.DAT"), numbers);
    // The scrapbook holds at most 20 cards; a longer list is read that far.
    const int count = std::min<int>(numbers.size(), kMaxScrapCards);
    for (int i = 0; i < count; ++i) s.ScrapOrder[i + 1] = numbers[i];
    s.ScrapCount = static_cast<int16_t>(count);
}

bool FileSelected() {
    const auto& c = store::catalogue;
    return c.SelectedListRow >= 1 && c.SelectedListRow <= store::kListRows && c.ListRowMap[c.SelectedListRow] != 0;
}

QStringList SplitTagChoices(const QString& list) {
    if (list.size() < 3) return {};
    return list.mid(1, list.size() - 2).split(QStringLiteral("}{"));
}

void FillTagLists(bool searchDialog) {
    const auto& info = store::fileInfo;
    const QString search = QStringLiteral("Form19");
    for (int i = 1; i <= 4; ++i) {
        const QString combo = Indexed("Combo1", i - 1);
        // The store keeps the tag names in TagChoices, the choice lists in
        // ItemNames and the item names in TagCategories.
        platform::ClearControlItems(kForm, combo);
        platform::SetControlText(kForm, Indexed("Label30", i - 1), info.TagChoices[i]);
        if (searchDialog) {
            platform::ClearControlItems(search, combo);
            platform::SetControlText(search, Indexed("Label1", i - 1), info.TagChoices[i]);
        }
        for (const QString& choice : SplitTagChoices(info.ItemNames[i])) {
            if (searchDialog && choice.isEmpty()) continue;
            platform::AddControlItem(kForm, combo, choice);
            if (searchDialog) platform::AddControlItem(search, combo, choice);
        }
        platform::SetControlText(kForm, Indexed("Label5", i - 1), info.TagCategories[i]);
        if (searchDialog) platform::SetControlText(search, Indexed("Label2", i - 1), info.TagCategories[i]);
    }
}

QString FileCaptionText(const QString& title, const QString& owner) {
    QString padded = title;
    while (padded.size() < 16) padded += QChar(0x3000);
    return padded + QStringLiteral(" 作者:") + owner;
}

void EnterFileFolders(const QString& prefix, const QString& fileFolder) {
    auto& f = store::folders;
    f.FilePrefix = prefix;
    f.FileFolder = fileFolder;
    // The user's own files share their folder's pictures; a shared list's file keeps its own.
    const QString base = state.SharedListFlag == 0 ? f.CurrentFolder : f.FileFolder;
    f.ImageFolder = base + QStringLiteral("IMG\\");
    f.MediaFolder = base + QStringLiteral("MMDRV\\");
    store::LoadFileInfo();
    WriteCurrentSettings(store::session.SchoolClassName);
}

void Command1_Click() {
    auto& f = store::folders;
    auto& o = store::openFile;
    auto& cat = store::catalogue;
    render::view.CurrentPrintMode = 0;
    render::view.GridFlag = 0;
    // The card shown last belongs to the file before: the first card of this
    // one plays its transition even when it has the same number.
    render::view.ShownCardNumber = 0;
    state.PickerSelection = -1;
    platform::SetControlVisible(kForm, QStringLiteral("Command32"), false);
    ClearMarks();

    if (!FileSelected()) {
        platform::Beep();
        return;
    }
    ReadScrapbookList();

    const int row = cat.ListRowMap[cat.SelectedListRow];
    const auto& record = cat.Catalogue[row];
    // The folder column may come from another machine's catalogue: only one of
    // this folder's own file folders is opened.
    if (!store::IsUsableCatalogueFolder(record[2])) {
        platform::MsgBox(kBadFolderMessage);
        return;
    }
    const QString fileFolder = f.CurrentFolder + record[2] + u'\\';
    const QString prefix = fileFolder + u'N';

    // The order and size files are read before anything changes, so that a
    // file that cannot be shown leaves the home screen as it was.
    QList<int16_t> order;
    if (!store::ReadCardOrderFile(prefix + QStringLiteral("FRAME.DAT"), order)) {
        platform::MsgBox(kBadOrderMessage);
        return;
    }
    store::Geometry size;  // a missing size file opens the file at 800×600
    ReadFrameSize(prefix + QStringLiteral("FRAMESIZE.DAT"), size);
    if (state.ScreenPixelWidth < size.ScreenWidth) {
        platform::MsgBox(QStringLiteral("このファイルは ") + QString::number(size.ScreenWidth) + u',' +
                         QString::number(size.ScreenHeight) + QStringLiteral(" です。大きいので、開けません。"));
        return;
    }

    state.SelectedCatalogueRow = static_cast<int16_t>(row);
    o.CardCount = 0;
    state.GridTopRow = 0;
    o.FileTitle = record[1];
    EnterFileFolders(prefix, fileFolder);
    FillTagLists(true);

    SetWindowCaption(CaptionWithFile(o.FileTitle));
    platform::SetControlText(kForm, QStringLiteral("Label26"), FileCaptionText(o.FileTitle, record[0]));
    o.FileTypeCode = record[4];
    if (o.FileTypeCode == QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ")) SetMenuVisible("MNUKENSAKU", true);

    o.CardOrder[0] = 0;
    o.CardMarks[0] = 0;
    o.CardHitFlags[0] = 0;
    o.CardCount = static_cast<int16_t>(order.size());
    for (int i = 1; i <= o.CardCount; ++i) {
        o.CardOrder[i] = order[i - 1];
        o.CardHitFlags[i] = 1;
    }

    store::geometry = size;
    WriteScreenSettings(MachineFolder());
    platform::WriteTextFile(kPictureFolderNoteFile, {f.FileFolder + QStringLiteral("IMG1\\")});
    LayoutMainWindow();

    SelectStripButton("Command5");
    SetMenuVisible("MNUFILE1", false);
    SetMenuVisible("MNUFILE2", true);
    platform::SetControlVisible(kForm, QStringLiteral("Label7"), false);
    QRect label7 = platform::ControlGeometry(kForm, QStringLiteral("Label7"));
    label7.moveTo(static_cast<int>(platform::IntDiv(store::geometry.ScreenWidth - 400, 2)), 420);
    platform::SetControlGeometry(kForm, QStringLiteral("Label7"), label7);
    ShowCardPanel();

    platform::SetControlVisible(kForm, QStringLiteral("Command16"), true);
    DrawCardGrid();
    DrawScrapbookStrip();
    SelectStripButton("Command5");

    const bool editable = IsEditableFile();
    platform::SetControlVisible(kForm, QStringLiteral("Command5"), editable);
    platform::SetControlVisible(kForm, QStringLiteral("Command21"), editable);
    if (editable) {
        state.CurrentPanelMode = 1;
    } else {
        state.CurrentPanelMode = 2;
        Command6_Click();
        // Another user's file runs at once, from its first card.
        if (store::openFile.CardCount > 0) {
            store::openFile.CardPosition = 1;
            StartRunFromPanel();
        }
    }
}

}  // namespace shell
