#include "platform/forms.h"
#include "shell/form1.h"
#include "shell/layout.h"
#include "shell/state.h"
#include "store/state.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <gtest/gtest.h>

using namespace shell;

TEST(Form1, PanelsAndQuizControlsExistByDesignName) {
    platform::ResetForms();
    // A state set before the window exists is taken over by its widget.
    platform::SetControlText("Form1", "Command60", QStringLiteral("答え合わせ"));
    Form1 form;
    for (const char* name : {"Picture1", "Picture2", "Picture4", "Picture5", "Picture11", "Picture8", "Command11(4)",
                             "Text10(0)", "Check1(2)", "Command9", "Label4", "Picture21", "Text22", "Command8",
                             "Command60", "Command63(0)", "Command63(1)", "Picture12"}) {
        EXPECT_NE(platform::FindControl("Form1", name), nullptr) << name;
    }
    EXPECT_EQ(platform::ControlText("Form1", "Command60"), QStringLiteral("答え合わせ"));
    EXPECT_NE(qobject_cast<QCheckBox*>(platform::FindControl("Form1", "Check1(0)")), nullptr);
    EXPECT_EQ(platform::FindControl("Form1", "Command11(1)")->parentWidget()->objectName(), QStringLiteral("Picture8"));
}

TEST(Form1, LayoutPlacesTheWindowAndOnePanel) {
    platform::ResetForms();
    Form1 form;
    SetScreenSize(1280, 1024);
    store::geometry = store::Geometry{};
    store::geometry.ScreenWidth = 1024;
    store::geometry.ScreenHeight = 768;
    state.CurrentScreen = static_cast<int16_t>(ScreenCode::CardList);
    LayoutMainWindow();
    EXPECT_EQ(store::geometry.ScreenHeight, 745);
    EXPECT_EQ(placement.window, QRect(128, 0, 1024, 745));
    EXPECT_TRUE(platform::ControlVisible("Form1", "Picture2"));
    EXPECT_FALSE(platform::ControlVisible("Form1", "Picture1"));
    EXPECT_EQ(platform::ControlGeometry("Form1", "Picture2"), QRect((1024 - 757) / 2, (745 - form.MenuBarHeight() - 513) / 2, 757, 513));
    store::geometry = store::Geometry{};
    state.CurrentScreen = 0;
    LayoutMainWindow();
    EXPECT_EQ(placement.window, QRect(240, 212, 800, 600));
    for (const char* p : {"Picture1", "Picture2", "Picture4", "Picture5"}) EXPECT_FALSE(platform::ControlVisible("Form1", p));
    SetScreenSize(0, 0);
}
