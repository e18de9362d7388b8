#include "render/steps.h"

namespace render {

void DrawBackground() {}

}  // namespace render
