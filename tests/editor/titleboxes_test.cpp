// The twin title boxes and the keys of the item fields.
#include "editor/titleboxes.h"
#include "editor_fixture.h"

using namespace editor_test;

namespace {

TEST_F(EditorTest, TheTitleBoxesHoldTheSameText) {
    platform::DefineControl("Form1", "Text3");
    platform::DefineControl("Form1", "Text20");
    platform::SetControlText("Form1", "Text20", QStringLiteral("ふるいだいめい"));
    platform::SetControlText("Form1", "Text3", QStringLiteral("どうぶつ"));
    editor::Text3_Change();
    EXPECT_EQ(platform::ControlText("Form1", "Text20"), QStringLiteral("どうぶつ"));
    platform::SetControlText("Form1", "Text20", QStringLiteral("どうぶつえん"));
    editor::Text20_Change();
    EXPECT_EQ(platform::ControlText("Form1", "Text3"), QStringLiteral("どうぶつえん"));
    // The copy changes nothing more: the other box's change copies the same text back.
    editor::Text3_Change();
    EXPECT_EQ(platform::ControlText("Form1", "Text20"), QStringLiteral("どうぶつえん"));
}

TEST(ItemFieldKeys, MoveTheFocusAndPastTheEndsToTheTagBoxes) {
    const struct {
        int index, key;
        const char* target;
    } cases[] = {
        {0, 40, "Text19(1)"}, {2, 13, "Text19(3)"}, {3, 40, "Combo1(0)"}, {3, 13, "Combo1(0)"},
        {1, 38, "Text19(0)"}, {0, 38, "Combo1(3)"}, {1, 37, ""},          {2, 65, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editor::Text19_FocusTarget(c.index, c.key), QString::fromLatin1(c.target)) << c.index << " " << c.key;
}

}  // namespace
