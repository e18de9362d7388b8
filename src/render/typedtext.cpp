#include "render/steps.h"

namespace render {

void DrawTypedTextLine() {}

}  // namespace render
