#include "network/gallery.h"

#include <optional>

#include "network/friends.h"
#include "network/home.h"
#include "network/mailwindow.h"
#include "network/share.h"
#include "platform/atomicfile.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/filelock.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/putfiles.h"
#include "platform/textfile.h"
#include "platform/waiting.h"
#include "store/card.h"
#include "store/filelist.h"
#include "store/linkedfolder.h"
#include "store/order.h"
#include "store/othercard.h"
#include "store/state.h"
#include "store/writers.h"

namespace network {

TargetListState targetList;

void ResetTargetList() { targetList = TargetListState{}; }

namespace {

constexpr int kLineHeight = 17;
const QString kGallerySendFailed = QStringLiteral("ギャラリーにカードを転送できませんでした。");

platform::Canvas& List() { return platform::CanvasOf(kForm28, QStringLiteral("Picture1")); }

// The text as far as it fits in `width` pixels, "…" marking a cut.
QString FitTo(const platform::Canvas& c, const QString& text, int width) {
    if (c.TextWidth(text) <= width) return text;
    QString cut = text;
    while (!cut.isEmpty() && c.TextWidth(cut + u'…') > width) cut.chop(1);
    return cut + u'…';
}

void ToggleHighlight(int line) {
    if (line < 1) return;
    platform::Canvas& c = List();
    c.DrawMode = 7;
    c.Line(0, kLineHeight * line + 1, 800, kLineHeight * line + 17, platform::RGB(255, 255, 255),
           platform::LineKind::FilledBox);
    c.DrawMode = 13;
}

enum class GallerySend { Sent, Full, Failed };

QString GalleryCardFile(int number, const char* extension) {
    return store::NumberedFile(store::target.TargetFileFolder, number,
                               QString::fromLatin1(extension));
}

QString GalleryOrderPath() { return store::target.TargetFileFolder + QStringLiteral("NFRAME.DAT"); }

// Under the gallery order file's lock: a free number for each of `count`
// cards, claimed by a new empty card file (other machines give out numbers
// that name no card file), so that the copies need not hold the lock.
// `numbers` holds the claims only when Sent.
GallerySend ClaimCardNumbers(int count, QList<int16_t>& numbers) {
    const QString orderPath = GalleryOrderPath();
    platform::FileLock lock(orderPath);
    platform::PutFiles put(lock);
    GallerySend result = GallerySend::Failed;
    // Each run claims afresh; a run's claims are taken back when it does not
    // end with the lock still its own: a claim that landed after another
    // machine took the lock over and looked may name a number it gave out.
    const platform::LockResult locked = put.Run([&] {
        result = GallerySend::Failed;
        numbers.clear();
        QList<int16_t> order;
        if (!store::ReadCardOrderFile(orderPath, order)) return;
        if (order.size() + count > store::kMaxCards) {
            result = GallerySend::Full;
            return;
        }
        // A name taken meanwhile is passed over for the next free number.
        for (int tries = 0; numbers.size() < count && tries < store::kMaxCards; ++tries) {
            const int16_t n =
                store::FreeCardNumber(order + numbers, store::target.TargetFileFolder + u'N');
            if (n <= 0) break;
            if (put.PutNew(GalleryCardFile(n, ".DAT"), {}) == platform::WriteResult::Ok)
                numbers << n;
            else if (!put.NameTaken())
                break;
        }
        if (numbers.size() == count && lock.Confirm()) {
            put.Keep();
            result = GallerySend::Sent;
        } else {
            put.Undo();
        }
    });
    if (locked != platform::LockResult::Held) result = GallerySend::Failed;
    if (result != GallerySend::Sent) numbers.clear();
    return result;
}

// The announcement, last: the numbers join the order file under its lock.
GallerySend AppendCardNumbers(const QList<int16_t>& numbers) {
    const QString orderPath = GalleryOrderPath();
    platform::FileLock lock(orderPath);
    GallerySend result = GallerySend::Failed;
    const platform::LockResult locked = lock.Run([&] {
        QList<int16_t> order;
        if (!store::ReadCardOrderFile(orderPath, order)) {
            result = GallerySend::Failed;
        } else if (order.size() + numbers.size() > store::kMaxCards) {
            result = GallerySend::Full;
        } else {
            result = store::WriteCardOrderFile(orderPath, order + numbers, lock.Confirmation())
                         ? GallerySend::Sent
                         : GallerySend::Failed;
        }
    });
    return locked == platform::LockResult::Held ? result : GallerySend::Failed;
}

// Each marked card (positions of the open file) with its thumbnail and
// media, its buttons already pointing at the new numbers, under numbers the
// gallery's order file does not list yet; then the order file names them.
// Whatever fails, the gallery file stays as it was: the cards written for it
// are taken away again.
GallerySend SendMarkedCards(const QList<int>& marked) {
    auto& o = store::openFile;
    auto& t = store::target;
    QList<int16_t> numbers;
    GallerySend result = ClaimCardNumbers(int(marked.size()), numbers);
    QList<QPair<int, int>> moved;
    for (int i = 0; i < numbers.size() && i < marked.size(); ++i)
        moved.append({o.CardOrder[marked[i]], numbers[i]});
    for (int i = 0; result == GallerySend::Sent && i < marked.size(); ++i) {
        o.CardPosition = static_cast<int16_t>(marked[i]);
        o.CurrentCardNumber = o.CardOrder[marked[i]];
        // A card that could not be read would go as an empty card.
        const store::CardReadResult read = store::LoadCard();
        if (!read.opened || read.damaged) {
            result = GallerySend::Failed;
            break;
        }
        auto& card = store::card;
        // The card in memory is the open file's: its buttons are put back.
        const auto links = card.LinkButtons;
        for (int b = 1; b <= card.LinkButtonCount; ++b)
            card.LinkButtons[b] = RenumberedLink(card.LinkButtons[b], moved);
        t.TargetCardNumber = numbers[i];
        if (store::WriteCardForGallery().flag != 0) result = GallerySend::Failed;
        card.LinkButtons = links;
    }
    if (result == GallerySend::Sent) result = AppendCardNumbers(numbers);
    if (result != GallerySend::Sent) {
        // The card file, which holds the number, goes last.
        QStringList files;
        for (int16_t n : numbers) files << GalleryCardFile(n, ".BMP") << GalleryCardFile(n, ".DAT");
        if (!files.isEmpty()) platform::RemoveUnderLock(GalleryOrderPath(), files);
    }
    return result;
}

}  // namespace

QString RenumberedLink(const QString& record, const QList<QPair<int, int>>& moved) {
    const qsizetype caption = record.indexOf(QStringLiteral("',"));
    if (caption < 0) return record;
    const qsizetype second = record.indexOf(u',', caption + 2);
    if (second < 0) return record;
    const qsizetype third = record.indexOf(u',', second + 1);
    if (third < 0) return record;
    const int target = platform::CInt(platform::Val(record.mid(second + 1, third - second - 1)));
    for (const auto& [oldNumber, newNumber] : moved) {
        if (oldNumber == target)
            return record.left(second + 1) + u' ' + QString::number(newNumber) + record.mid(third);
    }
    return record;
}

bool ReadTargetCatalogue() {
    auto& t = targetList;
    const QString path = store::target.TargetFolder + store::kCatalogueFileName;
    if (store::LoadCatalogueFrom(path) != store::CatalogueRead::Read) return false;
    const auto& c = store::catalogue;
    for (int r = 1; r <= c.MergeCatalogueCount; ++r) (*t.TargetCatalogue)[r] = c.MergeCatalogue[r];
    t.TargetCatalogueCount = c.MergeCatalogueCount;
    return true;
}

void DrawTargetCatalogue() {
    auto& t = targetList;
    platform::Canvas& c = List();
    c.Line(0, 0, 800, 560, platform::RGB(255, 255, 255), platform::LineKind::FilledBox);
    t.TargetListRowMap.fill(0);
    const QString own = OwnerKey();
    int k = 0;
    for (int i = t.TargetCatalogueTopRow + 1; i <= t.TargetCatalogueCount && k < kTargetListRows;
         ++i) {
        t.TargetListRowMap[++k] = static_cast<int16_t>(i);
        const QString& owner = (*t.TargetCatalogue)[i][0];
        const platform::Colour band = owner == own      ? platform::RGB(255, 255, 200)
                                      : owner.isEmpty() ? platform::RGB(200, 255, 200)
                                                        : platform::RGB(128, 255, 255);
        c.Line(0, kLineHeight * k, 800, kLineHeight * k + 17, band, platform::LineKind::FilledBox);
    }
    for (int y = 0; y <= 476; y += kLineHeight) c.Line(0, y, 800, y, platform::RGB(0, 0, 0));
    for (int x : {25, 282, 364, 508, 599, 670}) c.Line(x, 0, x, 560, platform::RGB(0, 0, 0));
    c.ForeColor = platform::RGB(0, 0, 0);
    const auto print = [&c](int x, int y, const QString& text) {
        c.CurrentX = x;
        c.CurrentY = y;
        c.Print(text);
    };
    print(1, 2, QStringLiteral("No. 　　　　フ ァ イ ル 名"));
    print(290, 2, QStringLiteral("作 者 名　  　 所　　属　 　 作成日時   タイプ  備　考"));
    k = 0;
    for (int i = t.TargetCatalogueTopRow + 1; i <= t.TargetCatalogueCount && k < kTargetListRows;
         ++i) {
        const auto& row = (*t.TargetCatalogue)[i];
        const int y = kLineHeight * ++k + 2;
        const store::OwnerParts owner = store::SplitOwner(row[0]);
        print(2, y, store::ListNumberText(t.TargetCatalogueCount - i + 1));
        // Each text is cut to its column: a long name never runs into the next.
        print(283, y, FitTo(c, owner.maker, 364 - 284));
        print(365, y, FitTo(c, owner.schoolClass, 508 - 366));
        print(29, y, FitTo(c, row[1], 282 - 30));
        print(509, y, FitTo(c, row[3], 599 - 510));
        print(601, y, FitTo(c, row[4], 670 - 602));
    }
    if (t.TargetCatalogueCount < 1) return;
    t.TargetSelectedListRow =
        static_cast<int16_t>(std::clamp<int>(t.TargetSelectedListRow, 1, t.TargetCatalogueCount));
    ToggleHighlight(t.TargetSelectedListRow);
}

void ShowTargetCatalogue() {
    // The window is made before its list is drawn: making it sizes the list afresh.
    platform::FindForm(kForm28);
    targetList.TargetSelectedListRow = 1;
    targetList.TargetCatalogueTopRow = 0;
    DrawTargetCatalogue();
    platform::SetControlRange(kForm28, QStringLiteral("VScroll1"), 0,
                              targetList.TargetCatalogueCount);
    store::target.TargetFileFolder.clear();
    if (windowHooks.ShowModal) windowHooks.ShowModal(kForm28);
}

void Form28_Picture1_MouseDown(int, int, double, double y) {
    auto& t = targetList;
    ToggleHighlight(t.TargetSelectedListRow);
    int r = static_cast<int>(platform::RoundHalfEven(y - 2) / kLineHeight);
    r = std::min(std::max(r, 1), int(t.TargetCatalogueCount));
    r = std::min(r, kTargetListRows);
    while (r > 0 && t.TargetListRowMap[r] == 0) --r;
    t.TargetSelectedListRow = static_cast<int16_t>(r);
    ToggleHighlight(r);
    t.TargetSelectedRow = t.TargetListRowMap[std::max(r, 0)];
}

void Form28_VScroll1_Change(int value) {
    auto& t = targetList;
    t.TargetCatalogueTopRow = static_cast<int16_t>(value);
    if (t.TargetCatalogueCount < t.TargetCatalogueTopRow + kTargetListRows) {
        t.TargetCatalogueTopRow =
            static_cast<int16_t>(std::max(0, t.TargetCatalogueCount - kTargetListRows));
        platform::SetControlValue(kForm28, QStringLiteral("VScroll1"), t.TargetCatalogueTopRow);
    }
    DrawTargetCatalogue();
}

void Form28_Command1_Click() {
    auto& t = targetList;
    if (t.TargetSelectedListRow <= 0 || t.TargetListRowMap[t.TargetSelectedListRow] == 0) {
        platform::MsgBox(QStringLiteral("ファイルをえらんでからこのボタンを押します。"));
        return;
    }
    t.TargetSelectedRow = t.TargetListRowMap[t.TargetSelectedListRow];
    const auto& row = (*t.TargetCatalogue)[t.TargetSelectedRow];
    if (row[0] != OwnerKey() && !row[0].isEmpty() && !store::session.UserName.isEmpty()) {
        platform::MsgBox(QStringLiteral("他の人のファイルには転送できません。"));
        return;
    }
    // A folder read from the share becomes a path only when it is a file folder's name.
    if (!store::IsUsableCatalogueFolder(row[2])) {
        platform::MsgBox(QStringLiteral("このファイルには転送できません。"));
        return;
    }
    store::target.TargetFileFolder = store::target.TargetFolder + row[2] + u'\\';
    store::target.TargetBaseFolder = store::target.TargetFolder;
    if (windowHooks.Hide) windowHooks.Hide(kForm28);
}

void Form28_Command2_Click() {
    store::target.TargetFileFolder.clear();
    if (windowHooks.Hide) windowHooks.Hide(kForm28);
}

void mnusendgal_Click() {
    auto& t = store::target;
    auto& o = store::openFile;
    t.TargetFolder = GalleryFolder();
    // Every look at the gallery and the send itself wait for the share, one
    // call of them too: the window says so and goes on painting.
    std::optional<platform::Waiting> waiting;
    waiting.emplace(kReadingListHeading, platform::Calls::Aside);
    // Nothing is read or written where a link out of the drives leads: the
    // gallery's folder and the file chosen in it are looked at first.
    const auto linkedOut = [&waiting](const QString& folder) {
        const QString out = platform::FolderLinkedOutOfDrives(folder);
        if (out.isEmpty()) return false;
        waiting.reset();
        platform::MsgBox(store::LinkedFolderMessage(out, store::kCardsNotSavedThere));
        return true;
    };
    if (linkedOut(t.TargetFolder)) return;
    const bool read = ReadTargetCatalogue();
    // No gallery file yet: what is missing is a file made with the gallery
    // tab's 作る, which only the teacher's machine offers.
    const bool none = read ? targetList.TargetCatalogueCount < 1
                           : platform::LookFor(t.TargetFolder + store::kCatalogueFileName) ==
                                 platform::Presence::Absent;
    waiting.reset();
    if (none) platform::MsgBox(IsMasterMachine() ? kNoGalleryFileOnTheTeachersMachine : kNoGalleryFile);
    if (!read || none) return;
    ShowTargetCatalogue();
    if (t.TargetFileFolder.isEmpty()) return;

    waiting.emplace(kReadingListHeading, platform::Calls::Aside);
    if (linkedOut(t.TargetFileFolder)) return;
    QList<int16_t> order;
    if (!store::ReadCardOrderFile(GalleryOrderPath(), order)) return;
    platform::TextReader size(t.TargetFileFolder + QStringLiteral("NFRAMESIZE.DAT"));
    if (!size.IsOpen() || size.Lines().size() < 6) return;
    waiting.reset();
    const auto number = [&size](int i) {
        return platform::CInt(platform::Val(size.Lines().at(i)));
    };
    const store::Geometry& g = store::geometry;
    if (number(0) != g.ScreenWidth || number(4) != g.CardWidth || number(5) != g.CardHeight) {
        platform::MsgBox(QStringLiteral("転送先の画面サイズがちがいます。"),
                         platform::MsgButtons::Ok, QStringLiteral("エラーメッセージ"));
        return;
    }
    platform::MsgBox(QStringLiteral("マークしたカードを転送します。"), platform::MsgButtons::Ok,
                     QStringLiteral("転送メッセージ"));
    QList<int> marked;
    for (int p = 1; p <= o.CardCount; ++p)
        if (o.CardMarks[p] == 1) marked << p;
    if (marked.isEmpty()) return;
    waiting.emplace(kSendingHeading, platform::Calls::Aside);
    const GallerySend send = SendMarkedCards(marked);
    waiting.reset();  // the sign goes before the pupil is told
    o.CardPosition = static_cast<int16_t>(o.CardCount + 1);
    if (send == GallerySend::Full) platform::Beep();
    if (send == GallerySend::Failed)
        platform::MsgBox(store::LockRefusedMessage(kGallerySendFailed, store::kCardsNotSavedThere));
}

}  // namespace network
