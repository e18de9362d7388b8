#pragma once
// Card order files and new card numbers. A card's number names its files
// (N_<n>.DAT, N_<n>.BMP); the order in which cards are shown is kept apart, in
// the order file: the count, then one card number per line, each printed as
// " n " (NFRAME.DAT of a file, FRAME.DAT of the scrapbook).
#include "store/state.h"

#include <QList>
#include <QString>
#include <cstdint>

namespace store {

// Reads an order file into `numbers` (display order). False when the file
// cannot be opened, holds fewer numbers than its count says, or a count
// outside 0..maxCount; `numbers` then holds what was read.
bool ReadCardOrderFile(const QString& path, QList<int16_t>& numbers, int maxCount = kMaxCards);
// Rewrites an order file (temporary file, then renamed). True when written.
bool WriteCardOrderFile(const QString& path, const QList<int16_t>& numbers);

// The number a new card gets: the smallest of 1..count that the list does not
// hold, else count + 1. `order` is read at 1..count.
int16_t NewCardNumber(const std::array<int16_t, kMaxCards + 1>& order, int count);

// The blank thumbnail of a new card: 84 x 54 pixels of the window colour.
bool SaveBlankThumbnail(const QString& path);

// Appends a new, empty card to the open file: the new number goes to
// CurrentCardNumber and to the end of CardOrder, CardPosition points at it, the
// current card is emptied and stamped, and its card file, thumbnail and the
// order file are written. Returns 0 done, 1 not done (a full file, or a file
// that could not be written); then nothing in memory has changed.
int AddNewCard();

// Gives out a new card number in the other file (TargetFileFolder): reads its
// NFRAME.DAT, appends the number and rewrites it. TargetCardNumber holds the
// number. Returns 0 done, 1 not done (TargetCardNumber 0).
int AddTargetCardNumber();

}  // namespace store
