#pragma once
// Card presentation: the card composed on Picture5 arrives on the run canvas
// Picture11, with its transition when the card changed, and a fully drawn
// card starts its video, its sound and the game timer.
#include <functional>

namespace run {

// The video window Picture12 keeps its design size wherever it is moved.
constexpr int kVideoWindowWidth = 321;
constexpr int kVideoWindowHeight = 241;

// Installed as the renderer's ShowCardWithEffect.
void ShowCardWithEffect();
// Presents through the renderer's hook (what the renderer's pauses call too,
// and what tests may replace).
void Present();
// Starts the single video and the single sound of the drawn card.
void StartCardMedia();
// "CLOSE" to both players and the video window hidden.
void CloseMedia();

// Shows the run canvas and holds the frame at least holdMs on the monotonic
// clock. Meanwhile timers run and the screen repaints, but user input is
// not handled: a key or a press ends the effect (false) and is used up.
bool HoldFrame(int holdMs);

// Tests look at every frame an effect shows.
struct PresentationHooks {
    std::function<void()> StepShown;
};
extern PresentationHooks presentationHooks;

}  // namespace run
