#include "render/steps.h"

namespace render {

void DrawShapeLine() {}
void DrawLineStyleLine() {}
void DrawArrowLine() {}

}  // namespace render
