#pragma once
// The sound picker's recorder: one recording at a time from the default
// microphone, kept until the next one starts. The microphone runs while the
// picker is open, so a recording holds what is heard from the press of 録音
// on; what came before is let go. The program records through the media
// layer's microphone; tests install a fake or give the layer a fake one.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace dialogs {

class SoundRecorder {
public:
    virtual ~SoundRecorder() = default;
    // The picker opens: the microphone starts and keeps running, nothing
    // kept; quietly nothing when there is none.
    virtual void Listen() = 0;
    // The picker closes: a recording stops and the microphone is let go.
    virtual void StopListening() = 0;
    // Drops any earlier recording and makes ready a new one; false, with the
    // reason in `error`, when there is no microphone to record from.
    virtual bool Open(QString& error) = 0;
    virtual void Record() = 0;
    virtual void Stop() = 0;  // nothing when not recording
    // Whether a recording has been started since the last Open.
    virtual bool HasRecording() const = 0;
    // Milliseconds of sound recorded so far.
    virtual int32_t PositionMs() = 0;
    // Stops the recording; its WAV file, whole; empty when there is no
    // recording or its file cannot be read.
    virtual QByteArray Wav() = 0;
};

SoundRecorder& CurrentRecorder();
// Null restores the program's recorder.
void InstallRecorder(SoundRecorder* recorder);

// A recorder without a device: `microphone` says whether there is one, the
// position is set by the test; its recording is `wav` when set, else a
// silent WAV of `position` milliseconds.
class FakeRecorder final : public SoundRecorder {
public:
    bool microphone = true;
    bool listening = false;
    int32_t position = 0;
    bool recording = false;
    bool hasRecording = false;
    QByteArray wav;
    QStringList log;
    void Listen() override { listening = true; }
    void StopListening() override;
    bool Open(QString& error) override;
    void Record() override;
    void Stop() override;
    bool HasRecording() const override { return hasRecording; }
    int32_t PositionMs() override { return position; }
    QByteArray Wav() override;
};

// A 16-bit PCM WAV file written as the sound comes. After every piece its
// header gives the length written so far, so a file cut short by a crash
// says what it holds.
class WavWriter {
public:
    // Replaces the file with a header of no samples; false when it cannot.
    bool Begin(const QString& localPath, int rate, int channels);
    // Whole sample frames go to the file; a split one waits for its rest.
    void Append(const char* data, qint64 size);
    void End();
    qint64 Ms() const;  // the sound written so far

private:
    QFile file_;
    QByteArray partial_;
    qint64 data_ = 0;
    int frame_ = 2;
    int rate_ = 1;
    bool failed_ = false;
};

// The 44 bytes that begin a PCM WAV file of `dataBytes` bytes of samples.
QByteArray WavHeader(int rate, int channels, int bits, quint32 dataBytes);
// A WAV file of `ms` milliseconds of silence, 8 kHz mono 8-bit.
QByteArray SilentWav(int ms);
// Whether a WAV file holds sound: a PCM format with channels, a rate and a
// sample size, and at least one sample, all of it inside the file.
bool WavHoldsSound(const QByteArray& wav);

inline const QString kNoMicrophoneMessage =
    QStringLiteral("マイクが見つかりません。マイクをつないでから、もう一度「録音」を押してください。");
inline const QString kEmptyRecordingMessage =
    QStringLiteral("録音に音が入っていないので、保存しませんでした。もう一度「録音」からやりなおしてください。");

}  // namespace dialogs
