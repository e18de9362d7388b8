#include "render/hooks.h"

#include "render/canvases.h"

namespace render {

RenderHooks hooks;

void InstallDefaultHooks() {
    hooks = RenderHooks{};
    hooks.ShowCardWithEffect = [] { CopyPicture5ToPicture11(); };
    hooks.DrawLineSample = [] {};
    hooks.DrawFillSample = [] {};
    hooks.DrawFillSampleClamped = [] {};
    hooks.DrawSnapGrid = [] {};
    hooks.ToggleSelectionMarks = [] {};
    hooks.CloseMedia = [] {};
}

}  // namespace render
