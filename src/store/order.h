#pragma once
// Card order files and new card numbers. A card's number names its files
// (N_<n>.DAT, N_<n>.BMP); the order in which cards are shown is kept apart, in
// the order file: the count, then one card number per line, each printed as
// " n " (NFRAME.DAT of a file, FRAME.DAT of the scrapbook).
#include "platform/atomicfile.h"
#include "platform/textfile.h"
#include "store/state.h"

#include <QList>
#include <QString>
#include <cstdint>

namespace store {

// Reads an order file into `numbers` (display order). False when the file
// cannot be opened, holds fewer numbers than its count says, or a count
// outside 0..maxCount; `numbers` then holds what was read.
bool ReadCardOrderFile(const QString& path, QList<int16_t>& numbers, int maxCount = kMaxCards);
// How an order file stood when a change under its lock read it. One that
// stands but cannot be opened now (a share that failed the read) is never
// written over: it may well name another machine's cards.
enum class OrderOnDisk {
    Whole,
    Missing,
    Damaged,     // what could be read of it is in `numbers`
    Unreadable,  // leave it as it is
};
OrderOnDisk ReadCardOrderForChange(const QString& path, QList<int16_t>& numbers);
// Rewrites an order file (temporary file, then renamed). True when written.
// A writer under the order file's lock passes its confirmation (see
// FileLock::Confirm): the file is put in place only while the lock is its own.
// `result`, when given, receives how the write ended.
bool WriteCardOrderFile(const QString& path, const QList<int16_t>& numbers,
                        const platform::PutConfirm& confirm = {},
                        platform::WriteResult* result = nullptr);

// The number a new card gets: the smallest of 1..count that the list does not
// hold, else count + 1. `order` is read at 1..count.
int16_t NewCardNumber(const std::array<int16_t, kMaxCards + 1>& order, int count);
// The number a new card gets in the file whose card files start with
// `prefix` (its folder and "N"): the smallest number from 1 on that `taken`
// does not hold and that names no card file already on disk (one that
// another program is writing, or one left behind). 0 when none is left.
int16_t FreeCardNumber(const QList<int16_t>& taken, const QString& prefix);

// The blank thumbnail of a new card: 84 x 54 pixels of the window colour.
bool SaveBlankThumbnail(const QString& path);

// Results of AddNewCard and AddTargetCardNumber.
constexpr int kCardAdded = 0;
constexpr int kCardNotAdded = 1;               // a full file, or a file that could not be written
constexpr int kCardAddedWithoutThumbnail = 2;  // the card is there; its thumbnail could not be written
constexpr int kOrderFileBusy = 3;              // another program kept the order file locked
constexpr int kOrderFileInUse = 4;  // other computers held the order file open: it was not replaced
// The card is there; other computers held the file under its thumbnail's
// name open, so its thumbnail could not be written.
constexpr int kCardAddedThumbnailInUse = 5;

// What the user is told when a new card could not be made whole: its files
// not written, or its order file kept locked elsewhere.
inline const QString kCardNotWrittenMessage = QStringLiteral(
    "ファイルに書き込めませんでした。ディスクの空きや書き込み先を確かめてください。");
// The message of an order file or card that could not be written as it ended.
inline const QString& CardWriteFailureMessage(platform::WriteResult result) {
    return platform::WriteFailureMessage(result, kCardNotWrittenMessage);
}
inline const QString kCardFileBusyMessage = QStringLiteral(
    "ほかのコンピュータがこのファイルにカードを加えています。しばらくしてから、もう一度やってくださ"
    "い。");

// Reads the open file's order (FilePrefix + "FRAME.DAT") again into CardCount
// and CardOrder, as another machine may have changed it; marks and search
// hits stay with their cards. The list in memory is replaced only by a whole
// read. True when it changed.
bool ReadOpenFileOrderAgain();
// Takes an order another program left into CardCount and CardOrder; marks
// and search hits stay with their cards.
void TakeOpenFileOrder(const QList<int16_t>& order);

// Appends a new, empty card to the open file. Other programs may add cards
// to the same file (another machine on the share, a card sent into it), so
// under the order file's lock the order file is read again: the numbers
// added there join the order after the cards in memory, and the new number is
// free in both and names no card file on disk. The card file, its thumbnail and the order
// file are written before the lock is let go. Then the new number goes to
// CurrentCardNumber and to the end of CardOrder, CardPosition points at it,
// and the current card is emptied and stamped. On kCardNotAdded,
// kOrderFileBusy and kOrderFileInUse nothing in memory has changed.
int AddNewCard();

// Gives out a new card number in the other file (TargetFileFolder): under its
// order file's lock reads its NFRAME.DAT, appends a number that is free there
// and on disk, and rewrites it. TargetCardNumber holds the number. Returns
// kCardAdded, else kCardNotAdded or kOrderFileBusy (TargetCardNumber 0).
int AddTargetCardNumber();

}  // namespace store
