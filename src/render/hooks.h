#pragma once
// Calls the renderer makes into higher subsystems, installed by them at
// start-up. Until a subsystem installs its own, each does the least that the
// drawing needs.
#include <QString>
#include <functional>

namespace render {

struct RenderHooks {
    // Presents the card composed so far on the run canvas (run mode).
    std::function<void()> ShowCardWithEffect;
    // Tool-strip samples, snap grid and selection marks of the editor.
    std::function<void()> DrawLineSample;
    std::function<void()> DrawFillSample;
    std::function<void()> DrawFillSampleClamped;
    std::function<void()> DrawSnapGrid;
    std::function<void()> ToggleSelectionMarks;
    // Closes the video and sound players (the multimedia controls).
    std::function<void()> CloseMedia;
};

extern RenderHooks hooks;

// Installs the stand-ins: ShowCardWithEffect copies Picture5 to Picture11,
// the others do nothing.
void InstallDefaultHooks();

}  // namespace render
