#include "platform/dialogs.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Dialogs, ScriptAnswersAndRecords) {
    ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::No};
    EXPECT_EQ(MsgBox(QStringLiteral("上書きします。"), MsgButtons::YesNo), MsgAnswer::No);
    EXPECT_EQ(MsgBox(QStringLiteral("余計"), MsgButtons::YesNo), MsgAnswer::Cancel);
    Beep();
    EXPECT_EQ(dialogs->unexpected, 1);
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(dialogs->Texts(), (QStringList{"上書きします。", "余計"}));
}
