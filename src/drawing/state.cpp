#include "drawing/state.h"

#include "drawing/toolcodes.h"
#include "render/state.h"

namespace drawing {

FeedbackState feedback;

void ResetDrawingState() { feedback = FeedbackState{}; }

bool ToolIs(ToolCode t) { return render::view.CurrentTool == Code(t); }
void SetTool(ToolCode t) { render::view.CurrentTool = Code(t); }

}  // namespace drawing
