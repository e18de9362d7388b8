#pragma once
// The main window's canvases that hold a card as pixels.
#include "platform/canvas.h"
#include "platform/forms.h"

namespace render {

// A canvas is made once and kept for good, so its address is looked up once:
// a card's drawing asks for these thousands of times.
inline platform::Canvas& Picture5() {
    static platform::Canvas& canvas = platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture5"));
    return canvas;
}
inline platform::Canvas& Picture6() {
    static platform::Canvas& canvas = platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture6"));
    return canvas;
}
inline platform::Canvas& Picture9() {
    static platform::Canvas& canvas = platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture9"));
    return canvas;
}
inline platform::Canvas& Picture11() {
    static platform::Canvas& canvas = platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture11"));
    return canvas;
}
inline platform::Canvas& Picture17() {
    static platform::Canvas& canvas = platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture17"));
    return canvas;
}
inline platform::Canvas& Picture18() {
    static platform::Canvas& canvas = platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture18"));
    return canvas;
}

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
