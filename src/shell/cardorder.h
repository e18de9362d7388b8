#pragma once
// One change of the open file's card order, made safely: under the order
// file's lock the file is read again (a file another machine changed meanwhile
// is taken in and the change refused), the new card files are written, then
// the order file, and only then memory changes.
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/putfiles.h"

namespace shell {

// `change` edits the order and marks (position 1 at index 0) and may refuse.
using OrderChange = std::function<bool(QList<int16_t>& order, QList<int16_t>& marks)>;
// Writes the new files the new order names through `put`, which takes them
// back again when the change cannot be finished.
using CardFilesWriter = std::function<bool(platform::PutFiles& put)>;
// Runs as a wait whose calls go aside; failures are told to the user once
// that wait is over. True when everything was written.
bool ChangeCardOrder(const OrderChange& change, const CardFilesWriter& writeFiles = {});

// A copy of a card file and its thumbnail as a new card at `position`
// (CardCount + 1 appends), unmarked, under the smallest free number. Returns
// that number, 0 when nothing was changed (the user has been told why).
int16_t InsertCardCopy(const QString& cardFile, const QString& thumbnail, int position);

// The sign of a change of the card order (and the files it makes or removes)
// while the share holds its calls.
inline const QString kCardChangingHeading = QStringLiteral("【カードを書きかえています。】");

// Another machine changed the order meanwhile.
inline const QString kOrderChangedMessage = QStringLiteral(
    "ほかのコンピュータがこのファイルのカードを変えました。カードの並びを読みなおしたので、もう一度やってください。");

// Form12 as a window: the question and the thumbnail; true for "Ｏ Ｋ".
bool ShowForm12Window(const QString& question, const QString& thumbnailPath);

}  // namespace shell
