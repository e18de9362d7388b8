#include "drawing/state.h"

#include "drawing/hooks.h"
#include "drawing/objects.h"
#include "drawing/toolcodes.h"
#include "render/canvases.h"
#include "render/loader.h"
#include "render/state.h"

namespace drawing {

FeedbackState feedback;
HeldPlanes held;

void ResetDrawingState() {
    feedback = FeedbackState{};
    objects = ObjectEditState{};
    held = HeldPlanes{};
}

void KeepHeldPicture() {
    held.Width = render::rs.ExtentWidth;
    held.Height = render::rs.ExtentHeight;
    held.Image = render::Picture6().image();
    held.Mask = render::Picture9().image();
    held.Path = render::rs.PictureLoadPath;
}

void KeepHeldSize(int width, int height) {
    held = HeldPlanes{};
    held.Width = static_cast<int16_t>(width);
    held.Height = static_cast<int16_t>(height);
}

void LetGoOfHeldPicture() {
    // The loader's planes still hold it while nothing was loaded since; the
    // loader then reads it again when asked.
    if (!held.Image.isNull() && render::Picture6().image().cacheKey() == held.Image.cacheKey()) {
        render::SetPlane(render::Picture6(), QImage());
        render::SetPlane(render::Picture9(), QImage());
    }
    held = HeldPlanes{};
}

bool ToolIs(ToolCode t) { return render::view.CurrentTool == Code(t); }
void SetTool(ToolCode t) {
    // Choosing a tool anew, even the one in use, leaves what it held half done.
    if (drawingHooks.ToolLeaving) drawingHooks.ToolLeaving(render::view.CurrentTool);
    render::view.CurrentTool = Code(t);
}

}  // namespace drawing
