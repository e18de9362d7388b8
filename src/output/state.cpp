#include "output/state.h"

namespace output {

OutputState state;
OutputHooks hooks;

void ResetOutputState() {
    state = OutputState{};
    hooks = OutputHooks{};
}

}  // namespace output
