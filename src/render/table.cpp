#include "render/steps.h"

namespace render {

void DrawTable() {}
void DrawChart(int) {}

}  // namespace render
