#include "dialogs/state.h"

namespace dialogs {

TextEntryState textEntry;
TableEditorState tableEditor;
MediaPickerState mediaPicker;
LinkButtonState linkButton;

void ResetDialogsState() {
    textEntry = TextEntryState{};
    tableEditor = TableEditorState{};
    mediaPicker = MediaPickerState{};
    linkButton = LinkButtonState{};
}

}  // namespace dialogs
