#pragma once
// The main window's canvases that hold a card as pixels.
#include "platform/canvas.h"
#include "platform/forms.h"

namespace render {

inline platform::Canvas& Picture5() { return platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture5")); }
inline platform::Canvas& Picture6() { return platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture6")); }
inline platform::Canvas& Picture9() { return platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture9")); }
inline platform::Canvas& Picture11() { return platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture11")); }
inline platform::Canvas& Picture17() { return platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture17")); }
inline platform::Canvas& Picture18() { return platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture18")); }

// Canvas copies of the card area ((0, 0), CardWidth + 20 by CardHeight + 20).
void CopyPicture11ToPicture5();
void CopyPicture5ToPicture11();
void CopyPicture11ToPicture18();
void CopyPicture17ToPicture5();
void CopyPicture5ToPicture17();
void CopyPicture18ToPicture11();
void CopyPicture5ToPicture18();

// Paints the margin around the card, its frame and, with a game, the game pad.
void DrawCardMargin();
void DrawGamePad();

}  // namespace render
