/*
 * Clicks through the real drive-setup and login dialogs and checks the files, session fields and
 * messages that result. A modal call does not return until its dialog closes, so each test first
 * queues its clicks with WhenShown and only then opens the dialog. The queued step runs inside the
 * dialog's own event loop and has to end by closing it, or the test would hang. Drives are
 * temporary folders, and message boxes are answered from a scripted list.
 */
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "shell/form24.h"
#include "shell/login.h"
#include "shell/mailrecords.h"
#include "shell/state.h"
#include "store/catalogue.h"
#include "store/state.h"
#include "support/testenv.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace shell;

namespace {

// Runs `step` once the modal window of `form` is up.
void WhenShown(const QString& form, std::function<void(QWidget*)> step) {
    // A zero timer fires only once an event loop runs, which here is the one of the modal call
    // that follows. A failed assertion leaves just this lambda, so the step is then skipped.
    QTimer::singleShot(0, [form, step] {
        QWidget* w = platform::FindForm(form);
        ASSERT_NE(w, nullptr);
        step(w);
    });
}

// Finds a button by object name; members of a button group carry their index, as in
// "Command9(27)". A missing button ends only this helper, and the caller's step goes on.
void Click(QWidget* form, const char* name) {
    auto* b = form->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

class LoginWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        store::ResetSharedState();
        store::ResetCatalogueState();
        ResetShellState();
        ResetMailState();
        platform::ResetForms();
        store::folders.ProgramFolder = QStringLiteral("C:\\KPOPRG\\");
        platform::MakeFolder("C:\\KPOPRG");
    }
    testenv::TempDrives drives;
};

}  // namespace

TEST_F(LoginWindowsTest, DriveDialogButtonsReachTheHandlers) {
    // Cancel after a drive button: nothing is written, the program goes on.
    WhenShown(kForm24, [](QWidget* w) {
        Click(w, "Command3");
        EXPECT_EQ(w->findChild<QLineEdit*>("Text1")->text(), QStringLiteral("Ｃ"));
        auto* combo = w->findChild<QComboBox*>("Combo1");
        EXPECT_FALSE(combo->isEditable());
        // -1 means that no folder name has been chosen yet.
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(combo->count(), 10);
        // Enter in a box presses no button.
        QTest::keyClick(w->findChild<QLineEdit*>("Text4"), Qt::Key_Return);
        // In a QDialog, Enter in a line edit can press a default button, which would close or
        // submit the form.
        EXPECT_TRUE(w->isVisible());
        Click(w, "Command8");
    });
    EXPECT_FALSE(ShowForm24Modal());
    EXPECT_FALSE(platform::FileExists("C:\\KPOPRG\\KIPODRV.DAT"));

    // Drive Ｊ, "Kiporin2", computer 4, then OK.
    const auto fillAndOk = [](QWidget* w) {
        Click(w, "Command13");
        w->findChild<QComboBox*>("Combo1")->setCurrentIndex(2);
        w->findChild<QLineEdit*>("Text2")->setText("4");
        Click(w, "Command7");
    };
    // OK on a drive that is not there says so and leaves the dialog open.
    {
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        WhenShown(kForm24, [fillAndOk](QWidget* w) {
            fillAndOk(w);
            EXPECT_TRUE(w->isVisible());
            // The refused OK left the dialog open, so Cancel is needed for the modal call to
            // return.
            Click(w, "Command8");
        });
        EXPECT_FALSE(ShowForm24Modal());
        EXPECT_EQ(dialogs->Texts(), QStringList{FolderNotMadeMessage(QStringLiteral("J:\\Kiporin2"))});
        EXPECT_FALSE(platform::FileExists("C:\\KPOPRG\\KIPODRV.DAT"));
    }

    // OK with the fields filled ends the program.
    QDir(drives.root()).mkpath(QStringLiteral("j"));  // the drive is there now
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    WhenShown(kForm24, fillAndOk);
    EXPECT_TRUE(ShowForm24Modal());
    // The first line takes 14 bytes with its line end, so the 15th is the first letter of the
    // second line.
    EXPECT_EQ(drives.ReadBytes("C:\\KPOPRG\\KIPODRV.DAT").left(15), QByteArray("J:\\Kiporin2\\\r\nJ"));
    EXPECT_EQ(platform::FindForm(kForm24), nullptr);
}

TEST_F(LoginWindowsTest, LoginDialogLogsInWithAClassButton) {
    store::folders.DataFolder = QStringLiteral("C:\\DATA\\");
    state.NetworkModeText = QStringLiteral("単体");
    drives.WriteBytes("C:\\DATA\\KIPOMENU2.DAT", testenv::Cp932Lines({" 0 "}));
    platform::ScriptedDialogs dialogs;
    WhenShown(kForm38, [](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("きぽりん　　クラスを選ぶ"));
        auto* teacher = w->findChild<QAbstractButton*>("Command9(30)");
        ASSERT_NE(teacher, nullptr);
        EXPECT_EQ(teacher->text(), QStringLiteral("先生用"));
        // No name: the dialog stays.
        Click(w, "Command9(27)");
        EXPECT_TRUE(w->isVisible());
        w->findChild<QLineEdit*>("Text10")->setText(QStringLiteral("さくら"));
        // Button 27 is grade 27 / 5 + 1 = 6 and class 27 % 5 + 1 = 3, hence CLASS_63 below.
        Click(w, "Command9(27)");
    });
    loginHooks.ShowForm38Modal = [] { ShowForm38Modal(); };
    Form1_Command8_Click();
    // The hook is global and SetUp does not assign it, so it is cleared here for later tests.
    loginHooks = LoginHooks{};
    EXPECT_EQ(dialogs->Texts(), QStringList{QStringLiteral("名前を書いてください。")});
    EXPECT_EQ(store::session.UserName, QStringLiteral("さくら"));
    EXPECT_EQ(store::folders.CurrentFolder, QStringLiteral("C:\\DATA\\CLASS_63\\"));
    EXPECT_EQ(state.CurrentScreen, 1);
}
