/*
 * Records microphone sound into a WAV file as it arrives, and builds and checks WAV bytes in
 * memory. Sound runs from the platform microphone into an Ears device, whose callback passes it to
 * WavWriter while a recording is on and drops it otherwise. One recording goes through Open,
 * Record, Stop and Wav in that order, and the next needs Open again because Stop clears the
 * readiness that Record tests. CurrentRecorder hands out an installed recorder if there is one,
 * else a microphone recorder made on first use.
 */
#include "dialogs/recorder.h"

#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <memory>

#include "platform/media.h"

namespace dialogs {

namespace {

void Put32(QByteArray& b, quint32 v) {
    char d[4];
    qToLittleEndian(v, d);
    b.append(d, 4);
}
void Put16(QByteArray& b, quint16 v) {
    char d[2];
    qToLittleEndian(v, d);
    b.append(d, 2);
}

constexpr qint64 kHeaderBytes = 44;
// The RIFF sizes are 32 bits: a recording ends before they overflow.
constexpr qint64 kMaxDataBytes = 0xFFFFFFFFLL - kHeaderBytes;

// What the microphone hands on: to whoever takes it, or let go.
class Ears final : public QIODevice {
public:
    std::function<void(const char*, qint64)> take;
    Ears() { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Reports the full size even when the sound is dropped, so the microphone sees no short write.
    qint64 writeData(const char* data, qint64 size) override {
        if (take) take(data, size);
        return size;
    }
};

// Records into a file of its own work folder; a save copies that file out.
class MicrophoneRecorder final : public SoundRecorder {
public:
    MicrophoneRecorder() {
        ears_.take = [this](const char* data, qint64 size) {
            if (recording_) file_.Append(data, size);
        };
    }
    void Listen() override {
        if (!microphone_) microphone_ = platform::CurrentMediaBackend().OpenMicrophone(&ears_);
    }
    void StopListening() override {
        Stop();
        microphone_.reset();
    }
    bool Open(QString& error) override {
        Drop();
        Listen();  // a microphone plugged in since the picker opened
        if (!microphone_) {
            error = kNoMicrophoneMessage;
            return false;
        }
        if (!folder_.isValid() || !file_.Begin(WorkFile(), microphone_->SampleRate(), microphone_->Channels())) {
            error = QStringLiteral("録音の準備ができませんでした。");
            return false;
        }
        ready_ = true;
        return true;
    }
    void Record() override {
        if (!ready_ || !microphone_) return;
        // Must come before recording_ is set: until then the callback drops what Flush delivers.
        microphone_->Flush();  // heard before the press: let go
        recording_ = true;
        recorded_ = true;
    }
    bool HasRecording() const override { return recorded_; }
    void Stop() override {
        if (!recording_) return;
        if (microphone_) microphone_->Flush();  // heard up to the press of ■
        // Cleared after Flush, or the callback would drop the last sound still on its way.
        recording_ = false;
        ready_ = false;
        file_.End();
    }
    int32_t PositionMs() override {
        if (recording_ && microphone_) microphone_->Flush();
        return static_cast<int32_t>(std::min<qint64>(file_.Ms(), INT32_MAX));
    }
    QByteArray Wav() override {
        Stop();
        if (!recorded_) return {};
        QFile file(WorkFile());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll();
    }
    // The program ends: the microphone is let go and the work folder removed
    // while the application still runs.
    void Release() {
        StopListening();
        Drop();
        folder_.remove();
    }

private:
    QString WorkFile() const { return folder_.filePath(QStringLiteral("recording.wav")); }
    // Stop returns at once when nothing is being recorded, so End is called here as well to close
    // a file that Open began but Record never used.
    void Drop() {
        Stop();
        file_.End();
        recorded_ = false;
        ready_ = false;
    }

    QTemporaryDir folder_;
    Ears ears_;
    WavWriter file_;
    // Declared after ears_ and file_, so it is destroyed before the device it writes to.
    std::unique_ptr<platform::Microphone> microphone_;
    // Stays true through the recording; Stop and Drop clear it.
    bool ready_ = false;      // opened, 録音 not yet pressed
    bool recording_ = false;  // between 録音 and ■
    bool recorded_ = false;
};

SoundRecorder* g_installed = nullptr;

}  // namespace

bool WavWriter::Begin(const QString& localPath, int rate, int channels) {
    End();
    // Bytes in one 16-bit sample frame, 4 for stereo. The floor of 1 on channels and rate keeps
    // Append and Ms from dividing by zero.
    frame_ = 2 * std::max(channels, 1);
    rate_ = std::max(rate, 1);
    data_ = 0;
    failed_ = false;
    file_.setFileName(localPath);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) return false;
    const QByteArray header = WavHeader(rate_, frame_ / 2, 16, 0);
    if (file_.write(header) == header.size()) return true;
    file_.close();
    return false;
}

void WavWriter::Append(const char* data, qint64 size) {
    if (!file_.isOpen() || failed_) return;
    partial_.append(data, size);
    // With 4-byte frames, 10 pending bytes give 8 to write and 2 that wait for the next piece.
    const qint64 whole = std::min<qint64>(partial_.size() - partial_.size() % frame_, kMaxDataBytes - data_);
    if (whole <= 0) return;
    // A full disk ends the recording where it stands.
    failed_ = file_.write(partial_.constData(), whole) != whole;
    if (failed_) return;
    partial_.remove(0, whole);
    data_ += whole;
    QByteArray riff, samples;
    // Rewrites the two sizes in place, RIFF at byte 4 and data at byte 40, then returns to the end
    // for the next piece. After 8 bytes of sound they read 44 and 8.
    Put32(riff, quint32(36 + data_));
    Put32(samples, quint32(data_));
    const qint64 end = file_.pos();
    failed_ = !file_.seek(4) || file_.write(riff) != 4 || !file_.seek(40) || file_.write(samples) != 4 ||
              !file_.seek(end);
}

// An incomplete frame is discarded. data_ and rate_ stay, so Ms still answers after the file is
// closed.
void WavWriter::End() {
    if (file_.isOpen()) file_.close();
    partial_.clear();
}

// 44100 Hz stereo has 4-byte frames, so 176400 bytes give 1000 ms. The 64-bit product avoids int
// overflow.
qint64 WavWriter::Ms() const { return data_ * 1000 / (qint64(rate_) * frame_); }

SoundRecorder& CurrentRecorder() {
    if (g_installed) return *g_installed;
    // Kept to the program's end, released before the application goes.
    static MicrophoneRecorder* recorder = [] {
        // Never deleted: Release does the cleaning up at aboutToQuit, which is connected if the
        // application object exists at the first call.
        auto* made = new MicrophoneRecorder;
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [made] { made->Release(); });
        return made;
    }();
    return *recorder;
}

void InstallRecorder(SoundRecorder* recorder) { g_installed = recorder; }

void FakeRecorder::StopListening() {
    Stop();
    listening = false;
}

bool FakeRecorder::Open(QString& error) {
    log << QStringLiteral("open");
    recording = false;
    hasRecording = false;
    position = 0;
    if (!microphone) {
        error = kNoMicrophoneMessage;
        return false;
    }
    return true;
}

void FakeRecorder::Record() {
    log << QStringLiteral("record");
    recording = true;
    hasRecording = true;
}

void FakeRecorder::Stop() {
    if (recording) log << QStringLiteral("stop");
    recording = false;
}

QByteArray FakeRecorder::Wav() {
    Stop();
    if (!hasRecording) return {};
    // A null wav means unset; one that is empty but not null is returned as it stands, so a test
    // can play a recording that cannot be read.
    return wav.isNull() ? SilentWav(position) : wav;
}

QByteArray WavHeader(int rate, int channels, int bits, quint32 dataBytes) {
    const int block = channels * bits / 8;
    QByteArray b("RIFF");
    Put32(b, 36 + dataBytes);
    b.append("WAVEfmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, quint16(channels));
    Put32(b, quint32(rate));
    Put32(b, quint32(rate * block));  // bytes per second
    Put16(b, quint16(block));
    Put16(b, quint16(bits));
    b.append("data");
    Put32(b, dataBytes);
    return b;
}

QByteArray SilentWav(int ms) {
    // 8000 one-byte samples a second make 8 bytes a millisecond; 0x80 is the midpoint of unsigned
    // 8-bit sound. Zero or negative ms gives a bare header, which WavHoldsSound refuses.
    const quint32 samples = static_cast<quint32>(std::max(ms, 0)) * 8;
    return WavHeader(8000, 1, 8, samples) + QByteArray(static_cast<int>(samples), char(0x80));
}

bool WavHoldsSound(const QByteArray& wav) {
    const qint64 size = wav.size();
    if (size < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE") return false;
    auto u16 = [&](qint64 at) { return qint64(qFromLittleEndian<quint16>(wav.constData() + at)); };
    auto u32 = [&](qint64 at) { return qint64(qFromLittleEndian<quint32>(wav.constData() + at)); };
    const qint64 riffEnd = 8 + u32(4);
    if (riffEnd > size) return false;  // a header that promises more than the file holds
    // Stays 0 until a valid fmt chunk is read, so data that comes before it is refused.
    qint64 block = 0;
    for (qint64 at = 12; at + 8 <= riffEnd;) {
        const QByteArray id = wav.mid(at, 4);
        const qint64 length = u32(at + 4);
        // With the length test for fmt, this keeps the fixed offsets below inside the file.
        if (at + 8 + length > riffEnd) return false;
        if (id == "fmt ") {
            if (length < 16) return false;
            qint64 format = u16(at + 8);
            const qint64 channels = u16(at + 10), rate = u32(at + 12), bytesPerSecond = u32(at + 16),
                         align = u16(at + 20), bits = u16(at + 22);
            if (format == 0xFFFE && length >= 40) format = u16(at + 32);  // the extensible form's sub-format
            const bool sampleSize = bits == 8 || bits == 16 || bits == 24 || bits == 32;
            if ((format != 1 && format != 3) || channels < 1 || rate < 1 || !sampleSize ||
                align != channels * bits / 8 || bytesPerSecond != rate * align)
                return false;
            block = align;
        } else if (id == "data") {
            return block > 0 && length >= block;
        }
        // Chunks start on even offsets: a 5-byte body advances 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
    return false;
}

}  // namespace dialogs
