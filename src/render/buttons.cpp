#include "render/steps.h"

namespace render {

void DrawLinkButtons() {}

}  // namespace render
