// The dialogs' windows as a user works them: keys, typing, clicks and menus
// reach the handlers.
#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "dialogs/linkbuttons.h"
#include "dialogs/soundpicker.h"
#include "dialogs/tableeditor.h"
#include "dialogs/videopicker.h"
#include "editor/form2.h"
#include "editor/modal.h"
#include "editor/smalldialogs.h"
#include "media_fixture.h"
#include "platform/picturebox.h"

namespace dialogs {
// The tests put each returned window into a unique_ptr, so the caller owns it and destroys it. The
// declarations are repeated here by hand: a maker renamed or given a parameter at its definition
// has to be changed here too, or the test no longer links.
QDialog* MakeForm30Window();
QDialog* MakeForm8Window();
QDialog* MakeForm22Window();
QDialog* MakeForm14Window();
QDialog* MakeForm16Window();
QDialog* MakeForm21Window();
QDialog* MakeForm31Window();
QDialog* MakeForm25Window();
QDialog* MakeForm10Window();
}  // namespace dialogs

using namespace dialogs_test;

namespace {

// Most tests here install editor::modalForms.answer first and then call the code that opens a
// dialog. That call runs the answer, which builds the real window, works its widgets and lets it
// go out of scope. What the dialog left behind is checked after the opening call returns, in the
// shared state, since the widgets are gone by then.
class WindowTest : public MediaTest {
protected:
    // Null when the form has no such control or when the control is not a W, so a wrong type looks
    // the same as a wrong name. One button of a numbered group is named with its index, as in
    // "Command3(2)".
    template <class W>
    static W* Control(const char* form, const char* name) {
        return qobject_cast<W*>(
            platform::FindControl(QString::fromLatin1(form), QString::fromLatin1(name)));
    }
};

TEST_F(WindowTest, TheTableEditorsKeysTypingAndClicks) {
    // An ASSERT in an answer leaves only the lambda, not the test: the checks after the opening
    // call still run and may fail as a consequence.
    editor::modalForms.answer = [](const QString& form) {
        std::unique_ptr<QDialog> w(dialogs::MakeForm30Window());
        w->show();
        auto* entry = Control<QLineEdit>("Form30", "Text1");
        ASSERT_NE(entry, nullptr);
        // A typed comma is kept as the full-width one, because the plain comma separates the cells
        // in the card's table lines. The first index of TableCells is the column and the second
        // the row: typing starts in [1][0], and Down moves to [1][1].
        QTest::keyClicks(entry, QStringLiteral("a,b"));
        EXPECT_EQ(dialogs::tableEditor.TableCells[1][0], QStringLiteral("a，b"));
        QTest::keyClick(entry, Qt::Key_Down);
        QTest::keyClicks(entry, QStringLiteral("9"));
        EXPECT_EQ(dialogs::tableEditor.TableCells[1][1], QStringLiteral("9"));
        QTest::keyClick(entry, Qt::Key_Backspace);
        EXPECT_EQ(dialogs::tableEditor.TableCells[1][1], QString());
        EXPECT_EQ(entry->text(), QString());
        auto* grid = Control<platform::PictureBox>("Form30", "Picture1");
        ASSERT_NE(grid, nullptr);
        // The point is (440, 140): two steps of 128 right of x = 134 and three steps of 30 below y
        // = 40. It lands in column 3, row 3, as the columns count from 1 at that left edge and the
        // rows from 0 at that top.
        QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(134 + 128 * 2 + 50, 40 + 30 * 3 + 10));
        EXPECT_EQ(dialogs::tableEditor.TableEditorCursorColumn, 3);
        EXPECT_EQ(dialogs::tableEditor.TableEditorCursorRow, 3);
        QTest::mouseClick(Control<QPushButton>("Form30", "Command3(2)"), Qt::LeftButton);
        EXPECT_EQ(dialogs::tableEditor.TableKind, QStringLiteral("折れ線グラフ"));
        auto* title = Control<QLineEdit>("Form30", "Text2");
        QTest::keyClicks(title, QStringLiteral("t"));
        QAction* save = platform::FindMenuItem("Form30", "MNUFILESAVE");
        ASSERT_NE(save, nullptr);
        // The saved file's name is built from these and the title, so all must be set before the
        // menu item is triggered: machine "3" and title "t" give N03_t.CSV in the network folder.
        store::folders.NetworkRoot = kShared;
        shell::state.MachineNumber = QStringLiteral("3");
        save->trigger();
        QTest::mouseClick(Control<QPushButton>("Form30", "Command1"), Qt::LeftButton);
        EXPECT_TRUE(editor::OpenModalForm().isEmpty()) << qPrintable(form);
    };
    dialogs::ShowForm30();
    // Row 0 of the table: column 0 is empty, hence the leading comma, and column 1 holds the typed
    // text.
    EXPECT_EQ(store::card.TableLines[4], QStringLiteral(",a，b"));
    EXPECT_EQ(store::card.TableLines[2], QStringLiteral("折れ線グラフ"));
    EXPECT_TRUE(platform::FileExists(kShared + "N03_t.CSV"));
}

TEST_F(WindowTest, TheSoundPickersButtonsListAndOptions) {
    Put(kOwn + "a.wav");
    Put(kShared + "s.wav");
    editor::modalForms.answer = [this](const QString&) {
        std::unique_ptr<QDialog> w(dialogs::MakeForm8Window());
        w->show();
        auto* list = Control<QListWidget>("Form8", "File1");
        ASSERT_EQ(list->count(), 1);
        // visualItemRect answers in the viewport's coordinates, so the click goes to the viewport
        // and not to the list widget.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        EXPECT_EQ(platform::ControlText("Form8", "Text1"), QStringLiteral("a.wav"));
        QTest::mouseClick(Control<QRadioButton>("Form8", "Option3"), Qt::LeftButton);
        EXPECT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("s.wav"));
        // Choosing an icon checks Option2 as well; nothing here clicks Option2, yet OK leaves
        // MediaPausedFlag at 1.
        QTest::mouseClick(Control<QRadioButton>("Form8", "Option4(2)"), Qt::LeftButton);
        EXPECT_TRUE(Control<QRadioButton>("Form8", "Option2")->isChecked());
        QTest::mouseClick(Control<QPushButton>("Form8", "Command22"), Qt::LeftButton);
        EXPECT_TRUE(recorder.recording);
        QTest::mouseClick(Control<QPushButton>("Form8", "Command21"), Qt::LeftButton);
        EXPECT_FALSE(recorder.recording);
        platform::SetControlText("Form8", "Text1", QStringLiteral("s.wav"));
        QTest::mouseClick(Control<QPushButton>("Form8", "Command1"), Qt::LeftButton);
    };
    dialogs::ShowForm8();
    // A file of the shared folder is written without the "1:" that one of the card's own folder
    // gets.
    EXPECT_EQ(dialogs::mediaPicker.PendingMediaCommand, QStringLiteral("＞サウンド 's.wav',"));
    EXPECT_EQ(dialogs::mediaPicker.SoundIcon, 2);
    EXPECT_EQ(dialogs::mediaPicker.MediaPausedFlag, 1);
}

TEST_F(WindowTest, TheDeleteDialogsScrollBarShowsFewerButtons) {
    store::card.LinkButtonCount = 4;
    for (int i = 1; i <= 4; ++i)
        store::card.LinkButtons[i] =
            dialogs::LinkButtonRecord(QString::number(i), 1, -2, 40 * i, 20, 30, 30, 1);
    editor::modalForms.answer = [](const QString&) {
        std::unique_ptr<QDialog> w(dialogs::MakeForm22Window());
        w->show();
        auto* bar = Control<QScrollBar>("Form22", "HScroll1");
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->maximum(), 4);
        EXPECT_EQ(bar->value(), 4);
        // The bar lowers the card's own count while the dialog is open, so only buttons 1 and 2
        // remain in view. Buttons 3 and 4 are kept: after one deletion the maximum is 3, and
        // closing sets the count to 3.
        bar->setValue(2);
        EXPECT_EQ(store::card.LinkButtonCount, 2);
        EXPECT_EQ(platform::ControlText("Form22", "Text1"), QStringLiteral("2"));
        QTest::mouseClick(Control<QPushButton>("Form22", "Command4"), Qt::LeftButton);
        EXPECT_EQ(bar->maximum(), 3);
        QTest::mouseClick(Control<QPushButton>("Form22", "Command1"), Qt::LeftButton);
    };
    dialogs::Form1_MNUBUTTONEDIT_Click();
    EXPECT_EQ(store::card.LinkButtonCount, 3);
    // Button 2 was deleted and the later ones moved down a place, so slot 2 now holds the caption
    // "3". Section 1 between the quotes is the caption.
    EXPECT_EQ(store::card.LinkButtons[2].section(u'\'', 1, 1), QStringLiteral("3"));
}

TEST_F(WindowTest, TheTextEntrysColourBoxAndPasteMenu) {
    QGuiApplication::clipboard()->setText(QStringLiteral("はり"));
    store::textBlock.TextBlockIndex = 1;
    editor::modalForms.answer = [](const QString& form) {
        // The click on Picture1 below opens Form7 from within Form14's answer, so this function is
        // entered a second time. It must return here, before another Form14 window is built.
        if (form == QStringLiteral("Form7")) {
            editor::Form7_MouseDown(1, 0, 65, 5);  // column 3
            return;
        }
        std::unique_ptr<QDialog> w(dialogs::MakeForm14Window());
        w->show();
        auto* box = Control<QPlainTextEdit>("Form14", "Text1");
        ASSERT_NE(box, nullptr);
        box->setFocus();
        platform::FindMenuItem("Form14", "mnuharituke")->trigger();
        EXPECT_EQ(box->toPlainText(), QStringLiteral("はり"));
        QTest::mouseClick(Control<QWidget>("Form14", "Picture1"), Qt::LeftButton);
        EXPECT_EQ(store::editPoints.LineColour, 3);
        dialogs::Form14_Command2_Click();
    };
    dialogs::ShowForm14();
}

TEST_F(WindowTest, TheLinkSetUpsOptionsAndOk) {
    editor::modalForms.answer = [](const QString&) {
        std::unique_ptr<QDialog> w(dialogs::MakeForm16Window());
        w->show();
        QTest::mouseClick(Control<QRadioButton>("Form16", "Option3"), Qt::LeftButton);
        QTest::mouseClick(Control<QRadioButton>("Form16", "Option8"), Qt::LeftButton);
        Control<QLineEdit>("Form16", "Text1")->insert(QStringLiteral("まる"));
        QTest::mouseClick(Control<QPushButton>("Form16", "Command1"), Qt::LeftButton);
    };
    dialogs::Form1_MNUBUTTON_Click();
    // The window no longer exists at this point; the choices have to be in linkButton, where the
    // placing of the button finds them.
    EXPECT_EQ(dialogs::linkButton.LinkKind, 3);
    EXPECT_EQ(dialogs::linkButton.LinkTarget, -999);
    EXPECT_EQ(dialogs::linkButton.LinkButtonCaption, QStringLiteral("まる"));
}

TEST_F(WindowTest, TheVideoPickersListAndOk) {
    Put(kOwn + "v.avi");
    editor::modalForms.answer = [](const QString&) {
        std::unique_ptr<QDialog> w(dialogs::MakeForm21Window());
        w->show();
        auto* list = Control<QListWidget>("Form21", "File1");
        ASSERT_EQ(list->count(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        // One click is enough to choose the stopped state; Option1 is not unchecked by hand.
        QTest::mouseClick(Control<QRadioButton>("Form21", "Option2"), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>("Form21", "Command1"), Qt::LeftButton);
    };
    dialogs::ShowForm21();
    EXPECT_EQ(dialogs::mediaPicker.PendingMediaCommand, QStringLiteral("＞ビデオ '1:v.avi',"));
    EXPECT_EQ(dialogs::mediaPicker.MediaPausedFlag, 1);
}

// The close box of 文書入力 and 表作成 acts as their キャンセル: the tool ends
// and the toolbox comes back, as the button would leave them.
TEST_F(WindowTest, TheCloseBoxActsAsCancel) {
    // open is the toolbox button that leads to the form, so the tool is really in use when the
    // window closes; make builds the window that the answer closes.
    struct Case {
        const char* form;
        void (*open)();
        QDialog* (*make)();
    };
    const Case cases[] = {
        {"Form31", editor::Form2_Command19_Click, dialogs::MakeForm31Window},
        {"Form30", editor::Form2_Command13_Click, dialogs::MakeForm30Window},
    };
    for (const Case& c : cases) {
        bool open = false;
        editor::modalForms.answer = [&](const QString& form) {
            // Any other form asked for on the way is left unanswered.
            if (form != QString::fromLatin1(c.form)) return;
            std::unique_ptr<QDialog> w(c.make());
            w->show();
            w->close();
            open = editor::OpenModalForm() == form;
        };
        // Hidden beforehand, so that finding it visible at the end shows that closing brought it
        // back.
        editor::state.ToolboxVisible = false;
        platform::ScriptedDialogs dialogs;
        dialogs->fallback = platform::MsgAnswer::Yes;
        c.open();
        EXPECT_FALSE(open) << c.form;
        EXPECT_EQ(render::view.CurrentTool, drawing::Code(drawing::ToolCode::Select)) << c.form;
        EXPECT_TRUE(editor::state.ToolboxVisible) << c.form;
    }
}

// A window widened so that its whole title shows widens its column of
// buttons with it: no empty strip stands beside them.
TEST_F(WindowTest, ButtonColumnsFillWindowsWidenedForTheirTitles) {
    // The right edge expected of each button is the window's width less margin: a Form10 window
    // 200 wide would need its buttons to end at 192.
    struct Case {
        const char* title;
        QDialog* (*make)();
        int design;  // the width the buttons were laid out for
        int margin;  // their own right margin
    };
    const Case cases[] = {
        {"編集メニュー", dialogs::MakeForm25Window, 161, 0},
        {"リンクボタン編集", dialogs::MakeForm10Window, 162, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::unique_ptr<QDialog> w(c.make());
        // Without a window wider than its design the check below would say nothing about widening.
        ASSERT_GT(w->width(), c.design);
        const auto buttons = w->findChildren<QPushButton*>();
        ASSERT_FALSE(buttons.isEmpty());
        // x() counts from the button's parent, so the sum matches the window's width only for
        // buttons placed directly in the window.
        for (const QPushButton* b : buttons) EXPECT_EQ(b->x() + b->width(), w->width() - c.margin);
    }
}

}  // namespace
