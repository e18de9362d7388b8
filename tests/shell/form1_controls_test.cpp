// The main window's controls exist with their design names and places, and
// its panels stand in one place whichever way they are reached.
#include "platform/forms.h"
#include "shell/form1.h"
#include "shell/layout.h"
#include "shell/menus.h"
#include "store/state.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QSet>
#include <gtest/gtest.h>

using namespace shell;

namespace {

QWidget* Control(const char* name) { return platform::FindControl("Form1", QString::fromLatin1(name)); }

QString ParentName(const char* name) {
    QWidget* w = Control(name);
    if (!w || !w->parentWidget()) return QString();
    return w->parentWidget()->objectName();
}

}  // namespace

TEST(Form1Controls, EveryDesignNameIsOneControl) {
    platform::ResetForms();
    Form1 form;
    QSet<QString> seen;
    QStringList twice;
    const auto note = [&](const QString& name) {
        if (name.isEmpty() || name.startsWith(QStringLiteral("qt_"))) return;
        if (seen.contains(name)) twice << name;
        seen.insert(name);
    };
    for (QWidget* w : form.findChildren<QWidget*>()) note(w->objectName());
    for (QAction* a : form.findChildren<QAction*>()) note(a->objectName());
    EXPECT_TRUE(twice.isEmpty()) << twice.join(u' ').toStdString();
}

// The controls the card panel, the editor's bars and the record panel use,
// where the screens put them.
TEST(Form1Controls, ControlsStandWhereTheScreensPutThem) {
    platform::ResetForms();
    Form1 form;
    const struct {
        const char* name;
        const char* parent;
        QRect place;  // an empty one is not compared
    } cases[] = {
        {"Label26", "Picture2", {}},
        {"Label24", "Picture2", QRect(504, 12, 180, 20)},
        {"Command30", "Picture2", QRect(140, 392, 93, 33)},
        {"Command3", "Picture2", QRect(234, 392, 119, 33)},
        {"Command54", "Picture2", QRect(354, 392, 119, 33)},
        {"Command53", "Picture2", QRect(474, 392, 65, 33)},
        {"Command39", "Picture2", QRect(540, 392, 107, 33)},
        {"Command55", "Picture2", QRect(662, 392, 40, 33)},
        {"Command56", "Picture2", QRect(704, 392, 40, 33)},
        {"Command28", "Picture10", QRect(678, 0, 35, 37)},
        {"Command33", "Picture10", QRect(714, 0, 35, 37)},
        {"Command34", "Picture10", QRect(750, 0, 41, 37)},
        {"Picture19", "ClientArea", {}},
        {"Command17", "Picture19", QRect(8, 0, 113, 33)},
        {"Command18", "Picture19", QRect(128, 0, 113, 33)},
        {"Command19", "Picture19", QRect(248, 0, 113, 33)},
        {"Command10", "ClientArea", {}},
        {"Label7", "ClientArea", {}},
        {"Picture14", "ClientArea", {}},
        {"Text18", "ClientArea", {}},
        {"Text20", "ClientArea", {}},
        {"Picture9", "ClientArea", {}},
        {"Picture17", "ClientArea", {}},
        {"Picture18", "ClientArea", {}},
    };
    for (const auto& c : cases) {
        ASSERT_NE(Control(c.name), nullptr) << c.name;
        EXPECT_EQ(ParentName(c.name), QString::fromLatin1(c.parent)) << c.name;
        if (!c.place.isEmpty()) EXPECT_EQ(Control(c.name)->geometry(), c.place) << c.name;
    }
    EXPECT_EQ(platform::ControlText("Form1", "Command28"), QStringLiteral("固"));
    EXPECT_EQ(platform::ControlText("Form1", "Command10"), QStringLiteral("終わり"));
    EXPECT_EQ(platform::ControlText("Form1", "Command39"), QStringLiteral("すべて消す"));
    // The block-edit bar and the record panel wait hidden until they are needed.
    for (const char* hidden : {"Picture19", "Command10", "Picture14", "Text18", "Text20", "Label7"}) {
        EXPECT_TRUE(Control(hidden)->isHidden()) << hidden;
    }
    // Every box the card store fills stands on the record panel.
    for (const char* box : {"Text1", "Text17", "Text4", "Text5", "Text6", "Text7", "Text8", "Text9", "Combo1(0)", "Combo1(3)",
                            "Text19(0)", "Text19(3)", "Label30(0)", "Label30(3)", "Label5(0)", "Label5(3)"}) {
        EXPECT_EQ(ParentName(box), QStringLiteral("Picture14")) << box;
    }
    // At 800 x 600 the record panel ends above the title strip under the card.
    EXPECT_LE(Control("Picture14")->geometry().bottom(), 513 - 1);
    // The file caption lies between the mode strip and the grid, inside the panel.
    const QRect caption = Control("Label26")->geometry();
    EXPECT_GE(caption.top(), 2 + 33);
    EXPECT_LE(caption.bottom(), 54);
    EXPECT_LE(caption.right(), 757);
}

TEST(Form1Controls, TheOpenFilesCaptionShowsOnTheCardPanel) {
    platform::ResetForms();
    Form1 form;
    platform::SetControlText("Form1", "Label26", QStringLiteral("こんちゅう 作者:はなこ"));
    auto* label = qobject_cast<QLabel*>(Control("Label26"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("こんちゅう 作者:はなこ"));
    EXPECT_TRUE(label->isVisibleTo(Control("Picture2")));
}

TEST(Form1Controls, MenusOfTheEditorRunAndSearchExistHidden) {
    platform::ResetForms();
    Form1 form;
    for (const char* menu : {"MNUFILE3", "mnuedit", "MNUTOOL", "mnuq_a", "mnubackcolor", "MNUDISPTYPE", "MNUBUTTON0",
                             "MNUKENSAKU", "mnuback2", "mnumark"}) {
        QAction* a = platform::FindMenuItem("Form1", QString::fromLatin1(menu));
        ASSERT_NE(a, nullptr) << menu;
        EXPECT_FALSE(a->isVisible()) << menu;
    }
    EXPECT_EQ(MenuCaption("MNUDISPTYPE"), QStringLiteral("視覚効果"));
    EXPECT_EQ(MenuCaption("MNUNON"), QStringLiteral("なし"));
    EXPECT_EQ(MenuCaption("MNUBUNKATU"), QStringLiteral("画面分割"));
    SetMenuChecked("MNUNON", true);
    EXPECT_TRUE(MenuChecked("MNUNON"));
}

// A panel reached with the menus switched before or after it is centred, or
// with the bar gone for a while, stands where it first stood.
TEST(Form1Controls, PanelsStandInOnePlaceOnEveryPath) {
    platform::ResetForms();
    Form1 form;
    SetScreenSize(1280, 1024);
    store::geometry = store::Geometry{};
    form.setGeometry(240, 212, 800, 600);
    const auto settle = [] { QCoreApplication::processEvents(); };
    const auto at = [&](const char* panel) { return Control(panel)->mapTo(&form, QPoint(0, 0)); };
    const auto menus = [&](bool home, bool card, bool editor) {
        SetMenuVisible("MNUFILE1", home);
        SetMenuVisible("MNUFILE2", card);
        for (const char* m : {"MNUFILE3", "mnuedit", "MNUTOOL", "mnuq_a", "mnubackcolor", "MNUDISPTYPE", "MNUBUTTON0"})
            SetMenuVisible(m, editor);
    };
    const auto show = [&](const char* panel, int w, int h) {
        for (const char* p : {"Picture1", "Picture2", "Picture4", "Picture5"}) platform::SetControlVisible("Form1", p, false);
        ShowCentredPanel(panel, w, h);
    };

    // After the login: the home menu and the home panel.
    menus(true, false, false);
    settle();
    ASSERT_GT(form.MenuBarHeight(), 0);
    show("Picture1", 793, 555);
    settle();
    const QPoint home = at("Picture1");
    EXPECT_EQ(home, QPoint((800 - 793) / 2, form.MenuBarHeight() + (600 - form.MenuBarHeight() - 555) / 2));

    // A file opened: the panel shown, then the menus switched.
    show("Picture2", 757, 513);
    menus(false, true, false);
    settle();
    const QPoint card = at("Picture2");

    // A card edited with no menu at all, then back: the panel shown first.
    menus(false, false, false);
    settle();
    show("Picture2", 757, 513);
    menus(false, true, false);
    settle();
    EXPECT_EQ(at("Picture2"), card);

    // Back from the editor's menus, the menus switched first.
    menus(false, false, true);
    settle();
    menus(false, true, false);
    show("Picture2", 757, 513);
    settle();
    EXPECT_EQ(at("Picture2"), card);

    // Back to the list from the card panel.
    show("Picture1", 793, 555);
    menus(true, false, false);
    settle();
    EXPECT_EQ(at("Picture1"), home);
    SetScreenSize(0, 0);
    placement = WindowPlacement{};
}

// The run's window colour shows around the panels, not in the boxes.
TEST(Form1Controls, TheWindowColourLeavesBoxesAndButtonsAlone) {
    platform::ResetForms();
    Form1 form;
    const QColor box = Control("Text1")->palette().color(QPalette::Base);
    const QColor button = Control("Command22")->palette().color(QPalette::Button);
    platform::SetControlBackColor("Form1", "Form1", 0xD09090);
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0x90, 0x90, 0xD0));
    EXPECT_EQ(Control("Text1")->palette().color(QPalette::Base), box);
    EXPECT_EQ(Control("Command22")->palette().color(QPalette::Button), button);
}
