#pragma once
// The editing canvas Form1.Picture5: presses, pointer moves and releases as
// the procedures take them (button 1 left, 2 right, 4 middle; shift; x, y in
// canvas pixels). Tests call them without a window.

namespace editor {

void Picture5_MouseDown(int button, int shift, float x, float y);
void Picture5_MouseMove(int button, int shift, float x, float y);
void Picture5_MouseUp(int button, int shift, float x, float y);
// Keys on the canvas (Windows key codes; shift is not used): Space switches
// snapping, the others change what the current tool is about to place and
// draw its preview again; on a game card the arrows steer the character.
// Escape drops the figure in progress, as a right press does; the tool stays.
void Picture5_KeyDown(int keyCode, int shift);

// The figure in progress is dropped: its feedback, or a free line's ink, comes off.
void DropFigure();

// Block editing (CurrentBlockMode above 0): every press marks the corners of
// a rectangle, then deletes, moves or copies what lies inside; canvas pixels.
void RegionPress(int button, float x, float y);
// The pointer over the canvas while block editing, card-relative: a
// crosshair, the rubber band from the first corner, or the rectangle's
// outline at the destination, by the corners marked so far.
void BlockPointerMove(float x, float y);
// Takes off what the pointer drew while block editing and forgets it.
void TakeBlockOutlineOff();

// What a tool's branch did with a press.
enum class Branch {
    Ended,     // the press ends here (more points to come, or refused)
    Finished,  // a figure was made: the common ending follows
};

// The branch of a shape tool (codes 1 to 10 and 13) for the card-relative press.
Branch ShapeToolPress(float x, float y);

// The free line on release: written as one command line.
void FinishFreeLine();

// The branches of the tools that place what a picker prepared (12, 21, 31,
// 32) and of the part save (300), card-relative points in the point list.
Branch PicturePlacingPress();
// Right presses that end the part save and the picture move their own way.
void RightPressPartSave();
void RightPressPictureMove();

// The quiz's answer set-up (tools 80, 81, 82), card-relative points in the point list.
Branch AnswerLinesPress();
Branch AnswerRegionsPress();
Branch AnswerFieldsPress();
// The game set-up: a left press of tool 90 fixes the game area, every press
// of tool 93 gives a cell its text and link or takes them away. Canvas pixels.
void GameAreaPress(float x, float y);
void GameLinksPress(int button, float x, float y);

// Re-edited characters (tool 14 outside the text bar): the press places them.
Branch CharactersPress();

// A text block the select tool picked up (tool 100): the press puts it down
// there; a right press puts it back where it was.
Branch TextBlockMovePress(float x, float y);
void CancelTextBlockMove();

}  // namespace editor
