#include "shell/state.h"

namespace shell {

ShellState state;

void ResetShellState() { state = ShellState{}; }

}  // namespace shell
