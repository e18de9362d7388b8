#include "run/presentation.h"

#include "run/game.h"

#include <QCoreApplication>
#include <QEvent>

#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/media.h"
#include "render/canvases.h"
#include "render/hooks.h"
#include "render/loader.h"
#include "render/state.h"
#include "run/state.h"
#include "run/transitions.h"
#include "store/card.h"
#include "store/state.h"

namespace run {

PresentationHooks presentationHooks;

namespace {

const QString kForm = QStringLiteral("Form1");

// Takes the user's input while an effect plays: a key or a press ends it.
class InputStop final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
                state.EffectCancelled = 1;
                return true;
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove:
            case QEvent::KeyRelease:
            case QEvent::Wheel:
            case QEvent::ShortcutOverride:
                return true;
            default:
                return QObject::eventFilter(watched, event);
        }
    }
};

// The walker's character picture named in the game's second line.
void LoadWalkerPicture() {
    const QString& line = store::card.GameLines[2];
    const int open = line.indexOf(u'\'', 5);
    const int close = open < 0 ? -1 : line.indexOf(u'\'', open + 1);
    // A line without its quotes names no picture: nothing is loaded.
    if (close < 0) return;
    const QString path = render::PicturePathOf(line.mid(open + 1, close - open - 1));
    render::rs.PicturePath = path;
    render::rs.PictureLoadPath = path;
    if (path.isEmpty()) return;
    render::LoadSpritePicture();
    // A photo or a sheet on a plain ground has no transparent part: its mask
    // would let only the card show through.
    state.GameWalkerWhole = render::rs.TransparentPictureFlag == 1 ? 0 : 1;
}

}  // namespace

bool HoldFrame(int holdMs) {
    render::Picture11().Refresh();
    if (presentationHooks.StepShown) presentationHooks.StepShown();
    const int64_t end = platform::MonotonicMs() + holdMs;
    InputStop stop;
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(&stop);
    while (!state.EffectCancelled) {
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
        // A run that has stopped meanwhile waits for nothing.
        if (render::view.CurrentRunMode == 0) return false;
        const int64_t left = end - platform::MonotonicMs();
        if (left <= 0 || state.EffectCancelled) break;
        platform::Sleep(std::min<int64_t>(left, 4));
    }
    return !state.EffectCancelled;
}

void Present() {
    if (render::hooks.ShowCardWithEffect) render::hooks.ShowCardWithEffect();
}

void CloseMedia() {
    // Run mode ends or the card changes: the words about its media go too.
    platform::CloseMediaNotices();
    platform::MediaPlayerOf(QStringLiteral("MMControl1")).Command(QStringLiteral("CLOSE"));
    platform::MediaPlayerOf(QStringLiteral("MMControl2")).Command(QStringLiteral("CLOSE"));
    platform::SetControlVisible(kForm, QStringLiteral("Picture12"), false);
}

void StartCardMedia() {
    const auto& rs = render::rs;
    if (store::card.VideoCount == 1) {
        platform::SetControlGeometry(
            kForm, QStringLiteral("Picture12"),
            QRect(rs.VideoRects[1][0], rs.VideoRects[1][1], kVideoWindowWidth, kVideoWindowHeight));
        platform::SetControlVisible(kForm, QStringLiteral("Picture12"), true);
        platform::MediaPlayer& video = platform::MediaPlayerOf(QStringLiteral("MMControl1"));
        video.Command(QStringLiteral("CLOSE"));
        video.DisplayWindow = QStringLiteral("Picture12");
        video.FileName = rs.VideoFiles[1];
        video.Command(QStringLiteral("OPEN"));
        video.SetFrom(0);
        video.Command(QStringLiteral("PLAY"));
        if (rs.VideoRects[1][2] == 1) {
            state.MediaPausedFlag = 1;
            video.Command(QStringLiteral("PAUSE"));
        } else {
            // The window's clicks read the flag as "stands paused": a playing start is not paused.
            state.MediaPausedFlag = 0;
        }
    }
    if (rs.SoundAreaCount == 1 && rs.SoundRects[1][2] == 0) {
        platform::MediaPlayer& sound = platform::MediaPlayerOf(QStringLiteral("MMControl2"));
        sound.Command(QStringLiteral("CLOSE"));
        sound.FileName = rs.SoundFiles[1];
        sound.Command(QStringLiteral("OPEN"));
        sound.Command(QStringLiteral("PAUSE"));
        sound.Command(QStringLiteral("PLAY"));
    }
}

void ShowCardWithEffect() {
    // Events handled while an effect holds its frames never start a second
    // one: the effect ends with the exact card of the canvas as it is then.
    if (state.EffectPlaying) return;
    auto& view = render::view;
    const store::CurrentCard& card = store::card;
    render::rs.LastPictureName.clear();
    render::DrawCardMargin();
    const int16_t number = store::openFile.CurrentCardNumber;
    if (view.ShownCardNumber != number) {
        view.ShownCardNumber = number;
        platform::Canvas& n = render::Picture5();
        platform::Canvas& r = render::Picture11();
        const int w = n.Width(), h = n.Height();
        if (view.LastNavigation == 0) {
            platform::BitBlt(r, 0, 0, w, h, n, 0, 0, platform::SRCCOPY);
            r.Refresh();
            return;
        }
        platform::Canvas& p = render::Picture6();
        p.Resize(w, h);
        platform::BitBlt(p, 0, 0, w, h, r, 0, 0, platform::SRCCOPY);
        const int16_t busy = state.BusyFlag;
        state.BusyFlag = 1;
        state.EffectPlaying = 1;
        state.EffectCancelled = 0;
        if (view.LastNavigation == 1) {
            PlayEffect(card.CurrentTransition, false, p.image(), n.image(), r, HoldFrame);
        } else if (view.LastNavigation == -1) {
            PlayEffect(state.ShownTransition, true, p.image(), n.image(), r, HoldFrame);
        }
        state.EffectCancelled = 0;
        state.EffectPlaying = 0;
        state.BusyFlag = busy;
    }
    state.ShownTransition = card.CurrentTransition;
    render::CopyPicture5ToPicture11();
    if (render::rs.CardLineIndex >= card.CardLineCount && view.CurrentRunMode != 0)
        StartCardMedia();
    if (card.GameLineCount != 0) {
        platform::TimerOf(kForm, QStringLiteral("Timer1")).SetInterval(kGameTickMs);
        LoadWalkerPicture();
    }
}

}  // namespace run
