#pragma once
// The main window's size, place and the one panel shown.
#include <QRect>
#include <QSize>
#include <QString>

namespace shell {

// The window's place and size on the screen, as the layout set it.
struct WindowPlacement {
    QRect window;       // left, top, width, height in screen pixels
    int screenWidth = 0;
    int screenHeight = 0;
    QString centredPanel;  // the panel last centred ("Picture1"), "" for none
    QSize centredSize;     // its design size
};
extern WindowPlacement placement;

// Width and height of the screen in pixels (the primary screen; tests set them).
void SetScreenSize(int width, int height);

// The main window's load step; false when it ended the program (a screen too
// small for the setting).
bool LoadMainWindow();

// Sizes and places the window for the screen setting and shows the panel of CurrentScreen.
void LayoutMainWindow();

// Centres a panel of the main window in it and shows it.
void ShowCentredPanel(const char* panel, int width, int height);
// Centres the panel centred last again, in the window's inner area as it now
// is (the menu bar came or went), so that it stands where every path puts it.
void RecentrePanel();

}  // namespace shell
