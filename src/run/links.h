#pragma once
// Presses on the run canvas that no other element took: the card's link
// buttons, or on a card without them, the next card (left button) and the
// previous card (right button).

namespace run {

void LinkButtonsAndStepping(int button, double x, double y);

// Waits until the time of day has changed its seconds four times (three to
// four seconds) on the monotonic clock, without handling user input; ends
// early when the run stops.
void WaitFourSecondChanges();

}  // namespace run
