#include "dialogs/state.h"

namespace dialogs {

TextEntryState textEntry;
TableEditorState tableEditor;

void ResetDialogsState() {
    textEntry = TextEntryState{};
    tableEditor = TableEditorState{};
}

}  // namespace dialogs
