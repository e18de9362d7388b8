#pragma once
// In place of the multimedia control: players driven by the control's
// command strings ("CLOSE", "OPEN", "PLAY", "PAUSE"), its FileName, From and
// display window. A player never blocks: a file that cannot be opened or
// decoded leaves the player closed or silent, and a film that cannot be
// played is told on the window it should have shown in. What
// actually plays, and the microphone, is a backend: Qt Multimedia in the
// program, a recorder in tests.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;
class QWidget;

namespace platform {

// The default microphone, open and running: from its opening to its
// deletion what it hears goes to the sink it was opened with, as 16-bit
// signed little-endian samples, channels interleaved.
class Microphone {
public:
    virtual ~Microphone() = default;
    virtual int SampleRate() const = 0;
    virtual int Channels() const = 0;
    // Hands the sink what the device has heard and not yet handed on.
    virtual void Flush() = 0;
};

class MediaBackend {
public:
    virtual ~MediaBackend() = default;
    // Opens a local file for the player; false when it cannot be opened.
    // window: where a video shows (null for sound).
    virtual bool Open(const QString& player, const QString& localPath, QWidget* window) = 0;
    virtual void Play(const QString& player) = 0;
    virtual void Pause(const QString& player) = 0;
    virtual void Rewind(const QString& player) = 0;  // the next play starts at the beginning
    virtual void Close(const QString& player) = 0;
    // False when the machine has no device to play sound on.
    virtual bool SoundOutputFound() { return true; }
    // Null when the machine has no microphone or it cannot be opened.
    virtual std::unique_ptr<Microphone> OpenMicrophone(QIODevice* /*sink*/) { return nullptr; }
    // Called on the window's thread when a player opened with a display window
    // cannot play its film (damaged, no decoder, its stream failed); set by
    // the media layer.
    void (*filmFailed)(const QString& player) = nullptr;
};

// Told once (a box that does not wait), the first time something is played
// on a machine without a sound device.
inline const QString kNoSoundDeviceMessage =
    QStringLiteral("音を出す装置が見つかりません。音は鳴りません。");

// Told (a box that does not wait) each time a film cannot be played, one box at a time.
inline const QString kFilmFailedMessage = QStringLiteral("このビデオは再生できません。");

// Closes those boxes: they belong to the card or preview that played, not to what follows.
void CloseMediaNotices();
bool NoSoundNoticeShown();
bool FilmFailedNoticeShown();

// One multimedia control by its design name ("MMControl1").
class MediaPlayer {
public:
    explicit MediaPlayer(QString name) : name_(std::move(name)) {}
    QString FileName;            // a Windows path, as the cards name files
    QString DisplayWindow;       // design name of the Form1 control the video shows in; "" none
    void SetFrom(int position);  // 0: the next PLAY starts at the beginning
    void Command(const QString& command);
    bool IsOpen() const { return open_; }

private:
    QString name_;
    bool open_ = false;
};

MediaPlayer& MediaPlayerOf(const QString& name);

// Null restores the Qt Multimedia backend.
void InstallMediaBackend(MediaBackend* backend);
MediaBackend& CurrentMediaBackend();

// Records every command instead of playing ("MMControl1 OPEN C:/…/a.avi").
// Its microphone, when there is one, hears what a test puts in `heard`: an
// 8 kHz mono device whose buffer reaches the sink at each flush.
class RecordingMediaBackend final : public MediaBackend {
public:
    static constexpr int kMicrophoneRate = 8000;
    QStringList log;
    bool microphone = false;
    QByteArray heard;
    QIODevice* listener = nullptr;  // the open microphone's sink; null while it is closed
    std::unique_ptr<Microphone> OpenMicrophone(QIODevice* sink) override;
    bool Open(const QString& player, const QString& localPath, QWidget* window) override;
    void Play(const QString& player) override { log << player + QStringLiteral(" PLAY"); }
    void Pause(const QString& player) override { log << player + QStringLiteral(" PAUSE"); }
    void Rewind(const QString& player) override { log << player + QStringLiteral(" FROM 0"); }
    void Close(const QString& player) override { log << player + QStringLiteral(" CLOSE"); }
};

// Closes every player and forgets them (tests).
void ResetMediaPlayers();

}  // namespace platform
