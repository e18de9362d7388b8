#pragma once
// What both pickers leave for the editing canvas when a picture is chosen.
#include <QString>

namespace pictures {

// The command head a chosen picture starts for a placing tool ("＞イメージ部品 '"
// for tool 12, …); empty for any other tool.
QString CommandHeadFor(int tool);

// The picture pair is loaded: scale 1, the canvas saved as the placing
// feedback's background, no feedback drawn yet, no point clicked.
void HandPictureToCanvas();

}  // namespace pictures
