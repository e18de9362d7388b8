#include "render/steps.h"

namespace render {

void DrawMovingStampLine() {}
void DrawPictureMoveLine() {}
void DrawPictureFreeMoveLine() {}
void DrawMovingStamps(int) {}
void DrawVideoFrames() {}

}  // namespace render
