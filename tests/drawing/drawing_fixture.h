#pragma once
// Fresh drawing state on an 800 x 600 white canvas with the card at (8, 8).
#include <gtest/gtest.h>

#include <QFile>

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
#include "support/testenv.h"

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

// The same on drives of its own, with the note icon in the program's folder
// C:\KIPO\, where the sound buttons are measured.
class DrawingOnDrivesTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        QFile icon(QStringLiteral(KIPORIN_DATA_DIR "/misc31.ico"));
        ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
        drives_.WriteBytes(QStringLiteral("C:\\KIPO\\misc31.ico"), icon.readAll());
        store::folders.ProgramFolder = QStringLiteral("C:\\KIPO\\");
    }
    testenv::TempDrives drives_;
};
