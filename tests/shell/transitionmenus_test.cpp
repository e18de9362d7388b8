/*
 * Picks a card transition from the menu, then checks the tick marks, the loaded card's field and
 * the first line of the card file written from it.
 */
#include "cardpanel_fixture.h"

#include "shell/menus.h"
#include "shell/transitionmenus.h"
#include "store/card.h"

using namespace cardpanel_test;

namespace {
class TransitionMenuTest : public CardPanelTest {};
}  // namespace

TEST_F(TransitionMenuTest, TheChosenItemAloneIsCheckedAndNoneStoresNothing) {
    MakeCards({1});
    store::openFile.CardPosition = 1;
    store::LoadCard();
    shell::ChooseTransition("MNUBLINDS", QStringLiteral("ブラインド"));
    EXPECT_TRUE(shell::MenuChecked("MNUBLINDS"));
    EXPECT_EQ(store::card.CurrentTransition, QStringLiteral("ブラインド"));
    ASSERT_EQ(store::WriteCard(), 0);
    EXPECT_TRUE(drives.ReadBytes(kFileFolder + "N_1.DAT").startsWith(testenv::Cp932Lines({"！カード 1,ブラインド"})));

    // Runs on the card still holding the first choice, so the old tick and stored name must both
    // be cleared.
    shell::ChooseTransition("MNUNON", QString());
    EXPECT_FALSE(shell::MenuChecked("MNUBLINDS"));
    EXPECT_TRUE(shell::MenuChecked("MNUNON"));
    EXPECT_EQ(store::card.CurrentTransition, QString());
    ASSERT_EQ(store::WriteCard(), 0);
    // With an empty name the comma goes too: "！カード 1,ブラインド" becomes "！カード 1".
    EXPECT_TRUE(drives.ReadBytes(kFileFolder + "N_1.DAT").startsWith(testenv::Cp932Lines({"！カード 1"})));
}
