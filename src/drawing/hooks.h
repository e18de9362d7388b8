#pragma once
// What the drawing feedback asks of the editor above it: the dialogs that
// the tool status bar opens. The editor installs them at start-up; until
// then a press on the bar does nothing.
#include <QString>
#include <functional>

namespace drawing {

struct DrawingHooks {
    std::function<void()> ShowLineStyleDialog;                     // Form4
    std::function<void(const QString& caption)> ShowColourDialog;  // Form7 with its caption
    std::function<void()> FocusCanvas;                             // the keyboard to Form1.Picture5
};

extern DrawingHooks drawingHooks;

// Puts the renderer's editor hooks to this subsystem: the samples of the tool
// status bar and the snap grid.
void InstallRenderHooks();

}  // namespace drawing
