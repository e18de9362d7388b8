#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/style.h"
#include "platform/windowrules.h"
#include "shell/form1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // A test that stands windows on an X server of its own runs its peers there.
    const QByteArray platform = qgetenv("KIPORIN_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    QApplication app(argc, argv);
    // The program's style, as the program runs: it makes every label plain text.
    platform::InstallProgramStyle();
    // Close boxes, Escape and modality as the program has them.
    platform::InstallWindowRules();
    ::testing::InitGoogleTest(&argc, argv);
    // Building the main window once defines its names, so code that runs
    // without a window is held to the same controls. The window itself may
    // use none but its own.
    QStringList missing;
    platform::SetUndefinedControlHandler(
        [&missing](const QString& form, const QString& control) { missing << form + u'.' + control; });
    { shell::Form1 form; }
    platform::ResetForms();
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "The main window uses controls it does not define: %s\n", qPrintable(missing.join(u' ')));
        return 1;
    }
    // A name that its form does not define would reach nothing on screen.
    platform::SetUndefinedControlHandler([](const QString& form, const QString& control) {
        ADD_FAILURE() << "no control " << qPrintable(control) << " on " << qPrintable(form);
    });
    // A box that no script answers would wait for a hand that never comes.
    platform::SetUnscriptedDialogGuard([](const QString& kind, const QString& text) {
        ADD_FAILURE() << "a " << qPrintable(kind) << " box that no script answers: " << qPrintable(text);
    });
    return RUN_ALL_TESTS();
}
