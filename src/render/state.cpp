/*
 * Defines the renderer's two shared state records and resets them to defaults.
 */
#include "render/state.h"

namespace render {

RenderState rs;
ViewState view;

void ResetRenderState() {
    rs = RenderState{};
    view = ViewState{};
}

}  // namespace render
