#include "shell/state.h"

#include "platform/onecopy.h"
#include "shell/login.h"
#include "store/state.h"

namespace shell {

ShellState state;

void ResetShellState() {
    state = ShellState{};
    // Which copy lists the computer's pupil goes with the rest.
    BeginListingTakeOvers();
    platform::ReleaseListingOfThisCopy();
}

bool LoggedIn() { return !store::session.UserName.isEmpty() && !store::folders.UserFolder.isEmpty(); }

bool TeacherLogin() { return LoggedIn() && state.LoginClass == 0 && state.ClassCode.isEmpty(); }

}  // namespace shell
