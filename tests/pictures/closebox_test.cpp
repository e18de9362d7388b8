// The pickers closed by the window manager instead of their own buttons.
#include <QWidget>

#include "editor/form2.h"
#include "pictures/picker.h"
#include "pictures/stamppicker.h"
#include "pictures_fixture.h"

using namespace pictures_test;

namespace {

class CloseBoxTest : public PicturesTest {
protected:
    void SetUp() override {
        PicturesTest::SetUp();
        const QString img = kProgram + QStringLiteral("IMG\\");
        Write(img + QStringLiteral("STPMST.TXT"),
              testenv::Cp932Lines({QStringLiteral("\"L.TXT\",\"S.PNG\",\"one\"")}));
        Write(img + QStringLiteral("L.TXT"), testenv::Cp932Lines({QStringLiteral("a.png")}));
        WritePng(img + QStringLiteral("S.PNG"), Filled(80, 80, qRgb(0, 0, 255)));
        WritePng(kFileFolder + QStringLiteral("IMG1\\b.png"), Filled(40, 20, qRgb(200, 100, 0)));
    }
};

// Closing acts as キャンセル: the tool that would place nothing is dropped and
// the toolbox comes back; the window is hidden, ready for its next opening.
TEST_F(CloseBoxTest, ClosingAPickerActsAsCancel) {
    struct Case {
        const QString& form;
        void (*open)();
    };
    const Case cases[] = {{pictures::kForm3, pictures::PictureButton_Click},
                          {pictures::kForm33, pictures::StampButton_Click}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form.toStdString());
        c.open();
        ASSERT_EQ(render::view.CurrentTool, drawing::Code(drawing::ToolCode::Picture));
        ASSERT_FALSE(editor::state.ToolboxVisible);
        QWidget* window = platform::FindForm(c.form);
        ASSERT_NE(window, nullptr);
        pictures::state.PendingCommand = QStringLiteral("kept");
        testenv::PressCloseBox(window);
        EXPECT_EQ(render::view.CurrentTool, 0);
        EXPECT_TRUE(editor::state.ToolboxVisible);
        EXPECT_FALSE(platform::ControlVisible(c.form, c.form));
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(platform::FindForm(c.form), window);  // still loaded: hidden, not destroyed
        EXPECT_EQ(pictures::state.PendingCommand, QStringLiteral("kept"));
        // It opens again as before.
        c.open();
        EXPECT_TRUE(platform::ControlVisible(c.form, c.form));
        EXPECT_EQ(render::view.CurrentTool, drawing::Code(drawing::ToolCode::Picture));
        testenv::PressCloseBox(window);
    }
}

// The picture picker shown for a link button's picture returns no picture when closed.
TEST_F(CloseBoxTest, ClosingThePickerForALinkButtonPicksNothing) {
    editor::modalForms.answer = [](const QString& form) {
        if (QWidget* w = platform::FindForm(form)) testenv::PressCloseBox(w);
    };
    EXPECT_EQ(pictures::PickLinkButtonPicture(), QString());
    EXPECT_FALSE(platform::ControlVisible(pictures::kForm3, pictures::kForm3));
    editor::modalForms.answer = {};
}

}  // namespace
