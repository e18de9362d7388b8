// The picture picker shown modal (for a link button's picture) and then
// without waiting (the toolbox's picture button): once it is closed no
// window is left modal, and the main window takes clicks again.
#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "editor/form2.h"
#include "pictures/browser.h"
#include "pictures/picker.h"
#include "pictures_fixture.h"
#include "platform/picturebox.h"
#include "shell/form1.h"

using namespace pictures_test;

namespace {

class PickerModalityTest : public PicturesTest {
protected:
    void SetUp() override {
        PicturesTest::SetUp();
        WritePng(kFileFolder + QStringLiteral("IMG1\\a.png"), Filled(40, 20, qRgb(200, 100, 0)));
    }
};

TEST_F(PickerModalityTest, NoWindowStaysModalAfterTheModalPicker) {
    struct Case {
        const char* name;
        void (*close)();
    };
    const Case cases[] = {
        {"OK", [] {
             pictures::Form3_Picture2_MouseDown(1, 50, 50);
             pictures::Form3_Command1_Click();
         }},
        {"キャンセル", pictures::Form3_Command2_Click},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell::Form1 form;
        form.resize(800, 600);
        form.show();
        platform::SetControlVisible(QStringLiteral("Form1"), QStringLiteral("Picture5"), true);
        auto* canvas = qobject_cast<platform::PictureBox*>(
            platform::FindControl(QStringLiteral("Form1"), QStringLiteral("Picture5")));
        ASSERT_NE(canvas, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        pictures::BuildPictureWindows();

        // The modal showing, closed by its キャンセル as the user would.
        editor::modalForms.answer = [](const QString&) { pictures::Form3_Command2_Click(); };
        EXPECT_EQ(pictures::PickLinkButtonPicture(), QString());
        editor::modalForms.answer = {};
        // Then the toolbox's picture button, closed by OK or キャンセル.
        platform::ScriptedDialogs dialogs;
        pictures::PictureButton_Click();
        QWidget* picker = platform::FindForm(pictures::kForm3);
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->isVisible());
        EXPECT_EQ(picker->windowModality(), Qt::NonModal);
        c.close();
        EXPECT_FALSE(picker->isVisible());

        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
        // A press on the canvas reaches the editor's canvas.
        QSignalSpy pressed(canvas, &platform::PictureBox::MouseDown);
        const QPoint at = canvas->mapTo(&form, QPoint(20, 20));
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(pressed.count(), 1);
        delete picker;
        EXPECT_EQ(dialogs->unexpected, 0);
    }
}

// The folder browser opened from the picker hands the keys back to the
// picker when it closes, whichever way it is left.
TEST_F(PickerModalityTest, TheBrowserGivesTheKeysBackToThePicker) {
    struct Case {
        const char* name;
        void (*close)();
    };
    const Case cases[] = {{"キャンセル", pictures::Form40_Command2_Click},
                          {"画像コピー", pictures::Form40_Command1_Click}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell::Form1 form;
        form.resize(800, 600);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        pictures::BuildPictureWindows();
        platform::ScriptedDialogs dialogs;
        dialogs->fallback = platform::MsgAnswer::Ok;
        pictures::PictureButton_Click();
        QWidget* picker = platform::FindForm(pictures::kForm3);
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(picker));
        bool browsed = false;
        QTimer::singleShot(0, [&] {
            QWidget* browser = platform::FindForm(QStringLiteral("Form40"));
            browsed = browser && browser->isVisible();
            if (browser) (void)QTest::qWaitForWindowActive(browser);
            c.close();
        });
        picker->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
        EXPECT_TRUE(browsed);
        QTest::qWait(20);
        EXPECT_EQ(QApplication::activeWindow(), picker);
        pictures::Form3_Command2_Click();
        delete picker;
    }
}

}  // namespace
