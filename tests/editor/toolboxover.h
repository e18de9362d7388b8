#pragma once
// The main window with the toolbox over its middle: where the wait's sign stands.
#include <QPoint>
#include <QTest>
#include <QWidget>

#include "editor/form2.h"
#include "editor/state.h"
#include "platform/forms.h"
#include "shell/form1.h"

namespace editor_test {

// Shows `form` at 800 x 600 with the toolbox over its middle; the toolbox,
// null when the two do not come up.
inline QWidget* ShowToolboxOverTheMiddle(shell::Form1& form) {
    form.resize(800, 600);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return nullptr;
    editor::BuildForm2Window();
    const QPoint middle = form.mapToGlobal(form.rect().center());
    editor::state.ToolboxLeft = middle.x() - editor::kToolboxWidth / 2;
    editor::state.ToolboxTop = middle.y() - editor::kToolboxHeight / 2;
    editor::ShowToolbox();
    QWidget* toolbox = platform::FindBuiltForm(editor::kForm2);
    return toolbox && QTest::qWaitForWindowExposed(toolbox) ? toolbox : nullptr;
}

}  // namespace editor_test
