/*
 * Holds the dialogs' shared state as global structs, with one function that puts each back to its
 * default member values.
 */
#include "dialogs/state.h"

namespace dialogs {

TextEntryState textEntry;
TableEditorState tableEditor;
MediaPickerState mediaPicker;
LinkButtonState linkButton;
StepEditState stepEdit;

void ResetDialogsState() {
    textEntry = TextEntryState{};
    tableEditor = TableEditorState{};
    mediaPicker = MediaPickerState{};
    linkButton = LinkButtonState{};
    stepEdit = StepEditState{};
}

}  // namespace dialogs
