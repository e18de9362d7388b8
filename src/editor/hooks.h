#pragma once
// Where the tools whose canvas presses come later plug into the click frame.
// Until one is installed its press beeps (the region operations) or does
// nothing more than the frame does (picking with the select tool).
#include <functional>

namespace editor {

struct EditorHooks {
    // A press while block editing (delete, move or copy by rectangle), canvas pixels.
    std::function<void(int button, float x, float y)> RegionPress;
    // A left or right press with the select tool, canvas pixels.
    std::function<void(int button, float x, float y)> SelectPress;
    // A press with a tool the frame does not dispatch itself, card-relative.
    std::function<void(int button, float x, float y)> OtherToolPress;
};

extern EditorHooks editorHooks;

}  // namespace editor
