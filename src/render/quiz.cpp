#include "render/steps.h"

namespace render {

void DrawQuizControls() {}

}  // namespace render
