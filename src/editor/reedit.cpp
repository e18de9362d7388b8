#include "editor/reedit.h"

namespace editor {

// Placeholder until re-editing is written.
void ReeditSelectedObject(float, float) {}

}  // namespace editor
