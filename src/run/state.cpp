/*
 * Defines the one RunState object and resets it whole, history included.
 */
#include "run/state.h"

namespace run {

RunState state;

void ResetRunState() { state = RunState{}; }

}  // namespace run
