#pragma once
// "終" of the title strip while the editor cannot yet change a card: the card
// is left as its file holds it and the card panel comes back.

namespace shell {

void Command34_Click();

}  // namespace shell
