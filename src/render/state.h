#pragma once
// What the renderer keeps between and during drawings: the card pen, the
// picture loader's record, and the run-time tables that every DrawCard
// rebuilds for the run mode. Entries past a count keep older values.
#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>

namespace render {

template <typename T, int Rows, int Cols>
using Table2 = std::array<std::array<T, Cols>, Rows>;

struct RenderState {
    // Drawing walk.
    int16_t CardLineIndex = 0;   // index of the line being drawn; CardLineCount + 1 after the walk
    int16_t CardDrawStyle = 0;   // line style a "＞線種" line set on the card
    int16_t CardDrawWidth = 1;   // line width a "＞線種" line set on the card
    QString TypedText;           // text of the typed text drawn last, its "<CR>" made CR LF

    // Picture loader: the planes Form1.Picture6 / Picture9 and their record.
    QString LastPictureName;        // empty: the planes hold nothing reusable
    int16_t LastPictureOrientation = 0;
    int16_t LastCutShape = 0;
    qint64 LastImageKey = 0;        // cacheKey of each plane as the last load left it: a plane
    qint64 LastMaskKey = 0;         // drawn on or replaced since does not hold that picture
    int16_t ExtentWidth = 0;        // size of the picture last loaded or text last measured
    int16_t ExtentHeight = 0;
    int16_t TransparentPictureFlag = 0;
    int16_t ConvertedPictureFlag = 0;
    QString PicturePath;
    QString PictureLoadPath;
    int16_t PictureOrientation = 0;
    int16_t CutShape = 0;

    // Sound buttons, program areas, video areas.
    int16_t SoundAreaCount = 0;
    std::array<QString, 51> SoundFiles;
    Table2<int16_t, 51, 6> SoundRects{};
    QString CardSoundPath;
    QString CardSoundName;
    int16_t ProgramAreaCount = 0;
    std::array<QString, 101> ProgramTargets;
    Table2<int16_t, 101, 5> ProgramRects{};
    std::array<QString, 11> VideoFiles;
    Table2<int16_t, 11, 5> VideoRects{};

    // Moving stamps, pop-up windows, free lines.
    Table2<int16_t, 11, 11> MovingStampValues{};
    std::array<QString, 11> MovingStampFiles;  // resolved picture path of each stamp
    int16_t CarriedStamp = 0;
    int16_t WindowCount = 0;
    Table2<int16_t, 21, 5> WindowRects{};
    Table2<QString, 21, 3> WindowTexts;  // (i, 1) the picture's full path, (i, 2) the text
    std::array<QPoint, 1001> FreeLinePoints{};  // canvas points of the last free line or free move
    int32_t FreeLinePointCount = 0;

    // Game area and cells.
    int16_t GameLeft = 0, GameTop = 0, GameWidth = 0, GameHeight = 0;
    Table2<int16_t, 21, 16> GameCellLinks{};
    Table2<QString, 21, 16> GameCellMessages;

    // Table section.
    QString TableTitle;
    QString TableKind;
    int16_t TableOffsetX = 0;
    int16_t TableRowSpacing = 0;  // the y offset of the title
    int16_t TableFontSize = 0;
    Table2<QString, 11, 106> TableCells;  // [column][row]
    float LastX = 0;  // last column index of the table
    float LastY = 0;  // last row index of the table

    // Quiz values for the run canvas.
    Table2<int16_t, 21, 10> AnswerPieces{};
    Table2<int16_t, 21, 10> AnswerTargets{};
    int16_t AnswerTargetCount = 0;
    int16_t AnswerPanelX = 0, AnswerPanelY = 0, AnswerPanelRows = 0;

    // Link buttons.
    Table2<int16_t, 101, 8> LinkButtonValues{};
    QString LinkButtonCaption;  // caption (or picture name) of the button last read
};

extern RenderState rs;

// What the higher subsystems set and the renderer reads. The editor, run mode
// and print code write these; the renderer never does, except where noted.
struct ViewState {
    int16_t CurrentRunMode = 0;     // 0 editing, 1 running, 2 card-list edit strip
    int16_t CurrentPrintMode = 0;   // 0 screen, 1 and 2 drawing for output
    int16_t CurrentRunPen = 0;      // run canvas pointer: 0 navigate, 1 pen, ...
    int16_t GridFlag = 0;           // 1 while the snap-grid dots are shown
    int16_t CurrentTool = 0;        // the editor's ToolCode
    int16_t CurrentEditSubMode = 0; // -1 while the command list is edited step by step
    int16_t SelectedLine = 0;       // line picked for re-editing, 0 none
    // The current line and text colour is store::editPoints.LineColour.
    int16_t LineWidth = 1;
    int16_t LineStyle = 0;
    int32_t FillColour = -1;
    int16_t FillStyle = 1;
    int16_t GridPitch = 8;
    int16_t FileBackgroundNumber = 0;  // stock background of the file; 0 none
    int32_t AutoRunTickCount = 0;      // run-mode tick counter
    int16_t ShownCardNumber = 0;       // card last shown on the run canvas
    int16_t LastNavigation = 0;        // 1 forward, -1 back, 0 plain copy
    QString Text21;                    // the character tool's text bar
    int32_t Text21SelStart = 0;        // its caret (a CR LF counts two)
};

extern ViewState view;

void ResetRenderState();

}  // namespace render
