#pragma once
// The table and chart editor Form30 "表作成": a grid of a heading row, a
// label column and five data columns over up to 101 rows, the title, the
// kind and the font size. Its ＯＫ writes the card's table section; ファイル保存
// writes the grid as a CSV file at the class share's root.
#include <QString>
#include <QStringList>

namespace dialogs {

inline const QString kForm30 = QStringLiteral("Form30");
inline const QString kNoTitleMessage = QStringLiteral("タイトルがありません。");
// Told by ＯＫ and ファイル保存 when no cell holds anything but the corner.
inline const QString kEmptyTableMessage =
    QStringLiteral("表に何も書いてありません。\nますに文字や数を書いてください。");
inline const QString kNewTableQuestion = QStringLiteral("初期化します。これまでのデータは、保存しましたか。");
// Asked by Escape and the close box when キャンセル would lose typed cells or title.
inline const QString kDiscardTableQuestion =
    QStringLiteral("表に書いたことを取り消して、とじますか。");
inline const QString kTableFileFailedMessage =
    QStringLiteral("表のファイルを保存できませんでした。ディスクの空きや書き込み先を確かめてください。");

// The toolbox's 表作成: loads the card's table, then Form30 modal.
void ShowForm30();

void DrawTableEditorGrid();
void DrawTableEditorCursor();

void Form30_Picture1_MouseDown(int button, int shift, float x, float y);
// A key in the entry box (Windows key code); true when the editor took it.
bool Form30_Text1_KeyDown(int keyCode, int shift);
void Form30_Text1_Change();
void Form30_Text2_Enter();              // Enter in the title: back to the entry box
void Form30_Command3_Click(int index);  // "表", "ぼうグラフ", "おれ線グラフ", "円グラフ"
void Form30_Command1_Click();           // "ＯＫ"
void Form30_Command2_Click();           // "キャンセル"
// True when キャンセル would lose typed text: a cell or the title is not as
// the editor opened (or as 新規作成 emptied it).
bool Form30_TableTyped();
void Form30_MNUNEWOPEN_Click();         // "新規作成"
void Form30_MNUFILEOPEN_Click();        // "ファイルを開く"
void Form30_MNUFILESAVE_Click();        // "ファイル保存"

// The highest row and column holding text, over the editor's grid.
struct TableExtent {
    int rows = 0, columns = 0;
};
TableExtent FindTableExtent();
// Row line r of the table section: columns 0..c joined by ",".
QString TableRowLine(int row, int columns);
// The same row for the CSV file: each cell quoted as CSV quotes when it must be.
QString TableCsvLine(int row, int columns);
// Where ファイル保存 writes: the share's root, "N", the machine's two digits, "_", the title.
QString TableCsvPath(const QString& title);

}  // namespace dialogs
