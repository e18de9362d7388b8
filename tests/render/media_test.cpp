/*
 * Places sound buttons, program areas and videos through card lines and checks what one drawing
 * leaves behind. Most tests write their lines with SetLines, call DrawCard, and then read the
 * tables in rs, the video count in store::card and the pixels of the canvas. The tables are filled
 * from row 1 and counted anew by each drawing. Card coordinates land 8 pixels further right and
 * down on the canvas, so a line's 10,20 is recorded as 18,28.
 */
#include "card_fixture.h"

#include "platform/dialogs.h"
#include "render/drawcard.h"
#include "render/soundpaths.h"

using namespace render;
using platform::RGB;

namespace {

class MediaTest : public CardFixture {
protected:
    // The two icons differ in size and colour, so a recorded rectangle or a single pixel tells
    // which one a button used: 24 x 20 red or 16 x 16 blue.
    void SetUp() override {
        CardFixture::SetUp();
        WritePicture(QStringLiteral("C:\\KIPORIN\\misc31.ico"), 24, 20, QColor(255, 0, 0), "ICO");
        WritePicture(QStringLiteral("C:\\KIPORIN\\speeker.ico"), 16, 16, QColor(0, 0, 255), "ICO");
    }
    // Lines are stored from index 1. Text of a longer earlier card stays in the slots past the new
    // end, so CardLineCount must be set along with the lines.
    void SetLines(const QStringList& lines) {
        store::card.CardLineCount = static_cast<int16_t>(lines.size());
        for (int i = 0; i < lines.size(); ++i) store::card.CardLines[i + 1] = lines[i];
    }
};

constexpr platform::Colour kWhite = RGB(255, 255, 255);

}  // namespace

TEST_F(MediaTest, SoundButtonsAreRecordedWithTheirIconsAreas) {
    // After the position comes a number kept in column 2, then the icon kind: 0 or none takes
    // misc31.ico, 1 takes speeker.ico, and 2 is an invisible button whose size the line itself
    // gives.
    SetLines({QStringLiteral("＞サウンド 'a.wav',10,20,1"), QStringLiteral("＞サウンド '1:b.wav',100,50.5,0,1"),
              QStringLiteral("＞サウンド 'c.wav',200,60,0,2,100,40")});
    DrawCard();
    ASSERT_EQ(rs.SoundAreaCount, 3);
    struct Case {
        QString file;
        std::array<int16_t, 5> rect;
    };
    // Columns are left, top, the line's third number, right and bottom, the last two inclusive: a
    // 24 wide icon at 18 ends at 18 + 24 - 1 = 41. Halves go to the even neighbour, so 58.5
    // becomes 58 and 73.5 becomes 74.
    const Case cases[] = {
        {QStringLiteral("C:\\USER\\MMDRV\\a.wav"), {18, 28, 1, 18 + 23, 28 + 19}},           // note icon 24 x 20
        {QStringLiteral("C:\\USER\\KIPO_1\\MMDRV1\\b.wav"), {108, 58, 0, 123, 74}},  // speaker 16 x 16; 58.5 and 73.5 to even
        {QStringLiteral("C:\\USER\\MMDRV\\c.wav"), {208, 68, 0, 208 + 99, 68 + 39}},          // invisible 100 x 40
    };
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(rs.SoundFiles[n], cases[n - 1].file);
        for (int col = 0; col < 5; ++col) EXPECT_EQ(rs.SoundRects[n][col], cases[n - 1].rect[col]) << col;
    }
    // The last sound button names the card's sound.
    EXPECT_EQ(rs.CardSoundPath, QStringLiteral("C:\\USER\\MMDRV\\c.wav"));
    EXPECT_EQ(rs.CardSoundName, QStringLiteral("c.wav"));
    // The extent is that of the last button, while PicturePath still names the speaker, because
    // the invisible button loads no icon.
    EXPECT_EQ(rs.ExtentWidth, 100);
    EXPECT_EQ(rs.ExtentHeight, 40);
    // With this record empty, the next picture request reads its file even if it repeats an
    // earlier one.
    EXPECT_TRUE(rs.LastPictureName.isEmpty());
    EXPECT_EQ(rs.PicturePath, QStringLiteral("C:\\KIPORIN\\speeker.ico"));

    // The icons are copied unscaled and framed in black; the invisible one draws nothing.
    EXPECT_EQ(At(18, 28), 0);
    EXPECT_EQ(At(18 + 23, 28 + 19), 0);
    EXPECT_EQ(At(19, 29), RGB(255, 0, 0));
    EXPECT_EQ(At(18 + 22, 28 + 18), RGB(255, 0, 0));
    EXPECT_EQ(At(18 + 24, 30), kWhite);
    EXPECT_EQ(At(110, 60), RGB(0, 0, 255));
    EXPECT_EQ(At(108 + 15, 58 + 15), 0);
    EXPECT_EQ(At(208, 68), kWhite);
    EXPECT_EQ(At(250, 90), kWhite);
}

TEST_F(MediaTest, SoundNameWithPrefixIsNamedWithoutIt) {
    SetLines({QStringLiteral("＞サウンド '1:a.wav',0,0,0,2,10,10")});
    DrawCard();
    EXPECT_EQ(rs.CardSoundPath, QStringLiteral("C:\\USER\\KIPO_1\\MMDRV1\\a.wav"));
    EXPECT_EQ(rs.CardSoundName, QStringLiteral("a.wav"));
}

TEST_F(MediaTest, MediaNamesThatAreNoPlainFileNameNameNoFile) {
    const struct {
        const char16_t* name;
        const char16_t* path;
    } cases[] = {
        {u"a.wav", u"C:\\USER\\MMDRV\\a.wav"},
        {u"1:a.wav", u"C:\\USER\\KIPO_1\\MMDRV1\\a.wav"},
        {u"2:a.wav", u""},  // no other prefix: taken whole, and ":" makes it no plain name
        {u"..\\a.wav", u""},
        {u"1:..\\a.wav", u""},
        {u"C:\\a.wav", u""},
        {u"sub/a.wav", u""},
        // Characters only Windows cannot hold: a path, handed only to a folder
        // whose names stay on this machine.
        {u"a*b.wav", u"C:\\USER\\MMDRV\\a*b.wav"},
        {u"1:a?b.wav", u"C:\\USER\\KIPO_1\\MMDRV1\\a?b.wav"},
        {u"a<b>.wav", u"C:\\USER\\MMDRV\\a<b>.wav"},
        {u"a|b.wav", u"C:\\USER\\MMDRV\\a|b.wav"},
        {u"a\"b.wav", u"C:\\USER\\MMDRV\\a\"b.wav"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SoundVideoPath(QString::fromUtf16(c.name)), QString::fromUtf16(c.path)) << QString::fromUtf16(c.name).toStdString();
    }
    // Such a sound is still a button, with no file behind it and no name to copy.
    SetLines({QStringLiteral("＞サウンド 'a.wav',0,0,0,2,10,10"), QStringLiteral("＞サウンド '..\\x.wav',20,0,0,2,10,10")});
    DrawCard();
    ASSERT_EQ(rs.SoundAreaCount, 2);
    EXPECT_TRUE(rs.SoundFiles[2].isEmpty());
    // The last button decides the card's sound even when it has no file, so the path set by a.wav
    // is emptied again.
    EXPECT_TRUE(rs.CardSoundPath.isEmpty());
    EXPECT_TRUE(rs.CardSoundName.isEmpty());
    EXPECT_EQ(rs.SoundRects[2][0], 28);
}

TEST_F(MediaTest, SoundWithoutItsIconIsRecordedWithoutSize) {
    // The line's icon kind 0 needs this file; with unreadable bytes in it the icon has no size.
    drives->WriteBytes(QStringLiteral("C:\\KIPORIN\\misc31.ico"), "not a picture");
    SetLines({QStringLiteral("＞サウンド 'a.wav',10,20,0,0")});
    DrawCard();
    ASSERT_EQ(rs.SoundAreaCount, 1);
    EXPECT_EQ(rs.SoundRects[1][0], 18);
    // A width of 0 puts the inclusive right edge at 18 + 0 - 1 = 17, left of the left edge. No
    // frame is drawn either.
    EXPECT_EQ(rs.SoundRects[1][3], 17);
    EXPECT_EQ(At(18, 28), kWhite);
}

TEST_F(MediaTest, TablesStopAtTheirCapacity) {
    platform::ScriptedDialogs dialogs;
    QStringList lines;
    // arg(i) replaces every %1 in the line. Since i starts at 0 and rows at 1, row 50 must hold
    // s49.wav.
    for (int i = 0; i < 52; ++i) lines << QStringLiteral("＞サウンド 's%1.wav',%1,0,0,2,5,5").arg(i);
    for (int i = 0; i < 102; ++i) lines << QStringLiteral("！プログラム 'p%1.exe',%1,0,%1,9").arg(i);
    for (int i = 0; i < 12; ++i) lines << QStringLiteral("＞ビデオ 'v%1.avi',%1,0,320,240,1").arg(i);
    SetLines(lines);
    DrawCard();
    EXPECT_EQ(rs.SoundAreaCount, 50);
    EXPECT_EQ(rs.SoundFiles[50], QStringLiteral("C:\\USER\\MMDRV\\s49.wav"));
    EXPECT_EQ(rs.ProgramAreaCount, 100);
    EXPECT_EQ(rs.ProgramTargets[100], QStringLiteral("p99.exe"));
    EXPECT_EQ(store::card.VideoCount, 10);
    EXPECT_EQ(rs.VideoFiles[10], QStringLiteral("C:\\USER\\MMDRV\\v9.avi"));
    // Two sounds and two programs too many beep once each; videos are dropped silently.
    EXPECT_EQ(dialogs->beeps, 4);
    // The counts start again with the next drawing.
    SetLines({QStringLiteral("＞ビデオ 'v.avi',1,2,3,4,0")});
    DrawCard();
    EXPECT_EQ(rs.SoundAreaCount, 0);
    EXPECT_EQ(rs.ProgramAreaCount, 0);
    EXPECT_EQ(store::card.VideoCount, 1);
}

TEST_F(MediaTest, ProgramAreaKeepsItsTargetAndIsFramedOnlyWhileEditing) {
    // The numbers are two opposite corners, not a position and a size: 200,120 becomes the right
    // and bottom edge 208,128. The comma inside the quotes belongs to the target and separates
    // nothing.
    SetLines({QStringLiteral("！プログラム 'http://example.org/a b,c',100,50,200,120")});
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        view.CurrentRunMode = static_cast<int16_t>(mode);
        DrawCard();
        ASSERT_EQ(rs.ProgramAreaCount, 1);
        EXPECT_EQ(rs.ProgramTargets[1], QStringLiteral("http://example.org/a b,c"));
        const std::array<int16_t, 4> rect{108, 58, 208, 128};
        for (int col = 0; col < 4; ++col) EXPECT_EQ(rs.ProgramRects[1][col], rect[col]);
        const platform::Colour frame = mode == 0 ? 0 : kWhite;
        // The frame is two pixels wide and lies inside the rectangle: columns 108 and 109 on the
        // left, 207 and 208 on the right, with 110 already clear. Modes 1 and 2 record the same
        // area but draw no frame.
        EXPECT_EQ(At(108, 90), frame);
        EXPECT_EQ(At(109, 90), frame);
        EXPECT_EQ(At(208, 90), frame);
        EXPECT_EQ(At(207, 90), frame);
        EXPECT_EQ(At(150, 128), frame);
        EXPECT_EQ(At(150, 59), frame);
        EXPECT_EQ(At(110, 90), kWhite);
    }
}

TEST_F(MediaTest, VideoAreaColumnsAreStartCodeWidthHeight) {
    SetLines({QStringLiteral("＞ビデオ '1:v.avi',10,20,320,240,1"), QStringLiteral("＞ビデオ,30,40,160,120,0")});
    // Filled beforehand so that the check at the end proves the drawing empties the entry, not
    // just that nothing wrote to it.
    rs.VideoFiles[2] = QStringLiteral("stale");
    DrawCard();
    ASSERT_EQ(store::card.VideoCount, 2);
    EXPECT_EQ(rs.VideoFiles[1], QStringLiteral("C:\\USER\\KIPO_1\\MMDRV1\\v.avi"));
    // The line gives the start code last, but the row keeps it third, before width and height.
    // These stay sizes and are not turned into edges.
    const std::array<int16_t, 5> first{18, 28, 1, 320, 240};
    const std::array<int16_t, 5> second{38, 48, 0, 160, 120};
    for (int col = 0; col < 5; ++col) {
        EXPECT_EQ(rs.VideoRects[1][col], first[col]);
        EXPECT_EQ(rs.VideoRects[2][col], second[col]);
    }
    // A video line without a name records an area without a file.
    EXPECT_TRUE(rs.VideoFiles[2].isEmpty());
}

TEST_F(MediaTest, ObjectsBeyondAnyCardAreLeftOut) {
    platform::ScriptedDialogs dialogs;
    // Each of the first four lines holds a number above 32767, the largest int16_t, and is dropped
    // whole. A dropped line takes no row, so c.wav lands in row 1, and unlike a full table it
    // causes no beep.
    SetLines({QStringLiteral("＞サウンド 'a.wav',40000,0,0,2,5,5"), QStringLiteral("＞サウンド 'b.wav',0,0,0,2,1e9,5"),
              QStringLiteral("！プログラム 'p',0,0,1e7,10"), QStringLiteral("＞ビデオ 'v.avi',0,0,320,240,70000"),
              QStringLiteral("＞サウンド 'c.wav',1,2,0,2,5,5")});
    DrawCard();
    EXPECT_EQ(rs.SoundAreaCount, 1);
    EXPECT_EQ(rs.SoundFiles[1], QStringLiteral("C:\\USER\\MMDRV\\c.wav"));
    EXPECT_EQ(rs.ProgramAreaCount, 0);
    EXPECT_EQ(store::card.VideoCount, 0);
    EXPECT_EQ(dialogs->beeps, 0);
}
