#include "dialogs/state.h"

namespace dialogs {

TextEntryState textEntry;
TableEditorState tableEditor;
MediaPickerState mediaPicker;

void ResetDialogsState() {
    textEntry = TextEntryState{};
    tableEditor = TableEditorState{};
    mediaPicker = MediaPickerState{};
}

}  // namespace dialogs
