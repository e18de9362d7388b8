#include "drawing/state.h"

#include "drawing/hooks.h"
#include "drawing/objects.h"
#include "drawing/toolcodes.h"
#include "render/state.h"

namespace drawing {

FeedbackState feedback;

void ResetDrawingState() {
    feedback = FeedbackState{};
    objects = ObjectEditState{};
}

bool ToolIs(ToolCode t) { return render::view.CurrentTool == Code(t); }
void SetTool(ToolCode t) {
    const int16_t from = render::view.CurrentTool;
    if (from != Code(t) && drawingHooks.ToolLeaving) drawingHooks.ToolLeaving(from);
    render::view.CurrentTool = Code(t);
}

}  // namespace drawing
