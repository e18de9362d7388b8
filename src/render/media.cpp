#include "render/steps.h"

namespace render {

void DrawSoundLine() {}
void DrawProgramLine() {}
void DrawVideoLine() {}

}  // namespace render
