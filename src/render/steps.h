#pragma once
// The drawing step of each kind of command line and the overlays DrawCard
// draws after the lines. Each line step finds its line in parser.ParseLine and
// its index in rs.CardLineIndex, and parses its own fields. A step that cannot
// draw its object leaves it out; the drawing goes on.

namespace render {

// Backgrounds.
void DrawBackground();
// Forgets the background pictures and tiled pages kept from earlier draws.
void ForgetBackgrounds();

// Shapes, line styles, arrows.
void DrawShapeLine();      // "＞座標"
void DrawLineStyleLine();  // "＞線種"
void DrawArrowLine();      // "＞矢印"

// Pictures and stamps.
void DrawPicturePartLine();  // "＞イメージ部品"

// Typed text and text blocks.
void DrawTypedTextLine();  // "＞倍角"
void DrawTextBlocks();

// Sound, program and video objects.
void DrawSoundLine();    // "＞サウンド"
void DrawProgramLine();  // "！プログラム"
void DrawVideoLine();    // "＞ビデオ"

// Moving stamps and picture moves.
void DrawMovingStampLine();      // "＞動くスタンプ"
void DrawPictureMoveLine();      // "＞画像移動"
void DrawPictureFreeMoveLine();  // "＞画像自由移動"
void DrawMovingStamps(int skip);  // overlay; 999 leaves none out
void DrawVideoFrames();           // overlay

// Grids, pauses, pop-up windows.
void DrawGridLine();    // "＞マス目"
void DrawPauseLine();   // "＞停止"
void DrawWindowLine();  // "＞ウィンド"

// Game area and points.
void ReadGameArea();
void DrawGamePoints();

// Table and chart.
void DrawTable();
void DrawChart(int kind);  // 1 bars, 2 lines

// Quiz controls.
void DrawQuizControls();

// Link buttons.
void DrawLinkButtons();

}  // namespace render
