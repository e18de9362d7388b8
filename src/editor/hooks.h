#pragma once
// Where the tools whose canvas presses come later plug into the click frame.
// Until one is installed its press beeps (the region operations) or does
// nothing more than the frame does (picking with the select tool).
#include <QString>
#include <functional>

namespace editor {

struct EditorHooks {
    // A press while block editing (delete, move or copy by rectangle), canvas pixels.
    std::function<void(int button, float x, float y)> RegionPress;
    // A left or right press with the select tool, canvas pixels.
    std::function<void(int button, float x, float y)> SelectPress;
    // A press with a tool the frame does not dispatch itself, card-relative.
    std::function<void(int button, float x, float y)> OtherToolPress;
    // The toolbox's "文": the text-block settings.
    std::function<void()> TextBlockButton;
    // The text entry for a text block whose place a press has fixed.
    std::function<void()> ShowTextEntry;
    // On a game card: the walking direction of character 1 (0 down, 1 left, 2 right, 3 up).
    std::function<void(int direction)> SteerGameCharacter;
    // Why a typed name cannot name a picture file (the capture's rule); empty when it can.
    std::function<QString(const QString& name)> BadFileNameReason;
};

extern EditorHooks editorHooks;

}  // namespace editor
