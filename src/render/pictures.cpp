#include "render/steps.h"

namespace render {

void DrawPicturePartLine() {}

}  // namespace render
