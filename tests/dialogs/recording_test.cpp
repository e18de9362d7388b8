// The sound picker's own recorder: from the media layer's fake microphone,
// and from a real source, a tone played by a PulseAudio server of the test's
// own.
#include <QAudioDevice>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <cmath>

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

// What the fake microphone hears, as 16-bit samples at its rate: a tone
// from `fromMs` to `toMs` (its phase running on from 0), or silence.
QByteArray Heard(int fromMs, int toMs, bool tone = true) {
    constexpr int rate = platform::RecordingMediaBackend::kMicrophoneRate;
    QByteArray b;
    for (int i = fromMs * rate / 1000; i < toMs * rate / 1000; ++i) {
        const double v = tone ? 8000 * std::sin(2 * M_PI * ToneSource::kFrequency * i / rate) : 0;
        char d[2];
        qToLittleEndian(qint16(std::lround(v)), d);
        b.append(d, 2);
    }
    return b;
}

class RecordingTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        dialogs::InstallRecorder(nullptr);  // the program's recorder, on the fake microphone
        players.microphone = true;
    }
    static void Name(const QString& name) { platform::SetControlText("Form8", "Text1", name); }
};

// The microphone runs while the picker is open; what it heard before 録音 is
// let go, what it hears from the press up to ■ is all in the file, its first
// tenth of a second too, and the shown time is the file's.
TEST_F(RecordingTest, AToneStartedAtThePressIsRecordedFromItsFirstSample) {
    platform::ScriptedDialogs dialogs;
    Open(dialogs::kForm8, dialogs::ShowForm8, [this] {
        ASSERT_NE(players.listener, nullptr) << "the microphone is not running";
        players.heard = Heard(0, 1500, false);  // the pupil reads the window
        dialogs::Form8_Command22_Click();      // 録音
        players.heard += Heard(0, 1000);       // not yet handed on, as a device's buffer
        dialogs::Form8_Timer1_Timer();
        EXPECT_EQ(dialogs::mediaPicker.RecordingPosition, 1000);
        players.heard += Heard(1000, 1500);
        dialogs::Form8_Command21_Click();  // ■
        players.heard += Heard(0, 500, false);
        dialogs::Form8_Timer1_Timer();
        EXPECT_EQ(dialogs::mediaPicker.RecordingPosition, 1500);
        Name(QStringLiteral("tone"));
        dialogs::Form8_Command19_Click();  // 保存
        dialogs::Form8_Command2_Click();
    });
    EXPECT_TRUE(dialogs->Texts().isEmpty()) << dialogs->Texts().join(u'\n').toStdString();
    EXPECT_EQ(players.listener, nullptr) << "the microphone is kept after the picker closed";
    const Wav wav = ReadWav(drives->ReadBytes(kOwn + "tone.WAV"));
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.rate, platform::RecordingMediaBackend::kMicrophoneRate);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_EQ(wav.data.left(1600), Heard(0, 100)) << "the first 100 ms are not the tone";
    EXPECT_EQ(wav.data, Heard(0, 1500));
}

// 録音 and ■ with nothing heard in between leave no sound to save: the
// pupil is told, and no file is written.
TEST_F(RecordingTest, ARecordingThatHeardNothingIsNotSaved) {
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    Open(dialogs::kForm8, dialogs::ShowForm8, [] {
        dialogs::Form8_Command22_Click();
        dialogs::Form8_Command21_Click();
        Name(QStringLiteral("empty"));
        dialogs::Form8_Command19_Click();
        dialogs::Form8_Command2_Click();
    });
    EXPECT_EQ(dialogs->Texts(), QStringList{dialogs::kEmptyRecordingMessage});
    EXPECT_FALSE(Exists(kOwn + "empty.WAV"));
}

// A recording's file cut off by a crash (read while still being written)
// has a header that gives the samples written so far and no more.
TEST(WavWriterTest, AFileCutOffSaysWhatItHolds) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("r.wav"));
    auto read = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    dialogs::WavWriter writer;
    ASSERT_TRUE(writer.Begin(path, 8000, 2));
    EXPECT_EQ(read(), dialogs::WavHeader(8000, 2, 16, 0));
    EXPECT_FALSE(dialogs::WavHoldsSound(read()));
    writer.Append("\1\2\3", 3);  // less than one frame of two channels: kept back
    EXPECT_EQ(read().size(), 44);
    writer.Append("\4\5\6\7\x08\x09", 6);
    const QByteArray cut = read();
    EXPECT_EQ(cut, dialogs::WavHeader(8000, 2, 16, 8) + QByteArray("\1\2\3\4\5\6\7\x08"));
    EXPECT_TRUE(dialogs::WavHoldsSound(cut));
    writer.End();
}

// The program's recorder on a real source. The steady tone plays from before
// the press, so every millisecond between 録音 and ■ must be in the file.
TEST_F(RecordingTest, ARealSourceIsRecordedFromThePressToTheStop) {
    ToneSource tone;
    const QString why = tone.Start();
    if (!why.isEmpty())
        GTEST_SKIP() << "recording from a real source not tried: " << why.toStdString();
    // Qt connects to a sound server once per process: after an earlier test
    // played something, this process never sees the tone server.
    if (QMediaDevices::defaultAudioInput().description() != QLatin1String(ToneSource::kName))
        GTEST_SKIP() << "this process's sound devices were set before the tone server ran";
    platform::InstallMediaBackend(nullptr);
    platform::ScriptedDialogs dialogs;
    qint64 pressedMs = 0;
    Open(dialogs::kForm8, dialogs::ShowForm8, [&] {
        // A first recording until the source delivers (a private server's
        // first start is slow), then the one measured, as a pupil who tries again.
        dialogs::Form8_Command22_Click();
        QElapsedTimer waited;
        waited.start();
        while (dialogs::CurrentRecorder().PositionMs() == 0 && waited.elapsed() < 20000) RunEvents(20);
        QElapsedTimer pressed;
        dialogs::Form8_Command22_Click();  // 録音
        pressed.start();
        while (pressed.elapsed() < 3000) RunEvents(50);
        pressedMs = pressed.elapsed();
        dialogs::Form8_Command21_Click();  // ■
        dialogs::Form8_Timer1_Timer();
        Name(QStringLiteral("tone"));
        dialogs::Form8_Command19_Click();  // 保存
        dialogs::Form8_Command2_Click();
    });
    EXPECT_TRUE(dialogs->Texts().isEmpty()) << dialogs->Texts().join(u'\n').toStdString();
    const Wav wav = ReadWav(drives->ReadBytes(kOwn + "tone.WAV"));
    ASSERT_GT(wav.channels, 0) << "no RIFF WAVE file with a format";
    ASSERT_EQ(wav.format, 1);
    ASSERT_EQ(wav.bits, 16);
    ASSERT_GT(wav.rate, 0);
    const qint64 recordedMs = wav.data.size() / (2 * wav.channels) * 1000LL / wav.rate;
    EXPECT_NEAR(double(recordedMs), double(pressedMs), 100.0) << "recorded " << recordedMs << " ms of " << pressedMs;
    EXPECT_EQ(dialogs::mediaPicker.RecordingPosition, recordedMs);
    EXPECT_NEAR(Frequency(FirstChannel(wav), wav.rate), ToneSource::kFrequency,
                ToneSource::kFrequency * 0.03);
}

}  // namespace
