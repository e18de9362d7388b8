#include <QDirIterator>

#include "render/drawcard.h"
#include "render/steps.h"
#include "store/parser.h"
#include "render/picture_fixtures.h"
#include "support/notfiles.h"

#include <iostream>

using namespace render;
using namespace picfix;
using platform::RGB;

namespace {

constexpr platform::Colour kWhite = 0xFFFFFF;

class PictureLines : public PictureTest {
protected:
    void SetLines(const QStringList& lines) {
        store::card.CardLineCount = int16_t(lines.size());
        for (int i = 0; i < lines.size(); ++i) store::card.CardLines[i + 1] = lines[i];
    }
    // Draws a card of one picture line and returns the line as stored after.
    QString DrawOne(const QString& line) {
        SetLines({line});
        DrawCard();
        return store::card.CardLines[1];
    }
    static QString Line(const QString& name, const QString& numbers) {
        return QStringLiteral("＞イメージ部品 '") + name + QStringLiteral("',") + numbers;
    }
    // Draws `line` between two lines of the good picture m.bmp: both are
    // drawn, the drawing goes on past it, and the line stays as it was.
    void ExpectDrawnAround(const QString& line) {
        SetLines({Line("m.bmp", "0,0,1,999,0,0"), line, Line("m.bmp", "40,0,1,999,2,0")});
        DrawCard();
        EXPECT_EQ(store::card.CardLines[2], line);
        EXPECT_EQ(At(Picture5(), 8, 8), Marker(0, 0));
        EXPECT_EQ(At(Picture5(), 48, 8), Marker(1, 1));
        EXPECT_EQ(rs.CardLineIndex, 4);
    }
};

}  // namespace

TEST_F(PictureLines, StampIsDrawnFromTheLibraryAndTheLineGainsItsSizeOnce) {
    Write(drives, kProgram + "IMG\\ABC.PNG", Marked(4, 3), "png");
    const QString line = Line("STP:ABC.gif", "100,50,1,999,0,0");
    const QString stored = DrawOne(line);
    EXPECT_EQ(stored, line + QStringLiteral(" < 4, 3"));
    platform::Canvas& c = Picture5();
    EXPECT_EQ(At(c, 108, 58), Marker(0, 0));
    EXPECT_EQ(At(c, 111, 60), Marker(3, 2));
    EXPECT_EQ(At(c, 112, 58), kWhite);
    EXPECT_EQ(At(c, 107, 58), kWhite);
    DrawCard();
    EXPECT_EQ(store::card.CardLines[1], stored);
    EXPECT_EQ(At(c, 108, 58), Marker(0, 0));
    // Drawing wrote nothing to disk.
    QDirIterator files(drives.root(), QDir::Files, QDirIterator::Subdirectories);
    QStringList written;
    while (files.hasNext()) written << files.next();
    EXPECT_EQ(written.size(), 1) << written.join(u' ').toStdString();
}

TEST_F(PictureLines, SizeSuffixIsNotReadAsNumbers) {
    Write(drives, kImages + "sq.bmp", Rows(std::vector(20, std::vector<platform::Colour>(20, RGB(10, 20, 30)))),
          "bmp");
    // Six numbers with the suffix: the circle cut-out applies.
    const QString line = Line("sq.bmp", "0,0,1,998,0,1 < 20, 20");
    EXPECT_EQ(DrawOne(line), line);
    EXPECT_EQ(At(Picture5(), 8, 8), kWhite);
    EXPECT_EQ(At(Picture5(), 18, 18), RGB(10, 20, 30));
    // Seven numbers: no cut-out.
    EXPECT_EQ(DrawOne(Line("sq.bmp", "0,0,1,999,0,1,0")), Line("sq.bmp", "0,0,1,999,0,1,0 < 20, 20"));
    EXPECT_EQ(At(Picture5(), 8, 8), RGB(10, 20, 30));
}

TEST_F(PictureLines, OrientationsMirrorAndTurnWithinTheSameRectangle) {
    Write(drives, kImages + "m.bmp", Marked(4, 2), "bmp");
    struct Case {
        const char* orientation;
        int w, h;           // drawn size at scale 1
        int sx, sy;         // source pixel seen at the top-left corner
        int ex, ey;         // source pixel seen at the bottom-right corner
    } cases[] = {
        {"0", 4, 2, 0, 0, 3, 1}, {"1", 4, 2, 3, 0, 0, 1}, {"2", 4, 2, 3, 1, 0, 0}, {"3", 4, 2, 0, 1, 3, 0},
        // After the quarter turn to the left the picture is 2 by 4 with
        // source (3, 0) at its top-left and (0, 1) at its bottom-right.
        {"4", 2, 4, 3, 0, 0, 1}, {"5", 2, 4, 3, 1, 0, 0}, {"6", 2, 4, 0, 1, 3, 0}, {"7", 2, 4, 0, 0, 3, 1},
    };
    for (const Case& c : cases) {
        const QString stored = DrawOne(Line("m.bmp", QStringLiteral("10,20,1,999,%1").arg(c.orientation)));
        EXPECT_TRUE(stored.endsWith(QStringLiteral(" < %1, %2").arg(c.w).arg(c.h))) << c.orientation;
        platform::Canvas& p = Picture5();
        EXPECT_EQ(At(p, 18, 28), Marker(c.sx, c.sy)) << c.orientation;
        EXPECT_EQ(At(p, 18 + c.w - 1, 28 + c.h - 1), Marker(c.ex, c.ey)) << c.orientation;
        EXPECT_EQ(At(p, 18 + c.w, 28), kWhite) << c.orientation;
        EXPECT_EQ(At(p, 17, 28), kWhite) << c.orientation;
    }
}

TEST_F(PictureLines, ScaleRoundsHalvesToEven) {
    Write(drives, kImages + "w.bmp", Rows(std::vector(2, std::vector<platform::Colour>(25, RGB(0, 0, 255)))), "bmp");
    DrawOne(Line("w.bmp", "0,0,0.5,999,0,0"));
    EXPECT_EQ(At(Picture5(), 8 + 11, 8), RGB(0, 0, 255));
    EXPECT_EQ(At(Picture5(), 8 + 12, 8), kWhite);  // 12.5 became 12
    Write(drives, kImages + "m.bmp", Marked(2, 2), "bmp");
    DrawOne(Line("m.bmp", "0,0,2,999,1,0"));
    EXPECT_EQ(At(Picture5(), 8, 8), Marker(1, 0));
    EXPECT_EQ(At(Picture5(), 9, 9), Marker(1, 0));
    EXPECT_EQ(At(Picture5(), 10, 8), Marker(0, 0));
    EXPECT_EQ(At(Picture5(), 11, 11), Marker(0, 1));
}

TEST_F(PictureLines, PasteModesChooseMaskOrCopy) {
    const platform::Colour red = RGB(200, 0, 0);
    Write(drives, kImages + "t.png", Rows({{red, -1}}), "png");
    Write(drives, kImages + "o.bmp", Rows({{red, RGB(0, 0, 0)}}), "bmp");
    Write(drives, kImages + "m.bmp", Marked(2, 1), "bmp");
    struct Case {
        const char* name;
        const char* numbers;
        platform::Colour first, second;  // canvas at (8, 8) and (9, 8) on a blue card
        bool suffix;
    } cases[] = {
        {"t.png", "0,0,1,998,0,0", red, RGB(0, 0, 255), true},
        {"t.png", "0,0,1,-1,0,0", red, RGB(0, 0, 255), true},
        {"o.bmp", "0,0,1,-1,0,0", red, 0, true},
        {"o.bmp", "0,0,1,999,0,0", red, 0, true},
        {"m.bmp", "0,0,1,5,1,0", Marker(0, 0), Marker(1, 0), true},   // plain copy, not mirrored
        {"m.bmp", "0,0,1,-2,0,0", RGB(0, 0, 255), RGB(0, 0, 255), true},  // nothing drawn
        {"m.bmp", "0,0,1,999,1.5,0", RGB(0, 0, 255), RGB(0, 0, 255), true},
        {"m.bmp", "0,0,1,999,8,0", RGB(0, 0, 255), RGB(0, 0, 255), true},
        {"gone.bmp", "0,0,1,999,0,0", RGB(0, 0, 255), RGB(0, 0, 255), false},
        {"..\\m.bmp", "0,0,1,999,0,0", RGB(0, 0, 255), RGB(0, 0, 255), false},
    };
    for (const Case& c : cases) {
        const QString picture = Line(QString::fromUtf8(c.name), QString::fromLatin1(c.numbers));
        // A blue card under the picture.
        Picture5().Cls();
        Picture5().Line(8, 8, 60, 60, RGB(0, 0, 255), platform::LineKind::FilledBox);
        store::card.CardLines[1] = picture;
        rs.CardLineIndex = 1;
        store::parser.ParseLine = picture;
        DrawPicturePartLine();
        EXPECT_EQ(At(Picture5(), 8, 8), c.first) << c.name << " " << c.numbers;
        EXPECT_EQ(At(Picture5(), 9, 8), c.second) << c.name << " " << c.numbers;
        EXPECT_EQ(store::card.CardLines[1] != picture, c.suffix) << c.name << " " << c.numbers;
    }
}

TEST_F(PictureLines, ReusedPictureRecordsItsOwnSize) {
    Write(drives, kImages + "a.bmp", Marked(4, 3), "bmp");
    const QString a = Line("a.bmp", "0,0,1,999,0,0");
    const QString again = Line("a.bmp", "40,0,1,999,0,0");
    // A sound button of its own size measured between the two uses of the
    // same picture.
    SetLines({a, QStringLiteral("＞サウンド 'a.wav',100,100,0,2,30,20"), again});
    DrawCard();
    EXPECT_EQ(store::card.CardLines[1], a + QStringLiteral(" < 4, 3"));
    EXPECT_EQ(store::card.CardLines[3], again + QStringLiteral(" < 4, 3"));
    EXPECT_EQ(At(Picture5(), 48 + 3, 8 + 2), Marker(3, 2));
    EXPECT_EQ(At(Picture5(), 48 + 4, 8), kWhite);
    // The game area measured after the picture was loaded.
    store::card.GameLineCount = 1;
    store::card.GameLines[1] = QStringLiteral("位置,20,30,740,490");
    ReadGameArea();
    DrawGamePad();
    ASSERT_EQ(rs.ExtentWidth, 740);
    store::card.CardLines[1] = Line("a.bmp", "200,300,1,999,0,0");
    rs.CardLineIndex = 1;
    store::parser.ParseLine = store::card.CardLines[1];
    DrawPicturePartLine();
    EXPECT_EQ(store::card.CardLines[1], Line("a.bmp", "200,300,1,999,0,0 < 4, 3"));
    EXPECT_EQ(At(Picture5(), 208 + 3, 308 + 2), Marker(3, 2));
}

TEST_F(PictureLines, MissingPictureStopsNothing) {
    Write(drives, kImages + "m.bmp", Marked(2, 2), "bmp");
    ExpectDrawnAround(Line("gone.png", "0,0,1,999,0,0"));
}

TEST_F(PictureLines, OldFormatPictureIsMissing) {
    // No decoder exists for the old formats: the line is left as it was.
    drives.WriteBytes(kImages + "old.HGR", QByteArray(100, '\1'));
    const QString line = Line("old.HGR", "0,0,1,999");
    EXPECT_EQ(DrawOne(line), line);
}

// A picture name that is no picture file (a named pipe, a link to a device,
// a film of gigabytes) is a missing picture at once: the card's other
// pictures are drawn and the drawing goes on, without waiting or reading it.
TEST_F(PictureLines, APictureThatIsNoPictureFileStopsNothing) {
    Write(drives, kImages + "m.bmp", Marked(2, 2), "bmp");
    const struct {
        const char* what;
        testenv::NotAFile kind;
    } cases[] = {
        {"a named pipe", testenv::NotAFile::Pipe},
        {"a link to /dev/zero", testenv::NotAFile::LinkToDevice},
        {"a film of 2 GB", testenv::NotAFile::Larger},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString local = drives.Local(kImages + "film.bmp");
        QFile::remove(local);
        if (!testenv::MakeNotAFile(local, c.kind, qint64(2) << 30)) {
            std::cout << "SKIPPED " << c.what << ": this file system cannot hold it\n";
            continue;
        }
        const testenv::PipeGuard guard({local});
        ExpectDrawnAround(Line("film.bmp", "0,0,1,999,0,0"));
    }
}
