#pragma once
// The stamp picker Form33 "スタンプ選択": the library five categories a page,
// eight stamps a row. OK loads the chosen stamp into the picture pair and
// leaves the command head for the canvas's next click.
#include <QString>

namespace pictures {

inline const QString kForm33 = QStringLiteral("Form33");

// The window's loading (once a run): reads the master and draws the first page.
void Form33_Load();
// The page of StampFirstCategory: strips, captions, grid and selection frame.
void DrawStampPage();
// The selection frame of a cell on (or, drawn again, off) the page.
void DrawStampFrame(int column, int row, bool on);

void Form33_Activate();
void Form33_Picture1_MouseDown(int button, float x, float y);
void Form33_Command1_MouseDown(int button);  // "ＯＫ"
void Form33_Command2_Click();                // "キャンセル"
void Form33_Command3_Click();                // "ファイル選択画面へ"
void Form33_Command4_Click();                // "▲"
void Form33_Command5_Click();                // "▼"
void Form33_Command6_Click(int index);       // category buttons
void Form33_Command7_Click();                // "最後"
void Form33_List1_Click(int index);

// The toolbox's stamp button: prepares the picker on first use and shows it.
void StampButton_Click();

// The category a category button shows (button i the library's category
// i + 1); 0 when the library has no category for it.
int StampButtonCategory(int index);

}  // namespace pictures
