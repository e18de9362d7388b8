#pragma once
// "終" of the title strip: the editor stores the card, then the card panel
// comes back with its thumbnails.
#include <functional>

namespace shell {

struct CardFinishHooks {
    // The editor writes the card and its thumbnail; 1 when the card could not
    // be written, and the editor then stays. Without it the card is left as
    // its file holds it.
    std::function<int()> StoreEditedCard;
};

extern CardFinishHooks cardFinishHooks;

void Command34_Click();

}  // namespace shell
