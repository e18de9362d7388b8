#include "cardpanel_fixture.h"
#include "files_fixture.h"

#include <QDialog>
#include <QTest>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/waiting.h"
#include "shell/cardops.h"
#include "shell/cardorder.h"
#include "shell/form1.h"
#include "shell/newfile.h"
#include "shell/program.h"
#include "store/order.h"
#include "support/callseam.h"
#include "support/heldelsewhere.h"
#include "support/heldwait.h"
#include "support/stalledcall.h"
#include "support/waitprobe.h"

using namespace cardpanel_test;

namespace {

class WaitSignTest : public CardPanelTest {
protected:
    void SetUp() override {
        CardPanelTest::SetUp();
        shell::form12Answer = [this] {
            ++questions;
            return true;
        };
        shell::InstallCardOperations();
        shell::InstallWaitSign();
    }
    void TearDown() override {
        platform::InstallFakeClock(nullptr);
        platform::SetWaitSign({});
        shell::form12Answer = {};
    }
    QList<int> OrderOnDisk() const {
        QList<int16_t> n;
        store::ReadCardOrderFile(kFileFolder + "NFRAME.DAT", n);
        return QList<int>(n.begin(), n.end());
    }

    int questions = 0;
};

class NewFileWaitTest : public filesfixture::FilesTest {
protected:
    // Shows `form` with the new-file panel open on a list of one file and a
    // name typed; answers its 作成 button, null when it does not show.
    QWidget* OpenThePanel(shell::Form1& form) {
        WriteCatalogue({{"一", "KIPO_1", Own()}});
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) return nullptr;
        shell::Command13_Click();
        platform::SetControlText("Form1", "Text2", QStringLiteral("こんちゅう"));
        QWidget* make = platform::FindControl("Form1", "Command2");
        return make && make->isVisible() ? make : nullptr;
    }
    void SetUp() override {
        FilesTest::SetUp();
        shell::InstallWaitSign();
    }
    void TearDown() override {
        platform::InstallFakeClock(nullptr);
        platform::SetWaitSign({});
    }
};

// Runs `act` (a change that waits for a classmate's lock) on the fake clock,
// with a click made on `target` at `at` once the wait shows. The wait must
// show the busy box and the wait pointer within half a second and paint,
// both are gone when it ends, the pupil is told `told` once, and what was
// held back of the pupil's input is given its chance to be done afterwards.
void WatchTheWait(QWidget& form, QWidget* target, QPoint at, const std::function<void()>& act,
                  const QString& told) {
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    bool boxShown = false;
    testenv::WaitProbe probe(&form, [&] {
        boxShown = testenv::WaitBoxOver(&form) != nullptr;
        testenv::QueueClick(target, at);
    });
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    act();
    platform::InstallFakeClock(nullptr);
    probe.Stop();
    EXPECT_GE(probe.shownAt, 0) << "the wait pointer never showed";
    EXPECT_LE(probe.shownAt, 500);
    EXPECT_TRUE(boxShown);
    EXPECT_GT(probe.paintsShown, 0);
    EXPECT_EQ(testenv::WaitBoxOver(&form), nullptr);
    EXPECT_FALSE(testenv::WaitProbe::WaitPointerUp());
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(dialogs->Texts(), QStringList{told});
}

}  // namespace

// 写 while a classmate's program holds the card file: within half a second
// the window shows the busy box and the wait pointer and goes on painting; a
// click on a card made meanwhile is not acted on, during the wait or after
// it, and the pupil is told the file is busy.
TEST_F(WaitSignTest, ACopyWaitingForTheCardFileShowsItAndDropsTheClicksOfItsTime) {
    MakeCards({1, 2, 3});
    shell::Form1 form;
    ASSERT_TRUE(ShowPanel(form));
    shell::DrawCardGrid();
    QWidget* panel = platform::FindControl("Form1", "Picture2");

    shell::state.CurrentPanelMode = int16_t(shell::PanelMode::Copy);
    store::openFile.CardPosition = 2;
    shell::PickCardToMoveOrCopy();
    ASSERT_EQ(questions, 1);

    testenv::HeldElsewhere classmate(kFileFolder + "NFRAME.DAT");
    ASSERT_TRUE(classmate.held());
    // A click on card 3 meanwhile: it would pick that card to copy.
    store::openFile.CardPosition = 1;
    WatchTheWait(form, panel, CardPanelTest::CellCentre(2, 0), shell::CopyCardHere,
                 shell::kCardFileBusyMessage);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(OrderOnDisk(), (QList<int>{1, 2, 3}));
    // A click after the wait picks the card as ever.
    testenv::QueueClick(panel, CardPanelTest::CellCentre(2, 0));
    EXPECT_TRUE(testenv::Eventually([&] { return questions == 2; }));
}

// 作成 while a classmate's program holds the class's list of files: the
// window shows that it waits, and a second press of 作成 made meanwhile does
// not make the file again afterwards; the pupil is told once.
TEST_F(NewFileWaitTest, ANewFileWaitingForTheListShowsItAndDropsTheClicksOfItsTime) {
    using filesfixture::kData;
    shell::Form1 form;
    QWidget* make = OpenThePanel(form);
    ASSERT_TRUE(make);

    testenv::HeldElsewhere classmate(kData + store::kCatalogueFileName);
    ASSERT_TRUE(classmate.held());
    // A second press of 作成 meanwhile: it would make the file again.
    WatchTheWait(form, make, make->rect().center(), shell::Command2_Click, store::kCatalogueBusyMessage);
    EXPECT_FALSE(platform::FolderExists(kData + "KIPO_2"));
}

// Making a new file and opening it take seconds of file calls on a slow
// share: every file call of 作成 is made inside a wait, which shows its sign
// and keeps the window painting.
TEST_F(NewFileWaitTest, EveryFileCallOfMakingANewFileIsMadeInsideAWait) {
    using filesfixture::kData;
    WriteCatalogue({{"一", "KIPO_1", Own()}});
    shell::Command13_Click();
    platform::SetControlText("Form1", "Text2", QStringLiteral("こんちゅう"));
    const auto [inside, outside] = testenv::CallsInsideAndOutsideWaits(shell::Command2_Click);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(platform::FolderExists(kData + "KIPO_2"));
}

// One folder made on a stalled share holds its call for seconds: meanwhile
// the window shows that it makes the file and goes on painting, and a second
// press of 作成 made then makes nothing afterwards.
TEST_F(NewFileWaitTest, AFolderMadeOnAStalledShareShowsTheSignWhileItIsMade) {
    using filesfixture::kData;
    shell::Form1 form;
    QWidget* make = OpenThePanel(form);
    ASSERT_TRUE(make);
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    bool boxShown = false;
    {
        testenv::StalledCall stall(clock, "/KIPO_2", 3000);
        testenv::WaitProbe probe(&form, [&] {
            boxShown = testenv::WaitBoxOver(&form) != nullptr;
            testenv::QueueClick(make, make->rect().center());
            stall.Shown();
        });
        shell::Command2_Click();
        probe.Stop();
        EXPECT_TRUE(stall.Stalled());
        EXPECT_TRUE(stall.ShownDuringTheStall()) << "the window showed nothing while the folder was made";
        EXPECT_GT(probe.paintsShown, 0);
    }
    platform::InstallFakeClock(nullptr);
    EXPECT_TRUE(boxShown);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(platform::FolderExists(kData + "KIPO_2"));
    EXPECT_FALSE(platform::FolderExists(kData + "KIPO_3"));
}

// The window's close box, a picker's shown modal over it and 終わり of the
// card panel's strip, asked during a wait that lasts long, are answered with
// the question whether to end; the strip's もどる in its place asks nothing,
// and a tool window's close box (the toolbox's) only closes it once the wait
// is over.
TEST_F(WaitSignTest, TheCloseBoxAndEndAskedDuringALongWaitAreAnswered) {
    shell::Form1 form;
    ASSERT_TRUE(ShowPanel(form));
    QWidget* end = platform::FindControl("Form1", "Command20");
    ASSERT_TRUE(end && end->isVisible());
    QDialog picker(&form);
    picker.resize(300, 200);
    picker.setWindowModality(Qt::ApplicationModal);
    QWidget tool(&form, Qt::Tool);
    tool.resize(100, 200);
    enum class Pressed { CloseBox, PickersCloseBox, ToolsCloseBox, Button };
    struct Case {
        const char* what;
        const char16_t* caption;  // of the strip's last button
        Pressed pressed;
        bool asked;
    };
    const Case cases[] = {
        {"the close box", u"終わり", Pressed::CloseBox, true},
        {"the close box of a modal picker", u"終わり", Pressed::PickersCloseBox, true},
        {"終わり", u"終わり", Pressed::Button, true},
        {"もどる", u"もどる", Pressed::Button, false},
        {"the close box of a tool window", u"終わり", Pressed::ToolsCloseBox, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SetControlText("Form1", "Command20", QString::fromUtf16(c.caption));
        if (c.pressed == Pressed::PickersCloseBox) {
            picker.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
        }
        tool.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::No};
        testenv::HeldWait::Run(platform::LocalPath(kFileFolder + "NFRAME.DAT"), QStringLiteral("【保存しています。】"),
                               platform::kAskToEndAfterMs, [&] {
                                   switch (c.pressed) {
                                   case Pressed::CloseBox: testenv::QueueClose(&form); break;
                                   case Pressed::PickersCloseBox: testenv::QueueClose(&picker); break;
                                   case Pressed::ToolsCloseBox: testenv::QueueClose(&tool); break;
                                   case Pressed::Button: testenv::QueueClick(end, end->rect().center()); break;
                                   }
                               });
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(dialogs->Texts(), c.asked ? QStringList{platform::kEndWhileWaitingQuestion} : QStringList{});
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(picker.isVisible(), c.pressed == Pressed::PickersCloseBox);
        EXPECT_EQ(tool.isVisible(), c.pressed != Pressed::ToolsCloseBox) << "a tool window's close lost";
        picker.hide();
    }
}
