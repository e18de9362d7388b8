// The sound picker's own recorder, recording a real source: a tone played by
// a PulseAudio server of the test's own.
#include <QAudioDevice>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>
#include <QtEndian>

#include "dialogs/soundpicker.h"
#include "media_fixture.h"
#include "tone_source.h"

using namespace dialogs_test;

namespace {

struct Wav {
    int format = 0;  // 1 integer PCM, 3 floating point
    int channels = 0;
    int rate = 0;
    int bits = 0;
    QByteArray data;
};

// The format and the data of a RIFF WAVE file; a channel count of 0 when it is none.
Wav ReadWav(const QByteArray& b) {
    Wav w;
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") return w;
    auto u16 = [&](qsizetype at) { return int(qFromLittleEndian<quint16>(b.constData() + at)); };
    auto u32 = [&](qsizetype at) { return qint64(qFromLittleEndian<quint32>(b.constData() + at)); };
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const qint64 size = u32(at + 4);
        if (id == "fmt " && size >= 16 && at + 24 <= b.size()) {
            w.format = u16(at + 8);
            w.channels = u16(at + 10);
            w.rate = int(u32(at + 12));
            w.bits = u16(at + 22);
            if (w.format == 0xFFFE && size >= 40)
                w.format = u16(at + 32);  // the extensible form's sub-format
        } else if (id == "data") {
            w.data = b.mid(at + 8, size);
        }
        at += 8 + size + (size & 1);
    }
    return w;
}

// The first channel's samples.
std::vector<double> FirstChannel(const Wav& w) {
    std::vector<double> s;
    const int bytes = w.bits / 8;
    if (bytes == 0 || w.channels == 0) return s;
    const char* p = w.data.constData();
    for (qsizetype at = 0; at + bytes * w.channels <= w.data.size(); at += bytes * w.channels) {
        if (w.format == 3 && bytes == 4)
            s.push_back(qFromLittleEndian<float>(p + at));
        else if (bytes == 2)
            s.push_back(qFromLittleEndian<qint16>(p + at));
        else if (bytes == 4)
            s.push_back(qFromLittleEndian<qint32>(p + at));
        else if (bytes == 1)
            s.push_back(int(quint8(p[at])) - 128);
    }
    return s;
}

// Upward zero crossings per second, after the first tenth of a second.
double Frequency(const std::vector<double>& s, int rate) {
    const size_t from = size_t(rate / 10);
    int crossings = 0;
    for (size_t i = from + 1; i < s.size(); ++i) crossings += s[i - 1] < 0 && s[i] >= 0;
    return s.size() > from + 1 ? crossings * double(rate) / double(s.size() - from) : 0;
}

void RunEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

class RecordingTest : public MediaTest {};

TEST_F(RecordingTest, ThreeSecondsOfAToneAreSavedAsAWavOfThatToneAndLength) {
    ToneSource tone;
    const QString why = tone.Start();
    if (!why.isEmpty())
        GTEST_SKIP() << "recording from a real source not tried: " << why.toStdString();
    ASSERT_FALSE(QMediaDevices::defaultAudioInput().isNull())
        << "the tone server's source is not seen";
    dialogs::InstallRecorder(nullptr);
    platform::ScriptedDialogs dialogs;
    Open(dialogs::kForm8, dialogs::ShowForm8, [] {
        dialogs::Form8_Command22_Click();  // 録音
        // Stopped when the picker's bar shows three seconds, as a pupil would;
        // the pipeline takes a while to start, so that is not three seconds after the click.
        QElapsedTimer waited;
        waited.start();
        while (dialogs::mediaPicker.RecordingPosition < 3000 && waited.elapsed() < 20000)
            RunEvents(50);
        dialogs::Form8_Command21_Click();  // ■
        platform::SetControlText("Form8", "Text1", QStringLiteral("tone"));
        dialogs::Form8_Command19_Click();  // 保存
        dialogs::Form8_Command2_Click();
    });
    EXPECT_TRUE(dialogs->Texts().isEmpty()) << dialogs->Texts().join(u'\n').toStdString();
    const int shownMs = dialogs::mediaPicker.RecordingPosition;
    ASSERT_GE(shownMs, 3000) << "the recording did not reach three seconds in twenty";
    const Wav wav = ReadWav(drives->ReadBytes(kOwn + "tone.WAV"));
    ASSERT_GT(wav.channels, 0) << "no RIFF WAVE file with a format";
    ASSERT_TRUE(wav.format == 1 || wav.format == 3) << wav.format;
    ASSERT_GT(wav.rate, 0);
    const double seconds = double(wav.data.size()) / (wav.bits / 8 * wav.channels) / wav.rate;
    EXPECT_NEAR(seconds, shownMs / 1000.0, shownMs / 10000.0);
    EXPECT_NEAR(Frequency(FirstChannel(wav), wav.rate), ToneSource::kFrequency,
                ToneSource::kFrequency * 0.03);
}

}  // namespace
