#pragma once
// A card in the editor with the select tool's presses, the edit menu and the
// step editing connected, and a picture in hand for corrections.
#include <QStringList>

#include "dialogs/state.h"
#include "dialogs/textentry.h"
#include "drawing/objects.h"
#include "editor/placing_fixture.h"
#include "platform/pointer.h"

namespace dialogs_test {

class PickingTest : public editor_test::PlacingTest {
protected:
    void SetUp() override {
        PlacingTest::SetUp();
        dialogs::ResetDialogsState();
        store::textBlock = store::TextBlockState{};
        drawing::objects = drawing::ObjectEditState{};
        dialogs::ConnectDialogs();
        platform::ResetPointerRecord();
    }
    // The card's command lines, drawn.
    static void Card(const QStringList& lines) {
        for (int i = 0; i < lines.size(); ++i) store::card.CardLines[i + 1] = lines[i];
        store::card.CardLineCount = static_cast<int16_t>(lines.size());
        Draw();
    }
    // Its text section, drawn.
    static void Blocks(const QStringList& lines) {
        for (int i = 0; i < lines.size(); ++i) store::card.TextLines[i + 1] = lines[i];
        store::card.TextLineCount = static_cast<int16_t>(lines.size());
        Draw();
    }
    static QStringList TextLines() {
        QStringList lines;
        for (int i = 1; i <= store::card.TextLineCount; ++i) lines << store::card.TextLines[i];
        return lines;
    }
    static void Draw() {
        render::DrawCard();
        render::CopyPicture5ToPicture11();
    }
    QStringList forms;
};

}  // namespace dialogs_test
