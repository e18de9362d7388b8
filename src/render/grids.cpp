#include "render/steps.h"

namespace render {

void DrawGridLine() {}
void DrawPauseLine() {}
void DrawWindowLine() {}

}  // namespace render
