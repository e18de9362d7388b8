#include "shell/cardorder.h"

#include <algorithm>
#include <optional>

#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/filelock.h"
#include "platform/paths.h"
#include "platform/refusals.h"
#include "platform/waiting.h"
#include "shell/cardpanel.h"
#include "store/linkedfolder.h"
#include "store/order.h"
#include "store/state.h"

namespace shell {

namespace {

// The order and marks the pupil sees.
struct SeenOrder {
    QList<int16_t> order, marks;
};

// ChangeCardOrder under the order file's lock, made on the order the pupil
// saw (a run again after the order was taken in finds it changed still).
// What the pupil is to be told goes in `tell`, shown once the lock is let go.
bool ChangeCardOrderLocked(platform::FileLock& lock, const SeenOrder& seen,
                           const OrderChange& change, const CardFilesWriter& writeFiles,
                           platform::PutFiles& put, QString& tell) {
    auto& f = store::openFile;
    tell.clear();
    const QString orderPath = store::folders.FilePrefix + QStringLiteral("FRAME.DAT");
    QList<int16_t> order = seen.order, marks = seen.marks;
    QList<int16_t> onDisk;
    const store::OrderOnDisk read = store::ReadCardOrderForChange(orderPath, onDisk);
    if (read == store::OrderOnDisk::Unreadable) {
        lock.Release();
        tell = kCardNotWrittenMessage;
        return false;
    }
    if (read == store::OrderOnDisk::Whole && onDisk != order) {
        lock.Release();
        store::TakeOpenFileOrder(onDisk);
        tell = kOrderChangedMessage;
        return false;
    }
    if (!change(order, marks)) {
        platform::Beep();
        return false;
    }
    if (order.size() > store::kMaxCards) {
        platform::Beep();
        return false;
    }
    // Each file and the order are put only while the lock is still ours; a
    // lock taken over on the way runs the change again, without a word.
    const bool filesWritten = !writeFiles || writeFiles(put);
    // A number another machine took meanwhile (its lock taken over while this
    // machine stalled): the change runs again and takes the next free one.
    if (!filesWritten && put.NameTaken()) lock.Overtaken();
    // A file refused as in use is told so, like the order file.
    platform::WriteResult result = filesWritten ? platform::WriteResult::Failed : put.LastResult();
    const bool written = filesWritten && !lock.TakenOver() &&
                         store::WriteCardOrderFile(orderPath, order, lock.Confirmation(), &result);
    if (!written) {
        put.Undo();
        if (!lock.TakenOver()) tell = store::CardWriteFailureMessage(result);
        return false;
    }
    put.Keep();
    lock.Release();
    for (int p = 1; p <= store::kMaxCards; ++p) {
        f.CardOrder[p] = p <= order.size() ? order[p - 1] : 0;
        f.CardMarks[p] = p <= order.size() ? marks[p - 1] : 0;
    }
    f.CardCount = int16_t(order.size());
    return true;
}

}  // namespace

bool ChangeCardOrder(const OrderChange& change, const CardFilesWriter& writeFiles) {
    const auto& f = store::openFile;
    SeenOrder seen;
    for (int p = 1; p <= f.CardCount && p <= store::kMaxCards; ++p) {
        seen.order << f.CardOrder[p];
        seen.marks << f.CardMarks[p];
    }
    bool done = false;
    QString tell;
    platform::LockResult locked = platform::LockResult::Failed;
    {
        // On the share one call of the lock or the put may be held for
        // seconds: the window says so and goes on painting meanwhile.
        const platform::Waiting changing{kCardChangingHeading, platform::Calls::Aside};
        platform::FileLock lock(store::folders.FilePrefix + QStringLiteral("FRAME.DAT"));
        platform::PutFiles put(lock);
        locked = put.Run([&] { done = ChangeCardOrderLocked(lock, seen, change, writeFiles, put, tell); });
        // Every other machine's change of the order waits while the lock
        // stands: it goes before the pupil is told anything.
        lock.Release();
    }
    if (locked != platform::LockResult::Held)
        tell = locked == platform::LockResult::Busy
                   ? platform::LockBusyMessage(kCardFileBusyMessage)
                   : store::LockRefusedMessage(kCardNotWrittenMessage, store::kCardsNotSavedThere);
    if (!tell.isEmpty()) platform::MsgBox(tell);
    return locked == platform::LockResult::Held && done;
}

int16_t InsertCardCopy(const QString& cardFile, const QString& thumbnail, int position) {
    const QString prefix = store::folders.FilePrefix;
    auto path = [&](int16_t n, const char* extension) {
        return prefix + QStringLiteral("_%1").arg(n) + QString::fromLatin1(extension);
    };
    int16_t number = 0;
    const bool done = ChangeCardOrder(
        [&](QList<int16_t>& order, QList<int16_t>& marks) {
            number = store::FreeCardNumber(order, prefix);
            if (number <= 0 || order.size() >= store::kMaxCards) return false;
            const int at = std::clamp(position, 1, int(order.size()) + 1);
            order.insert(at - 1, number);
            marks.insert(at - 1, 0);
            return true;
        },
        [&](platform::PutFiles& put) {
            // The card file claims the number: it never replaces a file that
            // stands there. Then the number is this change's, and its
            // thumbnail may replace what a card of an earlier life left.
            const std::optional<QByteArray> card =
                platform::ReadLocalFile(platform::LocalPath(cardFile));
            if (!card || put.PutNew(path(number, ".DAT"), *card) != platform::WriteResult::Ok)
                return false;
            // A card without its thumbnail is still a card.
            if (const auto picture = platform::ReadLocalFile(platform::LocalPath(thumbnail)))
                put.Put(path(number, ".BMP"), *picture);
            return true;
        });
    return done ? number : 0;
}

}  // namespace shell
