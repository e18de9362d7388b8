// Whole cards with buttons, sounds, program areas, a table and charts, drawn
// through DrawCard (set KIPORIN_DUMP_DIR to look at them).
#include "card_fixture.h"

#include "render/drawcard.h"
#include "support/canvas_dump.h"

using namespace render;
using platform::RGB;

namespace {

// Puts several kinds of button, two sounds and a program area on one card, so that a single
// DrawCard call has to draw them together. Records hold card coordinates and the canvas checks add
// 8 to them: the picture button at 680,300 is looked for at (688, 308).
class ButtonsCardTest : public CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        WritePicture(QStringLiteral("C:\\KIPORIN\\misc31.ico"), 32, 32, QColor(255, 200, 0), "ICO");
        WritePicture(QStringLiteral("C:\\KIPORIN\\speeker.ico"), 32, 32, QColor(0, 160, 255), "ICO");
        WritePicture(QStringLiteral("C:\\USER\\IMG\\star.bmp"), 30, 20, QColor(0, 200, 0), "BMP");
        store::card.LinkButtonCount = 5;
        store::card.LinkButtons[1] = QStringLiteral("'つぎへ',1,3,560,420,0,0,1,0");
        store::card.LinkButtons[2] = QStringLiteral("'せいかい',3,0,560,360,0,0,2,0");
        store::card.LinkButtons[3] = QStringLiteral("'ちがう',4,0,420,420,0,0,1,0");
        // An empty caption with a width and height of its own makes the transparent button; its
        // marker's corner falls on canvas pixel (428, 308).
        store::card.LinkButtons[4] = QStringLiteral("'',2,9999,420,300,80,40,1,0");
        store::card.LinkButtons[5] = QStringLiteral("'star.bmp',5,2,680,300,30,20,2,1");
        store::card.CardLineCount = 3;
        store::card.CardLines[1] = QStringLiteral("＞サウンド 'a.wav',700,20,1");
        store::card.CardLines[2] = QStringLiteral("＞サウンド 'b.wav',700,60,0,1");
        store::card.CardLines[3] = QStringLiteral("！プログラム 'http://example.org/',560,120,740,200");
    }
    // Replaces the table with a title, the given kind and a position line, followed by the rows.
    // Lines are stored from index 1 and the count covers the three leading lines too, so the five
    // rows of kRows give a count of 8.
    void SetTable(const QString& kind, const QStringList& rows) {
        QStringList lines{QStringLiteral("タイトル,'すきなくだもの'"), kind, QStringLiteral("位置,20,10,14")};
        lines += rows;
        store::card.TableLineCount = static_cast<int16_t>(lines.size());
        for (int i = 0; i < lines.size(); ++i) store::card.TableLines[i + 1] = lines[i];
    }
};

// The first row opens with an empty cell because the later rows start with their label, which
// keeps the headings above the numbers.
const QStringList kRows{QStringLiteral(",一組,二組,三組"), QStringLiteral("りんご,12,8,15"),
                        QStringLiteral("みかん,7,11,4"), QStringLiteral("バナナ,3,5,9"), QStringLiteral("いちご,14,13,10")};

}  // namespace

TEST_F(ButtonsCardTest, CardWithButtonsTableAndCharts) {
    SetTable(QStringLiteral("表"), kRows);
    DrawCard();
    testenv::DumpCanvas(Canvas(), QStringLiteral("card_table"));
    EXPECT_EQ(rs.SoundAreaCount, 2);
    EXPECT_EQ(rs.ProgramAreaCount, 1);
    EXPECT_EQ(At(568 + 1, 128 + 1), 0);               // program frame, inner line
    EXPECT_EQ(At(708 + 5, 28 + 5), RGB(255, 200, 0));  // note icon
    EXPECT_EQ(At(688 + 5, 308 + 5), RGB(0, 200, 0));   // picture button at twice its size
    // The 30 by 20 picture at size 2 covers 60 by 40 pixels, so its last pixel lies at offset (59,
    // 39).
    EXPECT_EQ(At(688 + 59, 308 + 39), RGB(0, 200, 0));
    EXPECT_EQ(rs.LinkButtonValues[5][2], 688);

    SetTable(QStringLiteral("棒グラフ"), kRows);
    DrawCard();
    testenv::DumpCanvas(Canvas(), QStringLiteral("card_bar_chart"));
    SetTable(QStringLiteral("折れ線グラフ"), kRows);
    DrawCard();
    testenv::DumpCanvas(Canvas(), QStringLiteral("card_line_chart"));

    // Run mode: no transparent marker, no program frame; the rest as before.
    view.CurrentRunMode = 1;
    // The test does not clear the canvas between draws, so the white pixels below also require
    // DrawCard to paint over what the editing draws left there.
    DrawCard();
    testenv::DumpCanvas(Canvas(), QStringLiteral("card_line_chart_run"));
    EXPECT_EQ(At(428, 308), RGB(255, 255, 255));
    EXPECT_EQ(At(568, 160), RGB(255, 255, 255));
    EXPECT_EQ(At(708 + 5, 28 + 5), RGB(255, 200, 0));
}
