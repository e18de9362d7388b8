#pragma once
// The fifteen transition effects: steps of rectangle copies from the previous
// screen P and the new card N onto the run canvas R. After every step the
// caller shows R and holds the frame; when it answers false (a key or a
// press ended the effect) the effect stops there.
#include <QImage>
#include <QString>
#include <functional>

namespace platform {
class Canvas;
}

namespace run {

// Shows R after a step and holds the frame at least `holdMs`; false ends the effect.
using ShowStep = std::function<bool(int holdMs)>;

// The transition codes in menu order (the captions of "視覚効果").
extern const char16_t* const kTransitionCodes[15];

// Plays the effect of `code`; back plays the effect that takes a card back
// the way `code` brought it. A code without an effect plays nothing.
void PlayEffect(const QString& code, bool back, const QImage& p, const QImage& n,
                platform::Canvas& r, const ShowStep& show);

// The least time a step is shown: one display frame.
constexpr int kFrameMs = 16;

}  // namespace run
