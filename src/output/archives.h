#pragma once
// Archives of a whole file of cards (".KPO", LHA): the writer packs the open
// file through the work folder, the reader opens one from there.

namespace output {

// Packs the open file into an archive chosen by the user.
void mnumakekpo_Click();
// Opens an archive chosen by the user on the card panel.
void mnuopenkpo_Click();

}  // namespace output
