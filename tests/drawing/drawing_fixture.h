#pragma once
// Fresh drawing state on an 800 x 600 white canvas with the card at (8, 8).
#include <gtest/gtest.h>

#include "drawing/hooks.h"
#include "drawing/state.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/canvases.h"
#include "render/hooks.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        store::ResetSharedState();
        store::card = store::CurrentCard{};
        store::editPoints = store::EditPoints{};
        store::InitTables();
        render::ResetRenderState();
        render::InstallDefaultHooks();
        platform::ResetForms();
        drawing::ResetDrawingState();
        drawing::drawingHooks = drawing::DrawingHooks{};
        platform::Canvas& c = render::Picture5();
        c.BackColor = 0xFFFFFF;
        c.Resize(800, 600);
        c.Cls();
    }
};
