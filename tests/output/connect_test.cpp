/*
 * Builds a small menu bar with the neighbouring items, lets ConnectOutput insert its own, and
 * checks their order, their visibility and that the dialog hooks are set.
 */
#include "output/connect.h"
#include "output/state.h"
#include "platform/forms.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

// The print and export items stand after the marking items and before the
// drive settings; the archive items exist but are never shown.
TEST(OutputMenus, ItemsInTheirPlaces) {
    platform::ResetForms();
    output::ResetOutputState();
    QMenuBar bar;
    QMenu* file = bar.addMenu(QStringLiteral("ファイル"));
    // Both menus carry the same title, so they are told apart by object name, which therefore has
    // to be set before ConnectOutput runs.
    file->menuAction()->setObjectName(QStringLiteral("MNUFILE2"));
    file->addAction(QStringLiteral("すべてマークする"))->setObjectName(QStringLiteral("mnuallmarkset"));
    file->addAction(QStringLiteral("ドライブ・環境設定"))->setObjectName(QStringLiteral("mnufileset"));
    QMenu* home = bar.addMenu(QStringLiteral("ファイル"));
    home->menuAction()->setObjectName(QStringLiteral("MNUFILE1"));
    output::ConnectOutput(&bar);
    QStringList names;
    // Separators have no name worth comparing and are written as a dash, so their places are
    // checked too.
    for (QAction* a : file->actions()) names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(names, (QStringList{"mnuallmarkset", "mnumakehp", "mnumakekpo", "-", "MNUCARDPRINT2", "MNUCARDPRINT3",
                                  "MNUCARDPRINT", "MNUCARDPRINT1", "mnusetprinter", "-", "mnufileset"}));
    // Index 2 is mnumakekpo in the list above.
    EXPECT_FALSE(file->actions()[2]->isVisible());
    ASSERT_EQ(home->actions().size(), 1);
    EXPECT_EQ(home->actions()[0]->objectName(), QStringLiteral("mnuopenkpo"));
    EXPECT_FALSE(home->actions()[0]->isVisible());
    EXPECT_TRUE(output::hooks.ChooseFile);
    EXPECT_TRUE(output::hooks.ShowPageTypeDialog);
}
