#include "store/order.h"

#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <algorithm>
#include <functional>
#include <limits>

#include "platform/basic.h"
#include "platform/dialogs.h"
#include "platform/filelock.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "platform/putfiles.h"
#include "platform/textfile.h"
#include "store/card.h"

namespace store {

bool ReadCardOrderFile(const QString& path, QList<int16_t>& numbers, int maxCount) {
    numbers.clear();
    platform::TextReader reader(path);
    if (!reader.IsOpen()) return false;
    // Numbers are read as items: blanks (ASCII white space), commas and line
    // ends separate them.
    auto separator = [](QChar c) { return c == u',' || c == u' ' || (c >= u'\t' && c <= u'\r'); };
    QList<int16_t> items;
    for (const QString& line : reader.Lines()) {
        const qsizetype n = line.size();
        for (qsizetype i = 0; i < n;) {
            if (separator(line[i])) {
                ++i;
                continue;
            }
            qsizetype j = i;
            while (j < n && !separator(line[j])) ++j;
            items.append(platform::CInt(platform::Val(line.mid(i, j - i))));
            i = j;
        }
    }
    if (items.isEmpty()) return false;
    const int count = items.first();
    if (count < 0 || count > maxCount) return false;
    numbers = items.mid(1, count);
    return numbers.size() == count;
}

OrderOnDisk ReadCardOrderForChange(const QString& path, QList<int16_t>& numbers) {
    if (ReadCardOrderFile(path, numbers)) return OrderOnDisk::Whole;
    // Opened, yet no whole order: damaged, not missing for a moment.
    if (!numbers.isEmpty() || platform::TextReader(path).IsOpen()) return OrderOnDisk::Damaged;
    const QFileInfo entry(platform::LocalPath(path));
    return entry.exists() || entry.isSymLink() ? OrderOnDisk::Unreadable : OrderOnDisk::Missing;
}

bool WriteCardOrderFile(const QString& path, const QList<int16_t>& numbers,
                        const platform::PutConfirm& confirm, platform::WriteResult* result) {
    QStringList lines;
    lines.reserve(numbers.size() + 1);
    lines.append(platform::NumberLine(numbers.size()));
    for (int16_t n : numbers) lines.append(platform::NumberLine(n));
    const platform::WriteResult written = platform::WriteTextFileConfirmed(path, lines, confirm);
    if (result) *result = written;
    return written == platform::WriteResult::Ok;
}

namespace {

QList<int16_t> OrderList(const std::array<int16_t, kMaxCards + 1>& order, int count) {
    QList<int16_t> list;
    for (int i = 1; i <= count; ++i) list.append(order[i]);
    return list;
}

QString CardFilePath(const QString& prefix, int number) {
    return prefix + QStringLiteral("_") + QString::number(number) + QStringLiteral(".DAT");
}

// The smallest number from 1 on that `taken` does not hold and `onDisk` does not refuse.
int16_t SmallestFreeNumber(const QList<int16_t>& taken, const std::function<bool(int)>& onDisk) {
    for (int n = 1; n <= std::numeric_limits<int16_t>::max(); ++n) {
        if (taken.contains(static_cast<int16_t>(n))) continue;
        if (onDisk && onDisk(n)) continue;
        return static_cast<int16_t>(n);
    }
    return 0;
}

}  // namespace

int16_t NewCardNumber(const std::array<int16_t, kMaxCards + 1>& order, int count) {
    return SmallestFreeNumber(OrderList(order, std::clamp(count, 0, kMaxCards)), {});
}

int16_t FreeCardNumber(const QList<int16_t>& taken, const QString& prefix) {
    return SmallestFreeNumber(taken, [&](int n) { return platform::FileExists(CardFilePath(prefix, n)); });
}

namespace {

QByteArray BlankThumbnailBytes() {
    QImage image(84, 54, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255));  // the window colour of a picture box
    return platform::PictureFileBytes(image, false);
}

}  // namespace

bool SaveBlankThumbnail(const QString& path) {
    const QByteArray bytes = BlankThumbnailBytes();
    return !bytes.isEmpty() && platform::WriteBinaryFile(path, bytes) == platform::WriteResult::Ok;
}

namespace {

// The card file of a new card: an empty card with its author and stamps.
QStringList NewCardLines(int number, const QString& author, const QString& stamp) {
    return {
        QStringLiteral("！カード ") + QString::number(number),
        QStringLiteral("＞カードタイトル ''"),
        QStringLiteral("＞著作者 '") + author + QStringLiteral("','") + stamp + QStringLiteral("','") + stamp +
            QStringLiteral("'"),
        QStringLiteral("＞大本の資料情報 '','','',''"),
        QStringLiteral("＞コメント"),
        QStringLiteral("＞メモ"),
        QStringLiteral("！テキスト"),
        QStringLiteral("！表"),
        QStringLiteral("！ボタン"),
        QStringLiteral("！オプション"),
        QStringLiteral("！ビデオ"),
        QStringLiteral("！提示"),
    };
}

// AddNewCard under the order file's lock.
int AddNewCardLocked(platform::FileLock& lock, platform::PutFiles& put) {
    const QString prefix = folders.FilePrefix;
    const QString orderPath = prefix + QStringLiteral("FRAME.DAT");
    // A whole order file is the file's order: a card another machine took
    // out or moved stays so, and numbers it added since (also one whose
    // card is still being written: a card sent into this file gets its
    // number first) stay where they are. A missing or damaged one gives what
    // could be read of it, after the cards in memory.
    const QList<int16_t> order = OrderList(openFile.CardOrder, openFile.CardCount);
    QList<int16_t> onDisk;
    const OrderOnDisk read = ReadCardOrderForChange(orderPath, onDisk);
    if (read == OrderOnDisk::Unreadable) return kCardNotAdded;
    QList<int16_t> newOrder = read == OrderOnDisk::Whole ? QList<int16_t>{} : order;
    for (int16_t n : onDisk) {
        if (n > 0 && !newOrder.contains(n)) newOrder.append(n);
    }
    if (newOrder.size() >= kMaxCards) {
        platform::Beep();
        return kCardNotAdded;
    }
    const int16_t number = FreeCardNumber(order + onDisk, prefix);
    if (number <= 0) return kCardNotAdded;
    const QString stamp = platform::CardStamp();
    const QString base = prefix + QStringLiteral("_") + QString::number(number);

    // The card file goes first, so that the order file never names a card
    // that is not there; until both are written nothing in memory changes.
    // It never replaces a file that stands under its name (another machine's
    // card); then the number is this change's, and its thumbnail may replace
    // what a card of an earlier life left.
    if (put.PutNew(base + QStringLiteral(".DAT"),
                   platform::TextFileBytes(NewCardLines(number, session.UserName, stamp))) !=
        platform::WriteResult::Ok)
        return kCardNotAdded;
    // A card without its thumbnail is usable (the panel shows a blank
    // picture, and finishing the card writes it again), so the card stays;
    // the caller tells the user.
    const platform::WriteResult thumbnail = put.Put(base + QStringLiteral(".BMP"), BlankThumbnailBytes());

    newOrder.append(number);
    platform::WriteResult written = platform::WriteResult::Failed;
    if (lock.TakenOver() ||
        !WriteCardOrderFile(orderPath, newOrder, lock.Confirmation(), &written)) {
        // No order names the new card: its files would only hold its number.
        put.Undo();
        return written == platform::WriteResult::Busy ? kOrderFileInUse : kCardNotAdded;
    }
    put.Keep();
    lock.Release();

    TakeOpenFileOrder(newOrder);
    openFile.CurrentCardNumber = number;
    openFile.CardPosition = openFile.CardCount;

    ClearCard();
    card.CardAuthor = session.UserName;
    card.CardCreated = stamp;
    card.CardUpdated = stamp;
    if (thumbnail == platform::WriteResult::Ok) return kCardAdded;
    return thumbnail == platform::WriteResult::Busy ? kCardAddedThumbnailInUse
                                                    : kCardAddedWithoutThumbnail;
}

// AddTargetCardNumber under the order file's lock.
int AddTargetCardNumberLocked(platform::FileLock& lock) {
    const QString orderPath = target.TargetFileFolder + QStringLiteral("NFRAME.DAT");
    QList<int16_t> order;
    const bool read = ReadCardOrderFile(orderPath, order);
    target.TargetCardCount = static_cast<int16_t>(order.size());
    for (int i = 0; i < order.size(); ++i) target.TargetCardOrder[i + 1] = order[i];
    if (!read) return kCardNotAdded;
    if (order.size() >= kMaxCards) {
        platform::Beep();
        return kCardNotAdded;
    }

    const int16_t number = FreeCardNumber(order, target.TargetFileFolder + QStringLiteral("N"));
    if (number <= 0) return kCardNotAdded;
    order.append(number);
    if (!WriteCardOrderFile(orderPath, order, lock.Confirmation())) return kCardNotAdded;
    target.TargetCardCount = static_cast<int16_t>(order.size());
    target.TargetCardOrder[target.TargetCardCount] = number;
    target.TargetCardNumber = number;
    return kCardAdded;
}

// What a change run under an order file's lock (see FileLock::Run) comes to.
int LockedResult(platform::LockResult locked, int result) {
    if (locked == platform::LockResult::Busy) return kOrderFileBusy;
    return locked == platform::LockResult::Held ? result : kCardNotAdded;
}

}  // namespace

bool ReadOpenFileOrderAgain() {
    QList<int16_t> order;
    if (!ReadCardOrderFile(folders.FilePrefix + QStringLiteral("FRAME.DAT"), order)) return false;
    bool changed = order.size() != openFile.CardCount;
    for (int i = 0; i < order.size(); ++i) changed = changed || openFile.CardOrder[i + 1] != order[i];
    if (!changed) return false;
    TakeOpenFileOrder(order);
    return true;
}

void TakeOpenFileOrder(const QList<int16_t>& order) {
    // Marks and search hits belong to cards, not to places: a card put in
    // before them by another machine moves them along with their cards.
    QHash<int16_t, std::pair<int16_t, int16_t>> byCard;
    for (int i = 1; i <= openFile.CardCount; ++i)
        byCard.insert(openFile.CardOrder[i], {openFile.CardMarks[i], openFile.CardHitFlags[i]});
    for (int i = 1; i <= kMaxCards; ++i) {
        const int16_t number = i <= order.size() ? order[i - 1] : 0;
        const auto kept = i <= order.size() ? byCard.value(number) : std::pair<int16_t, int16_t>{};
        openFile.CardOrder[i] = number;
        openFile.CardMarks[i] = kept.first;
        openFile.CardHitFlags[i] = kept.second;
    }
    openFile.CardCount = static_cast<int16_t>(order.size());
}

int AddNewCard() {
    if (openFile.CardCount >= kMaxCards) {
        platform::Beep();
        return kCardNotAdded;
    }
    platform::FileLock lock(folders.FilePrefix + QStringLiteral("FRAME.DAT"));
    platform::PutFiles put(lock);
    int result = kCardNotAdded;
    const platform::LockResult locked = put.Run([&] { result = AddNewCardLocked(lock, put); });
    return LockedResult(locked, result);
}

int AddTargetCardNumber() {
    target.TargetCardNumber = 0;
    // The other file may lie on the class share, where another machine can
    // give out a number at the same moment: the read and the rewrite are held
    // together under the order file's lock.
    platform::FileLock lock(target.TargetFileFolder + QStringLiteral("NFRAME.DAT"));
    int result = kCardNotAdded;
    const platform::LockResult locked = lock.Run([&] { result = AddTargetCardNumberLocked(lock); });
    return LockedResult(locked, result);
}

}  // namespace store
