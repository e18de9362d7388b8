#pragma once
// The sound picker's recorder: one recording at a time from the default
// microphone, kept until the next one starts, written to a WAV file on
// request. The program records through Qt Multimedia; tests install a fake.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace dialogs {

class SoundRecorder {
public:
    virtual ~SoundRecorder() = default;
    // Drops any earlier recording and makes ready a new one; false, with the
    // reason in `error`, when there is no microphone to record from.
    virtual bool Open(QString& error) = 0;
    virtual void Record() = 0;
    virtual void Stop() = 0;  // nothing when not recording
    // Whether a recording has been started since the last Open.
    virtual bool HasRecording() const = 0;
    // Milliseconds recorded so far.
    virtual int32_t PositionMs() = 0;
    // Stops the recording and writes it (a Windows path) as a WAV file,
    // replacing a file of that name in one step; false when there is no
    // recording or the file could not be written.
    virtual bool Save(const QString& windowsPath) = 0;
};

SoundRecorder& CurrentRecorder();
// Null restores the Qt Multimedia recorder.
void InstallRecorder(SoundRecorder* recorder);

// A recorder without a device: `microphone` says whether there is one, the
// position is set by the test, a save writes a short silent WAV.
class FakeRecorder final : public SoundRecorder {
public:
    bool microphone = true;
    int32_t position = 0;
    bool recording = false;
    bool hasRecording = false;
    QStringList log;
    bool Open(QString& error) override;
    void Record() override;
    void Stop() override;
    bool HasRecording() const override { return hasRecording; }
    int32_t PositionMs() override { return position; }
    bool Save(const QString& windowsPath) override;
};

// A WAV file of `ms` milliseconds of silence, 8 kHz mono 8-bit.
QByteArray SilentWav(int ms);

inline const QString kNoMicrophoneMessage =
    QStringLiteral("マイクが見つかりません。マイクをつないでから、もう一度「録音」を押してください。");

}  // namespace dialogs
