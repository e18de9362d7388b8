#include "drawing/objects.h"

namespace drawing {

ObjectEditState objects;

}  // namespace drawing
