#pragma once
// The card panel of an open file (Form1.Picture2): the mode strip along its
// top, the thumbnail grid with its scroll bar, the scrapbook strip below, and
// what a click on them does in each PanelMode. Handlers take the arguments of
// the event procedures, so tests call them without a window.
#include <QString>
#include <functional>

#include "store/order.h"

namespace shell {

class Form1;

// Operations of the panel modes that other parts of the shell, the editor and
// the run install. Each takes the clicked position from CardPosition (a link
// pick from LinkTargetPosition, a strip click from ScrapSlot). An operation
// nobody installed does nothing.
struct CardPanelHooks {
    std::function<void()> PickLinkTarget;          // modes 999 and 1999
    std::function<void()> CancelLinkPick;          // right click or "ｷｬﾝｾﾙ" during a link pick
    std::function<void()> RecordIntoScrapbook;     // mode 20
    std::function<void()> PickScrapbookCard;       // mode 21 (strip)
    std::function<void()> DeleteScrapbookCard;     // mode 22 (strip)
    std::function<void()> InsertCard;              // mode 3
    std::function<void()> PickCardToMoveOrCopy;    // modes 4 and 5
    std::function<void()> DeleteCard;              // mode 6
    std::function<void()> MoveCardHere;            // mode 14
    std::function<void()> CopyCardHere;            // mode 15
    std::function<void()> InsertScrapbookCardHere; // mode 31
    // The click of Command16: "ﾌｧｲﾙ選択" back to the file list in the normal
    // strip, "消　す" (mode 6) in the edit strip. Without it the edit strip's
    // button still sets mode 6.
    std::function<void()> ReturnToFileList;
    // The editor's own state for a card just opened (text font Mincho
    // horizontal, size 12, no text box), before the card is drawn.
    std::function<void()> ResetEditorState;
    // The editor once the card is drawn: snapping on, its tool status, the toolbox.
    std::function<void()> EditorReady;
    // Ends the program (the exit of "終わり"); the default ends the process.
    std::function<void()> EndProgram;
};

extern CardPanelHooks cardPanelHooks;

// ---- Showing the panel

// Hides the other panels, shows the card panel centred in the window and
// makes it the current screen.
void ShowCardPanel();
// The card panel in place of the editing canvas while the target card of a
// link button (mode 999) or a game cell (mode 1999) is picked: the strip's
// buttons hidden, the prompt " リンク先を　指定してください。" shown.
void ShowPanelForLinkPick();
// True when the open file may be changed here: the user's own files, or the
// gallery on the master machine.
bool IsEditableFile();
// Makes one button of the mode strip the selected one (bold, &H00C0C0FF); the
// other three get a regular font and &H00C0FFFF.
void SelectStripButton(const char* name);
// The normal strip with "作　る" selected and mode 1.
void SetNormalStrip();

// ---- Pointer positions

// Grid cell (column 0..7, row 0..3) of a click; a click past the new-card slot
// falls on the new-card slot.
struct GridCell {
    int column = 0;
    int row = 0;
};
GridCell GridCellAt(double x, double y);
// Position of a click on the grid.
int GridPositionAt(double x, double y);
// Scrapbook slot of a click on the strip, 1..ScrapCount (0 when empty).
int ScrapSlotAt(double x);

// ---- Event procedures

void Picture2_MouseDown(int button, int shift, double x, double y);
void Picture2_MouseMove(int button, int shift, double x, double y);
void Picture2_GotFocus();
void VScroll1_Change();
void Command5_Click();
void Command6_Click();
void Command21_Click();
void Command16_Click();
void Command20_Click();

// A click on a card in mode 1 (left button): the card opens in the editor.
void OpenCardForEditing();
// What the new-card slot's click says when the new card could not be made
// whole: its files not written, its order file kept locked elsewhere, or its
// thumbnail not written (the card is made all the same).
using store::kCardFileBusyMessage;
using store::kCardNotWrittenMessage;
inline const QString kThumbnailNotWrittenMessage = QStringLiteral(
    "新しいカードの小さな絵（サムネイル）を書き込めませんでした。カードはそのまま使えます。ディスクの空きを確かめてください。");
// A click on a card in mode 2: the file runs from that card.
void StartRunFromPanel();

// Connects the panel's controls to these procedures (the main window exists).
void ConnectCardPanel();

}  // namespace shell
