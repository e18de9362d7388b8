#pragma once
// Where the tools whose canvas presses come later plug into the click frame.
// Until one is installed its press does nothing more than the frame does
// (picking with the select tool).
#include <QString>
#include <cstdint>
#include <functional>

namespace editor {

// The sound or video button the pickers hand to the canvas; the dialogs keep it.
struct HeldMedia {
    QString* PendingMediaCommand = nullptr;  // head of the line waiting for its place
    int16_t* MediaPausedFlag = nullptr;      // MediaStartCode: 0 with the card, 1 on a click
    int16_t* SoundIcon = nullptr;            // 0 note, 1 speaker, 2 invisible area
};

struct EditorHooks {
    // The block operation on the card-relative rectangle; drawing::ApplyBlockOperation
    // when none is installed (tests watch the call here).
    std::function<void(int16_t blockMode, float x1, float y1, float x2, float y2)> BlockOperation;
    // Where the sound and video pickers keep the button being placed; without it
    // a sound or video button cannot be re-edited and stays as it is.
    std::function<HeldMedia()> MediaInHand;
    // A left or right press with the select tool, canvas pixels.
    std::function<void(int button, float x, float y)> SelectPress;
    // A left press with a tool the frame does not dispatch itself (the media,
    // program and link buttons), card-relative; true when an object was made
    // and the common ending follows.
    std::function<bool(int button, float x, float y)> OtherToolPress;
    // Every press while the link-button edit tool (500) is current, canvas pixels.
    std::function<void(int button, float x, float y)> LinkEditPress;
    // A pointer move while the link-button edit tool is current, card-relative.
    std::function<void(float x, float y)> LinkEditMove;
    // A right press with the sound (17) or link-button (18) tool: a sound
    // line still without its size comes off, a link set-up is abandoned.
    std::function<void()> PlacingRightPress;
    // The toolbox's "音", "ビデオ", "表作成", "外部ﾌﾟﾛｸﾞﾗﾑ" and "ﾎﾞﾀﾝ編集" (with buttons on the
    // card).
    std::function<void()> SoundButton;
    std::function<void()> VideoButton;
    std::function<void()> TableButton;
    std::function<void()> ProgramButton;
    std::function<void()> LinkEditButton;
    // The edit menu's "図形命令ステップ編集": the step editing of the command list.
    std::function<void()> StepEditMenu;
    // The toolbox's "文": the text-block settings.
    std::function<void()> TextBlockButton;
    // The text entry for a text block whose place a press has fixed.
    std::function<void()> ShowTextEntry;
    // On a game card: the walking direction of character 1 (0 down, 1 left, 2 right, 3 up).
    std::function<void(int direction)> SteerGameCharacter;
    // The picture picker shown modal for the game's character (tool 91).
    std::function<void()> PickGameCharacter;
    // The dialogs' part of a tool change: what their tool `from` left half
    // done goes back (a link button taken up for a move).
    std::function<void(int16_t from)> ToolLeaving;
    // Why a typed name cannot name a picture file (the capture's rule); empty when it can.
    std::function<QString(const QString& name)> BadFileNameReason;
};

extern EditorHooks editorHooks;

}  // namespace editor
