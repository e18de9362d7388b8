#include "platform/forms.h"
#include "shell/form1.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Building the main window once defines its names, so code that runs
    // without a window is held to the same controls.
    { shell::Form1 form; }
    platform::ResetForms();
    // A name that its form does not define would reach nothing on screen.
    platform::SetUndefinedControlHandler([](const QString& form, const QString& control) {
        ADD_FAILURE() << "no control " << qPrintable(control) << " on " << qPrintable(form);
    });
    return RUN_ALL_TESTS();
}
