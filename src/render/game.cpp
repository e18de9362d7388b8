#include "render/steps.h"

namespace render {

void ReadGameArea() {}
void DrawGamePoints() {}

}  // namespace render
