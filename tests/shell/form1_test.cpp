#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "shell/form1.h"
#include "shell/form1_files.h"
#include "shell/layout.h"
#include "shell/settings.h"
#include "shell/state.h"
#include "store/catalogue.h"
#include "store/state.h"
#include "support/testenv.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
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

// The ○ and × fill much of their 177-pixel buttons, readable across a room.
TEST(Form1, AnswerSymbolsAreLarge) {
    platform::ResetForms();
    Form1 form;
    for (const char* name : {"Command63(0)", "Command63(1)"}) {
        const QWidget* button = platform::FindControl("Form1", name);
        ASSERT_NE(button, nullptr) << name;
        const QFontMetrics metrics(button->font());
        const QRect symbol =
            metrics.boundingRect(static_cast<const QAbstractButton*>(button)->text());
        EXPECT_GE(symbol.height(), 177 / 2) << name;
        EXPECT_LE(symbol.height(), 177 - 20) << name;
        EXPECT_LE(symbol.width(), 177 - 20) << name;
    }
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

// A setting wider than the screen: the load step resets it for the next start and ends.
TEST(Form1, LoadStepRefusesASettingWiderThanTheScreen) {
    platform::ResetForms();
    testenv::TempDrives drives;
    store::folders.ProgramFolder = QStringLiteral("C:\\KPOPRG\\");
    platform::MakeFolder("C:\\KPOPRG");
    SetScreenSize(800, 600);
    store::geometry = store::Geometry{1024, 768, 8, 8, 1000, 650};
    {
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        EXPECT_FALSE(LoadMainWindow());
        // A beep, then the message.
        ASSERT_EQ(dialogs->seen.size(), 2u);
        EXPECT_EQ(dialogs->seen[0].kind, QStringLiteral("beep"));
        EXPECT_EQ(dialogs->seen[1].text, QStringLiteral("画面サイズを設定変更しました。「きぽりん」を、再度起動してください。"));
        EXPECT_EQ(dialogs->seen[1].title, QStringLiteral("終了メッセージ"));
        EXPECT_EQ(dialogs->seen[1].buttons, platform::MsgButtons::Ok);
        EXPECT_EQ(drives.ReadBytes("C:\\KPOPRG\\kipoinit.dat"),
                  testenv::Cp932Lines({" 800 ", " 600 ", " 8 ", " 8 ", " 776 ", " 492 "}));
    }
    // The next start fits.
    ASSERT_TRUE(ReadScreenSettings(store::folders.ProgramFolder));
    platform::ScriptedDialogs dialogs;
    EXPECT_TRUE(LoadMainWindow());
    EXPECT_TRUE(dialogs->seen.empty());
    EXPECT_EQ(state.ScreenPixelWidth, 800);
    for (const char* p : {"Picture1", "Picture2", "Picture4", "Picture5"}) EXPECT_FALSE(platform::ControlVisible("Form1", p));
    SetScreenSize(0, 0);
    store::folders = store::Folders{};
}

// The new-file panel preselects the size the screen can show.
TEST(Form1, LayoutOfTheNewFilePanelChoosesTheSize) {
    platform::ResetForms();
    SetScreenSize(1280, 1024);
    store::geometry = store::Geometry{};
    state.CurrentScreen = static_cast<int16_t>(ScreenCode::NewFile);
    for (auto [width, wide] : {std::pair{1000, false}, std::pair{1001, true}}) {
        state.ScreenPixelWidth = static_cast<int16_t>(width);
        LayoutMainWindow();
        EXPECT_EQ(platform::ControlValue("Form1", "Option3"), wide ? 1 : 0) << width;
        EXPECT_EQ(platform::ControlValue("Form1", "Option2"), wide ? 0 : 1) << width;
        EXPECT_TRUE(platform::ControlVisible("Form1", "Picture4"));
        EXPECT_EQ(platform::ControlGeometry("Form1", "Picture4"), QRect((800 - 661) / 2, (600 - 481) / 2, 661, 481));
    }
    state.CurrentScreen = 0;
    state.ScreenPixelWidth = 0;
    SetScreenSize(0, 0);
}

// The home menu and the card panel's file menu both offer the drive settings and the exit.
TEST(Form1, FileMenusHoldTheirEntries) {
    platform::ResetForms();
    Form1 form;
    const auto menuOf = [&](const char* name) -> QMenu* {
        for (QAction* a : form.menuBar()->actions())
            if (a->objectName() == QLatin1String(name)) return a->menu();
        return nullptr;
    };
    const auto captions = [](QMenu* menu) {
        QStringList out;
        if (menu)
            for (QAction* a : menu->actions()) out << a->objectName() + u'=' + a->text();
        return out;
    };
    EXPECT_EQ(captions(menuOf("MNUFILE1")),
              (QStringList{"mnudriveset=ドライブ・環境設定", "MNUSETFDDRV=FDﾄﾞﾗｲﾌﾞ名設定", "MNUEXIT1=終わり"}));
    const QStringList card = captions(menuOf("MNUFILE2"));
    EXPECT_EQ(card.mid(0, 2), (QStringList{"mnuallmarkset=すべてマークする", "mnumarkreset=すべてマークをはずす"}));
    EXPECT_TRUE(card.contains(QStringLiteral("mnufileset=ドライブ・環境設定")));
    EXPECT_TRUE(card.contains(QStringLiteral("MNUEXIT=終わり")));
}

// The window keeps the size of the screen setting: a resize by the window
// manager (or anyone) cannot cut off what is laid out along its edges.
TEST(Form1, TheWindowKeepsItsLaidOutSize) {
    platform::ResetForms();
    Form1 form;
    SetScreenSize(1280, 1024);
    struct Case {
        int width, height;
        QSize kept;
    };
    const Case cases[] = {
        {800, 600, {800, 600}}, {1024, 768, {1024, 745}}, {1024, 600, {1024, 600}}};
    for (const Case& c : cases) {
        store::geometry = store::Geometry{};
        store::geometry.ScreenWidth = static_cast<int16_t>(c.width);
        store::geometry.ScreenHeight = static_cast<int16_t>(c.height);
        state.CurrentScreen = 0;
        LayoutMainWindow();
        EXPECT_EQ(form.size(), c.kept) << c.width;
        EXPECT_EQ(form.minimumSize(), c.kept) << c.width;
        EXPECT_EQ(form.maximumSize(), c.kept) << c.width;
        form.resize(c.width / 2, c.height / 2);
        EXPECT_EQ(form.size(), c.kept) << c.width;
        form.resize(c.width + 300, c.height + 200);
        EXPECT_EQ(form.size(), c.kept) << c.width;
    }
    store::geometry = store::Geometry{};
    SetScreenSize(0, 0);
}

// The file list's bar offers a thumb only when the list is longer than its
// rows; a list that fits shows an empty bar, not a thumb at the bottom.
TEST(Form1, TheFileListBarScrollsOnlyALongList) {
    platform::ResetForms();
    Form1 form;
    ConnectHomeScreen();
    auto* bar = qobject_cast<QScrollBar*>(platform::FindControl("Form1", "VScroll2"));
    ASSERT_NE(bar, nullptr);
    struct Case {
        int count, max, shown;
    };
    const Case cases[] = {{0, 1, 0}, {5, 1, 0}, {17, 0, 0}, {18, 1, 1}, {40, 23, 23}, {3, 1, 0}};
    for (const Case& c : cases) {
        store::catalogue.CatalogueCount = static_cast<int16_t>(c.count);
        store::catalogue.VScroll2Max = c.max;
        platform::SetControlRange("Form1", "VScroll2", 0, c.max);
        EXPECT_EQ(bar->maximum(), c.shown) << c.count;
        EXPECT_EQ(bar->value(), 0) << c.count;
    }
    store::catalogue = store::CatalogueState{};
}
