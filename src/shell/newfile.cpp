#include "shell/machinefolder.h"
#include "shell/exit.h"
#include "shell/newfile.h"

#include "platform/basic.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "platform/waiting.h"
#include "shell/cardgrid.h"
#include "shell/cardpanel.h"
#include "shell/form1.h"
#include "shell/layout.h"
#include "shell/menus.h"
#include "shell/openfile.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/catalogue.h"
#include "store/fileinfo.h"
#include "store/filelist.h"
#include "store/order.h"
#include "store/state.h"
#include "store/unsaved.h"

#include <QWidget>
#include <algorithm>

namespace shell {

std::function<void()> endProgramNow = [] { EndProgram(0); };

namespace {

// The sign over the window while the file is made and opened.
const QString kMakingHeading = QStringLiteral("【ファイルを作っています。】");


const QString kForm = QStringLiteral("Form1");
const QString kFolderPrefix = QStringLiteral("KIPO_");

struct FileKind {
    const char* option;
    const char16_t* code;  // FileTypeCode
    int16_t width800, height800, width1024, height1024;
};

// Card size by the type chosen and the screen size.
constexpr FileKind kKinds[] = {
    {"Option1", u"カード", 776, 492, 1000, 650},
    {"Option4", u"ノート", 440, 492, 600, 650},
    {"Option5", u"ﾃﾞｰﾀﾍﾞｰｽ", 530, 400, 750, 500},
};

const FileKind& ChosenKind() {
    for (const FileKind& k : kKinds) {
        if (platform::ControlValue(kForm, QString::fromLatin1(k.option)) == 1) return k;
    }
    return kKinds[0];  // "カード" is chosen at design
}

void FocusNameBox() {
    if (QWidget* w = platform::FindControl(kForm, QStringLiteral("Text2"))) w->setFocus();
}

void RemoveTopRow() {
    auto& cat = store::catalogue;
    for (int i = 1; i < cat.CatalogueCount; ++i) cat.Catalogue[i] = cat.Catalogue[i + 1];
    cat.Catalogue[cat.CatalogueCount] = {};
    cat.CatalogueCount = static_cast<int16_t>(cat.CatalogueCount - 1);
}

QStringList ScreenLines(const store::Geometry& g) {
    QStringList lines;
    for (int v : {g.ScreenWidth, g.ScreenHeight, g.CardLeft, g.CardTop, g.CardWidth, g.CardHeight})
        lines << platform::NumberLine(v);
    return lines;
}

bool Written(const QString& path, const QStringList& lines) {
    return platform::WriteTextFile(path, lines) == platform::WriteResult::Ok;
}

// The subfolders and the order, size and information files of a new file's
// folder; false when any of them could not be made.
bool FillFileFolder(const QString& folder, const QString& title) {
    for (const QString& sub : store::kFileMediaFolders) {
        if (!platform::MakeFolder(folder + u'\\' + sub)) return false;
    }
    const QString prefix = folder + QStringLiteral("\\N");
    return store::WriteCardOrderFile(prefix + QStringLiteral("FRAME.DAT"), {}) &&
           Written(prefix + QStringLiteral("FILEINF.DAT"), FileInfoTemplate(title)) &&
           Written(prefix + QStringLiteral("FRAMESIZE.DAT"), ScreenLines(store::geometry));
}

// Created column: "yy/MM/dd HH".
QString CreatedText() { return platform::Now().toString(QStringLiteral("yy/MM/dd HH")); }

void ShowPanel() {
    platform::SetControlVisible(kForm, QStringLiteral("Command32"), false);
    for (const char* p : {"Picture1", "Picture2", "Picture5"}) platform::SetControlVisible(kForm, QString::fromLatin1(p), false);
    ShowCentredPanel("Picture4", 661, 481);
    state.CurrentScreen = static_cast<int16_t>(ScreenCode::NewFile);

    platform::SetControlText(kForm, QStringLiteral("Text2"), QString());
    const bool wide = state.ScreenPixelWidth >= 1000;
    platform::SetControlValue(kForm, QStringLiteral("Option3"), wide ? 1 : 0);
    platform::SetControlValue(kForm, QStringLiteral("Option2"), wide ? 0 : 1);

    const auto& f = store::folders;
    platform::SetControlText(kForm, QStringLiteral("Label14"), QStringLiteral("フォルダ名=") + f.CurrentFolder);
    store::LoadCatalogue();

    const auto& cat = store::catalogue;
    const QString own = store::session.UserName + QStringLiteral(" ＜") + store::session.SchoolClassName + u'＞';
    platform::ClearControlItems(kForm, QStringLiteral("List2"));
    for (int i = 1; i <= cat.CatalogueCount; ++i) {
        const QString& owner = cat.Catalogue[i][0];
        const QString mark = owner == own ? QStringLiteral("◎") : owner.isEmpty() ? QStringLiteral("○") : QStringLiteral("　");
        platform::AddControlItem(kForm, QStringLiteral("List2"), mark + cat.Catalogue[i][1]);
    }
    FocusNameBox();
}

}  // namespace

QString FolderName(int n) { return kFolderPrefix + QString::number(n); }

bool RemoveFileFolder(const QString& folder, platform::LeftInFolder& left) {
    return platform::RemoveFolderTree(folder, store::kFileMediaFolders, left);
}

QStringList FileInfoTemplate(const QString& title) {
    QStringList lines = {QStringLiteral("ファイル名 ='") + title + u'\'', QStringLiteral("サブタイトル=''")};
    for (int i = 1; i <= 4; ++i) lines << QStringLiteral("タグ(%1)='',''").arg(i);
    for (int i = 1; i <= 4; ++i) lines << QStringLiteral("項目(%1)='',''").arg(i);
    return lines;
}

void InsertTopRow() {
    auto& cat = store::catalogue;
    for (int i = cat.CatalogueCount; i >= 1; --i) cat.Catalogue[i + 1] = cat.Catalogue[i];
    cat.CatalogueCount = static_cast<int16_t>(cat.CatalogueCount + 1);
    cat.Catalogue[1] = {};
}

int NewFileFolderNumber() {
    const auto& cat = store::catalogue;
    for (int n = 1;; ++n) {
        const QString name = FolderName(n);
        bool listed = false;
        for (int i = 1; i <= cat.CatalogueCount && !listed; ++i)
            listed = cat.Catalogue[i][2].compare(name, Qt::CaseInsensitive) == 0;
        if (listed) continue;
        // A folder left on disk by a file the catalogue no longer lists keeps
        // its cards: a new file does not move in beside them.
        const QString path = store::folders.CurrentFolder + name;
        if (platform::FolderExists(path) || platform::FileExists(path)) continue;
        return n;
    }
}

int ClaimNewFileFolder() {
    // Another machine may make the same folder first: its number is then
    // taken, and the next free one is tried.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int n = NewFileFolderNumber();
        const QString path = store::folders.CurrentFolder + FolderName(n);
        if (platform::MakeFolder(path)) return n;
        if (!platform::FolderExists(path)) return 0;  // the folder cannot be made here
    }
    return 0;
}

NewFileMade MakeNewFile(const QString& title, const QString& typeCode) {
    auto& f = store::folders;
    auto& cat = store::catalogue;
    // The folder number is chosen, the folder made and the row added while
    // the catalogue is locked, so that a file made at the same moment on
    // another machine neither takes the same folder nor loses its row. The
    // folder and its files are made before the row, so a failure leaves
    // neither a half-made file nor a row naming it.
    int n = 0;
    QString folder;
    bool full = false;
    bool made = false;       // this creation made the folder
    bool madeWhole = false;  // and everything in it
    bool landed = false;     // a write found overtaken stands after all
    platform::LeftInFolder left;  // what stays of folders made and taken away
    const auto removeMade = [&] {
        platform::LeftInFolder stays;
        RemoveFileFolder(folder, stays);
        left << stays;
    };
    const store::CatalogueChange change = store::ChangeCatalogue([&] {
        // Run again after the lock was taken over, the change starts afresh:
        // the folder its earlier run claimed goes, unless the new read shows
        // that run's row (its write stayed in place): then the file is made.
        for (int i = 1; madeWhole && !landed && i <= cat.CatalogueCount; ++i)
            landed = cat.Catalogue[i][1] == title &&
                     cat.Catalogue[i][2].compare(FolderName(n), Qt::CaseInsensitive) == 0;
        if (landed) return false;
        if (made) removeMade();
        made = madeWhole = false;
        if (cat.CatalogueCount >= store::kMaxCatalogueRows) {
            full = true;
            return false;
        }
        n = ClaimNewFileFolder();
        made = n > 0;
        folder = f.CurrentFolder + FolderName(n);
        madeWhole = made && FillFileFolder(folder, title);
        if (!madeWhole) return false;
        InsertTopRow();
        auto& row = cat.Catalogue[1];
        row[1] = title;
        row[3] = CreatedText();
        row[2] = FolderName(n);
        row[5] = QString();
        row[6] = QStringLiteral("0");
        row[0] = store::OwnerValue(store::session.UserName, store::session.SchoolClassName);
        row[4] = typeCode;
        return true;
    });
    if (landed) return {store::CatalogueChange::Written, n, folder, false, {}};
    if (change != store::CatalogueChange::Written) {
        if (made) removeMade();
        if (madeWhole) RemoveTopRow();  // the row that could not be written
    }
    return {change, n, folder, full, left};
}

void Command13_Click() { ShowPanel(); }

void Command62_Click() {
    if (state.MachineNumber != QStringLiteral("0")) {
        platform::MsgBox(QStringLiteral("親機だけが、新しいファイルを作成できます。"));
        return;
    }
    ShowPanel();
}

void Command2_Click() {
    auto& o = store::openFile;
    auto& f = store::folders;
    auto& cat = store::catalogue;
    state.PickerSelection = -1;
    if (state.HomeTab == 0) platform::SetControlVisible(kForm, QStringLiteral("Command5"), true);
    for (int i = 1; i <= store::kMaxCards; ++i) o.CardMarks[i] = 0;
    o.CardCount = 0;
    state.GridTopRow = 0;

    QString typed = platform::ControlText(kForm, QStringLiteral("Text2"));
    if (typed.isEmpty()) return;
    // The box keeps what was typed, to be mended there.
    if (store::RefuseUnsavedName(typed)) return;
    // The title stands in quoted values of the catalogue and the information file.
    const QString title = store::CatalogueText(typed);
    o.FileTitle = title;

    const bool wide = platform::ControlValue(kForm, QStringLiteral("Option3")) == 1;
    if (state.ScreenPixelWidth < (wide ? 1024 : 800)) {
        platform::MsgBox(QStringLiteral("この画面サイズでは、表示できません"), platform::MsgButtons::Ok,
                         QStringLiteral("エラーメッセージ"));
        return;
    }
    const store::Geometry previous = store::geometry;
    const FileKind& kind = ChosenKind();
    store::geometry = wide ? store::Geometry{1024, 768, 8, 8, kind.width1024, kind.height1024}
                           : store::Geometry{800, 600, 8, 8, kind.width800, kind.height800};

    platform::SetControlText(kForm, QStringLiteral("Label14"), QStringLiteral("フォルダ名=") + f.CurrentFolder);
    // Making the file and opening it take seconds of file calls on a slow
    // share, one folder made on a stalled one as long: the window says so
    // at once and goes on painting.
    const platform::Waiting making{kMakingHeading, platform::Calls::Aside};
    if (store::LoadCatalogue() == store::CatalogueRead::Unreadable) {
        store::geometry = previous;
        platform::MsgBox(kCatalogueUnreadableMessage);
        return;
    }
    if (cat.CatalogueCount >= store::kMaxCatalogueRows) {
        store::geometry = previous;
        platform::Beep();
        return;
    }

    const NewFileMade made = MakeNewFile(title, QString::fromUtf16(kind.code));
    const store::CatalogueChange change = made.change;
    const int n = made.number;
    const QString& folder = made.folder;
    const bool full = made.full;
    if (change != store::CatalogueChange::Written) {
        store::geometry = previous;
        // Busy and a failed write have been shown.
        if (change == store::CatalogueChange::Unreadable) platform::MsgBox(kCatalogueUnreadableMessage);
        if (change == store::CatalogueChange::Unchanged) {
            if (full) {
                platform::Beep();
            } else {
                platform::MsgBox(kNewFileFailedMessage);
            }
        }
        if (!made.left.isEmpty()) platform::MsgBox(platform::NotAllRemovedMessage(made.left));
        return;
    }
    const QString owner =
        store::OwnerValue(store::session.UserName, store::session.SchoolClassName);

    // The list's selection stands on the row of the folder number (a visible row).
    cat.SelectedListRow = static_cast<int16_t>(std::min(n, store::kListRows));
    o.FileTypeCode = QString::fromUtf16(kind.code);
    EnterFileFolders(folder + QStringLiteral("\\N"), folder + u'\\');
    FillTagLists(false);

    SetWindowCaption(CaptionWithFile(title));
    const QString caption = FileCaptionText(title, owner);
    platform::SetControlText(kForm, QStringLiteral("Label26"), caption);
    store::card.CardTitle = caption;
    o.CardOrder[0] = 0;
    o.CardMarks[0] = 0;
    o.CardCount = 0;
    store::DrawCatalogue();

    if (state.HomeTab == 3) {  // the gallery: the new file stays in the list
        platform::SetControlVisible(kForm, QStringLiteral("Picture1"), true);
        for (const char* p : {"Picture2", "Picture4", "Picture5"}) platform::SetControlVisible(kForm, QString::fromLatin1(p), false);
        return;
    }

    SetMenuVisible("MNUFILE1", false);
    SetMenuVisible("MNUFILE2", true);
    ShowCardPanel();
    store::LoadFileInfo();
    WriteScreenSettings(MachineFolder());
    LayoutMainWindow();
    DrawCardGrid();
    DrawScrapbookStrip();

    platform::SetControlVisible(kForm, QStringLiteral("Command21"), true);
    platform::SetControlVisible(kForm, QStringLiteral("Command16"), true);
    SelectStripButton("Command5");
    cat.SelectedListRow = 0;
    state.CurrentPanelMode = 1;
}

void Text2_KeyDown(int keyCode, int shift) {
    if (keyCode == 13) Command2_Click();
}

void Command4_Click() {
    if (store::catalogue.CatalogueCount > 0) {
        ShowCentredPanel("Picture1", 793, 555);
        platform::SetControlVisible(kForm, QStringLiteral("Picture2"), false);
        platform::SetControlVisible(kForm, QStringLiteral("Picture4"), false);
        state.CurrentScreen = static_cast<int16_t>(ScreenCode::Home);
        return;
    }
    if (EndFromNewFilePanel()) endProgramNow();
}

void List2_Click() { FocusNameBox(); }
void Option_Click() { FocusNameBox(); }
void Picture4_GotFocus() { FocusNameBox(); }

}  // namespace shell
