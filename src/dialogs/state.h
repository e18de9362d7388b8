#pragma once
// The text-block dialogs' own state between their openings. The characters
// per line and the colour-dialog wait are drawing::feedback's: the sheet reads them.
#include <QString>
#include <array>
#include <cstdint>

namespace dialogs {

struct TextEntryState {
    int16_t TextBlockArea = 0;         // 0 whole card, 1 left half, 2 right half, 3 placed by two presses
    int16_t TextBlockReeditFlag = 0;   // 1 while a block taken out of the card is re-edited
    int16_t TextEntryBlockIndex = 0;   // TextBlockIndex kept while the colour dialog is open
};

extern TextEntryState textEntry;

constexpr int kTableColumns = 10;   // highest column a row line is split into
constexpr int kTableRows = 105;     // highest row TableCells holds
constexpr int kEditorColumns = 5;   // highest column the table editor shows
constexpr int kEditorRows = 100;    // highest row the table editor shows
constexpr int kEditorTopRowMax = 86;

// The table editor Form30: its grid of cells and where its cursor stands.
struct TableEditorState {
    std::array<std::array<QString, kTableRows + 1>, kTableColumns + 1> TableCells;  // [column][row]
    QString TableKind;                  // "表", "棒グラフ", "折れ線グラフ", "円グラフ" or a word kept as read
    int16_t TableOffsetX = 8;           // the table's distance from the card's left edge
    int16_t TableRowSpacing = 16;       // 16 for a table, 8 for the charts
    int16_t TableFontSize = 16;         // 12 .. 52
    int16_t TableEditorTopRow = 0;      // table row shown at visible row 0 + 1 is this + 1; 0..86
    int16_t TableEditorColumn = 1;      // target cell of a move: column 0..5
    int16_t TableEditorRow = 0;         // and visible row 0..14
    int16_t TableEditorCursorColumn = -1;  // the cursor cell's column; -1 no cursor cell
    int16_t TableEditorCursorRow = 0;      // its visible row
    int16_t TableEditorCursorTopRow = 0;   // the top row when it became the cursor
    int16_t TableEditorFillingFlag = 0;    // 1 while the entry box is filled from a cell
    // The cells and title as the editor opened or 新規作成 emptied it: a
    // change is what a closing would lose.
    std::array<std::array<QString, kTableRows + 1>, kTableColumns + 1> TableCellsAtOpen;
    QString TableTitleAtOpen;
};

extern TableEditorState tableEditor;

// The sound and video pickers: what their ＯＫ leaves for the canvas's next
// press (the head, the start code, the icon) and the recorder's bar.
struct MediaPickerState {
    QString MediaPickerFolder;        // folder the list shows and the file operations work in, ends "\"
    QString MediaListPattern;         // the list's patterns, ";" between them
    QString PendingMediaCommand;      // "＞サウンド '1:" … ; ＯＫ appends the name and "',"
    int16_t MediaPausedFlag = 0;      // 0 starts with the card, 1 starts on a click
    int16_t SoundIcon = 1;            // 0 note, 1 speaker, 2 invisible button
    int32_t RecordingBarMax = 30000;  // the bar's maximum, milliseconds
    int32_t RecordingPosition = 0;    // recording position last shown, milliseconds
    QString SameNameAnswer;           // Form35's answer: the name to copy under, "" cancelled
    QString PendingProgramCommand;    // "！プログラム '" target "'," left by Form11's ＯＫ
    int16_t PendingSoundLine = 0;     // new sound line waiting for its area's size, 0 none
};

extern MediaPickerState mediaPicker;

// The link button being set up or edited, and the delete dialog's copy of the
// table. The editing canvas places the button from the first group.
struct LinkButtonState {
    int16_t LinkKind = 1;           // 1 caption, 2 transparent, 3 correct answer, 4 wrong answer, 5 picture
    int16_t LinkTarget = -2;        // -2 next, -1 previous, 0 still to be picked, -999 end of the run, n a card
    int16_t LinkTargetCard = 0;     // card number picked on the card panel for 指定カード
    QString LinkButtonCaption;      // the caption; for a picture button the picture's name
    int16_t LinkTextSize = 0;       // 1 small, 2 large (caption of 14 × this points); 0 before first use
    float PictureScale = 1;         // scale of a picture button
    float PictureOrientation = 0;   // OrientationCode of a picture button
    int16_t SelectedLinkButton = 0; // button edited through Form10, 0 none
    QString PickedPicturePath;      // a picture button's picture, loaded again after the card pick
    int16_t LinkEditAction = 0;     // transparent area being edited: 1 resize, 2 move, 0 none
    std::array<QString, 101> LinkButtonBackup;  // elements 1.. copied when Form22 opens
    int16_t LinkButtonBackupCount = 0;          // LinkButtonCount when Form22 opened
    int16_t LinkButtonRemainCount = 0;          // buttons still in the table while Form22 is open
};

extern LinkButtonState linkButton;

// Step editing Form5: while it is open CardLineCount is the step shown and
// UndoLines the list as it was when it opened.
struct StepEditState {
    int16_t LineTotal = 0;      // lines the list holds while Form5 is open
    bool SettingStep = false;   // the scroll bar is being set by code, not by the user
};

extern StepEditState stepEdit;

void ResetDialogsState();

}  // namespace dialogs
