/*
 * Keeps a scrapbook of cards beside the open file: it records the shown card, puts scrapbook cards
 * into the file, deletes one or all, and switches between a hard disk and a floppy scrapbook. The
 * list lives in FRAME.DAT and, from index 1, in state.ScrapOrder with ScrapCount; recording and
 * deleting update both through WriteScrapList. Inserting a single card takes two steps:
 * PickScrapbookCard leaves the chosen number in ScrapCardNumber, and InsertScrapbookCardHere uses
 * it.
 */
#include "shell/scrapbook.h"

#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/imaging.h"
#include "platform/ownfolder.h"
#include "platform/waiting.h"
#include "platform/paths.h"
#include "render/canvases.h"
#include "render/state.h"
#include "shell/cardgrid.h"
#include "shell/cardops.h"
#include "shell/cardorder.h"
#include "shell/cardpanel.h"
#include "shell/openfile.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/media.h"
#include "store/order.h"
#include "store/state.h"
#include "store/writers.h"

#include <QPushButton>

namespace shell {

namespace {

const QString kForm = QStringLiteral("Form1");
constexpr int kMaxRecorded = 9;

void Show(const char* name, bool visible) { platform::SetControlVisible(kForm, QString::fromLatin1(name), visible); }
void Enable(const char* name, bool enabled) { platform::SetControlEnabled(kForm, QString::fromLatin1(name), enabled); }

// Files are named by scrapbook number, not by place in the list: number 5 with ".DAT" gives
// N_5.DAT. No separator is added, so ScrapbookFolder has to end in a backslash.
QString ScrapPath(int number, const char* extension) {
    return store::folders.ScrapbookFolder + QStringLiteral("N_%1").arg(number) + QString::fromLatin1(extension);
}
QString CardPath(int number, const char* extension) {
    return store::folders.FilePrefix + QStringLiteral("_%1").arg(number) + QString::fromLatin1(extension);
}

// A copy counted from 0 where ScrapOrder counts from 1, so ScrapOrder[1] becomes list[0]. Callers
// can change it without touching the state.
QList<int16_t> ScrapList() {
    QList<int16_t> list;
    for (int i = 1; i <= state.ScrapCount && i <= kMaxScrapCards; ++i) list << state.ScrapOrder[i];
    return list;
}

// The list file first, memory after.
platform::WriteResult WriteScrapList(const QList<int16_t>& list) {
    platform::WriteResult written = platform::WriteResult::Failed;
    if (!store::WriteCardOrderFile(store::folders.ScrapbookFolder + QStringLiteral("FRAME.DAT"), list, {},
                                   &written))
        return written;
    // Slot 0 and the slots after the last card are zeroed: the list 7, 3 gives ScrapOrder[1] = 7,
    // ScrapOrder[2] = 3 and 0 elsewhere.
    for (int i = 0; i <= kMaxScrapCards; ++i) state.ScrapOrder[i] = i >= 1 && i <= list.size() ? list[i - 1] : 0;
    state.ScrapCount = int16_t(list.size());
    return platform::WriteResult::Ok;
}

// What the user is told of a list that could not be written.
void TellScrapListFailure(platform::WriteResult written) {
    platform::MsgBox(platform::WriteFailureMessage(written, kScrapbookNotWrittenMessage));
}

// The smallest number from 1 up that the list does not hold.
int16_t NewScrapNumber(const QList<int16_t>& list) {
    // A number whose .DAT is already in the folder is passed over as well, so a file the list does
    // not know is not overwritten. With 1 and 2 listed and N_3.DAT on disk the result is 4.
    for (int16_t n = 1;; ++n)
        if (!list.contains(n) && !platform::FileExists(ScrapPath(n, ".DAT"))) return n;
}

void EmptyScrapbook() {
    const QString folder = store::folders.ScrapbookFolder;
    platform::LeftInFolder left;
    platform::WriteResult written = platform::WriteResult::Failed;
    QList<int16_t> staying;
    {
        // On the share a removal is a round trip for each card and picture,
        // and a card another machine holds open is waited for.
        const platform::Waiting emptying{platform::kEmptyingHeading, platform::Calls::Aside};
        platform::RunStep([&] { platform::EmptyFolder(folder, store::kAllMediaFolders, left); });
        // Cards that stay are still listed: what the user is told stays is
        // what the scrapbook shows.
        if (!left.isEmpty())
            for (const int16_t n : ScrapList())
                if (platform::FileExists(ScrapPath(n, ".DAT"))) staying << n;
        written = WriteScrapList(staying);
    }
    if (!left.isEmpty()) platform::MsgBox(platform::NotAllRemovedMessage(left));
    if (written != platform::WriteResult::Ok) {
        TellScrapListFailure(written);
        // The strip shows what the folder holds, whatever its list says.
        if (staying.isEmpty()) state.ScrapCount = 0;
    }
    DrawScrapbookStrip();
}

// The caption set on Command39 is also what its click handler reads to know that it must leave the
// mode. The mode buttons are hidden meanwhile, so PreviousPanelMode keeps the mode from before.
void EnterScrapMode(PanelMode mode) {
    for (const char* c : {"Command5", "Command6", "Command16", "Command20", "Command21"}) Enable(c, false);
    for (const char* c : {"Command30", "Command3", "Command53", "Command54"}) Show(c, false);
    platform::SetControlText(kForm, QStringLiteral("Command39"), QStringLiteral("もどる"));
    state.PreviousPanelMode = state.CurrentPanelMode;
    state.CurrentPanelMode = int16_t(mode);
}

// Takes scrapbook card `scrap` into the open file at `position` (CardCount + 1 appends).
bool TakeIntoFile(int16_t scrap, int position) {
    const int16_t number = InsertCardCopy(ScrapPath(scrap, ".DAT"), ScrapPath(scrap, ".BMP"), position);
    if (number == 0) return false;
    auto& f = store::openFile;
    store::target.TargetCardNumber = number;
    // CardPosition is set to where the new number stands in CardOrder, so the LoadCard below loads
    // the copy just added.
    for (int p = 1; p <= f.CardCount; ++p)
        if (f.CardOrder[p] == number) f.CardPosition = int16_t(p);
    store::LoadCard();
    store::CopyCardMediaFromScrapbook();
    return true;
}

// The canvas takes the thumbnail's size only when one was loaded; without a picture it keeps its
// former size instead of shrinking to nothing.
void ShowCarried() {
    platform::Canvas& carried = render::Picture6();
    render::rs.LastPictureName.clear();
    const QImage thumb = platform::LoadPicture(ScrapPath(store::openFile.ScrapCardNumber, ".BMP"));
    carried.SetPicture(thumb);
    if (!thumb.isNull()) carried.Resize(thumb.width(), thumb.height());
    carried.Cls();
}

}  // namespace

void Command30_Click() { EnterScrapMode(PanelMode::ScrapStore); }
void Command3_Click() { EnterScrapMode(PanelMode::ScrapInsert); }
void Command53_Click() { EnterScrapMode(PanelMode::ScrapDelete); }

// One button with two jobs, told apart by its caption: もどる leaves a scrapbook mode and undoes
// EnterScrapMode, any other caption asks about emptying the scrapbook.
void Command39_Click() {
    if (platform::ControlText(kForm, QStringLiteral("Command39")) == QStringLiteral("もどる")) {
        const bool editable = IsEditableFile();
        Show("Command5", editable);
        Show("Command21", editable);
        for (const char* c : {"Command6", "Command16", "Command20"}) Show(c, true);
        for (const char* c : {"Label7", "Label13", "Picture6"}) Show(c, false);
        Show("Label24", true);
        for (const char* c : {"Command5", "Command6", "Command16", "Command20", "Command21"}) Enable(c, true);
        for (const char* c : {"Command30", "Command3", "Command53", "Command54"}) Show(c, true);
        platform::SetControlText(kForm, QStringLiteral("Command39"), QStringLiteral("すべて消す"));
        state.CurrentPanelMode = state.PreviousPanelMode;
        return;
    }
    if (platform::MsgBox(QStringLiteral("スクラップブック中の全カードを消します"), platform::MsgButtons::YesNo) !=
        platform::MsgAnswer::Yes)
        return;
    EmptyScrapbook();
}

// Appends all scrapbook cards in list order. The limit is checked for the whole set before the
// first is taken: with a limit of 1000, a file of 995 refuses a scrapbook of 6.
void Command54_Click() {
    if (state.ScrapCount == 0) {
        platform::Beep();
        return;
    }
    if (platform::MsgBox(QStringLiteral("スクラップブック中の全カードをファイルについかします。"), platform::MsgButtons::YesNo) !=
        platform::MsgAnswer::Yes)
        return;
    // A file that would pass 1000 cards takes none of them.
    if (store::openFile.CardCount + state.ScrapCount > store::kMaxCards) {
        platform::Beep();
        return;
    }
    // CardCount is read again on each turn, so each card goes after the one before. The first
    // failure ends the loop, and cards already added stay in the file.
    for (int16_t scrap : ScrapList()) {
        store::openFile.ScrapCardNumber = scrap;
        if (!TakeIntoFile(scrap, store::openFile.CardCount + 1)) break;
    }
    state.MoveSourcePosition = -1;
    DrawCardGrid();
    DrawScrapbookStrip();
}

// Enables the steps that need a scrapbook folder, and the hard disk button by whether there is a
// user folder. Call it after ScrapbookFolder changes, as Command55_Click and Command56_Click do.
void OfferScrapbookSteps() {
    const bool scrapbook = !store::folders.ScrapbookFolder.isEmpty();
    for (const char* c : {"Command30", "Command3", "Command53", "Command54", "Command39"}) Enable(c, scrapbook);
    Enable("Command55", !store::folders.UserFolder.isEmpty());
    // Nor is ＨＤ shown as chosen where there is no scrapbook at all.
    if (!scrapbook) platform::SetControlBackColor(kForm, QStringLiteral("Command55"), 0xFFC0C0);
}

void Command55_Click() {
    // Without a pupil's folder there is no scrapbook on the hard disk.
    const QString user = store::folders.UserFolder;
    if (user.isEmpty()) return;
    platform::SetControlBackColor(kForm, QStringLiteral("Command55"), 0xFF0000);
    platform::SetControlBackColor(kForm, QStringLiteral("Command56"), 0xFFC0C0);
    platform::MakeFolder(user + QStringLiteral("ScrapBook"));
    for (const QString& sub : store::kAllMediaFolders) platform::MakeFolder(user + QStringLiteral("ScrapBook\\") + sub);
    // Set before the calls below, since the buttons and the list both depend on it; the strip is
    // drawn once the list has been read.
    store::folders.ScrapbookFolder = user + QStringLiteral("SCRAPBOOK\\");
    OfferScrapbookSteps();
    ReadScrapbookList();
    DrawScrapbookStrip();
}

// Any answer but Yes keeps the present scrapbook. Otherwise the list in memory is replaced by the
// one read from drive A.
void Command56_Click() {
    if (platform::MsgBox(QStringLiteral("フロッピーディスクを入れてください。"), platform::MsgButtons::YesNo) !=
        platform::MsgAnswer::Yes)
        return;
    platform::SetControlBackColor(kForm, QStringLiteral("Command56"), 0xFF0000);
    platform::SetControlBackColor(kForm, QStringLiteral("Command55"), 0xFFC0C0);
    platform::MakeFolder(QStringLiteral("A:\\ScrapBook"));
    for (const QString& sub : store::kAllMediaFolders) platform::MakeFolder(QStringLiteral("A:\\ScrapBook\\") + sub);
    store::folders.ScrapbookFolder = QStringLiteral("A:\\SCRAPBOOK\\");
    OfferScrapbookSteps();
    ReadScrapbookList();
    DrawScrapbookStrip();
}

// Copies the shown card in the order thumbnail, card, media, list. The list comes last so that it
// gains only a card whose .DAT was written.
void RecordIntoScrapbook() {
    auto& f = store::openFile;
    // A file without cards has nothing to record.
    if (f.CardCount < 1) return;
    // CardPosition may stand past the last card, and then the last card is recorded: 8 of 7
    // becomes 7.
    if (f.CardPosition > f.CardCount) f.CardPosition = f.CardCount;
    if (state.ScrapCount >= kMaxRecorded) return;
    store::LoadCard();
    QList<int16_t> list = ScrapList();
    const int16_t number = NewScrapNumber(list);
    f.ScrapCardNumber = number;
    // A card without its thumbnail is recorded all the same; one whose
    // thumbnail the share refused to replace would show the picture held
    // there.
    if (platform::CopyFileResult(CardPath(f.CurrentCardNumber, ".BMP"), ScrapPath(number, ".BMP")) ==
        platform::WriteResult::Busy) {
        platform::MsgBox(platform::kFileInUseMessage);
        return;
    }
    // Link buttons name cards of this file; the scrapbook copy carries none.
    const int16_t links = store::card.LinkButtonCount;
    // Set to 0 only for the write and put back before the result is checked, so the card in memory
    // keeps its links on failure too.
    store::card.LinkButtonCount = 0;
    const int written = store::WriteScrapbookCard();
    store::card.LinkButtonCount = links;
    if (written != 0) {
        platform::RemoveFile(ScrapPath(number, ".BMP"));
        return;  // WriteScrapbookCard has told why
    }
    store::CopyCardMediaToScrapbook();
    list << number;
    const platform::WriteResult listed = WriteScrapList(list);
    // A card that could not be listed is taken back, .DAT and .BMP both, while ScrapOrder still
    // holds the former list.
    if (listed != platform::WriteResult::Ok) {
        platform::RemoveFile(ScrapPath(number, ".DAT"));
        platform::RemoveFile(ScrapPath(number, ".BMP"));
        TellScrapListFailure(listed);
    }
    DrawScrapbookStrip();
}

// Chooses the card for InsertScrapbookCardHere. If ShowForm12 returns false the panel mode stays
// as it was, though ScrapCardNumber already names the card.
void PickScrapbookCard() {
    if (state.ScrapCount < 1) return;
    // ScrapSlot may lie outside the list; with 5 cards, slot 0 becomes 1 and slot 8 becomes 5.
    const int slot = std::clamp<int>(state.ScrapSlot, 1, state.ScrapCount);
    store::openFile.ScrapCardNumber = state.ScrapOrder[slot];
    if (!ShowForm12()) return;
    ShowCarried();
    CardOperationConfirmed = 0;
    state.CurrentPanelMode = int16_t(PanelMode::ScrapTarget);
}

// A full file only beeps; either way the panel returns to ScrapInsert, ready for another pick.
void InsertScrapbookCardHere() {
    auto& f = store::openFile;
    if (f.CardCount >= store::kMaxCards) {
        platform::Beep();
    } else {
        // A position past the end becomes an append: with 12 cards, position 15 gives 13.
        TakeIntoFile(f.ScrapCardNumber, f.CardPosition > f.CardCount ? f.CardCount + 1 : f.CardPosition);
    }
    state.MoveSourcePosition = -1;
    DrawCardGrid();
    DrawScrapbookStrip();
    const bool editable = IsEditableFile();
    Show("Command5", editable);
    Show("Command21", editable);
    for (const char* c : {"Command6", "Command16", "Command20"}) Show(c, true);
    state.CurrentPanelMode = int16_t(PanelMode::ScrapInsert);
    Show("Picture6", false);
    Show("Label13", false);
    Show("Label24", true);
}

void DeleteScrapbookCard() {
    if (state.ScrapCount < 1) {
        // Emptying the whole scrapbook is asked first.
        if (platform::MsgBox(QStringLiteral("スクラップブック中の全カードを消します"), platform::MsgButtons::YesNo) ==
            platform::MsgAnswer::Yes)
            EmptyScrapbook();
        return;
    }
    const int slot = std::clamp<int>(state.ScrapSlot, 1, state.ScrapCount);
    const int16_t number = state.ScrapOrder[slot];
    QList<int16_t> list = ScrapList();
    // Slots count from 1 and the list from 0, so slot 2 removes list[1].
    list.removeAt(slot - 1);
    // The list forgets the card before its files go.
    const platform::WriteResult written = WriteScrapList(list);
    if (written != platform::WriteResult::Ok) {
        TellScrapListFailure(written);
        return;
    }
    platform::RemoveFile(ScrapPath(number, ".BMP"));
    platform::RemoveFile(ScrapPath(number, ".DAT"));
    DrawScrapbookStrip();
}

// Run it once: a second run would connect each button again, and a click would then call its
// handler twice. A control that is missing or is no QPushButton is skipped.
void InstallScrapbook() {
    cardPanelHooks.RecordIntoScrapbook = RecordIntoScrapbook;
    cardPanelHooks.PickScrapbookCard = PickScrapbookCard;
    cardPanelHooks.DeleteScrapbookCard = DeleteScrapbookCard;
    cardPanelHooks.InsertScrapbookCardHere = InsertScrapbookCardHere;
    for (auto [name, handler] : {std::pair{"Command30", &Command30_Click}, std::pair{"Command3", &Command3_Click},
                                 std::pair{"Command53", &Command53_Click}, std::pair{"Command39", &Command39_Click},
                                 std::pair{"Command54", &Command54_Click}, std::pair{"Command55", &Command55_Click},
                                 std::pair{"Command56", &Command56_Click}}) {
        if (auto* b = qobject_cast<QPushButton*>(platform::FindControl(kForm, QString::fromLatin1(name))))
            QObject::connect(b, &QPushButton::clicked, b, handler);
    }
}

}  // namespace shell
