// Qt Multimedia (GStreamer on Debian) behind the media layer, in a module
// loaded when the first medium is opened or the microphone is wanted. The
// players are asynchronous: OPEN sets the source and returns, PLAY and PAUSE
// are taken by the player once it has loaded. A codec or device that is
// missing shows as a player error, reported once on the log and otherwise
// left alone. The microphone is Qt's audio source (PulseAudio on Debian).
#include "platform/late/media_qt.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPainter>
#include <QSet>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>
#include <algorithm>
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
    bool film = false;                      // opened with a display window
};

void ReportOnce(const QString& text) {
    static QSet<QString> reported;
    if (reported.contains(text)) return;
    reported.insert(text);
    qWarning("media: %s", qUtf8Printable(text));
}

QImage ConvertFrame(const QVideoFrame& frame) { return frame.toImage(); }
FrameConversion g_convert = ConvertFrame;

// Shows the frames of a video sink stretched over a display window. Painted
// as a plain picture, so it shows on any screen, also without OpenGL.
// The sink's delivery waits for Take (Qt's GStreamer sink ends the film when
// it waits 300 ms): Take only keeps the frame. Its conversion, slow the
// first time in a process, is done in painting, where a slow one drops
// frames instead.
class VideoSurface final : public QWidget {
public:
    explicit VideoSurface(QWidget* window) : QWidget(window) {
        setObjectName(QStringLiteral("VideoSurface"));
        // Clicks belong to the window: it pauses and restarts the video.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void Take(const QVideoFrame& frame) {
        if (!frame.isValid()) return;
        frame_ = frame;
        update();
    }
    void Clear() {
        frame_ = QVideoFrame();
        picture_ = QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (frame_.isValid()) {
            picture_ = g_convert(frame_);
            frame_ = QVideoFrame();  // its buffer goes back to the decoder
        }
        QPainter p(this);
        if (picture_.isNull()) {
            p.fillRect(rect(), Qt::black);
        } else {
            p.drawImage(rect(), picture_);
        }
    }

private:
    QVideoFrame frame_;  // the newest frame, not yet converted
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
                             [this, name](QMediaPlayer::Error, const QString& text) {
                                 ReportOnce(name + QStringLiteral(": ") + text);
                                 if (players[name].film && filmFailed) filmFailed(name);
                             });
        }
        return p;
    }

    bool Open(const QString& name, const QString& localPath, QWidget* window) override {
        QtPlayer& p = Of(name);
        if (!p.offscreen) p.offscreen = std::make_unique<QVideoSink>();
        p.player->setVideoOutput(p.offscreen.get());
        QObject::disconnect(p.shown);
        p.film = window != nullptr;
        if (window) {
            VideoSurface* surface = SurfaceIn(window);
            p.shown =
                QObject::connect(p.offscreen.get(), &QVideoSink::videoFrameChanged, surface,
                                 [surface](const QVideoFrame& frame) { surface->Take(frame); });
        }
        p.player->setSource(QUrl::fromLocalFile(localPath));
        return true;
    }
    void Play(const QString& name) override { Of(name).player->play(); }
    bool SoundOutputFound() override { return !QMediaDevices::audioOutputs().isEmpty(); }
    std::unique_ptr<Microphone> OpenMicrophone(QIODevice* sink) override;
    void Pause(const QString& name) override { Of(name).player->pause(); }
    void Rewind(const QString& name) override { Of(name).player->setPosition(0); }
    void Close(const QString& name) override {
        auto it = players.find(name);
        if (it == players.end()) return;
        it->second.film = false;  // what the closed source still reports is no one's concern
        it->second.player->stop();
        it->second.player->setSource(QUrl());
    }
};

QtBackend& Backend() {
    static QtBackend backend;
    return backend;
}

// The default microphone through a source of its own, read as it delivers
// (a recorder on the capture pipeline loses its first second or two).
class QtMicrophone final : public Microphone {
public:
    QtMicrophone(const QAudioDevice& device, const QAudioFormat& format, QIODevice* sink)
        : source_(device, format), sink_(sink) {
        heard_ = source_.start();
        if (heard_) QObject::connect(heard_, &QIODevice::readyRead, &guard_, [this] { Flush(); });
    }
    ~QtMicrophone() override {
        QObject::disconnect(&guard_, nullptr, nullptr, nullptr);
        source_.stop();
    }
    bool Running() const { return heard_ && source_.error() == QAudio::NoError; }
    int SampleRate() const override { return source_.format().sampleRate(); }
    int Channels() const override { return source_.format().channelCount(); }
    void Flush() override {
        if (!heard_) return;
        char block[16384];
        for (qint64 n; (n = heard_->read(block, sizeof block)) > 0;) sink_->write(block, n);
    }

private:
    QAudioSource source_;
    QIODevice* sink_;
    QIODevice* heard_ = nullptr;  // owned by the source
    QObject guard_;               // ends the delivery when the microphone goes
};

// 16-bit mono at the device's own rate; the device's channels where it wants them.
QAudioFormat MicrophoneFormat(const QAudioDevice& device) {
    const QAudioFormat preferred = device.preferredFormat();
    QAudioFormat format;
    format.setSampleRate(preferred.sampleRate() > 0 ? preferred.sampleRate() : 44100);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) format.setChannelCount(std::max(preferred.channelCount(), 1));
    return format;
}

}  // namespace

std::unique_ptr<Microphone> QtBackend::OpenMicrophone(QIODevice* sink) {
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) return nullptr;
    const QAudioFormat format = MicrophoneFormat(device);
    if (!device.isFormatSupported(format)) return nullptr;
    auto microphone = std::make_unique<QtMicrophone>(device, format, sink);
    if (!microphone->Running()) return nullptr;
    return microphone;
}

QMediaPlayer* QtPlayerOf(const QString& player) {
    auto it = Backend().players.find(player);
    return it == Backend().players.end() ? nullptr : it->second.player.get();
}

void SetFrameConversion(FrameConversion convert) { g_convert = convert ? convert : ConvertFrame; }

QVideoSink* QtOffscreenSinkOf(const QString& player) {
    auto it = Backend().players.find(player);
    return it == Backend().players.end() ? nullptr : it->second.offscreen.get();
}

}  // namespace platform

extern "C" platform::MediaBackend* kiporin_media_backend() { return &platform::Backend(); }
