// The toolbox window and the dialog windows are built from their tables and
// their controls reach the handlers.
#include <QCoreApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "editor/connect.h"
#include "editor/dialogwindow.h"
#include "editor/edit.h"
#include "editor/form2.h"
#include "editor/smalldialogs.h"
#include "editor/state.h"
#include "editor/textbar.h"
#include "editor_fixture.h"
#include "platform/colour.h"
#include "platform/fonts.h"
#include "platform/forms.h"
#include "platform/picturebox.h"
#include "platform/waiting.h"
#include "platform/windowrules.h"
#include "render/busybox.h"
#include "shell/form1.h"
#include "store/tables.h"
#include "support/waitprobe.h"
#include "toolboxover.h"

namespace editor {
QDialog* MakeForm23Window();
}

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

// The real window, opened where nobody waits for it: a palette press and
// "透明" close it, a pattern press keeps it open for the colour to follow
// unless the fill is transparent. ｷｬﾝｾﾙ, Escape and the close box all end it
// as ｷｬﾝｾﾙ: what was pressed stays, the select tool and the toolbox come back
// (a text block on its way keeps its tool, and so do characters being
// typed: see the next test).
TEST_F(EditorTest, TheColourWindowClosesAsItsPressesAsk) {
    enum class End { None, Ok, Cancel, Escape, CloseBox };
    const QPoint red{2 * 20 + 5, 5}, magenta{3 * 20 + 5, 5}, pattern2{170, 45}, clear{170, 170};
    const QString line = QStringLiteral("線や縁の色設定"), fill = QStringLiteral("中の色設定");
    using T = ToolCode;
    struct After {
        bool open;
        int line, fill, style;
        ToolCode tool;
        bool toolbox;
    };
    // The paint tool asks for the fill colour, the others for the line colour.
    struct Case {
        const char* name;
        ToolCode tool;
        int fillBefore;
        std::vector<QPoint> presses;
        End end;
        After after;
    };
    const After patternCancelled{false, 0, 5, 2, T::Select, true};
    const Case cases[] = {
        {"line colour", T::Line, 5, {magenta}, End::None, {false, 3, 5, 0, T::Line, false}},
        {"fill colour", T::Fill, 5, {red}, End::None, {false, 0, 2, 0, T::Fill, false}},
        {"pattern", T::Fill, 5, {pattern2}, End::None, {true, 0, 5, 2, T::Fill, false}},
        {"pattern, red", T::Fill, 5, {pattern2, red}, End::None, {false, 0, 2, 2, T::Fill, false}},
        {"pattern, no fill", T::Fill, -1, {pattern2}, End::None, {false, 0, -1, 2, T::Fill, false}},
        {"透明", T::Fill, 5, {clear}, End::None, {false, 0, -1, 0, T::Fill, false}},
        {"pattern, ＯＫ", T::Fill, 5, {pattern2}, End::Ok, {false, 0, 5, 2, T::Fill, false}},
        {"pattern, ｷｬﾝｾﾙ", T::Fill, 5, {pattern2}, End::Cancel, patternCancelled},
        {"pattern, Escape", T::Fill, 5, {pattern2}, End::Escape, patternCancelled},
        {"pattern, close box", T::Fill, 5, {pattern2}, End::CloseBox, patternCancelled},
        {"line, ｷｬﾝｾﾙ", T::Line, 5, {}, End::Cancel, {false, 0, 5, 0, T::Select, true}},
        {"block, ｷｬﾝｾﾙ", T::TextBlock, 5, {}, End::Cancel, {false, 0, 5, 0, T::TextBlock, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tool(c.tool);
        editor::HideToolbox();
        store::editPoints.LineColour = 0;
        render::view.FillColour = c.fillBefore;
        render::view.FillStyle = 0;
        editor::ShowForm7(c.tool == T::Fill ? fill : line);
        const QPointer<QDialog> w =
            qobject_cast<QDialog*>(platform::FindBuiltForm(QStringLiteral("Form7")));
        ASSERT_NE(w, nullptr);
        auto* grid = w->findChild<platform::PictureBox*>(QStringLiteral("Form7"));
        ASSERT_NE(grid, nullptr);
        for (const QPoint& p : c.presses) {
            ASSERT_TRUE(w && w->isVisible());
            QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, p);
        }
        const auto click = [&](const char* button) {
            auto* b = w ? w->findChild<QPushButton*>(QString::fromLatin1(button)) : nullptr;
            ASSERT_NE(b, nullptr);
            QTest::mouseClick(b, Qt::LeftButton);
        };
        switch (c.end) {
            case End::None:
                break;
            case End::Ok:
                click("Command2");
                break;
            case End::Cancel:
                click("Command1");
                break;
            case End::Escape:
                ASSERT_TRUE(w);
                QTest::keyClick(w, Qt::Key_Escape);
                break;
            case End::CloseBox:
                ASSERT_TRUE(w);
                testenv::PressCloseBox(w);
                break;
        }
        QCoreApplication::processEvents();
        const After& a = c.after;
        EXPECT_EQ(w && w->isVisible(), a.open);
        EXPECT_EQ(store::editPoints.LineColour, a.line);
        EXPECT_EQ(render::view.FillColour, a.fill);
        EXPECT_EQ(render::view.FillStyle, a.style);
        EXPECT_EQ(render::view.CurrentTool, drawing::Code(a.tool));
        EXPECT_EQ(editor::state.ToolboxVisible, a.toolbox);
        EXPECT_EQ(store::card.CardLineCount, 0);
        editor::CloseModelessForm(QStringLiteral("Form7"));
    }
    editor::HideToolbox();
}

// Characters being typed, the last of them still in the input method: the
// colour window opened from either row's 他 of the text bar and cancelled
// (ｷｬﾝｾﾙ, Escape, the close box; also after a pattern press that kept it
// open) leaves the tool, the bar and every character, and the keyboard goes
// back to the bar.
TEST_F(EditorTest, CancellingTheColourWindowKeepsTheTyping) {
    enum class End { Cancel, Escape, CloseBox };
    shell::Form1 main;
    main.resize(800, 600);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    editor::ConnectEditor();
    const QPoint upperOther{560, 5}, lowerOther{560, 28}, pattern2{170, 45};
    struct Case {
        QPoint other;
        std::vector<QPoint> presses;
    };
    const Case cases[] = {{upperOther, {}}, {lowerOther, {}}, {lowerOther, {pattern2}}};
    for (const Case& c : cases) {
        for (End end : {End::Cancel, End::Escape, End::CloseBox}) {
            SCOPED_TRACE(QStringLiteral("row %1, presses %2, end %3")
                             .arg(c.other.y())
                             .arg(c.presses.size())
                             .arg(int(end))
                             .toStdString());
            render::view.FillColour = 5;  // a pattern press keeps the window open
            editor::Form2_Command18_Click();
            auto* text = platform::FindControl("Form1", "Text21");
            auto* bar = qobject_cast<platform::PictureBox*>(platform::FindControl("Form1", "Picture15"));
            ASSERT_TRUE(text && bar);
            text->setFocus();
            QInputMethodEvent typed(QString(), {});
            typed.setCommitString(QStringLiteral("あいう"));
            QApplication::sendEvent(text, &typed);
            QInputMethodEvent composing(QStringLiteral("え"), {});
            QApplication::sendEvent(text, &composing);
            ASSERT_EQ(editor::state.TypedText, QStringLiteral("あいう"));

            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, c.other);
            const QPointer<QDialog> w = qobject_cast<QDialog*>(platform::FindBuiltForm(QStringLiteral("Form7")));
            ASSERT_TRUE(w && w->isVisible());
            auto* grid = w->findChild<platform::PictureBox*>(QStringLiteral("Form7"));
            for (const QPoint& p : c.presses) QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, p);
            ASSERT_TRUE(w && w->isVisible());
            switch (end) {
                case End::Cancel:
                    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
                    break;
                case End::Escape:
                    QTest::keyClick(w, Qt::Key_Escape);
                    break;
                case End::CloseBox:
                    testenv::PressCloseBox(w);
                    break;
            }
            QCoreApplication::processEvents();
            EXPECT_FALSE(w && w->isVisible());
            EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Text));
            EXPECT_TRUE(platform::ControlVisible("Form1", "Picture15"));
            EXPECT_FALSE(editor::state.ToolboxVisible);
            EXPECT_EQ(main.focusWidget(), text);
            platform::CommitComposition(&main);
            EXPECT_EQ(platform::ControlText("Form1", "Text21"), QStringLiteral("あいうえ"));
            EXPECT_EQ(editor::state.TypedText, QStringLiteral("あいうえ"));
            editor::Command43_Click();
        }
    }
    editor::HideToolbox();
}

// An input method hands over the word it composes when its box loses the
// keyboard (the toolkit asks it to on a press elsewhere in the window); here
// that is done for it.
class ConfirmsOnLeaving final : public QObject {
public:
    explicit ConfirmsOnLeaving(QWidget* window) : window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) platform::CommitComposition(window_);
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
};

// A word still in the input method and one click on the text bar, its press
// and release queued together as the window system queues a quick click: the
// click confirms the word and does what it is for, 他 opening the colour
// window and 決定 writing the characters.
TEST_F(EditorTest, OneClickOnTheTextBarConfirmsTheWordAndActs) {
    shell::Form1 main;
    main.resize(800, 600);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    editor::ConnectEditor();
    const auto colourWindowOpen = [] {
        QWidget* w = platform::FindBuiltForm(QStringLiteral("Form7"));
        return w && w->isVisible();
    };
    const auto written = [] {
        return store::card.CardLineCount == 1 && store::card.CardLines[1].contains(QStringLiteral("ねこ")) &&
               !platform::ControlVisible("Form1", "Picture15");
    };
    struct Case {
        const char* control;
        QPoint at;
        std::function<bool()> done;
    };
    const Case cases[] = {{"Picture15", {560, 5}, colourWindowOpen}, {"Command7", {20, 11}, written}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        store::card.CardLineCount = 0;
        editor::Form2_Command18_Click();
        QWidget* text = platform::FindControl("Form1", "Text21");
        ASSERT_TRUE(text);
        text->setFocus();
        ConfirmsOnLeaving inputMethod(&main);
        text->installEventFilter(&inputMethod);
        QInputMethodEvent composing(QStringLiteral("ねこ"), {});
        QApplication::sendEvent(text, &composing);
        ASSERT_EQ(editor::state.TypedText, QString());

        testenv::QueueClick(platform::FindControl("Form1", QString::fromLatin1(c.control)), c.at);
        QCoreApplication::processEvents();
        text->removeEventFilter(&inputMethod);
        EXPECT_EQ(editor::state.TypedText, QStringLiteral("ねこ"));
        EXPECT_TRUE(c.done());
        editor::CloseModelessForm(QStringLiteral("Form7"));
        if (platform::ControlVisible("Form1", "Picture15")) editor::Command43_Click();
    }
    editor::HideToolbox();
}

// Opened from the status bar, the toolbox or the colour bar the dialog does
// not wait, so the toolbox stays usable; the edit menu (PointCount 999) and
// the text entry wait for it.
TEST_F(EditorTest, ColourDialogWaitsOnlyForItsWaitingCallers) {
    struct Case {
        const char16_t* caption;
        int pointCount;
        int16_t textEntryPending;
        bool waits;
    };
    const Case cases[] = {{u"線や縁の色設定", 0, 0, false},
                          {u"中の色設定", 0, 0, false},
                          {u"中の色設定", 999, 0, true},
                          {u"線や縁の色設定", 0, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointCount * 10 + c.textEntryPending);
        store::editPoints.PointCount = c.pointCount;
        drawing::feedback.TextEntryPendingFlag = c.textEntryPending;
        bool waited = false;
        QTimer::singleShot(0, [&] {
            waited = true;
            editor::Form7_Command2_Click();
        });
        editor::ShowForm7(QString::fromUtf16(c.caption));
        EXPECT_EQ(waited, c.waits);
        QWidget* w = platform::FindForm(QStringLiteral("Form7"));
        if (c.waits) {
            EXPECT_EQ(w, nullptr);
            continue;
        }
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->isModal());
        QCoreApplication::processEvents();  // the timer's ＯＫ closes it
        EXPECT_TRUE(platform::FindForm(QStringLiteral("Form7")) == nullptr || !w->isVisible());
    }
    drawing::feedback.TextEntryPendingFlag = 0;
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

// Every pause length stands inside its button with room to both edges; the
// short ones keep the full size.
TEST_F(EditorTest, PauseButtonCaptionsKeepClearOfTheirEdges) {
    std::unique_ptr<QDialog> w(editor::MakeForm23Window());
    const int full = platform::FontFor(QStringLiteral("ＭＳ Ｐゴシック"), 20.25, false).pixels();
    struct Case {
        int index;
        const char* caption;
        bool fullSize;
    };
    const Case cases[] = {
        {0, "0.1", false}, {1, "0.5", false}, {2, "1", true}, {3, "2", true}, {4, "3", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        auto* b = w->findChild<QPushButton*>(QStringLiteral("Command1(%1)").arg(c.index));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromLatin1(c.caption));
        EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text()) + 2 * 6, b->width());
        if (c.fullSize) {
            EXPECT_EQ(b->font().pixelSize(), full);
        }
    }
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

// The dialog is as wide as its whole title needs; its grid and buttons stand
// in the middle on the grid's own grey, so no white strip stands beside them.
TEST_F(EditorTest, ColourDialogShowsItsWholeTitleAndCentresItsGrid) {
    struct Case {
        const char16_t* caption;
        int grid;
    };
    const Case cases[] = {{u"線や縁の色設定", 8 * 20}, {u"中の色設定", 194}};
    for (const Case& c : cases) {
        const QString caption = QString::fromUtf16(c.caption);
        SCOPED_TRACE(caption.toStdString());
        int width = 0, left = -1, drawn = 0;
        QColor back;
        QTimer::singleShot(0, [&] {
            QWidget* w = platform::FindForm(QStringLiteral("Form7"));
            ASSERT_NE(w, nullptr);
            width = w->width();
            left = w->findChild<platform::PictureBox*>()->x();
            back = w->palette().color(QPalette::Window);
            drawn = platform::CanvasOf(QStringLiteral("Form7"), QStringLiteral("Form7")).Width();
            editor::Form7_Command2_Click();
        });
        editor::ShowForm7(caption);
        QCoreApplication::processEvents();
        EXPECT_EQ(width, std::max(c.grid, editor::TitleFitWidth(caption)));
        EXPECT_EQ(drawn, c.grid);
        EXPECT_EQ(left, (width - c.grid) / 2);
        EXPECT_EQ(back, platform::ToQColor(static_cast<platform::Colour>(store::PaletteColour(7))));
    }
}

}  // namespace

// The wait's sign stands above every window of the program: the toolbox
// stays on top of the main window, so the sign is a window of its own over
// the middle of the main window, one that belongs to that window (kept with
// this program, not above every other), and it takes neither the focus nor
// a click from the window it stands over. How it stands among the windows
// of a real screen: signonscreen_test.cpp.
TEST_F(EditorTest, TheWaitsSignStandsAboveTheToolbox) {
    shell::Form1 form;
    QWidget* main = &form;
    QWidget* toolbox = ShowToolboxOverTheMiddle(form);
    ASSERT_NE(toolbox, nullptr);
    const QPoint middle = main->mapToGlobal(main->rect().center());

    render::ShowWaitBox(platform::kWaitingHeading);
    QWidget* sign = testenv::WaitBoxOver(main);
    ASSERT_NE(sign, nullptr);
    EXPECT_TRUE(sign->isWindow());
    // A dialog, which the window manager keeps over the program's windows it belongs to.
    EXPECT_EQ(sign->windowType(), Qt::Dialog);
    EXPECT_EQ(sign->parentWidget(), main);
    EXPECT_TRUE(sign->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(sign->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(sign->geometry().contains(middle));
    EXPECT_TRUE(sign->geometry().intersects(toolbox->frameGeometry()));
    render::HideWaitBox();
    EXPECT_EQ(testenv::WaitBoxOver(main), nullptr);
    editor::HideToolbox();
}

// A step that goes on to its next part changes its sign's words: the box was
// put up afresh, the screen without any for a moment between. Its words
// change in place, the same box standing throughout.
TEST_F(EditorTest, TheWaitsSignChangesItsWordsInPlace) {
    shell::Form1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    render::ShowWaitBox(editor::kSavingHeading);
    const QPointer<QWidget> sign = testenv::WaitBoxOver(&form);
    ASSERT_NE(sign, nullptr);
    const QImage before = static_cast<platform::PictureBox*>(sign.data())->canvas()->image();
    render::ShowWaitBox(platform::kWaitingHeading);
    ASSERT_NE(sign, nullptr) << "the box was put up afresh";
    EXPECT_EQ(testenv::WaitBoxOver(&form), sign.data());
    EXPECT_TRUE(sign->isVisible());
    EXPECT_NE(static_cast<platform::PictureBox*>(sign.data())->canvas()->image(), before);
    render::HideWaitBox();
    EXPECT_EQ(testenv::WaitBoxOver(&form), nullptr);
}
