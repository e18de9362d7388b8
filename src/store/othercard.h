#pragma once
// Reading a card of another file (the target of a take-in or of a gallery
// send) into the current card. Read with every rule of LoadCard; the open
// file's card number, position and the window are left alone.
#include "store/card.h"

namespace store {

// Reads TargetFileFolder + "N_" + TargetCardOrder(TargetPosition) + ".DAT";
// the number is kept in TargetPositionCard. Nothing is shown on a failure.
CardReadResult LoadTargetCardAtPosition();
// Reads TargetFileFolder + "N_" + TargetCardNumber + ".DAT".
CardReadResult LoadTargetCardByNumber();

}  // namespace store
