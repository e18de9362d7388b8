/*
 * Holds the one state object the pickers share; a reset assigns a freshly built one.
 */
#include "pictures/state.h"

namespace pictures {

PicturesState state;

void ResetPicturesState() { state = PicturesState{}; }

}  // namespace pictures
