// A click on a card in mode 2: the file runs from that card on the run canvas.
#include "shell/cardpanel.h"
#include "shell/runbar.h"

namespace shell {

RunHooks runHooks;

void StartRunFromPanel() {
    if (runHooks.StartRun) runHooks.StartRun();
}

}  // namespace shell
