#pragma once
// The pictures subsystem's windows and connections, made once at start-up.

namespace pictures {

// Builds the picture picker Form3 and the stamp picker Form33 (hidden).
void BuildPictureWindows();

// Builds the windows and puts the pickers behind the toolbox's picture and
// stamp buttons.
void ConnectPictures();

}  // namespace pictures
