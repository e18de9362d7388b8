#pragma once
// The editor's own state between presses: the attributes the next figure is
// made with, the erase series, the block editing mode and the toolbox.
// The point list is store::editPoints, the current tool and pen are
// render::view, the feedback's last point is drawing::feedback.
#include <QString>
#include <array>
#include <cstdint>

#include "store/card.h"

namespace editor {

struct EditorState {
    int16_t PointSize = 0;  // size 0..10 of the point tool
    int16_t EraseModeFlag =
        0;  // 1 while "消す" takes lines off the end (the undo copy holds the list before)
    int16_t CurrentBlockMode = 0;  // 0 none, 999 started, 1 delete, 2 move, 3 copy
    // Values the finished figure is written with (a re-edit sets them from the object).
    int32_t NewLineColour = 0;
    int16_t NewLineWidth = 1;
    int16_t NewLineStyle = 0;
    int32_t NewFillColour = -1;
    int16_t NewFillStyle = 1;
    int32_t EditColour = -1;  // colour of the object being re-edited, -1 none
    int32_t EditFillColour = -1;  // fill colour of the object being re-edited, -1 none
    int32_t EditFillStyle = 1;  // fill pattern of the object being re-edited
    QString EditLineCopy;     // the unchanged line of the object being re-edited
    // The undo copy as it was before a picked object's re-edit began (saved
    // true): a cancelled re-edit gives it back.
    std::array<QString, store::kMaxCardLines + 1> ReeditUndoLines;
    int16_t ReeditUndoLineCount = 0;
    bool ReeditUndoSaved = false;
    std::array<QString, store::kMaxCardLines + 1> SpareLines;  // scratch of the "もどす" exchange
    // The press as received, for placing the toolbox beside it.
    float PressX = 0;
    float PressY = 0;
    // The toolbox Form2: shown or hidden, and its top-left corner in screen pixels.
    bool ToolboxVisible = false;
    int ToolboxLeft = 0;
    int ToolboxTop = 0;
    int16_t TextBoxColour = -1;  // colour of the box behind typed characters, -1 none
    // The characters of the text bar until "決定": their text (CR LF between
    // lines), size in points 7..250 and FontCode (0 Mincho, 1 Gothic, +10 vertical).
    QString TypedText;
    int16_t TextFontSize = 14;
    int16_t TextFontCode = 0;
    float MoveStartScale = 1;  // scale of a picture move at its first click, 0.1 .. 4.0
    QString PendingGameLine;   // a game cell's "ポイント" line waiting for its target card
    QString LastAcceptedText;  // the text bar's text as last accepted, put back over a refused character
};

extern EditorState state;

// Fresh editor, feedback and point state (tests, and every card opened).
void ResetEditorState();

}  // namespace editor
