/*
 * Tests presses against the card's video and sound areas and drives the two media players. A video
 * hit places the window Picture12, loads the file and starts it; later clicks on that window
 * pause, resume or restart it. MediaPausedFlag links the two: whoever starts a video must set it,
 * since the window's click handler goes by it and does not ask the player.
 */
#include "run/mediaareas.h"

#include "platform/forms.h"
#include "platform/media.h"
#include "render/state.h"
#include "run/presentation.h"
#include "run/state.h"
#include "store/card.h"

namespace run {

namespace {

const QString kForm = QStringLiteral("Form1");

platform::MediaPlayer& Video() { return platform::MediaPlayerOf(QStringLiteral("MMControl1")); }

}  // namespace

bool VideoAreaMouseDown(double x, double y) {
    const auto& rs = render::rs;
    // The areas count from 1, and the bound keeps the index within ten whatever VideoCount says.
    for (int i = 1; i <= std::min<int>(store::card.VideoCount, 10); ++i) {
        // Here v[3] and v[4] are width and height, and all edges are excluded: left 100 and width
        // 50 hit from just above 100 to just below 150.
        const auto& v = rs.VideoRects[i];
        if (!(v[0] < x && x < v[0] + v[3] && v[1] < y && y < v[1] + v[4])) continue;
        platform::SetControlVisible(kForm, QStringLiteral("Picture12"), false);
        platform::SetControlGeometry(kForm, QStringLiteral("Picture12"),
                                     QRect(v[0], v[1], kVideoWindowWidth, kVideoWindowHeight));
        platform::SetControlVisible(kForm, QStringLiteral("Picture12"), true);
        platform::MediaPlayer& video = Video();
        video.Command(QStringLiteral("CLOSE"));
        video.DisplayWindow = QStringLiteral("Picture12");
        video.FileName = rs.VideoFiles[i];
        video.Command(QStringLiteral("OPEN"));
        video.SetFrom(0);
        video.Command(QStringLiteral("PLAY"));
        // A value of 1 means the video opens standing still: it is started, then paused at once,
        // and the next left click plays it.
        if (v[2] == 1) {
            state.MediaPausedFlag = 1;
            video.Command(QStringLiteral("PAUSE"));
        } else {
            // The window's next click reads the flag: a playing video is not paused.
            state.MediaPausedFlag = 0;
        }
        return true;
    }
    return false;
}

bool SoundAreaMouseDown(double x, double y) {
    const auto& rs = render::rs;
    for (int i = 1; i <= std::min<int>(rs.SoundAreaCount, 50); ++i) {
        // Unlike the video areas, v[3] and v[4] are the right and bottom edges themselves. The hit
        // range reaches 20 further right: a right edge of 140 takes x below 160.
        const auto& v = rs.SoundRects[i];
        if (!(v[0] < x && x < v[3] + 20 && v[1] < y && y < v[4])) continue;
        platform::MediaPlayer& sound = platform::MediaPlayerOf(QStringLiteral("MMControl2"));
        sound.Command(QStringLiteral("CLOSE"));
        sound.FileName = rs.SoundFiles[i];
        sound.Command(QStringLiteral("OPEN"));
        sound.Command(QStringLiteral("PLAY"));
        return true;
    }
    return false;
}

void Picture12_MouseDown(int button, int shift, double x, double y) {
    platform::MediaPlayer& video = Video();
    // The right button clears the flag too, so that a left click after the restart pauses.
    if (button == 2) {
        state.MediaPausedFlag = 0;
        video.Command(QStringLiteral("PAUSE"));
        video.SetFrom(0);
        video.Command(QStringLiteral("PLAY"));
    } else if (state.MediaPausedFlag == 0) {
        state.MediaPausedFlag = 1;
        video.Command(QStringLiteral("PAUSE"));
    } else {
        state.MediaPausedFlag = 0;
        video.Command(QStringLiteral("PLAY"));
    }
}

}  // namespace run
