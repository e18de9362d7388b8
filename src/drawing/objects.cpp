#include "drawing/objects.h"

namespace drawing {

ObjectEditState objects;

// Placeholders until picking and block editing are written.
void HitTestObject(float, float, int&) {}
void HitTestTextBlock(float, float, int& result) { result = 0; }
void ToggleSelectionMarks() {}
void ShowWaitBanner() {}
void ApplyBlockOperation(int16_t, float, float, float, float) {}

}  // namespace drawing
