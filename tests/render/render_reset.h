#pragma once
// Every renderer test starts from a fresh card, fresh renderer state and an
// 800 x 600 white Picture5 with the default pen: canvases outlive a test.
#include "platform/canvas.h"
#include "platform/forms.h"
#include "render/canvases.h"
#include "render/hooks.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"

inline void ResetRenderer() {
    store::ResetSharedState();
    store::card = store::CurrentCard{};
    store::InitTables();
    render::ResetRenderState();
    render::InstallDefaultHooks();
    platform::ResetForms();
    platform::Canvas& c = render::Picture5();
    c.Resize(800, 600);
    c.DrawWidth = 1;
    c.DrawStyle = 0;
    c.DrawMode = 13;
    c.FillStyle = 1;
    c.ForeColor = 0;
    c.FillColor = 0;
    c.BackColor = 0xFFFFFF;
    c.Cls();
}
