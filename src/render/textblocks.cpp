#include "render/steps.h"

namespace render {

void DrawTextBlocks() {}

}  // namespace render
