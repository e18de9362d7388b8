#include "dialogs/state.h"

namespace dialogs {

TextEntryState textEntry;

void ResetDialogsState() { textEntry = TextEntryState{}; }

}  // namespace dialogs
