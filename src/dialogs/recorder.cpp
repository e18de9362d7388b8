#include "dialogs/recorder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <memory>

#include "platform/late/api.h"
#include "platform/latelibs.h"
#include "platform/textfile.h"

namespace dialogs {

namespace {

// Records into a file of its own work folder; a save copies that file out.
class QtRecorder final : public SoundRecorder {
public:
    bool Open(QString& error) override {
        Drop();
        auto* start = platform::LateFunction<platform::late::NewRecordingEntry>(platform::late::kMediaModule,
                                                                                 platform::late::kNewRecordingEntry);
        if (!start || !folder_.isValid()) {
            error = QStringLiteral("録音の準備ができませんでした。");
            return false;
        }
        recording_.reset(start(folder_.filePath(QStringLiteral("recording.wav"))));
        if (!recording_) {
            error = kNoMicrophoneMessage;
            return false;
        }
        return true;
    }
    void Record() override {
        if (!recording_) return;
        recording_->Record();
        recorded_ = true;
    }
    bool HasRecording() const override { return recorded_; }
    void Stop() override {
        if (recording_) recording_->Stop();
    }
    int32_t PositionMs() override {
        return recording_ ? static_cast<int32_t>(std::min<qint64>(recording_->DurationMs(), INT32_MAX)) : 0;
    }
    bool Save(const QString& windowsPath) override {
        if (!recording_) return false;
        Stop();
        QFile file(recording_->LocalFile());
        if (!file.open(QIODevice::ReadOnly)) return false;
        const QByteArray bytes = file.readAll();
        if (bytes.size() < 44) return false;
        return platform::WriteBinaryFile(windowsPath, bytes) == platform::WriteResult::Ok;
    }
    // The program ends: the microphone is let go and the work folder removed
    // while the application still runs.
    void Release() {
        Drop();
        folder_.remove();
    }

private:
    void Drop() {
        Stop();
        recorded_ = false;
        recording_.reset();
    }

    QTemporaryDir folder_;
    bool recorded_ = false;
    std::unique_ptr<platform::late::Recording> recording_;
};

SoundRecorder* g_installed = nullptr;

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

}  // namespace

SoundRecorder& CurrentRecorder() {
    if (g_installed) return *g_installed;
    // Kept to the program's end, released before the application goes.
    static QtRecorder* qt = [] {
        auto* recorder = new QtRecorder;
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [recorder] { recorder->Release(); });
        return recorder;
    }();
    return *qt;
}

void InstallRecorder(SoundRecorder* recorder) { g_installed = recorder; }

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

bool FakeRecorder::Save(const QString& windowsPath) {
    Stop();
    log << QStringLiteral("save ") + windowsPath;
    if (!hasRecording) return false;
    return platform::WriteBinaryFile(windowsPath, SilentWav(position)) == platform::WriteResult::Ok;
}

QByteArray SilentWav(int ms) {
    const quint32 samples = static_cast<quint32>(std::max(ms, 0)) * 8;
    QByteArray b("RIFF");
    Put32(b, 36 + samples);
    b.append("WAVEfmt ");
    Put32(b, 16);
    Put16(b, 1);     // PCM
    Put16(b, 1);     // mono
    Put32(b, 8000);  // samples per second
    Put32(b, 8000);  // bytes per second
    Put16(b, 1);     // block align
    Put16(b, 8);     // bits per sample
    b.append("data");
    Put32(b, samples);
    b.append(QByteArray(static_cast<int>(samples), char(0x80)));
    return b;
}

}  // namespace dialogs
