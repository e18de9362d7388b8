// Windows metafiles read through the metafile module.
#include "support/metafile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/colour.h"
#include "platform/imaging.h"
#include "platform/imaging_wmf.h"
#include "platform/late/api.h"
#include "platform/latelibs.h"
#include "platform/textfile.h"
#include "support/testenv.h"

extern char** environ;

using namespace platform;

namespace {

const QString kImages = QStringLiteral("C:\\IMG\\");
constexpr QRgb kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

// A red rectangle (10,10)-(60,40), a blue ellipse (100,50)-(190,90) and black
// text at (10,60), all with a black pen one unit wide, in a 200 x 100 window.
test_wmf::Metafile Drawing() {
    test_wmf::Metafile m;
    m.WindowOrigin(0, 0);
    m.WindowExtent(200, 100);
    const int pen = m.Pen(kBlack, 1);
    m.Select(pen);
    m.Select(m.Brush(kRed));
    m.Rectangle(10, 10, 60, 40);
    m.Select(m.Brush(kBlue));
    m.Ellipse(100, 50, 190, 90);
    m.Select(m.Font(24, "Arial"));
    m.TextColour(kBlack);
    m.TransparentText();
    m.Text(10, 60, "HH");
    return m;
}

// Each channel within `tolerance` of the expected colour.
bool Near(QRgb got, QRgb want, int tolerance = 16) {
    return std::abs(qRed(got) - qRed(want)) <= tolerance &&
           std::abs(qGreen(got) - qGreen(want)) <= tolerance &&
           std::abs(qBlue(got) - qBlue(want)) <= tolerance;
}

int DarkPixels(const QImage& img, QRect area) {
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) dark += qGray(img.pixel(x, y)) < 96;
    return dark;
}

class Metafiles : public ::testing::Test {
protected:
    void SetUp() override { ClearWorkPictures(); }
    void TearDown() override {
        detail::SetMetafileHelperForTest({});
        detail::SetMetafileTimeLimitForTest(3000);
        detail::SetMetafileStartLimitsForTest(10000, 30000);
    }
    QImage Load(const char* name, const QByteArray& bytes) {
        drives.WriteBytes(kImages + QString::fromLatin1(name), bytes);
        return LoadPicture(kImages + QString::fromLatin1(name));
    }
    testenv::TempDrives drives;
    // What the test helpers note, on this machine's own disk: on a share
    // their first write may take longer than a time limit.
    QTemporaryDir helperFiles{QStringLiteral("/tmp/kiporin-helper-XXXXXX")};
};

TEST_F(Metafiles, PlaceableMetafileIsDrawnAtItsFramesSizeOnWhite) {
    struct Case {
        int unitsPerInch;
        QSize size;  // the 200 x 100 frame at 96 dpi
    } cases[] = {{96, {200, 100}}, {192, {100, 50}}, {48, {400, 200}}};
    for (const Case& c : cases) {
        const QImage img = Load("DRAWING.WMF", Drawing().Placeable(0, 0, 200, 100, c.unitsPerInch));
        ASSERT_FALSE(img.isNull()) << c.unitsPerInch;
        EXPECT_EQ(img.format(), QImage::Format_RGB32);
        EXPECT_EQ(img.size(), c.size) << c.unitsPerInch;
        const double k = c.size.width() / 200.0;  // pixels per unit
        auto at = [&](int x, int y) { return img.pixel(int(x * k), int(y * k)); };
        EXPECT_TRUE(Near(at(35, 25), kRed)) << c.unitsPerInch;    // inside the rectangle
        EXPECT_TRUE(Near(at(145, 70), kBlue)) << c.unitsPerInch;  // the ellipse's middle
        EXPECT_TRUE(Near(at(105, 53), kWhite))
            << c.unitsPerInch;  // its bounding box's corner, outside it
        EXPECT_TRUE(Near(at(5, 5), kWhite)) << c.unitsPerInch;  // nothing drawn there
        EXPECT_TRUE(Near(at(190, 20), kWhite)) << c.unitsPerInch;
        EXPECT_TRUE(Near(at(10, 25), kBlack, 96)) << c.unitsPerInch;  // the rectangle's outline
        EXPECT_GT(DarkPixels(img, QRect(int(10 * k), int(60 * k), int(40 * k), int(30 * k))), 10)
            << "text";
    }
}

TEST_F(Metafiles, PlainMetafileTakesTheSizeOfWhatItDraws) {
    test_wmf::Metafile m;
    m.Select(m.Pen(kBlack, 1));
    m.Select(m.Brush(kRed));
    m.Rectangle(20, 30, 120, 80);
    m.Select(m.Brush(kBlue));
    m.Ellipse(40, 40, 100, 70);
    const QImage img = Load("PLAIN.WMF", m.Plain());
    ASSERT_FALSE(img.isNull());
    // 100 x 50 units, with half the pen's width on each side.
    EXPECT_NEAR(img.width(), 101, 2);
    EXPECT_NEAR(img.height(), 51, 2);
    EXPECT_TRUE(Near(img.pixel(img.width() / 2, img.height() / 2), kBlue));
    EXPECT_TRUE(Near(img.pixel(5, 5), kRed));
    EXPECT_TRUE(Near(img.pixel(img.width() - 5, img.height() - 5), kRed));
}

// Two Latin and two Japanese lines, as a Japanese office program's export
// writes them: CP932 text under Shift-JIS fonts named in CP932.
TEST_F(Metafiles, JapaneseWordsAreDrawnWithTheProgramsJapaneseFonts) {
    test_wmf::Metafile m;
    m.WindowOrigin(0, 0);
    m.WindowExtent(400, 200);
    m.TextColour(kBlack);
    m.TransparentText();
    constexpr int kShiftJis = 128;
    m.Select(m.Font(24, "Arial"));
    m.Text(10, 10, "Hello");
    m.Select(m.Font(32, EncodeCP932(QStringLiteral("ＭＳ ゴシック")).constData(), kShiftJis));
    m.Text(10, 50, EncodeCP932(QStringLiteral("日本語")));
    m.Select(m.Font(32, EncodeCP932(QStringLiteral("ＭＳ 明朝")).constData(), kShiftJis));
    // A width for each byte: the character's on its first byte, none on its second.
    m.TextWithAdvances(10, 100, EncodeCP932(QStringLiteral("がっこう")),
                       {32, 0, 32, 0, 32, 0, 32, 0});
    m.Select(m.Font(24, "Arial"));
    m.Text(10, 160, "World");
    const QImage img = Load("JAPANESE.WMF", m.Placeable(0, 0, 400, 200, 96));
    ASSERT_EQ(img.size(), QSize(400, 200));
    // Every character's cell holds its strokes.
    const struct Line {
        const char* what;
        int top, characters;
    } lines[] = {{"日本語", 50, 3}, {"がっこう", 100, 4}};
    for (const Line& line : lines)
        for (int k = 0; k < line.characters; ++k)
            EXPECT_GT(DarkPixels(img, QRect(10 + 32 * k + 2, line.top, 28, 40)), 25)
                << line.what << " " << k;
    // Nothing past the last character.
    EXPECT_EQ(DarkPixels(img, QRect(10 + 32 * 3 + 4, 50, 150, 40)), 0);
    EXPECT_EQ(DarkPixels(img, QRect(10 + 32 * 4 + 4, 100, 150, 40)), 0);
    // The Latin lines as before.
    EXPECT_GT(DarkPixels(img, QRect(10, 10, 80, 35)), 20);
    EXPECT_GT(DarkPixels(img, QRect(10, 160, 80, 35)), 20);
}

// Two Latin and two Japanese lines as office programs export them: every face
// is made first with the Western charset and again with SHIFTJIS_CHARSET
// before each Japanese run, so one face name stands for both. Each Japanese
// line is drawn in a Japanese font, whatever the same name drew before.
TEST_F(Metafiles, AFaceNameMadeWesternThenJapaneseDrawsItsJapaneseRuns) {
    constexpr int kWestern = 0, kShiftJis = 128;
    struct Case {
        const char* what;
        QByteArray latin, first, second;  // face names as the metafile holds them
    };
    const Case cases[] = {
        {"LibreOffice Draw", "DejaVu Sans", "IPAGothic", "Noto Sans CJK JP"},
        {"Japanese names", "Arial", EncodeCP932(QStringLiteral("ＭＳ ゴシック")),
         EncodeCP932(QStringLiteral("ＭＳ 明朝"))},
    };
    for (const Case& c : cases) {
        test_wmf::Metafile m;
        m.WindowOrigin(0, 0);
        m.WindowExtent(400, 220);
        m.TextColour(kBlack);
        m.TransparentText();
        // The export's font table: each face Western, then the same under Shift-JIS.
        int western[3], japanese[3];
        const QByteArray faces[3] = {c.latin, c.first, c.second};
        for (int i = 0; i < 3; ++i) {
            western[i] = m.Font(32, faces[i].constData(), kWestern);
            m.Select(western[i]);
            japanese[i] = m.Font(32, faces[i].constData(), kShiftJis);
        }
        m.Select(western[0]);
        m.Text(10, 10, "Hello");
        m.Select(western[1]);
        m.Text(200, 10, "Ab");
        m.Select(japanese[1]);
        m.Text(10, 60, EncodeCP932(QStringLiteral("日本語")));
        m.Select(western[2]);
        m.Text(200, 60, "Cd");
        m.Select(japanese[2]);
        m.TextWithAdvances(10, 110, EncodeCP932(QStringLiteral("がっこう")),
                           {32, 0, 32, 0, 32, 0, 32, 0});
        m.Select(western[0]);
        m.Text(10, 170, "World");
        const QImage img = Load("OFFICE.WMF", m.Placeable(0, 0, 400, 220, 96));
        ASSERT_EQ(img.size(), QSize(400, 220)) << c.what;
        const struct Line {
            const char* what;
            int top, characters;
        } lines[] = {{"日本語", 60, 3}, {"がっこう", 110, 4}};
        for (const Line& line : lines)
            for (int k = 0; k < line.characters; ++k)
                EXPECT_GT(DarkPixels(img, QRect(10 + 32 * k + 2, line.top, 28, 40)), 25)
                    << c.what << " " << line.what << " " << k;
        EXPECT_GT(DarkPixels(img, QRect(10, 10, 100, 40)), 20) << c.what << " Hello";
        EXPECT_GT(DarkPixels(img, QRect(10, 170, 100, 40)), 20) << c.what << " World";
    }
}

TEST_F(Metafiles, DamagedOrAbsurdMetafilesCountAsMissing) {
    const QByteArray good = Drawing().Placeable(0, 0, 200, 100, 96);
    test_wmf::Metafile wild = Drawing();
    wild.Record(0x0418, {});                    // an ellipse with no corners
    wild.Record(0x0521, {30000}, "ab");         // text longer than its record
    wild.Record(0x0626, {0x7FFF, 1, 2, 3, 4});  // a polyline past the end
    QByteArray wrongSize = good;
    wrongSize[28] = char(0xFF);  // the header's file size
    wrongSize[29] = char(0xFF);
    QByteArray hugeRecord = good;
    hugeRecord.replace(22 + 12, 4,
                       QByteArray("\xFF\xFF\xFF\x7F", 4));  // the largest record's words
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"largest record past the file", hugeRecord},
        {"header only", good.left(22 + 18)},
        {"cut in a record", good.left(good.size() - 9)},
        {"zero units per inch", Drawing().Placeable(0, 0, 200, 100, 0)},
        {"empty frame", Drawing().Placeable(50, 50, 50, 50, 96)},
        {"frame of 2,000 inches", Drawing().Placeable(-32000, -32000, 32000, 32000, 32)},
        {"wrong file size", wrongSize},
        {"records past their end", wild.Placeable(0, 0, 200, 100, 96)},
        {"plain, drawing nothing", test_wmf::Metafile().Plain()},
        {"placeable key alone", QByteArray("\xD7\xCD\xC6\x9A\x00\x00", 6) + QByteArray(40, '\0')},
    };
    for (const Case& c : cases) {
        const QImage img = Load("BROKEN.WMF", c.bytes);
        // A drawing of what could be read is fine; a crash or a huge picture is not.
        if (!img.isNull()) EXPECT_LE(qint64(img.width()) * img.height(), 400 * 200) << c.what;
    }
    for (const char* absurd : {"largest record past the file", "zero units per inch", "empty frame",
                               "frame of 2,000 inches", "header only", "plain, drawing nothing",
                               "placeable key alone"}) {
        for (const Case& c : cases)
            if (QByteArray(c.what) == absurd)
                EXPECT_TRUE(Load("BROKEN.WMF", c.bytes).isNull()) << c.what;
    }
    // The loader still reads a good one afterwards.
    EXPECT_EQ(Load("GOOD.WMF", good).size(), QSize(200, 100));
}

TEST_F(Metafiles, EnhancedMetafilesStayUnreadableAndMetafilesAreKnownByContent) {
    const QByteArray wmf = Drawing().Placeable(0, 0, 200, 100, 96);
    EXPECT_TRUE(Load("CLIP.EMF", wmf).isNull());
    EXPECT_EQ(Load("CLIP.BMP", wmf).size(), QSize(200, 100));
}

// The bytes made new with a tail of zeros: the loader keeps what it drew by
// content, and these are to reach the helper.
QByteArray Unseen(QByteArray bytes) {
    static int tail = 100;
    tail += 2;
    return bytes + QByteArray(tail, '\0');
}

// A helper program that notes each start (its process number) in `log`, then
// does `then`.
QStringList NotingHelper(const QString& log, const QString& then) {
    return {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
            QStringLiteral("echo $$ >> '%1'; %2").arg(log, then)};
}

QStringList Starts(const QString& log) {
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QString RealHelper() { return LateProgram(late::kMetafileHelper); }

// What a stand-in helper says once it is ready to be asked.
const QString kSayReady = QStringLiteral("printf R >&0");

// Whether the process ends within `ms`.
bool EndsWithin(pid_t pid, int ms) {
    const int fd = int(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return true;  // gone and waited for already
    pollfd p{fd, POLLIN, 0};
    const bool ended = poll(&p, 1, ms) > 0;
    ::close(fd);
    return ended;
}

TEST_F(Metafiles, AMetafileThatHangsTheHelperIsKilledAndStaysMissingUntilItChanges) {
    const QString log = helperFiles.filePath(QStringLiteral("starts"));
    const QString hung = helperFiles.filePath(QStringLiteral("hung"));
    // The first helper hangs on its first metafile; the next is the real one.
    detail::SetMetafileTimeLimitForTest(500);
    detail::SetMetafileHelperForTest(NotingHelper(
        log, QStringLiteral("[ -e '%1' ] && exec '%2'; touch '%1'; %3; exec sleep 60").arg(hung, RealHelper(), kSayReady)));
    const QByteArray wmf = Unseen(Drawing().Placeable(0, 0, 200, 100, 96));
    EXPECT_TRUE(Load("HANG.WMF", wmf).isNull());
    ASSERT_EQ(Starts(log).size(), 1);
    const pid_t first = pid_t(Starts(log)[0].toInt());
    EXPECT_TRUE(kill(first, 0) != 0 && errno == ESRCH) << "the hung helper was killed and waited for";
    // Every redraw of its card, every picker page that shows it: not asked again.
    EXPECT_TRUE(Load("HANG.WMF", wmf).isNull());
    EXPECT_TRUE(Load("COPY.WMF", wmf).isNull());
    EXPECT_EQ(Starts(log).size(), 1);
    // A changed file is tried again.
    EXPECT_EQ(Load("HANG.WMF", Unseen(Drawing().Placeable(0, 0, 200, 100, 192))).size(), QSize(100, 50));
    EXPECT_EQ(Starts(log).size(), 2);
}

TEST_F(Metafiles, AHelperThatCrashesIsStartedAgainForTheNextMetafile) {
    const QString log = helperFiles.filePath(QStringLiteral("starts"));
    const QString crashed = helperFiles.filePath(QStringLiteral("crashed"));
    // The first helper crashes on its first metafile; the next is the real one.
    detail::SetMetafileHelperForTest(NotingHelper(
        log, QStringLiteral("[ -e '%1' ] && exec '%2'; touch '%1'; %3; kill -SEGV $$").arg(crashed, RealHelper(), kSayReady)));
    const QByteArray wmf = Unseen(Drawing().Placeable(0, 0, 200, 100, 96));
    EXPECT_TRUE(Load("CRASH.WMF", wmf).isNull());
    EXPECT_EQ(Load("NEXT.WMF", Unseen(Drawing().Placeable(0, 0, 200, 100, 192))).size(), QSize(100, 50));
    EXPECT_EQ(Load("THIRD.WMF", Unseen(Drawing().Placeable(0, 0, 200, 100, 48))).size(), QSize(400, 200));
    EXPECT_EQ(Starts(log).size(), 2);  // restarted once, then kept
    EXPECT_TRUE(Load("CRASH.WMF", wmf).isNull());  // what crashed it stays missing
    EXPECT_EQ(Starts(log).size(), 2);
}

TEST_F(Metafiles, AHelperLostForAnotherReasonIsStartedAgainAndBlamesNoMetafile) {
    const QString log = helperFiles.filePath(QStringLiteral("starts"));
    const QString once = helperFiles.filePath(QStringLiteral("once"));
    struct Case {
        const char* what;
        QString firstStart;  // what the first helper does; later ones are the real one
        bool fromEndedThread;  // the first metafile is drawn on a thread that then ends
        int starts;
    } cases[] = {
        {"started by a thread that ended", QStringLiteral("exec '%1'").arg(RealHelper()), true, 1},
        {"ended before it was ready", QStringLiteral("kill -KILL $$"), false, 2},
        {"killed with a metafile under way", kSayReady + QStringLiteral("; kill -KILL $$"), false, 2},
        {"slower to start than the time limit",
         QStringLiteral("sleep 1; exec '%1'").arg(RealHelper()), false, 1},
    };
    for (const Case& c : cases) {
        QFile::remove(log);
        QFile::remove(once);
        detail::SetMetafileTimeLimitForTest(500);
        detail::SetMetafileHelperForTest(NotingHelper(
            log, QStringLiteral("[ -e '%1' ] && exec '%2'; touch '%1'; %3").arg(once, RealHelper(), c.firstStart)));
        const QByteArray first = Unseen(Drawing().Placeable(0, 0, 200, 100, 96));
        QImage drawn;
        if (c.fromEndedThread) {
            std::thread([&] { drawn = Load("FIRST.WMF", first); }).join();
            ASSERT_FALSE(Starts(log).isEmpty()) << c.what;
            EXPECT_FALSE(EndsWithin(pid_t(Starts(log)[0].toInt()), 300)) << c.what;
        } else {
            drawn = Load("FIRST.WMF", first);
        }
        EXPECT_EQ(drawn.size(), QSize(200, 100)) << c.what;
        EXPECT_EQ(Load("NEXT.WMF", Unseen(Drawing().Placeable(0, 0, 200, 100, 192))).size(), QSize(100, 50))
            << c.what;
        EXPECT_EQ(Load("AGAIN.WMF", first).size(), QSize(200, 100)) << c.what;
        EXPECT_EQ(Starts(log).size(), c.starts) << c.what;
    }
}

TEST_F(Metafiles, AMetafileUnderWhichTheHelperEndsTwiceIsRememberedAsACrashIs) {
    const QString log = helperFiles.filePath(QStringLiteral("starts"));
    // Every helper ends once asked, as the system's memory killer ends one.
    const struct Case {
        const char* what;
        const char* end;
    } cases[] = {{"killed", "kill -KILL $$"}, {"exits", "exit 3"}};
    for (const Case& c : cases) {
        QFile::remove(log);
        detail::SetMetafileHelperForTest(NotingHelper(
            log,
            kSayReady +
                QStringLiteral("; dd bs=4 count=1 >/dev/null 2>&1; %1").arg(QLatin1String(c.end))));
        const QByteArray wmf = Unseen(Drawing().Placeable(0, 0, 200, 100, 96));
        EXPECT_TRUE(Load("ENDS.WMF", wmf).isNull()) << c.what;
        EXPECT_EQ(Starts(log).size(), 2) << c.what;
        // Its card drawn again: no helper is started for it.
        EXPECT_TRUE(Load("ENDS.WMF", wmf).isNull()) << c.what;
        EXPECT_EQ(Starts(log).size(), 2) << c.what;
        // Another metafile is asked for.
        EXPECT_TRUE(Load("OTHER.WMF", Unseen(Drawing().Placeable(0, 0, 200, 100, 192))).isNull())
            << c.what;
        EXPECT_EQ(Starts(log).size(), 4) << c.what;
    }
}

TEST_F(Metafiles, AHelperThatNeverBecomesReadyIsNotStartedAgainForAWhile) {
    const QString log = helperFiles.filePath(QStringLiteral("starts"));
    const QString once = helperFiles.filePath(QStringLiteral("once"));
    detail::SetMetafileStartLimitsForTest(300, 60000);
    detail::SetMetafileHelperForTest(
        NotingHelper(log, QStringLiteral("[ -e '%1' ] && exec '%2'; touch '%1'; exec sleep 60")
                              .arg(once, RealHelper())));
    const QByteArray first = Unseen(Drawing().Placeable(0, 0, 200, 100, 96));
    EXPECT_TRUE(Load("FIRST.WMF", first).isNull());
    EXPECT_EQ(Starts(log).size(), 1);
    // Meanwhile metafiles show as missing at once, without a start.
    EXPECT_TRUE(Load("NEXT.WMF", Unseen(Drawing().Placeable(0, 0, 200, 100, 192))).isNull());
    EXPECT_TRUE(Load("FIRST.WMF", first).isNull());
    EXPECT_EQ(Starts(log).size(), 1);
    // After the while a helper is started again, and the metafile was not blamed.
    detail::SetMetafileStartLimitsForTest(10000, 0);
    EXPECT_EQ(Load("FIRST.WMF", first).size(), QSize(200, 100));
    EXPECT_EQ(Starts(log).size(), 2);
}

TEST_F(Metafiles, AHelperThatEndsWhileIdleIsReapedWhenItEnds) {
    const QString log = helperFiles.filePath(QStringLiteral("starts"));
    detail::SetMetafileHelperForTest(
        NotingHelper(log, QStringLiteral("exec '%1'").arg(RealHelper())));
    EXPECT_EQ(Load("FIRST.WMF", Unseen(Drawing().Placeable(0, 0, 200, 100, 96))).size(),
              QSize(200, 100));
    ASSERT_EQ(Starts(log).size(), 1);
    const pid_t helper = pid_t(Starts(log)[0].toInt());
    ASSERT_EQ(kill(helper, SIGKILL), 0);
    // Gone, not left as a zombie until the next metafile.
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = kill(helper, 0) != 0 && errno == ESRCH;
        if (!gone) usleep(10000);
    }
    EXPECT_TRUE(gone);
    EXPECT_EQ(Load("NEXT.WMF", Unseen(Drawing().Placeable(0, 0, 200, 100, 192))).size(),
              QSize(100, 50));
    EXPECT_EQ(Starts(log).size(), 2);
}

TEST_F(Metafiles, WhatAHelperThatDrewOthersCannotDrawIsAskedOfAFreshOne) {
    const QString log = helperFiles.filePath(QStringLiteral("starts"));
    const QString once = helperFiles.filePath(QStringLiteral("once"));
    // The first helper draws one metafile (a white pixel), then is spent, as
    // one at its memory's cap is: it answers that it cannot draw.
    const QString spent = QStringLiteral(
        "a='\\001\\000\\000\\000\\001\\000\\000\\000\\377\\377\\377\\377'; "
        "while n=$(dd bs=4 count=1 2>/dev/null | od -An -tu4) && [ -n \"$n\" ]; do "
        "dd bs=$n count=1 iflag=fullblock >/dev/null 2>&1; printf \"$a\" >&0; "
        "a='\\000\\000\\000\\000\\000\\000\\000\\000'; done");
    detail::SetMetafileHelperForTest(
        NotingHelper(log, QStringLiteral("[ -e '%1' ] && exec '%2'; touch '%1'; %3; %4")
                              .arg(once, RealHelper(), kSayReady, spent)));
    EXPECT_EQ(Load("FIRST.WMF", Unseen(Drawing().Placeable(0, 0, 200, 100, 96))).size(),
              QSize(1, 1));
    const QByteArray next = Unseen(Drawing().Placeable(0, 0, 200, 100, 192));
    EXPECT_EQ(Load("NEXT.WMF", next).size(), QSize(100, 50));
    EXPECT_EQ(Starts(log).size(), 2);
    EXPECT_EQ(Load("NEXT.WMF", next).size(), QSize(100, 50));
}

// The helper's resident memory in MB, from the system's view of it.
long ResidentMb(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ')[0].toLong() / 1024;
    return -1;
}

TEST_F(Metafiles, MetafilesNamingManyFontsKeepTheHelpersMemoryBounded) {
    const QString log = helperFiles.filePath(QStringLiteral("starts"));
    detail::SetMetafileHelperForTest(
        NotingHelper(log, QStringLiteral("exec '%1'").arg(RealHelper())));
    // Each names 300 fonts no other names, as a classmate's clip art may.
    auto manyFonts = [](int n) {
        test_wmf::Metafile m;
        m.WindowOrigin(0, 0);
        m.WindowExtent(600, 300);
        m.TextColour(kBlack);
        m.TransparentText();
        for (int i = 0; i < 300; ++i) {
            m.Select(m.Font(12, QStringLiteral("Face %1-%2").arg(n).arg(i).toLatin1().constData()));
            m.Text(10 + (i % 20) * 28, 10 + (i / 20) * 18, "Ab");
        }
        return m.Placeable(0, 0, 600, 300, 96);
    };
    long first = -1, most = -1;
    for (int n = 0; n < 16; ++n) {
        const QImage img = Load("FONTS.WMF", manyFonts(n));
        EXPECT_EQ(img.size(), QSize(600, 300)) << n;
        ASSERT_FALSE(Starts(log).isEmpty());
        const long now = ResidentMb(pid_t(Starts(log).last().toInt()));
        if (n == 0) first = now;
        most = std::max(most, now);
    }
    std::printf("helper after 1 metafile: %ld MB, at most: %ld MB\n", first, most);
    EXPECT_LT(most - first, 64);
    EXPECT_EQ(Starts(log).size(), 1);
    // A plain metafile with text still draws.
    const QImage plain = Load("PLAIN.WMF", Unseen(Drawing().Placeable(0, 0, 200, 100, 96)));
    EXPECT_EQ(plain.size(), QSize(200, 100));
    EXPECT_GT(DarkPixels(plain, QRect(10, 60, 40, 30)), 10);
}

TEST_F(Metafiles, AMetafileIsDigestedOnlyWhenOneOfItsSizeCouldNotBeDrawn) {
    detail::SetMetafileHelperForTest({});
    const QByteArray undrawable = Drawing().Placeable(0, 0, 200, 100, 0);  // zero units per inch
    struct Case {
        const char* what;
        QByteArray bytes;
        bool drawn;
        int digests;
    } cases[] = {
        {"a good one, nothing remembered", Unseen(Drawing().Placeable(0, 0, 200, 100, 96)), true, 0},
        {"one that cannot be drawn", undrawable, false, 1},  // remembered by it
        {"a good one of another size", Unseen(Drawing().Placeable(0, 0, 200, 100, 192)), true, 0},
        {"a good one of the same size", Drawing().Placeable(0, 0, 200, 100, 97), true, 1},
        {"the one that cannot be drawn, again", undrawable, false, 1},
    };
    for (const Case& c : cases) {
        const int before = detail::MetafileDigestsTakenForTest();
        EXPECT_EQ(!Load("SIZE.WMF", c.bytes).isNull(), c.drawn) << c.what;
        EXPECT_EQ(detail::MetafileDigestsTakenForTest() - before, c.digests) << c.what;
    }
}

TEST_F(Metafiles, TheHelperEndsWhenTheProgramsEndOfTheSocketClosesEvenWhileDrawing) {
    // Seconds of drawing: the whole frame filled again and again.
    test_wmf::Metafile slow;
    slow.WindowOrigin(0, 0);
    slow.WindowExtent(30000, 15000);
    slow.Select(slow.Brush(kRed));
    for (int i = 0; i < 300; ++i) slow.Rectangle(0, 0, 30000, 15000);
    const QByteArray bytes = slow.Placeable(0, 0, 30000, 15000, 1440);
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
    QByteArray program = QFile::encodeName(RealHelper());
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    char ready = 0;
    ASSERT_EQ(::read(ends[0], &ready, 1), 1);
    EXPECT_EQ(ready, late::kMetafileHelperReady);
    const auto size = std::uint32_t(bytes.size());
    ASSERT_EQ(::write(ends[0], &size, sizeof size), ssize_t(sizeof size));
    ASSERT_EQ(::write(ends[0], bytes.constData(), bytes.size()), ssize_t(bytes.size()));
    ::close(ends[0]);  // as the program's end is closed when it ends
    EXPECT_TRUE(EndsWithin(pid, 1000));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(Metafiles, TheHelperHoldsNoneOfTheProgramsFilesOrConnections) {
    // Opened as a library might, without close-on-exec.
    drives.WriteBytes(QStringLiteral("C:\SHARED.DAT"), "share");
    const int file = ::open(QFile::encodeName(drives.Local(QStringLiteral("C:\SHARED.DAT"))).constData(), O_RDONLY);
    ASSERT_GE(file, 0);
    int connection[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, connection), 0);
    const QString seen = helperFiles.filePath(QStringLiteral("seen"));
    detail::SetMetafileHelperForTest({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                      QStringLiteral("ls -l /proc/$$/fd > '%1'; exec '%2'").arg(seen, RealHelper())});
    EXPECT_EQ(Load("FD.WMF", Unseen(Drawing().Placeable(0, 0, 200, 100, 96))).size(), QSize(200, 100));
    QFile listing(seen);
    ASSERT_TRUE(listing.open(QIODevice::ReadOnly));
    const QString fds = QString::fromLocal8Bit(listing.readAll());
    EXPECT_FALSE(fds.contains(QStringLiteral("SHARED.DAT"))) << fds.toStdString();
    for (const int end : connection) {
        struct stat st {};
        ASSERT_EQ(fstat(end, &st), 0);
        EXPECT_FALSE(fds.contains(QStringLiteral("socket:[%1]").arg(st.st_ino))) << fds.toStdString();
    }
    ::close(file);
    ::close(connection[0]);
    ::close(connection[1]);
}

TEST_F(Metafiles, AProgramThatMapsMoreThanTheHelpersCapStillGetsItsMetafilesDrawn) {
    // Reserved, never touched: as libraries, thread stacks and worker arenas are.
    const std::size_t reserved = std::size_t(3) << 29;  // 1.5 GiB
    void* p = mmap(nullptr, reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(p, MAP_FAILED);
    detail::SetMetafileHelperForTest({});  // started anew while the program is this large
    EXPECT_EQ(Load("LARGE.WMF", Unseen(Drawing().Placeable(0, 0, 200, 100, 96))).size(), QSize(200, 100));
    munmap(p, reserved);
}

}  // namespace
