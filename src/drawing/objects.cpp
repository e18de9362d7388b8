#include "drawing/objects.h"

namespace drawing {

ObjectEditState objects;

// Placeholder until block editing is written.
void ApplyBlockOperation(int16_t, float, float, float, float) {}

}  // namespace drawing
