// Large photos on a card: held at the size they are drawn, not their own,
// and nothing of their whole size kept once the card is left.
#include <QCoreApplication>
#include <QThread>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/waiting.h"
#include "render/drawcard.h"
#include "render/picture_fixtures.h"
#include "support/callseam.h"

using namespace render;
using namespace picfix;
using platform::RGB;

namespace {

constexpr platform::Colour kWhite = 0xFFFFFF;
constexpr platform::Colour kRed = 0x1E1EC8;  // RGB(200, 30, 30)
constexpr int kWidth = 1600, kHeight = 1200;  // beyond what is held whole at any size

// Left half transparent (white where the kind has no transparency), right
// half red.
QImage HalfRed() {
    QImage img(kWidth, kHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) img.setPixel(x, y, x < kWidth / 2 ? 0u : platform::ToQRgb(kRed));
    return img;
}

// The file of a picture opened slowly off the window's thread, where it is
// decoded (a slow share).
testenv::CallSeam::Hook OpenedSlowlyAside(const char* name) {
    return [name = QLatin1String(name)](testenv::Call call, const char* path, const char*) {
        if (call == testenv::Call::Open && path && QString::fromUtf8(path).endsWith(name) &&
            QThread::currentThread() != QCoreApplication::instance()->thread())
            QThread::msleep(300);
        return 0;
    };
}

bool Near(platform::Colour a, platform::Colour b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 12) return false;
    return true;
}

class LargePictures : public PictureTest {
protected:
    void TearDown() override {
        platform::InstallFakeClock(nullptr);
        platform::SetWaitSign({});
        PictureTest::TearDown();
    }
    static void SetLines(const QStringList& lines) {
        store::card.CardLineCount = int16_t(lines.size());
        for (int i = 0; i < lines.size(); ++i) store::card.CardLines[i + 1] = lines[i];
    }
    static QString Line(const QString& name, const QString& numbers) {
        return QStringLiteral("＞イメージ部品 '") + name + QStringLiteral("',") + numbers;
    }
    // The largest width and height anything of the loader holds now.
    static QSize Held() {
        QSize most;
        auto take = [&](const QImage& img) { most = most.expandedTo(img.size()); };
        take(Picture6().image());
        take(Picture9().image());
        for (const char* name : {"test.bmp", "TEST.BMF", "TEST.BMB", "TEST.BMF2", "TEST.BMB2", "touka.bmf",
                                 "touka.bmb"})
            if (auto work = platform::FindWorkPicture(kProgram + QLatin1String(name))) take(*work);
        return most;
    }
};

struct Kind {
    const char* file;
    const char* format;
    bool keyed;  // its transparent half lets the card show
};

const Kind kKinds[] = {{"big.png", "png", true}, {"big.bmp", "bmp", false}, {"big.jpg", "jpeg", false}};

TEST_F(LargePictures, ALargePictureIsHeldAtTheSizeItIsDrawnAndNotKeptWholeOnceTheCardIsLeft) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.file);
        ForgetLoadedPictures();
        Write(drives, kImages + k.file, HalfRed(), k.format);
        // Drawn at a tenth, 160 by 120, masked where it has a transparent colour.
        const QString line = Line(QLatin1String(k.file), QStringLiteral("0,0,0.1,-1,0,0"));
        SetLines({line});
        Picture5().Cls();
        DrawCard();
        // The line records the picture's own size.
        EXPECT_EQ(store::card.CardLines[1], line + QStringLiteral(" < 1600, 1200"));
        const QSize held = Held();
        EXPECT_LE(held.width(), 160);
        EXPECT_LE(held.height(), 120);
        // The whole rectangle is drawn, the transparent colour surviving.
        EXPECT_TRUE(Near(At(Picture5(), 8 + 150, 8 + 110), kRed));
        EXPECT_TRUE(Near(At(Picture5(), 8 + 85, 8 + 5), kRed));
        EXPECT_EQ(At(Picture5(), 8 + 160, 8 + 60), kWhite);
        EXPECT_EQ(At(Picture5(), 8 + 60, 8 + 120), kWhite);
        if (k.keyed) {
            // Shrunk by whole pixels: no blend of the key colour fringes it.
            int other = 0;
            for (int y = 8; y < 8 + 120; ++y)
                for (int x = 8; x < 8 + 160; ++x) other += At(Picture5(), x, y) != (x < 8 + 80 ? kWhite : kRed);
            EXPECT_EQ(other, 0);
        }

        // Another card: nothing of the picture's whole size is held.
        SetLines({});
        DrawCard();
        const QSize left = Held();
        EXPECT_LE(left.width(), 160);
        EXPECT_LE(left.height(), 120);

        // Drawn again from what was kept.
        SetLines({line});
        Picture5().Cls();
        DrawCard();
        EXPECT_TRUE(Near(At(Picture5(), 8 + 150, 8 + 110), kRed));
    }
}

TEST_F(LargePictures, AnOrdinaryPictureIsStillHeldWhole) {
    Write(drives, kImages + "small.png", Marked(40, 30), "png");
    SetLines({Line("small.png", "0,0,0.1,999,0,0")});
    DrawCard();
    EXPECT_EQ(Picture6().image().size(), QSize(40, 30));
}

TEST_F(LargePictures, ADecodeThatLastsShowsTheWaitSign) {
    Write(drives, kImages + "big.png", HalfRed(), "png");
    QStringList shown;
    int hidden = 0;
    platform::SetWaitSign({[&](const QString& heading) { shown << heading; }, [&] { ++hidden; }, {}});
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    {
        testenv::CallSeam seam(OpenedSlowlyAside("big.png"));
        SetLines({Line("big.png", "0,0,0.1,-1,0,0")});
        DrawCard();
    }
    platform::InstallFakeClock(nullptr);
    EXPECT_EQ(shown, QStringList{kReadingPictureHeading});
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(At(Picture5(), 8 + 150, 8 + 110), kRed);
}

// A large photo cut to a shape: the sign of its load went with its decode,
// and the cut held the window afterwards with none. The load's one sign
// stands through the decode and the cut.
TEST_F(LargePictures, TheSignOfALargePicturesLoadStandsThroughItsCut) {
    Write(drives, kImages + "big.jpg", HalfRed(), "jpeg");
    QStringList shown;
    int hidden = 0;
    bool cutWhenHidden = false;
    platform::SetWaitSign({[&](const QString& heading) { shown << heading; },
                           [&] {
                               ++hidden;
                               cutWhenHidden = platform::FindWorkPicture(kProgram + "touka.bmf").has_value();
                           },
                           {}});
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    {
        testenv::CallSeam seam(OpenedSlowlyAside("big.jpg"));
        // Cut to a circle.
        SetLines({Line("big.jpg", "0,0,0.1,-1,0,1")});
        DrawCard();
    }
    platform::InstallFakeClock(nullptr);
    EXPECT_EQ(shown, QStringList{kReadingPictureHeading});
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(cutWhenHidden) << "the sign went before the cut";
    EXPECT_EQ(rs.TransparentPictureFlag, 1);
}

// A large picture its decoder gives up on is told as unreadable, and drawn
// again it is not decoded again, with the sign each time, until it changes.
TEST_F(LargePictures, APictureThatCannotBeDecodedIsNotDecodedAgainUntilItChanges) {
    QByteArray bytes = Encode(HalfRed(), "png");
    // The header stands; the pixels' data is spoilt.
    for (qsizetype i = bytes.size() / 2; i < bytes.size() - 16; i += 7) bytes[i] = char(bytes[i] ^ 0x5A);
    drives.WriteBytes(kImages + "broken.png", bytes);
    QStringList shown;
    platform::SetWaitSign({[&](const QString& heading) { shown << heading; }, [] {}, {}});
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    const auto draw = [&] {
        testenv::CallSeam seam(OpenedSlowlyAside("broken.png"));
        SetLines({Line("broken.png", "0,0,0.1,-1,0,0")});
        DrawCard();
    };
    draw();
    ASSERT_EQ(shown, QStringList{kReadingPictureHeading});
    EXPECT_TRUE(Picture6().image().size().isEmpty());
    draw();
    EXPECT_EQ(shown.size(), 1);
    // Mended, it is decoded and drawn.
    Write(drives, kImages + "broken.png", HalfRed(), "png");
    draw();
    platform::InstallFakeClock(nullptr);
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(At(Picture5(), 8 + 150, 8 + 110), kRed);
}

}  // namespace
