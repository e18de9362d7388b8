#include "platform/media.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QVideoFrame>
#include <QVideoSink>
#include <QThread>
#include <QtEndian>
#include <cmath>

#include "platform/late/media_qt.h"
#include "platform/paths.h"
#include "support/testenv.h"

namespace {

class MediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetMediaPlayers();
        platform::MakeFolder(QStringLiteral("C:\\MM"));
    }
    void TearDown() override {
        platform::ResetMediaPlayers();
        platform::InstallMediaBackend(nullptr);
    }
    testenv::TempDrives drives;
    platform::RecordingMediaBackend fake;
};

void Put32(QByteArray& b, quint32 v) {
    char bytes[4];
    qToLittleEndian(v, bytes);
    b.append(bytes, 4);
}
void Put16(QByteArray& b, quint16 v) {
    char bytes[2];
    qToLittleEndian(v, bytes);
    b.append(bytes, 2);
}
QByteArray Chunk(const char* id, const QByteArray& data) {
    QByteArray b(id, 4);
    Put32(b, static_cast<quint32>(data.size()));
    b += data;
    if (data.size() % 2) b.append('\0');
    return b;
}
QByteArray List(const char* kind, const QByteArray& data) {
    return Chunk("LIST", QByteArray(kind, 4) + data);
}

// Half a second of a 440 Hz tone, 8 kHz mono 16-bit.
QByteArray ToneWav() {
    QByteArray fmt;
    Put16(fmt, 1);
    Put16(fmt, 1);
    Put32(fmt, 8000);
    Put32(fmt, 16000);
    Put16(fmt, 2);
    Put16(fmt, 16);
    QByteArray samples;
    for (int i = 0; i < 4000; ++i)
        Put16(samples, static_cast<quint16>(static_cast<qint16>(8000 * std::sin(i * 0.3456))));
    return Chunk("RIFF", QByteArray("WAVE") + Chunk("fmt ", fmt) + Chunk("data", samples));
}

// Frames of 32 x 24 uncompressed 24-bit pictures in an AVI at 10 frames a second.
QByteArray SmallAvi(int frames = 10) {
    const int w = 32, h = 24, size = w * h * 3;
    QByteArray avih;
    for (quint32 v : {100000u, quint32(size * 10), 0u, 0x10u, quint32(frames), 0u, 1u,
                      quint32(size), quint32(w), quint32(h), 0u, 0u, 0u, 0u}) {
        Put32(avih, v);
    }
    QByteArray strh("vidsDIB ", 8);
    for (quint32 v : {0u, 0u, 0u, 1u, 10u, 0u, quint32(frames), quint32(size), 0xFFFFFFFFu, 0u})
        Put32(strh, v);
    Put16(strh, 0);
    Put16(strh, 0);
    Put16(strh, quint16(w));
    Put16(strh, quint16(h));
    QByteArray strf;
    Put32(strf, 40);
    Put32(strf, w);
    Put32(strf, h);
    Put16(strf, 1);
    Put16(strf, 24);
    for (quint32 v : {0u, quint32(size), 0u, 0u, 0u, 0u}) Put32(strf, v);
    const QByteArray hdrl =
        List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf)));
    QByteArray movi;
    QByteArray idx;
    quint32 offset = 4;
    for (int f = 0; f < frames; ++f) {
        QByteArray pixels(size, '\0');
        for (int i = 0; i < size; i += 3) {
            pixels[i] = char(10 * f);
            pixels[i + 1] = char(100);
            pixels[i + 2] = char(200);
        }
        movi += Chunk("00db", pixels);
        idx += QByteArray("00db", 4);
        Put32(idx, 0x10);
        Put32(idx, offset);
        Put32(idx, quint32(size));
        offset += 8 + size;
    }
    return Chunk("RIFF", QByteArray("AVI ") + hdrl + List("movi", movi) + Chunk("idx1", idx));
}

// Runs the event loop until done() or the time is up (the players work on their own).
bool Within(int ms, const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

QByteArray Fixture(const char* name) {
    QFile f(QStringLiteral(KIPORIN_FIXTURES "/media/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool BackendAbsent() {
    QMediaPlayer probe;
    return !probe.isAvailable();
}

}  // namespace

TEST_F(MediaTest, CommandsReachTheBackendOnlyForAnOpenFile) {
    platform::InstallMediaBackend(&fake);
    drives.WriteBytes(QStringLiteral("C:\\MM\\a.wav"), "x");
    platform::MediaPlayer& p = platform::MediaPlayerOf(QStringLiteral("MMControl2"));
    p.Command(QStringLiteral("PLAY"));  // nothing open
    p.FileName = QStringLiteral("C:\\MM\\missing.wav");
    p.Command(QStringLiteral("OPEN"));
    p.Command(QStringLiteral("PLAY"));
    p.FileName = QStringLiteral("C:\\mm\\A.WAV");  // found as Windows finds it
    p.Command(QStringLiteral("OPEN"));
    p.SetFrom(0);
    p.Command(QStringLiteral("PLAY"));
    p.Command(QStringLiteral("PAUSE"));
    p.Command(QStringLiteral("CLOSE"));
    p.Command(QStringLiteral("PLAY"));
    // Under its own spelling; a file system that does not tell case apart
    // finds it under the one asked.
    const QString opened = testenv::TellsCaseApart(drives.root()) ? "a.wav" : "A.WAV";
    EXPECT_EQ(fake.log, (QStringList{"MMControl2 OPEN " + opened, "MMControl2 FROM 0",
                                     "MMControl2 PLAY", "MMControl2 PAUSE", "MMControl2 CLOSE"}));
}

TEST_F(MediaTest, ARealSoundAndVideoPlayWithoutASoundDevice) {
    if (BackendAbsent()) GTEST_SKIP() << "no multimedia backend";
    drives.WriteBytes(QStringLiteral("C:\\MM\\tone.wav"), ToneWav());
    drives.WriteBytes(QStringLiteral("C:\\MM\\clip.avi"), SmallAvi());

    platform::MediaPlayer& sound = platform::MediaPlayerOf(QStringLiteral("MMControl2"));
    sound.FileName = QStringLiteral("C:\\MM\\tone.wav");
    sound.Command(QStringLiteral("OPEN"));
    sound.Command(QStringLiteral("PAUSE"));
    sound.Command(QStringLiteral("PLAY"));
    QMediaPlayer* qs = platform::QtPlayerOf(QStringLiteral("MMControl2"));
    ASSERT_NE(qs, nullptr);
    // Decoded: its length is known. Without a sound device it may stop with an error, never hang.
    EXPECT_TRUE(
        Within(10000, [qs] { return qs->duration() > 0 || qs->error() != QMediaPlayer::NoError; }));
    if (qs->error() == QMediaPlayer::NoError) {
        EXPECT_NEAR(qs->duration(), 500, 50);
    }

    platform::MediaPlayer& video = platform::MediaPlayerOf(QStringLiteral("MMControl1"));
    video.FileName = QStringLiteral("C:\\MM\\clip.avi");
    video.Command(QStringLiteral("OPEN"));
    video.SetFrom(0);
    video.Command(QStringLiteral("PLAY"));
    QVideoSink* sink = platform::QtOffscreenSinkOf(QStringLiteral("MMControl1"));
    ASSERT_NE(sink, nullptr);
    QSize frame;
    QObject listening;  // the sink outlives this test
    QObject::connect(sink, &QVideoSink::videoFrameChanged, &listening, [&frame](const QVideoFrame& f) {
        if (f.isValid()) frame = f.size();
    });
    EXPECT_TRUE(Within(10000, [&frame] { return frame.isValid(); }));
    EXPECT_EQ(frame, QSize(32, 24));
    video.Command(QStringLiteral("CLOSE"));
    sound.Command(QStringLiteral("CLOSE"));
}

TEST_F(MediaTest, ADamagedFileIsReportedAndNeverHangs) {
    if (BackendAbsent()) GTEST_SKIP() << "no multimedia backend";
    drives.WriteBytes(QStringLiteral("C:\\MM\\bad.avi"),
                      QByteArray("RIFF\x10\0\0\0AVI junkjunk", 20));
    platform::MediaPlayer& video = platform::MediaPlayerOf(QStringLiteral("MMControl1"));
    video.FileName = QStringLiteral("C:\\MM\\bad.avi");
    video.Command(QStringLiteral("OPEN"));
    video.Command(QStringLiteral("PLAY"));
    QMediaPlayer* q = platform::QtPlayerOf(QStringLiteral("MMControl1"));
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(Within(10000, [q] {
        return q->error() != QMediaPlayer::NoError ||
               q->mediaStatus() == QMediaPlayer::InvalidMedia;
    }));
    video.Command(QStringLiteral("CLOSE"));
}

namespace {

int g_conversions = 0;

// The first conversion of a process sets up its graphics: on a slow machine
// it takes longer than the sink waits for a frame's delivery.
QImage SlowFirstConversion(const QVideoFrame& frame) {
    if (g_conversions++ == 0) QThread::msleep(700);
    return frame.toImage();
}

bool ShowsAPicture(QWidget& window) {
    const QImage shot = window.grab().toImage();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) > 60) return true;
    return false;
}

QStringList Boxes(const QString& name) {
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w);
            box && box->objectName() == name && box->isVisible())
            texts << box->text();
    return texts;
}

}  // namespace

// Films of two seconds shown in a window: the slow conversion drops frames,
// the film plays on to its end and shows its later frames.
TEST_F(MediaTest, AFilmPlaysOnThroughASlowFirstConversion) {
    if (BackendAbsent()) GTEST_SKIP() << "no multimedia backend";
    const struct {
        const char* name;
        QByteArray bytes;
    } films[] = {
        {"clip.avi", SmallAvi(20)},
        {"mpeg1.mpg", Fixture("mpeg1.mpg")},
        {"mpeg2.mpg", Fixture("mpeg2.mpg")},
    };
    platform::SetFrameConversion(SlowFirstConversion);
    const QString player = QStringLiteral("MMControl1");
    platform::MediaBackend& backend = platform::CurrentMediaBackend();
    for (const auto& film : films) {
        SCOPED_TRACE(film.name);
        ASSERT_FALSE(film.bytes.isEmpty());
        g_conversions = 0;
        QWidget window;
        window.resize(64, 48);
        window.show();
        const QString path = QStringLiteral("C:\\MM\\") + QLatin1String(film.name);
        drives.WriteBytes(path, film.bytes);
        ASSERT_TRUE(backend.Open(player, platform::LocalPath(path), &window));
        backend.Play(player);
        QMediaPlayer* q = platform::QtPlayerOf(player);
        ASSERT_NE(q, nullptr);
        EXPECT_TRUE(Within(20000, [q] {
            return q->mediaStatus() == QMediaPlayer::EndOfMedia || q->error() != QMediaPlayer::NoError;
        }));
        EXPECT_EQ(q->error(), QMediaPlayer::NoError) << qPrintable(q->errorString());
        EXPECT_EQ(q->mediaStatus(), QMediaPlayer::EndOfMedia);
        Within(200, [] { return false; });  // the last frame's painting
        EXPECT_GE(g_conversions, 2);
        EXPECT_TRUE(ShowsAPicture(window));
        EXPECT_TRUE(Boxes(QStringLiteral("FilmFailed")).isEmpty());
        backend.Close(player);
    }
    platform::SetFrameConversion(nullptr);
}

// A player's error is told for a film shown in a window, once while its box
// stands, without waiting; not for a sound, nor for a film closed before its error came.
TEST_F(MediaTest, AFilmThatFailsIsTold) {
    if (BackendAbsent()) GTEST_SKIP() << "no multimedia backend";
    platform::CloseMediaNotices();
    drives.WriteBytes(QStringLiteral("C:\\MM\\clip.avi"), SmallAvi());
    const QString path = platform::LocalPath(QStringLiteral("C:\\MM\\clip.avi"));
    platform::MediaBackend& backend = platform::CurrentMediaBackend();
    const QString player = QStringLiteral("MMControl3");
    QWidget window;
    window.show();
    const struct {
        const char* what;
        QWidget* shownIn;
        bool closedFirst;
        int boxes;
    } cases[] = {
        {"sound", nullptr, false, 0},
        {"film", &window, false, 1},
        {"film again", &window, false, 1},
        {"film closed", &window, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.boxes) platform::CloseMediaNotices();
        ASSERT_TRUE(backend.Open(player, path, c.shownIn));
        QMediaPlayer* q = platform::QtPlayerOf(player);
        ASSERT_NE(q, nullptr);
        if (c.closedFirst) backend.Close(player);
        // As the stream's end by an error reaches the window's thread.
        emit q->errorOccurred(QMediaPlayer::ResourceError, QStringLiteral("Internal data stream error."));
        EXPECT_EQ(Boxes(QStringLiteral("FilmFailed")),
                  QStringList(c.boxes, platform::kFilmFailedMessage));
        backend.Close(player);
    }
    platform::CloseMediaNotices();
    EXPECT_TRUE(Boxes(QStringLiteral("FilmFailed")).isEmpty());
}

namespace {

// A machine without a sound device: everything opens, nothing sounds.
class SilentMachine final : public platform::MediaBackend {
public:
    bool Open(const QString&, const QString&, QWidget*) override { return true; }
    void Play(const QString&) override { ++plays; }
    void Pause(const QString&) override {}
    void Rewind(const QString&) override {}
    void Close(const QString&) override {}
    bool SoundOutputFound() override { return false; }
    int plays = 0;
};

void CloseNoSoundBoxes() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "NoSoundDevice") w->close();
}

}  // namespace

// Said once, in Japanese, without waiting; the players go on as before.
TEST_F(MediaTest, NoSoundDeviceIsToldOnce) {
    CloseNoSoundBoxes();  // one a real player may have shown before
    SilentMachine silent;
    platform::InstallMediaBackend(&silent);
    drives.WriteBytes(QStringLiteral("C:\\MM\\a.wav"), "x");
    for (const char* name : {"MMControl2", "MMControl2", "MMControl3"}) {
        platform::MediaPlayer& p = platform::MediaPlayerOf(QString::fromLatin1(name));
        p.FileName = QStringLiteral("C:\\MM\\a.wav");
        p.Command(QStringLiteral("OPEN"));
        p.Command(QStringLiteral("PLAY"));
    }
    EXPECT_EQ(silent.plays, 3);
    EXPECT_EQ(Boxes(QStringLiteral("NoSoundDevice")), QStringList{platform::kNoSoundDeviceMessage});
    CloseNoSoundBoxes();
}

// A machine with a sound device says nothing.
TEST_F(MediaTest, ASoundDeviceNeedsNoWord) {
    CloseNoSoundBoxes();
    platform::InstallMediaBackend(&fake);
    drives.WriteBytes(QStringLiteral("C:\\MM\\a.wav"), "x");
    platform::MediaPlayer& p = platform::MediaPlayerOf(QStringLiteral("MMControl2"));
    p.FileName = QStringLiteral("C:\\MM\\a.wav");
    p.Command(QStringLiteral("OPEN"));
    p.Command(QStringLiteral("PLAY"));
    EXPECT_TRUE(Boxes(QStringLiteral("NoSoundDevice")).isEmpty());
}
