#pragma once
// What the drawing feedback asks of the editor above it: the dialogs that
// the tool status bar opens. The editor installs them at start-up; until
// then a press on the bar does nothing.
#include <QString>
#include <cstdint>
#include <functional>

namespace drawing {

// The picture a picker handed to the canvas; the pictures subsystem keeps it.
struct HeldPicture {
    QString* PendingCommand = nullptr;       // head of the line waiting for its place
    float* PictureScale = nullptr;           // scale, kept within 0.1 .. 4.0
    int16_t* PictureTransparency = nullptr;  // PasteMode: 998 through the mask, 999 opaque
};

// The button the sound picker or the link set-up handed over; the dialogs keep it.
struct HeldButton {
    int16_t* SoundIcon = nullptr;         // 0 note, 1 speaker, 2 invisible area
    int16_t* LinkKind = nullptr;          // 1 text, 2 transparent, 3 correct, 4 wrong, 5 picture
    float* PictureScale = nullptr;        // a picture button's scale
    float* PictureOrientation = nullptr;  // and its OrientationCode
};

struct DrawingHooks {
    std::function<void()> ShowLineStyleDialog;                     // Form4
    std::function<void(const QString& caption)> ShowColourDialog;  // Form7 with its caption
    std::function<void()> FocusCanvas;                             // the keyboard to Form1.Picture5
    // The typed characters drawn at a card-relative point over the saved card, framed.
    std::function<void(float x, float y)> TypedTextAt;
    // Where the picture being placed is kept; until installed the picture tools place nothing.
    std::function<HeldPicture()> PictureInHand;
    // Where the button being placed is kept; until installed the button tools show no feedback.
    std::function<HeldButton()> ButtonInHand;
    // A tool is about to be set in place of `from`, or set again: what the
    // tool in use left half done goes back. Every tool change passes here.
    std::function<void(int16_t from)> ToolLeaving;
    // The edit menu's "訂　正" button enabled or not for the object just tested.
    std::function<void(bool enabled)> EnableCorrectButton;
};

extern DrawingHooks drawingHooks;

// Puts the renderer's editor hooks to this subsystem: the samples of the tool
// status bar, the snap grid and the selection handles.
void InstallRenderHooks();

}  // namespace drawing
