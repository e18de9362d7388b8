#pragma once
// The picture picker Form3 "イメージファイル読み込み": thumbnails of one of the
// open file's picture folders, the display type and cut-out shape; OK loads
// the chosen picture into the picture pair and leaves what the caller needs
// (a command head, a link button caption, a game's character line).
#include <QString>

namespace pictures {

inline const QString kForm3 = QStringLiteral("Form3");

// Asked before a picture copied into a picture folder replaces another
// picture of its name, which other cards may show.
inline const QString kSamePictureNameQuestion =
    QStringLiteral("同じ名前の画像「%1」がすでにあります。置きかえますか。");
// The sign of a copy into a picture folder while the share holds its calls.
inline const QString kCopyingPicturesHeading = QStringLiteral("【画像をコピーしています。】");

// One picture copied into a picture folder, inside the caller's wait of
// kCopyingPicturesHeading whose calls go aside: handed whole to the helper
// thread, so that its looks at the share's paths go there too.
bool CopyPicture(const QString& from, const QString& to);

// Shows the picker; modal ones block the other windows until OK or Cancel.
void ShowForm3(bool modal);
void HideForm3();

// The first use after a file was opened or created: all types, folder 専用1,
// the list made and drawn, the first cell selected.
void PreparePickerOnFirstUse();

// Selects an option by program: its action runs only when it was not selected.
void SelectTypeFilter(int filter);  // 0 all .. 4 WMF
void SelectFolderOption(int option);  // 0 専用1, 1 専用2, 2 共通
void SelectCutOut(int index);       // Option7 index 0..3, 5
void SelectDisplayType(int index);  // Option3 index 0..4

// Option click actions.
void Form3_TypeOption_Click(int filter);
void Form3_FolderOption_Click(int option);
void Form3_Option7_Click(int index);
void Form3_Option3_Click(int index);

void Form3_Picture2_MouseDown(int button, float x, float y);
void Form3_VScroll1_Change(int value);
void DrawCutOutPreview();
// The preview shows the selected cell's picture of the listing now shown (a
// white box for an empty cell): after a new folder, a copy or the browser,
// which leave another picture in the image plane.
void PreviewSelectedCell();
// Selects the cell of `name` in the listing now shown, scrolled into view:
// a picture just copied in is the one chosen. False (the selection as it
// was) when the listing does not show it.
bool SelectPickerPicture(const QString& name);
void Form3_Command1_Click();  // "ＯＫ"
void Form3_Command2_Click();  // "キャンセル"

// The toolbox's picture button "写".
void PictureButton_Click();

// The picker shown modal for a picture link button; the picture chosen is
// loaded into the picture pair. Returns its name, "" after Cancel or an empty cell.
QString PickLinkButtonPicture();
// The game's character picture chosen with the picker shown modal (all
// types, no cut-out, the file's own IMG1): its OK writes the character line.
void PickGameCharacter();

}  // namespace pictures
