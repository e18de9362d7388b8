/*
 * Checks that the state of controls is kept by form and control name, apart from any widget, and
 * that names a form does not define are reported. Items, text and bold type are set with no window
 * present and read back, and a list built later takes over the stored items. Names become defined
 * through control tables, DefineControl or ApplyControlState; reports go to one global handler, or
 * to Qt's log when none is set. As all this is shared by the process, each test resets it at both
 * ends.
 */
#include "platform/formbuilder.h"
#include "platform/forms.h"

#include <QAction>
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
    // Building the list box fills it with the two stored items; from here on, calls by name change
    // the widget as well.
    platform::BuildControls(&form, "FormT", kList);
    auto* list = form.findChild<QListWidget*>("List9");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2);

    platform::ClearControlItems("FormT", "List9");
    // The leading full-width space belongs to the item and must survive in both the widget and the
    // stored list.
    platform::AddControlItem("FormT", "List9", "　三");
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("　三"));
    EXPECT_EQ(platform::ControlItems("FormT", "List9"), QStringList{"　三"});
    platform::UnregisterForm("FormT");
    platform::ResetForms();
}

TEST(FormItems, BoldTypeKeptByName) {
    platform::ResetForms();
    // Defines the name without a widget, so the bold flag can live only in the stored state, where
    // it starts as false.
    platform::DefineControl("FormT", "Command5");
    EXPECT_FALSE(platform::ControlFontBold("FormT", "Command5"));
    platform::SetControlFontBold("FormT", "Command5", true);
    EXPECT_TRUE(platform::ControlFontBold("FormT", "Command5"));
    platform::ResetForms();
}

namespace {

const platform::ControlSpec kNamed[] = {
    {platform::ControlKind::Label, "Label1", "", 0, 0, 100, 20},
    {platform::ControlKind::Picture, "Picture3", "", 0, 20, 100, 100},
};

// Records the names that reach the handler while alive.
class UndefinedNames {
public:
    // seen is declared before previous_, so it already exists when the handler that writes to it
    // is installed. The handler holds this object's address, so the object must not be moved or
    // copied.
    UndefinedNames()
        : previous_(platform::SetUndefinedControlHandler(
              [this](const QString& form, const QString& control) { seen << form + u'.' + control; })) {}
    ~UndefinedNames() { platform::SetUndefinedControlHandler(previous_); }
    QStringList seen;

private:
    platform::UndefinedControlHandler previous_;
};

}  // namespace

TEST(FormNames, OnlyTheNamesOfTheTablesAreControls) {
    platform::ResetForms();
    UndefinedNames names;
    {
        QWidget form;
        platform::RegisterForm("FormN", &form);
        platform::BuildControls(&form, "FormN", kNamed);
        platform::UnregisterForm("FormN");
    }
    // The names stay defined when the window goes.
    platform::SetControlText("FormN", "Label1", "題");
    // Asking for a canvas checks the name too, even with the window gone.
    platform::CanvasOf("FormN", "Picture3");
    EXPECT_TRUE(names.seen.isEmpty()) << names.seen.join(u' ').toStdString();

    // Setting and reading any other name of the form is reported, each time.
    platform::SetControlText("FormN", "Label2", "題");
    platform::ControlText("FormN", "Label2");
    platform::SetControlVisible("FormN", "Command1", true);
    platform::CanvasOf("FormN", "Picture4");
    platform::FindControl("FormN", "Text1");
    // Five calls give five entries in call order; Label2 appears twice because the write and the
    // read each report.
    EXPECT_EQ(names.seen, (QStringList{"FormN.Label2", "FormN.Label2", "FormN.Command1", "FormN.Picture4", "FormN.Text1"}));
    // The text is still kept by name, as before.
    EXPECT_EQ(platform::ControlText("FormN", "Label2"), QStringLiteral("題"));
    platform::ResetForms();
}

// Names written as literals, as the drawing asks for its canvases, are kept
// by their address; the check still speaks whenever a name is undefined.
TEST(FormNames, LiteralCanvasNamesAreCheckedAsTheFormsDefineThem) {
    platform::ResetForms();
    UndefinedNames names;
    // Each lambda is a single place in the code, so repeated calls pass the same literal at the
    // same address.
    auto picture3 = [] { return &platform::CanvasOf(QStringLiteral("FormL"), QStringLiteral("Picture3")); };
    auto picture4 = [] { return &platform::CanvasOf(QStringLiteral("FormL"), QStringLiteral("Picture4")); };
    // A form that defines nothing yet is not judged.
    platform::Canvas* three = picture3();
    picture4();
    EXPECT_TRUE(names.seen.isEmpty());
    {
        QWidget form;
        platform::RegisterForm("FormL", &form);
        platform::BuildControls(&form, "FormL", kNamed);
        platform::UnregisterForm("FormL");
    }
    // The canvas handed out before the form defined its names is still the one returned, and the
    // lookup with ordinary strings below reaches the same object.
    EXPECT_EQ(picture3(), three);
    EXPECT_EQ(picture3(), &platform::CanvasOf("FormL", "Picture3"));
    // This name was already asked for without a report while the form defined nothing. That
    // silence must not stick: both calls now report.
    picture4();
    picture4();
    EXPECT_EQ(names.seen, (QStringList{"FormL.Picture4", "FormL.Picture4"}));
    platform::ResetForms();
}

TEST(FormNames, MenuItemsAreNamesOfTheirForm) {
    platform::ResetForms();
    UndefinedNames names;
    QWidget form;
    platform::RegisterForm("FormM", &form);
    auto* item = new QAction(QStringLiteral("終わり"), &form);
    item->setObjectName("MNUEND");
    // The object name has to be set before this call, which gets no other name for the action.
    // Afterwards MNUEND is defined and setters by name reach the action.
    platform::ApplyControlState("FormM", item);
    platform::SetControlVisible("FormM", "MNUEND", false);
    EXPECT_FALSE(item->isVisible());
    EXPECT_TRUE(names.seen.isEmpty());
    // A form also counts as a control under its own name.
    EXPECT_TRUE(platform::ControlDefined("FormM", "FormM"));
    platform::UnregisterForm("FormM");
    platform::ResetForms();
}

// Without a handler the program says so once per name and goes on.
TEST(FormNames, TheProgramLogsAMissingNameOnce) {
    platform::ResetForms();
    // An empty handler turns on the fallback that writes to Qt's log; the handler in place is kept
    // and restored below.
    const platform::UndefinedControlHandler testHandler = platform::SetUndefinedControlHandler({});
    // Static because a Qt message handler is a plain function pointer, so its lambda cannot
    // capture. The clear drops what an earlier run in the same process left.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { warnings << message; });
    // The form needs one defined name, since a form that defines nothing is not judged.
    platform::DefineControl("FormL", "Label1");
    for (int i = 0; i < 3; ++i) platform::SetControlText("FormL", "Label9", "x");
    // Both handlers go back before the checks, so later messages no longer land in warnings.
    qInstallMessageHandler(previous);
    platform::SetUndefinedControlHandler(testHandler);
    EXPECT_EQ(warnings, QStringList{"No control Label9 on form FormL"});
    EXPECT_EQ(platform::ControlText("FormL", "Label1"), QString());
    platform::ResetForms();
}
