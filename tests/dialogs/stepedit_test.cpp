// Step editing of the command list through Form5, compared as the card's
// lines, and もどす after it.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <memory>

#include "dialogs/state.h"
#include "dialogs/stepedit.h"
#include "dialogs/textentry.h"
#include "editor/edit.h"
#include "editor/editor_fixture.h"

namespace dialogs {
// Exercises step editing from the menu call to the card's lines. Each test hands a scripted piece
// of work to the modal form handler; the menu call opens the dialog, the work scrolls to a step
// and presses buttons, and the card is compared after closing. While the dialog is open,
// CardLineCount holds the step shown and stepEdit.LineTotal the length of the list; once it is
// closed, CardLineCount is the length again. Undo, refusal and the controls of the real window are
// checked on the same path.
QDialog* MakeForm5Window();
}

using namespace editor_test;
using drawing::ToolCode;

namespace {

// The index is carried in the second field, so L(3) is "＞座標点,30,10,0,0" and a moved line can still
// be told from its neighbours.
QString L(int i) { return QStringLiteral("＞座標点,%1,10,0,0").arg(i * 10); }
QStringList List(std::initializer_list<int> numbers) {
    QStringList out;
    for (int i : numbers) out << L(i);
    return out;
}

class StepEditTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        dialogs::ResetDialogsState();
        dialogs::ConnectDialogs();
        // The card's lines count from 1. A test that needs another length changes CardLineCount
        // afterwards.
        for (int i = 1; i <= 5; ++i) store::card.CardLines[i] = L(i);
        store::card.CardLineCount = 5;
    }
    // The menu item with `work` done in the open dialog.
    void StepEdit(std::function<void()> work) {
        // The handler has to be in place before the menu call, which runs it and returns only when
        // it is done. That is why tests can capture locals by reference in the work and read them
        // straight after StepEdit.
        editor::modalForms.answer = [this, work](const QString& form) {
            forms << form;
            if (form == dialogs::kForm5) work();
        };
        editor::mnustepedit_Click();
    }
    // The list as the dialog holds it, and the step shown.
    static QStringList Total() {
        // Reads up to LineTotal, because CardLineCount is the step shown while the dialog is open
        // and would cut the list short there.
        QStringList out;
        for (int i = 1; i <= dialogs::stepEdit.LineTotal; ++i) out << store::card.CardLines[i];
        return out;
    }
    static int Step() { return store::card.CardLineCount; }
    static void Scroll(int value) { dialogs::Form5_HScroll1_Change(value); }
    QStringList forms;
};

TEST_F(StepEditTest, OpeningShowsTheLastStepMarked) {
    // The starting values all differ from what is expected later (mode 0 against -1, stripShown
    // true against false), so work that never ran makes the test fail.
    int stepSeen = -1, marked = -1, mode = 0;
    QString text;
    bool stripShown = true;
    StepEdit([&] {
        stepSeen = Step();
        marked = render::view.SelectedLine;
        mode = render::view.CurrentEditSubMode;
        text = platform::ControlText("Form5", "Text1");
        stripShown = platform::ControlVisible("Form1", "Picture10");
        // Scrolls away from the last step before ＯＫ. If closing left the step in CardLineCount,
        // the card would end up with two lines instead of five.
        Scroll(2);
        EXPECT_EQ(Step(), 2);
        EXPECT_EQ(render::view.SelectedLine, 2);
        EXPECT_EQ(platform::ControlText("Form5", "Text1"), QStringLiteral("2"));
        dialogs::Form5_Command4_Click();
    });
    EXPECT_EQ(forms, QStringList{"Form5"});
    EXPECT_EQ(stepSeen, 5);
    EXPECT_EQ(marked, 5);
    EXPECT_EQ(mode, -1);
    EXPECT_EQ(text, QStringLiteral("5"));
    EXPECT_FALSE(stripShown);
    // ＯＫ keeps the whole list, not the step shown.
    EXPECT_EQ(Lines(), List({1, 2, 3, 4, 5}));
    EXPECT_EQ(render::view.CurrentEditSubMode, 0);
    EXPECT_EQ(render::view.SelectedLine, 0);
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::Select));
    EXPECT_TRUE(platform::ControlVisible("Form1", "Picture10"));
    EXPECT_TRUE(editor::state.ToolboxVisible);
}

// Each button at a step, as the list and the step it leaves.
TEST_F(StepEditTest, EachButtonChangesTheListInPlace) {
    // `step` is where the bar is put before the button is pressed, `stepAfter` the step the button
    // leaves, and `list` the whole list after it.
    struct Case {
        const char* name;
        int step;
        void (*button)();
        QStringList list;
        int stepAfter;
    };
    const Case cases[] = {
        {"削除 3 of 5", 3, dialogs::Form5_Command1_Click, List({1, 2, 4, 5}), 3},
        {"削除 5 of 5", 5, dialogs::Form5_Command1_Click, List({1, 2, 3, 4}), 4},
        {"削除 at step 0", 0, dialogs::Form5_Command1_Click, List({2, 3, 4, 5}), 0},
        {"全削除", 3, dialogs::Form5_Command2_Click, {}, 0},
        {"前削除 3 of 5", 3, dialogs::Form5_Command7_Click, List({3, 4, 5}), 3},
        {"前削除 at 1", 1, dialogs::Form5_Command7_Click, List({1, 2, 3, 4, 5}), 1},
        {"後削除 3 of 5", 3, dialogs::Form5_Command8_Click, List({1, 2, 3}), 3},
        {"後削除 5 of 5", 5, dialogs::Form5_Command8_Click, List({1, 2, 3, 4, 5}), 5},
        {"先頭へ 3 of 5", 3, dialogs::Form5_Command5_Click, List({3, 1, 2, 4, 5}), 3},
        {"後尾へ 3 of 5", 3, dialogs::Form5_Command6_Click, List({1, 2, 4, 5, 3}), 3},
        {"先頭へ at step 0", 0, dialogs::Form5_Command5_Click, List({1, 2, 3, 4, 5}), 0},
        {"後尾へ at step 0", 0, dialogs::Form5_Command6_Click, List({1, 2, 3, 4, 5}), 0},
    };
    for (const Case& c : cases) {
        // Every pass edits the same card, so the five lines are put back first.
        for (int i = 1; i <= 5; ++i) store::card.CardLines[i] = L(i);
        store::card.CardLineCount = 5;
        QStringList list;
        int step = -1;
        StepEdit([&] {
            Scroll(c.step);
            c.button();
            // List and step are taken before ＯＫ, since closing turns CardLineCount back into the
            // length.
            list = Total();
            step = Step();
            EXPECT_EQ(platform::ControlText("Form5", "Text1"), QString::number(step)) << c.name;
            EXPECT_EQ(render::view.SelectedLine, step) << c.name;
            dialogs::Form5_Command4_Click();
        });
        EXPECT_EQ(list, c.list) << c.name;
        EXPECT_EQ(step, c.stepAfter) << c.name;
        EXPECT_EQ(Lines(), c.list) << c.name;
        // The places the list left are empty.
        for (int i = static_cast<int>(c.list.size()) + 1; i <= 6; ++i)
            EXPECT_TRUE(store::card.CardLines[i].isEmpty()) << c.name << i;
    }
}

TEST_F(StepEditTest, DeletingTheOnlyLineEmptiesTheList) {
    store::card.CardLineCount = 1;
    StepEdit([&] {
        dialogs::Form5_Command1_Click();
        EXPECT_EQ(dialogs::stepEdit.LineTotal, 0);
        EXPECT_EQ(Step(), 0);
        dialogs::Form5_Command1_Click();  // nothing left to delete
        EXPECT_EQ(dialogs::stepEdit.LineTotal, 0);
        dialogs::Form5_Command4_Click();
    });
    EXPECT_EQ(store::card.CardLineCount, 0);
    EXPECT_TRUE(store::card.CardLines[1].isEmpty());
}

TEST_F(StepEditTest, CancelRestoresTheListAndLeavesTheHalfEllipseTool) {
    StepEdit([&] {
        Scroll(3);
        dialogs::Form5_Command1_Click();
        dialogs::Form5_Command5_Click();
        dialogs::Form5_Command8_Click();
        EXPECT_EQ(Total(), List({4, 1, 2}));
        dialogs::Form5_Command3_Click();
    });
    EXPECT_EQ(Lines(), List({1, 2, 3, 4, 5}));
    // Cancel ends on a different tool from ＯＫ, which goes to Select.
    EXPECT_EQ(render::view.CurrentTool, drawing::Code(ToolCode::HalfEllipseH));
    EXPECT_EQ(render::view.CurrentEditSubMode, 0);
    EXPECT_EQ(render::view.SelectedLine, 0);
    EXPECT_TRUE(editor::state.ToolboxVisible);
}

// The list the dialog opened on stays the undo copy after ＯＫ: もどす gives
// it back, a second もどす the edited list again.
TEST_F(StepEditTest, UndoAfterOkGivesBackTheCardBeforeIt) {
    StepEdit([&] {
        Scroll(2);
        dialogs::Form5_Command7_Click();
        dialogs::Form5_Command4_Click();
    });
    const QStringList edited = List({2, 3, 4, 5});
    EXPECT_EQ(Lines(), edited);
    editor::mnuundo_Click();
    EXPECT_EQ(Lines(), List({1, 2, 3, 4, 5}));
    editor::mnuundo_Click();
    EXPECT_EQ(Lines(), edited);
}

TEST_F(StepEditTest, UndoAfterEmptyingTheListBringsItBack) {
    StepEdit([&] {
        dialogs::Form5_Command2_Click();
        dialogs::Form5_Command4_Click();
    });
    EXPECT_TRUE(Lines().isEmpty());
    editor::mnuundo_Click();
    EXPECT_EQ(Lines(), List({1, 2, 3, 4, 5}));
}

// An erase series before the step editing does not turn もどす into bringing
// back single lines of the backup.
TEST_F(StepEditTest, AnEraseSeriesEndsWithTheStepEditing) {
    editor::EraseLastLine();
    StepEdit([&] {
        Scroll(1);
        dialogs::Form5_Command1_Click();
        dialogs::Form5_Command4_Click();
    });
    EXPECT_EQ(Lines(), List({2, 3, 4}));
    editor::mnuundo_Click();
    EXPECT_EQ(Lines(), List({1, 2, 3, 4}));
}

// While an object is out of the card for re-editing, or corrected characters
// wait in the text bar, their line is empty: the list is not edited then.
TEST_F(StepEditTest, RefusedWhileAnObjectIsOutOfTheCard) {
    for (const int16_t subMode : {2, 999}) {
        // A new script for each pass lets the beeps count from zero.
        platform::ScriptedDialogs dialogs;
        forms.clear();
        render::view.CurrentEditSubMode = subMode;
        render::view.SelectedLine = 2;
        // This work would empty the list if the dialog opened, so an unchanged list also shows
        // that it did not run.
        StepEdit([] { dialogs::Form5_Command2_Click(); });
        EXPECT_TRUE(forms.isEmpty()) << subMode;
        EXPECT_EQ(dialogs->beeps, 1) << subMode;
        EXPECT_EQ(Lines(), List({1, 2, 3, 4, 5})) << subMode;
    }
}

TEST_F(StepEditTest, TheWindowHasTheControlsOfItsTable) {
    const std::pair<const char*, const char16_t*> buttons[] = {
        {"Command4", u"ＯＫ"},   {"Command3", u"ｷｬﾝｾﾙ"},  {"Command1", u"削除"},   {"Command2", u"全削除"},
        {"Command7", u"前削除"}, {"Command8", u"後削除"}, {"Command5", u"先頭へ"}, {"Command6", u"後尾へ"}};
    StepEdit([&] {
        Scroll(3);
        // Built while step editing is open, so the controls take their values from the running
        // state: step 3 of 5 lines.
        std::unique_ptr<QDialog> window(dialogs::MakeForm5Window());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("ステップ編集"));
        for (const auto& [name, caption] : buttons) {
            auto* b = window->findChild<QPushButton*>(QString::fromLatin1(name));
            // A failed ASSERT leaves only this lambda, not the test, and the ＯＫ at its end is then
            // not pressed.
            ASSERT_NE(b, nullptr) << name;
            EXPECT_EQ(b->text(), QString::fromUtf16(caption));
        }
        auto* text = window->findChild<QLineEdit*>(QStringLiteral("Text1"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), QStringLiteral("3"));
        EXPECT_TRUE(text->alignment() & Qt::AlignRight);
        auto* bar = window->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
        ASSERT_NE(bar, nullptr);
        // Step 0 is a valid position in front of the first line, so the range is 0 to the number
        // of lines.
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 5);
        EXPECT_EQ(bar->value(), 3);
        EXPECT_EQ(bar->pageStep(), 5);
        // Moved by the user, the bar shows that step.
        bar->setValue(1);
        // Nothing calls the scroll handler here; the step changes only if the bar's own signal is
        // connected to it.
        EXPECT_EQ(Step(), 1);
        EXPECT_EQ(text->text(), QStringLiteral("1"));
        window.reset();
        dialogs::Form5_Command4_Click();
    });
}

}  // namespace
