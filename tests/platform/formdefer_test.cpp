/*
 * Checks controls and windows that are built late: a table of control specs is handed over first,
 * and the widgets come into being when something first needs them. The fixture puts one deferred
 * group on FormD between two controls built at once; its tests then reach the group through
 * setters, getters, lookups or a direct build and check what was made and how often the builder
 * ran. Form state is shared by name across the process, so it is reset before and after each test,
 * and a form is unregistered before its widget is destroyed. A last test does the same for a whole
 * window, without the fixture.
 */
#include "platform/formbuilder.h"
#include "platform/forms.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::ControlKind;

const platform::ControlSpec kBefore[] = {
    {ControlKind::Label, "Label1", "", 0, 0, 50, 20, u"前"},
};
// The text box and the button name Picture8 as the panel they belong to. The three form one group:
// asking for any of them builds them all.
const platform::ControlSpec kPanel[] = {
    {ControlKind::Panel, "Picture8", "", 0, 0, 200, 100, u"", false},
    {ControlKind::TextBox, "Text10", "Picture8", 4, 4, 100, 24, u""},
    {ControlKind::Button, "Command9", "Picture8", 4, 40, 100, 30, u"決定"},
};
const platform::ControlSpec kAfter[] = {
    {ControlKind::Label, "Label2", "", 0, 0, 50, 20, u"後"},
};

// A form whose panel Picture8 is deferred between two controls built at once;
// its builder sets the box's text and counts its runs.
struct DeferFixture : ::testing::Test {
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    int builds = 0;
    std::vector<std::pair<QString, QString>> undefined;
    // The handler found by SetUp. TearDown puts it back, because the one installed meanwhile
    // captures this and must not outlive the fixture.
    platform::UndefinedControlHandler previous;

    void SetUp() override {
        platform::ResetForms();
        previous = platform::SetUndefinedControlHandler(
            [this](const QString& f, const QString& c) { undefined.emplace_back(f, c); });
        platform::RegisterForm("FormD", form.get());
        platform::BuildControls(form.get(), "FormD", kBefore);
        // The lambda runs when the group is built, not here. It captures this, so TearDown cancels
        // the group before the fixture goes.
        platform::DeferControls(form.get(), "FormD", kPanel, [this](QWidget&) {
            ++builds;
            // Values set during the build act as defaults: they lose to whatever was set by name
            // beforehand.
            platform::SetControlText("FormD", "Text10", "既定");
            platform::SetControlFontSize("FormD", "Command9", 12);
        });
        platform::BuildControls(form.get(), "FormD", kAfter);
    }
    void TearDown() override {
        platform::CancelDeferred("FormD");
        platform::UnregisterForm("FormD");
        form.reset();
        platform::SetUndefinedControlHandler(previous);
        platform::ResetForms();
    }
    // Searches the widget tree directly, so unlike platform::FindControl it never triggers the
    // build; it gives null while the group is unbuilt.
    QWidget* Child(const char* name) const { return form->findChild<QWidget*>(QString::fromLatin1(name)); }
};

TEST_F(DeferFixture, NotBuiltUntilNeededAndSettersOnlyKeepTheirState) {
    EXPECT_EQ(Child("Picture8"), nullptr);
    platform::SetControlText("FormD", "Command9", "はい");
    // Hiding only stores state; passing true here would build the group.
    platform::SetControlVisible("FormD", "Picture8", false);
    platform::SetControlEnabled("FormD", "Text10", false);
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(Child("Picture8"), nullptr);
    // The names of a deferred group count as defined before their widgets exist.
    EXPECT_TRUE(undefined.empty());
}

TEST_F(DeferFixture, StateSetBeforeTheBuildWinsOverTheBuilders) {
    platform::SetControlText("FormD", "Text10", "たろう");
    platform::SetControlFontSize("FormD", "Command9", 18);
    platform::SetControlEnabled("FormD", "Command9", false);
    // The lookup runs the builder, which sets its own text and a size of 12; the values stored
    // above must still hold afterwards.
    auto* box = qobject_cast<QLineEdit*>(platform::FindControl("FormD", "Text10"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(box->text(), QStringLiteral("たろう"));
    auto* button = qobject_cast<QPushButton*>(Child("Command9"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    // 18 * 96 / 72 = 24 pixels; the builder's 12 points would have given 16.
    EXPECT_EQ(button->font().pixelSize(), 24);  // 18 points at 96 DPI
    EXPECT_EQ(platform::ControlFontSize("FormD", "Command9"), 18);
    // Built once: what the builder set applies where nothing was set before.
    platform::FindControl("FormD", "Picture8");
    EXPECT_EQ(builds, 1);
}

TEST_F(DeferFixture, EveryGetterBuildsAndShowingBuilds) {
    using Getter = std::function<void()>;
    // The entries name different controls of the group, yet each must build all of it. The last is
    // a setter, but showing the panel needs a real widget.
    const Getter getters[] = {
        [] { platform::ControlText("FormD", "Text10"); },
        [] { platform::ControlVisible("FormD", "Picture8"); },
        [] { platform::ControlValue("FormD", "Command9"); },
        [] { platform::ControlFontSize("FormD", "Command9"); },
        [] { platform::ControlEnabled("FormD", "Text10"); },
        [] { platform::SetControlVisible("FormD", "Picture8", true); },
    };
    for (const Getter& get : getters) {
        // SetUp has already run once, so it is undone first; otherwise the next SetUp would save
        // this fixture's own handler as previous. TearDown also destroys the form, and SetUp
        // neither makes a new one nor clears builds.
        TearDown();
        builds = 0;
        form = std::make_unique<QWidget>();
        SetUp();
        get();
        EXPECT_EQ(builds, 1);
        EXPECT_NE(Child("Command9"), nullptr);
        EXPECT_EQ(platform::ControlText("FormD", "Text10"), QStringLiteral("既定"));
    }
}

TEST_F(DeferFixture, TheGroupTakesThePlaceItWouldHaveHadAmongItsSiblings) {
    platform::BuildDeferred("FormD", "Picture8");
    QStringList order;
    // children() lists direct children in stacking order, so Text10 and Command9 inside the panel
    // do not appear. A group simply appended would come after Label2.
    for (QObject* o : form->children())
        if (o->isWidgetType()) order << o->objectName();
    EXPECT_EQ(order, (QStringList{"Label1", "Picture8", "Label2"}));
}

TEST_F(DeferFixture, AnUndefinedNameIsStillReported) {
    platform::SetControlText("FormD", "Text99", "x");
    EXPECT_EQ(platform::ControlText("FormD", "Text10"), QStringLiteral("既定"));
    ASSERT_EQ(undefined.size(), 1u);
    EXPECT_EQ(undefined[0], (std::pair<QString, QString>{"FormD", "Text99"}));
}

TEST_F(DeferFixture, AnotherSubsystemConnectsWhenTheGroupIsBuilt) {
    int connected = 0;
    platform::WhenBuilt("FormD", "Text10", [&connected] { ++connected; });
    EXPECT_EQ(connected, 0);
    // Asking for Command9 is enough to fire the callback waiting on Text10, since the group is
    // built as a whole.
    platform::FindControl("FormD", "Command9");
    EXPECT_EQ(connected, 1);
    platform::WhenBuilt("FormD", "Text10", [&connected] { ++connected; });
    EXPECT_EQ(connected, 2);  // already built: at once
}

TEST(DeferForm, AWindowIsMadeWhenFirstFoundAndHidingItMakesNothing) {
    platform::ResetForms();
    // Static storage lets the lambda below use the table without capturing it.
    static const platform::ControlSpec kWindow[] = {
        {ControlKind::Button, "Command1", "", 4, 4, 100, 30, u"送る"},
    };
    std::unique_ptr<QWidget> window;
    // The table makes the control names known at once; the callback must create the window,
    // register it and build its controls when asked.
    platform::DeferForm("FormW", {kWindow}, [&window] {
        window = std::make_unique<QWidget>();
        platform::RegisterForm("FormW", window.get());
        platform::BuildControls(window.get(), "FormW", kWindow);
    });
    EXPECT_TRUE(platform::ControlDefined("FormW", "Command1"));
    EXPECT_EQ(platform::FindBuiltForm("FormW"), nullptr);  // a hide hook finds nothing to hide
    platform::SetControlText("FormW", "Command1", "もどる");
    EXPECT_EQ(window, nullptr);
    // FindForm runs the callback, where FindBuiltForm above only looked.
    QWidget* found = platform::FindForm("FormW");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(found, window.get());
    EXPECT_EQ(platform::FindBuiltForm("FormW"), window.get());
    auto* button = window->findChild<QPushButton*>("Command1");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("もどる"));
    platform::UnregisterForm("FormW");
    window.reset();
    platform::ResetForms();
}

}  // namespace
