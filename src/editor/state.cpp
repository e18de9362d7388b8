#include "editor/state.h"

#include "drawing/state.h"

namespace editor {

EditorState state;

void ResetEditorState() {
    state = EditorState{};
    drawing::ResetDrawingState();
}

}  // namespace editor
