// Qt Multimedia (GStreamer on Debian) behind the media layer. Everything is
// asynchronous: OPEN sets the source and returns, PLAY and PAUSE are taken
// by the player once it has loaded. A codec or device that is missing shows
// as a player error, reported once on the log and otherwise left alone.
#include "platform/media_qt.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPainter>
#include <QSet>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>
#include <map>
#include <memory>

#include "platform/media.h"

namespace platform {

namespace {

struct QtPlayer {
    std::unique_ptr<QMediaPlayer> player;
    std::unique_ptr<QAudioOutput> audio;
    std::unique_ptr<QVideoSink> offscreen;  // the video's frames
    QMetaObject::Connection shown;          // the frames to the display window
};

void ReportOnce(const QString& text) {
    static QSet<QString> reported;
    if (reported.contains(text)) return;
    reported.insert(text);
    qWarning("media: %s", qUtf8Printable(text));
}

// Shows the frames of a video sink stretched over a display window. Painted
// as a plain picture, so it shows on any screen, also without OpenGL.
class VideoSurface final : public QWidget {
public:
    explicit VideoSurface(QWidget* window) : QWidget(window) {
        setObjectName(QStringLiteral("VideoSurface"));
        // Clicks belong to the window: it pauses and restarts the video.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void Show(const QVideoFrame& frame) {
        if (!frame.isValid()) return;
        picture_ = frame.toImage();
        update();
    }
    void Clear() {
        picture_ = QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (picture_.isNull()) {
            p.fillRect(rect(), Qt::black);
        } else {
            p.drawImage(rect(), picture_);
        }
    }

private:
    QImage picture_;
};

// The surface filling a display window, made once per window.
VideoSurface* SurfaceIn(QWidget* window) {
    auto* surface = window->findChild<VideoSurface*>(QStringLiteral("VideoSurface"),
                                                     Qt::FindDirectChildrenOnly);
    if (!surface) surface = new VideoSurface(window);
    surface->setGeometry(0, 0, window->width(), window->height());
    surface->Clear();
    surface->show();
    return surface;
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
                             [name](QMediaPlayer::Error, const QString& text) {
                                 ReportOnce(name + QStringLiteral(": ") + text);
                             });
        }
        return p;
    }

    bool Open(const QString& name, const QString& localPath, QWidget* window) override {
        QtPlayer& p = Of(name);
        if (!p.offscreen) p.offscreen = std::make_unique<QVideoSink>();
        p.player->setVideoOutput(p.offscreen.get());
        QObject::disconnect(p.shown);
        if (window) {
            VideoSurface* surface = SurfaceIn(window);
            p.shown =
                QObject::connect(p.offscreen.get(), &QVideoSink::videoFrameChanged, surface,
                                 [surface](const QVideoFrame& frame) { surface->Show(frame); });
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
