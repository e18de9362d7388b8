#pragma once
// Marks pick cards of the open file for printing, the home-page export and
// the gallery. They belong to positions, live in memory only, and show as a
// green label in the card grid.

namespace shell {

// The right click on a card of the panel in mode 1: marks or unmarks it.
void ToggleCardMark();

// "すべてマークする", "すべてマークをはずす" of the card panel's file menu.
void mnuallmarkset_Click();
void mnumarkreset_Click();
// The run's mark menu: toggles the mark of the card shown; its caption tells
// the new state.
void mnumark_Click();
// Caption of the run's mark menu for the card at CardPosition.
void ShowMarkOfShownCard();

}  // namespace shell
