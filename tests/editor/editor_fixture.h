/*
 * Gives editor tests a known starting state and short helpers for acting on it. SetUp builds
 * temporary drives and a fixed clock, resets the shared state of the store, render, drawing,
 * platform and editor parts, then draws an empty card. The helpers send card-relative mouse events
 * to the editor's handlers and read back the two results that tests compare, the stored lines and
 * the canvas image. Since that state is global, a derived fixture calls this SetUp before setting
 * anything of its own.
 */
#pragma once
// An open card in the editor on a throw-away drive: an 800 x 600 canvas with
// the empty card drawn, the default pen, snapping off, the select tool.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "drawing/hooks.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "editor/canvas.h"
#include "editor/hooks.h"
#include "editor/modal.h"
#include "editor/reedit.h"
#include "editor/state.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/hooks.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"
#include "support/testenv.h"

namespace editor_test {

inline const QString kFileFolder = QStringLiteral("C:\\DATA\\KIPO_1\\");

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        drives = std::make_unique<testenv::TempDrives>();
        clock = std::make_unique<testenv::FixedClock>();
        store::ResetSharedState();
        store::card = store::CurrentCard{};
        store::editPoints = store::EditPoints{};
        store::InitTables();
        render::ResetRenderState();
        render::InstallDefaultHooks();
        drawing::InstallRenderHooks();
        platform::ResetForms();
        editor::ResetEditorState();
        editor::modalForms = editor::ModalForms{};
        // Drops hooks left by an earlier test, such as a lambda holding a pointer to a fixture
        // that no longer exists.
        editor::editorHooks = editor::EditorHooks{};
        drawing::drawingHooks = drawing::DrawingHooks{};
        editor::InstallToolLeaving();
        drawing::feedback.GridSnapFlag = 0;
        store::folders.FileFolder = kFileFolder;
        // Card 1 is therefore N_1.DAT in this folder, and its thumbnail N_1.BMP.
        store::folders.FilePrefix = kFileFolder + QStringLiteral("N");
        store::folders.CurrentFolder = QStringLiteral("C:\\DATA\\");
        store::openFile.FileTypeCode = QStringLiteral("カード");
        store::openFile.CardCount = 1;
        store::openFile.CardOrder[1] = 1;
        store::openFile.CardPosition = 1;
        store::openFile.CurrentCardNumber = 1;
        // Needs the temporary drives made at the top, where C: is mapped.
        platform::MakeFolder(QStringLiteral("C:\\DATA"));
        platform::MakeFolder(kFileFolder);
        for (platform::Canvas* c :
             {&render::Picture5(), &render::Picture11(), &render::Picture17()}) {
            c->BackColor = 0xFFFFFF;
            c->Resize(800, 600);
            c->Cls();
        }
        auto& v = render::view;
        v.LineWidth = 1;
        v.LineStyle = 0;
        v.FillColour = -1;
        v.FillStyle = 0;
        v.CurrentTool = 0;
        render::DrawCard();
        // Copied after drawing, so both pictures start with the same card.
        render::CopyPicture5ToPicture11();
    }
    void TearDown() override {
        editor::modalForms = editor::ModalForms{};
        clock.reset();
        drives.reset();
    }

    // Presses and releases at a card-relative point (the card lies at 8, 8).
    static void Click(float x, float y, int button = 1) {
        editor::Picture5_MouseDown(button, 0, x + 8, y + 8);
        editor::Picture5_MouseUp(button, 0, x + 8, y + 8);
    }
    // With buttons left at 0 the pointer moves with nothing pressed, as between the two clicks of
    // a tool.
    static void Move(float x, float y, int buttons = 0) {
        editor::Picture5_MouseMove(buttons, 0, x + 8, y + 8);
    }
    static void Tool(drawing::ToolCode t) {
        // Sets the tool directly, without the toolbox button's handler, and forgets points already
        // clicked so that the next click is a first one.
        render::view.CurrentTool = drawing::Code(t);
        store::editPoints.PointCount = 0;
    }
    static QStringList Lines() {
        QStringList lines;
        // Card lines are counted from 1; slot 0 is not read.
        for (int i = 1; i <= store::card.CardLineCount; ++i) lines << store::card.CardLines[i];
        return lines;
    }
    // A deep copy, so later drawing cannot alter an image kept for comparison.
    static QImage Shown() { return render::Picture5().image().copy(); }
    // Changes only the stored lines; the canvas shows them after the next DrawCard.
    static void FillCard(int count) {
        for (int i = 1; i <= count; ++i)
            store::card.CardLines[i] = QStringLiteral("＞座標点,1,1,0,0");
        store::card.CardLineCount = static_cast<int16_t>(count);
    }

    std::unique_ptr<testenv::TempDrives> drives;
    std::unique_ptr<testenv::FixedClock> clock;
};

}  // namespace editor_test
