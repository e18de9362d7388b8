// Qt Multimedia (GStreamer on Debian) behind the media layer, in a module
// loaded when the first medium is opened. Everything is asynchronous: OPEN
// sets the source and returns, PLAY and PAUSE are taken by the player once it
// has loaded. A codec or device that is missing shows as a player error,
// reported once on the log and otherwise left alone.
#include "platform/late/media_qt.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QTimer>
#include <QMediaPlayer>
#include <QPainter>
#include <QSet>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>
#include <map>
#include <memory>

#include "platform/late/api.h"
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
    bool SoundOutputFound() override { return !QMediaDevices::audioOutputs().isEmpty(); }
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

// Records into one file through a capture session of its own.
class QtRecording final : public late::Recording {
public:
    QtRecording(const QAudioDevice& device, const QString& localWavPath) : input_(device) {
        session_.setAudioInput(&input_);
        session_.setRecorder(&recorder_);
        QMediaFormat format(QMediaFormat::Wave);
        format.setAudioCodec(QMediaFormat::AudioCodec::Wave);
        recorder_.setMediaFormat(format);
        recorder_.setOutputLocation(QUrl::fromLocalFile(localWavPath));
    }
    ~QtRecording() override { Stop(); }
    void Record() override { recorder_.record(); }
    void Stop() override {
        if (recorder_.recorderState() == QMediaRecorder::StoppedState) return;
        recorder_.stop();
        // The file is finished after the recorder says it has stopped; wait a bounded while.
        QEventLoop loop;
        QObject::connect(&recorder_, &QMediaRecorder::recorderStateChanged, &loop, &QEventLoop::quit);
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        if (recorder_.recorderState() != QMediaRecorder::StoppedState) loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    qint64 DurationMs() const override { return recorder_.duration(); }
    QString LocalFile() const override { return recorder_.actualLocation().toLocalFile(); }

private:
    QAudioInput input_;
    QMediaRecorder recorder_;
    QMediaCaptureSession session_;
};

}  // namespace

QMediaPlayer* QtPlayerOf(const QString& player) {
    auto it = Backend().players.find(player);
    return it == Backend().players.end() ? nullptr : it->second.player.get();
}

QVideoSink* QtOffscreenSinkOf(const QString& player) {
    auto it = Backend().players.find(player);
    return it == Backend().players.end() ? nullptr : it->second.offscreen.get();
}

}  // namespace platform

extern "C" platform::MediaBackend* kiporin_media_backend() { return &platform::Backend(); }

extern "C" platform::late::Recording* kiporin_media_new_recording(const QString& localWavPath) {
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    return device.isNull() ? nullptr : new platform::QtRecording(device, localWavPath);
}
