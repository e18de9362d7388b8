// The toolbox window and the dialog windows are built from their tables and
// their controls reach the handlers.
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "editor/connect.h"
#include "editor/dialogwindow.h"
#include "editor/form2.h"
#include "editor/smalldialogs.h"
#include "editor_fixture.h"

using namespace editor_test;
using drawing::ToolCode;

namespace {

// The toolbox is made the first time it is shown, not at start-up; hiding it
// before then makes nothing.
TEST_F(EditorTest, ToolboxWindowIsMadeWhenFirstShown) {
    editor::BuildForm2Window();
    editor::HideToolbox();
    EXPECT_EQ(platform::FindBuiltForm(editor::kForm2), nullptr);
    editor::ShowToolbox();
    QWidget* box = platform::FindBuiltForm(editor::kForm2);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    editor::HideToolbox();
}

TEST_F(EditorTest, ToolboxWindowButtonsChooseTools) {
    editor::BuildForm2Window();
    QWidget* box = platform::FindForm(editor::kForm2);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("作図ボックス"));
    struct Case {
        const char* name;
        const char16_t* caption;
        ToolCode tool;
    };
    const Case cases[] = {{"Command2", u"／", ToolCode::Line},
                          {"Command3", u"□", ToolCode::Box},
                          {"Command6", u"○", ToolCode::Circle},
                          {"Command25", u"自由線", ToolCode::FreeLine},
                          {"Command8", u"図形編集", ToolCode::Select}};
    for (const Case& c : cases) {
        auto* b = box->findChild<QPushButton*>(QString::fromLatin1(c.name));
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(b->text(), QString::fromUtf16(c.caption));
        editor::ShowToolbox();
        b->click();
        EXPECT_EQ(render::view.CurrentTool, drawing::Code(c.tool)) << c.name;
        EXPECT_FALSE(box->isVisible());
    }
    // A tool that comes later only beeps.
    platform::ScriptedDialogs dialogs;
    box->findChild<QPushButton*>(QStringLiteral("Command9"))->click();
    EXPECT_EQ(dialogs->beeps, 1);
    delete box;
}

TEST_F(EditorTest, ColourDialogWindowTakesAPress) {
    // No answer installed and no script: the real window opens; a press on it closes it.
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<QDialog*>(platform::FindForm(QStringLiteral("Form7")));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("線や縁の色設定"));
        editor::Form7_MouseDown(1, 0, 65, 5);  // column 3
    });
    editor::ShowForm7(QStringLiteral("線や縁の色設定"));
    EXPECT_EQ(store::editPoints.LineColour, 3);
    EXPECT_EQ(platform::FindForm(QStringLiteral("Form7")), nullptr);
}

TEST_F(EditorTest, PauseDialogWindowButtons) {
    QTimer::singleShot(0, [] {
        QWidget* w = platform::FindForm(QStringLiteral("Form23"));
        ASSERT_NE(w, nullptr);
        w->findChild<QPushButton*>(QStringLiteral("Command1(2)"))->click();
    });
    editor::ShowForm23();
    EXPECT_EQ(Lines(), QStringList{"＞停止 1"});
}

TEST_F(EditorTest, UnansweredDialogUnderAScriptCountsAsUnexpected) {
    platform::ScriptedDialogs dialogs;
    editor::ShowForm4();
    EXPECT_EQ(dialogs->unexpected, 1);
    EXPECT_EQ(dialogs->seen.at(0).text, QStringLiteral("Form4"));
}

}  // namespace

namespace {

// A title the window manager would cut widens its window; the controls keep
// their places and a window whose title fits keeps its own width.
TEST_F(EditorTest, DialogWindowsAreWideEnoughForTheirTitles) {
    struct Case {
        const char16_t* title;
        int width;
        bool widened;
    };
    const Case cases[] = {{u"線や縁の色設定", 166, true},
                          {u"編集メニュー", 161, true},
                          {u"リンクボタン編集", 162, true},
                          {u"中の色設定", 200, false},
                          {u"停止", 240, false},
                          {u"点の大きさ選択", 283, false}};
    for (const Case& c : cases) {
        const QString title = QString::fromUtf16(c.title);
        const platform::ControlSpec specs[] = {
            {platform::ControlKind::Button, "Command1", "", 80, 4, 81, 29, u"ＯＫ"}};
        editor::DialogWindow w(QStringLiteral("FormT"), title, c.width, 100, specs);
        const int needed = editor::TitleFitWidth(title);
        EXPECT_EQ(needed > c.width, c.widened) << c.width;
        EXPECT_EQ(w.width(), std::max(c.width, needed)) << c.width;
        EXPECT_EQ(w.height(), 100);
        EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("Command1"))->x(), 80);
    }
}

TEST_F(EditorTest, ColourDialogShowsItsWholeTitle) {
    int width = 0;
    QTimer::singleShot(0, [&] {
        QWidget* w = platform::FindForm(QStringLiteral("Form7"));
        ASSERT_NE(w, nullptr);
        width = w->width();
        editor::Form7_Command1_Click();
    });
    editor::ShowForm7(QStringLiteral("線や縁の色設定"));
    EXPECT_GE(width, editor::TitleFitWidth(QStringLiteral("線や縁の色設定")));
    EXPECT_GT(width, 166);
}

}  // namespace
