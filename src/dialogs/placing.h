#pragma once
// The canvas presses of the tools the dialogs arm: the sound, video and
// program buttons, the link buttons placed and edited. The editor's click
// frame has clamped, snapped and listed the point (card-relative) before
// a placing press; each returns true when an object was made and the
// frame's common ending follows.
#include <QString>

namespace dialogs {

// The stored lines, numbers as the card files hold them.
QString SoundLine(const QString& head, float x, float y, int paused, int icon);
QString VideoLine(const QString& head, float x, float y, int w, int h, int paused);
QString ProgramLine(const QString& head, float x1, float y1, float x2, float y2);

bool SoundPress();    // tool 17
bool VideoPress();    // tool 20
bool ProgramPress();  // tool 22
bool LinkButtonPress();  // tool 18
// A right press with tool 17 or 18 (see editor::EditorHooks::PlacingRightPress).
void PlacingRightPress();
// Every press of the link-button edit tool (500), canvas pixels.
void LinkEditPress(int button, float x, float y);
// Its pointer moves, card-relative: the taken-up button follows.
void LinkEditMove(float x, float y);
// The selected picture button re-made with the picture the picker has just
// loaded (its MediaName with prefix); its place, scale and orientation kept.
// Any other selection beeps.
void RemakePictureLinkButton(const QString& mediaName);
// An edit of a link button still pending when the tool is left: the button goes back.
void RestorePendingLinkEdit();

// The card-panel pick of a link or game-cell target, and its cancel.
void PickLinkTarget();
void CancelLinkPick();
// The seven editor menus a set-up switched off, on again.
void EnableEditorMenus();

// The program picker Form11, opened by the toolbox's "外部ﾌﾟﾛｸﾞﾗﾑ".
void Form2_Command31_Click();
void Form11_Command1_Click();  // "ＯＫ"
void Form11_Command2_Click();  // "ｷｬﾝｾﾙ"
// The drive list chose drive `index` (of the drives there are): its root is shown.
void Form11_Drive1_Change(int index);
// The folder list chose a folder of the one shown, or ".." to go up.
void Form11_Dir1_Change(const QString& entry);
void DefineForm11();

// Installs the editor's hooks, the toolbox buttons' dialogs, the link menu
// items and the card-panel pick.
void ConnectPlacing();

}  // namespace dialogs
