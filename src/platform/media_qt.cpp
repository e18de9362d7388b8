// Qt Multimedia (GStreamer on Debian) behind the media layer. Everything is
// asynchronous: OPEN sets the source and returns, PLAY and PAUSE are taken
// by the player once it has loaded. A codec or device that is missing shows
// as a player error, reported once on the log and otherwise left alone.
#include "platform/media.h"
#include "platform/media_qt.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QSet>
#include <QUrl>
#include <QVideoSink>
#include <QVideoWidget>
#include <QWidget>
#include <map>
#include <memory>

namespace platform {

namespace {

struct QtPlayer {
    std::unique_ptr<QMediaPlayer> player;
    std::unique_ptr<QAudioOutput> audio;
    std::unique_ptr<QVideoSink> offscreen;
};

void ReportOnce(const QString& text) {
    static QSet<QString> reported;
    if (reported.contains(text)) return;
    reported.insert(text);
    qWarning("media: %s", qUtf8Printable(text));
}

// The video widget filling a display window, made once per window.
QVideoWidget* VideoWidgetIn(QWidget* window) {
    auto* video = window->findChild<QVideoWidget*>(QStringLiteral("VideoSurface"), Qt::FindDirectChildrenOnly);
    if (!video) {
        video = new QVideoWidget(window);
        video->setObjectName(QStringLiteral("VideoSurface"));
        video->setAspectRatioMode(Qt::IgnoreAspectRatio);
        // Clicks belong to the window: it pauses and restarts the video.
        video->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    video->setGeometry(0, 0, window->width(), window->height());
    video->show();
    return video;
}

class QtBackend final : public MediaBackend {
public:
    std::map<QString, QtPlayer> players;

    QtPlayer& Of(const QString& name) {
        QtPlayer& p = players[name];
        if (!p.player) {
            p.player = std::make_unique<QMediaPlayer>();
            p.audio = std::make_unique<QAudioOutput>();
            p.player->setAudioOutput(p.audio.get());
            QObject::connect(p.player.get(), &QMediaPlayer::errorOccurred, p.player.get(),
                             [name](QMediaPlayer::Error, const QString& text) { ReportOnce(name + QStringLiteral(": ") + text); });
        }
        return p;
    }

    bool Open(const QString& name, const QString& localPath, QWidget* window) override {
        QtPlayer& p = Of(name);
        if (window) {
            p.player->setVideoOutput(VideoWidgetIn(window));
        } else {
            if (!p.offscreen) p.offscreen = std::make_unique<QVideoSink>();
            p.player->setVideoOutput(p.offscreen.get());
        }
        p.player->setSource(QUrl::fromLocalFile(localPath));
        return true;
    }
    void Play(const QString& name) override { Of(name).player->play(); }
    void Pause(const QString& name) override { Of(name).player->pause(); }
    void Rewind(const QString& name) override { Of(name).player->setPosition(0); }
    void Close(const QString& name) override {
        auto it = players.find(name);
        if (it == players.end()) return;
        it->second.player->stop();
        it->second.player->setSource(QUrl());
    }
};

QtBackend& Backend() {
    static QtBackend backend;
    return backend;
}

}  // namespace

MediaBackend& QtMediaBackend() { return Backend(); }

QMediaPlayer* QtPlayerOf(const QString& player) {
    auto it = Backend().players.find(player);
    return it == Backend().players.end() ? nullptr : it->second.player.get();
}

QVideoSink* QtOffscreenSinkOf(const QString& player) {
    auto it = Backend().players.find(player);
    return it == Backend().players.end() ? nullptr : it->second.offscreen.get();
}

}  // namespace platform
