#include "store/othercard.h"

#include "store/state.h"

namespace store {

namespace {

QString TargetCardPath(int number) {
    return target.TargetFileFolder + QStringLiteral("N_") + QString::number(number) + QStringLiteral(".DAT");
}

}  // namespace

CardReadResult LoadTargetCardAtPosition() {
    card.CurrentTransition.clear();
    const int position = target.TargetPosition;
    target.TargetPositionCard =
        (position >= 1 && position <= kMaxCards) ? target.TargetCardOrder[position] : int16_t(0);
    return ReadCardFile(TargetCardPath(target.TargetPositionCard));
}

CardReadResult LoadTargetCardByNumber() {
    card.CurrentTransition.clear();
    return ReadCardFile(TargetCardPath(target.TargetCardNumber));
}

}  // namespace store
