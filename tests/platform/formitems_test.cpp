#include "platform/formbuilder.h"
#include "platform/forms.h"

#include <QListWidget>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const platform::ControlSpec kList[] = {
    {platform::ControlKind::ListBox, "List9", "", 0, 0, 100, 100},
};

}  // namespace

TEST(FormItems, KeptWithoutAWindowAndTakenOverByTheWidget) {
    platform::ResetForms();
    platform::AddControlItem("FormT", "List9", "◎一");
    platform::AddControlItem("FormT", "List9", "○二");
    EXPECT_EQ(platform::ControlItems("FormT", "List9"), (QStringList{"◎一", "○二"}));

    QWidget form;
    platform::RegisterForm("FormT", &form);
    platform::BuildControls(&form, "FormT", kList);
    auto* list = form.findChild<QListWidget*>("List9");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2);

    platform::ClearControlItems("FormT", "List9");
    platform::AddControlItem("FormT", "List9", "　三");
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("　三"));
    EXPECT_EQ(platform::ControlItems("FormT", "List9"), QStringList{"　三"});
    platform::UnregisterForm("FormT");
    platform::ResetForms();
}

TEST(FormItems, BoldTypeKeptByName) {
    platform::ResetForms();
    EXPECT_FALSE(platform::ControlFontBold("FormT", "Command5"));
    platform::SetControlFontBold("FormT", "Command5", true);
    EXPECT_TRUE(platform::ControlFontBold("FormT", "Command5"));
    platform::ResetForms();
}
