#include "store/othercard.h"

#include "store/state.h"

namespace store {

namespace {

QString TargetCardPath(int number) {
    return target.TargetFileFolder + QStringLiteral("N_") + QString::number(number) + QStringLiteral(".DAT");
}

}  // namespace

// ReadCardFile starts from an empty card and an empty transition, as LoadCard
// does; nothing of the open file or the window is touched here.
CardReadResult LoadTargetCardAtPosition() {
    const int position = target.TargetPosition;
    target.TargetPositionCard =
        (position >= 1 && position <= kMaxCards) ? target.TargetCardOrder[position] : int16_t(0);
    return ReadCardFile(TargetCardPath(target.TargetPositionCard));
}

CardReadResult LoadTargetCardByNumber() {
    return ReadCardFile(TargetCardPath(target.TargetCardNumber));
}

}  // namespace store
