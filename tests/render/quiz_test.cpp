/*
 * Draws cards that hold a quiz record and checks the answer controls, canvas pixels and stored
 * answer tables that result. A record goes into the shared card through SetRecord,
 * view.CurrentRunMode picks editing (0) or the pupil's run (1), and DrawQuizControls or DrawCard
 * then does the work. Results are read back from the controls of Form1, from Picture5 and from rs.
 * All of these are global and outlive a single drawing, so the fixture resets them before each
 * test, while loops inside a test deliberately draw over what the previous round left.
 */
#include "support/canvas_dump.h"
#include "platform/basic.h"
#include "platform/colour.h"
#include "platform/forms.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/hooks.h"
#include "render/state.h"
#include "render/steps.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace render;
using platform::RGB;

namespace {

const QString kForm = QStringLiteral("Form1");

// Names one element of a control array, counted from 0: El("Command11", 2) gives "Command11(2)".
QString El(const char* control, int i) { return QString::fromUtf8(control) + u'(' + QString::number(i) + u')'; }
// Positions are relative to the control's container, so anything inside Picture8 needs the panel's
// corner added to get canvas coordinates, as Dump does.
QRect Geo(const QString& control) { return platform::ControlGeometry(kForm, control); }
// This is the control's own flag and ignores its container: Command9 can read as visible while the
// panel Picture8 around it is hidden.
bool Visible(const QString& control) { return platform::ControlVisible(kForm, control); }
bool Enabled(const QString& control) { return platform::ControlEnabled(kForm, control); }
bool Ticked(const QString& control) { return platform::ControlChecked(kForm, control); }
QString Text(const QString& control) { return platform::ControlText(kForm, control); }
int Back(const QString& control) { return platform::ControlBackColor(kForm, control); }

class QuizTest : public ::testing::Test {
protected:
    // Card coordinates are drawn 8 pixels in from the canvas corner, so a record's 100,50 is
    // expected at 108,58 throughout. The fixed random seed makes the sentence shuffling the same
    // on each run.
    void SetUp() override {
        store::ResetSharedState();
        store::card = store::CurrentCard{};
        store::editPoints = store::EditPoints{};
        store::InitTables();
        ResetRenderState();
        InstallDefaultHooks();
        platform::ResetForms();
        Picture5().Resize(800, 600);
        platform::Randomize(12345);
    }

    // The type line goes to slot 1 and the answers follow from slot 2. AnswerCount leaves the type
    // line out, so three strings give a count of 2. The list must not be empty, or the count
    // becomes -1. Slots beyond a shorter new record keep their older lines, and only the count
    // marks where the record ends.
    static void SetRecord(const QStringList& lines) {
        for (int i = 0; i < lines.size(); ++i) store::card.AnswerLines[i + 1] = lines[i];
        store::card.AnswerCount = static_cast<int16_t>(lines.size() - 1);
    }

    // The canvas with the visible quiz controls outlined, for looking at.
    static void Dump(const QString& name) {
        // The controls are painted on a deep copy, because tests go on reading pixels from
        // Picture5 after a dump.
        platform::Canvas shot;
        shot.Resize(Picture5().Width(), Picture5().Height());
        shot.image() = Picture5().image().copy();
        QPainter p(&shot.image());
        auto box = [&](const QString& control, QPoint origin) {
            if (!Visible(control)) return;
            const QRect r = Geo(control).translated(origin);
            const int back = Back(control);
            // A negative colour means there is no background to paint, so the card stays visible
            // through the control.
            if (back >= 0) p.fillRect(r, platform::ToQColor(back));
            p.setPen(Qt::black);
            // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
            // height; taking one off keeps the outline inside the control's real bounds.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            if (Ticked(control)) p.drawLine(r.topLeft(), r.bottomRight());
            p.drawText(r, Qt::AlignCenter, Text(control));
        };
        // A hidden panel must hide its children too, and their own flags do not say so. The origin
        // therefore matters only when Picture8 is visible, and the block below is skipped
        // otherwise.
        const QPoint panel = Visible(QStringLiteral("Picture8")) ? Geo(QStringLiteral("Picture8")).topLeft() : QPoint();
        box(QStringLiteral("Picture8"), {});
        if (Visible(QStringLiteral("Picture8"))) {
            // The clip cuts off children that reach beyond the panel, as a real container would.
            // It has to be lifted again by restore, since the controls drawn afterwards lie
            // outside Picture8.
            p.save();
            p.setClipRect(Geo(QStringLiteral("Picture8")));
            for (int s = 0; s < 5; ++s) {
                box(El("Command11", s), panel);
                box(El("Text10", s), panel);
                box(El("Check1", s), panel);
            }
            box(QStringLiteral("Command9"), panel);
            box(QStringLiteral("Label4"), panel);
            p.restore();
        }
        for (const char* c : {"Picture21", "Command8", "Command60", "Command63(0)", "Command63(1)"})
            box(QString::fromUtf8(c), {});
        // The painter must let go of the image before the canvas is handed on to be dumped.
        p.end();
        testenv::DumpCanvas(shot, name);
    }
};

// The card is freshly reset and holds no record, so even the set-up common to all types must not
// run; the caption planted here would be overwritten by it.
TEST_F(QuizTest, NoQuizLeavesTheControlsAlone) {
    platform::SetControlText(kForm, QStringLiteral("Label4"), QStringLiteral("before"));
    DrawQuizControls();
    EXPECT_EQ(Text(QStringLiteral("Label4")), QStringLiteral("before"));
    EXPECT_FALSE(Visible(QStringLiteral("Command9")));
}

// Type 8 has no layout of its own, which leaves the common set-up visible by itself: five columns
// 149 pixels apart, so the button of column 2 starts at 149 * 2 + 4 = 302.
TEST_F(QuizTest, CommonSetUpForAnUnknownTypeButNoPanel) {
    SetRecord({QStringLiteral("タイプ８"), QStringLiteral("C'a'")});
    DrawQuizControls();
    EXPECT_EQ(Text(QStringLiteral("Label4")), QStringLiteral("正しい答えをチェックしてください｡"));
    EXPECT_EQ(Geo(QStringLiteral("Label4")).left(), 92);
    EXPECT_TRUE(Visible(QStringLiteral("Command9")));
    EXPECT_EQ(Geo(QStringLiteral("Command9")).left(), 536);
    for (int s = 0; s < 5; ++s) {
        EXPECT_EQ(Geo(El("Command11", s)), QRect(149 * s + 4, 4, 143, 35));
        EXPECT_FALSE(Enabled(El("Command11", s)));
        EXPECT_EQ(Back(El("Command11", s)), RGB(255, 224, 192));
        EXPECT_EQ(platform::ControlFontSize(kForm, El("Command11", s)), 14);
        EXPECT_EQ(Geo(El("Text10", s)).topLeft(), QPoint(149 * s + 20, 44));
        EXPECT_EQ(Geo(El("Check1", s)).topLeft(), QPoint(149 * s + 6, 45));
        EXPECT_FALSE(Ticked(El("Check1", s)));
    }
    EXPECT_FALSE(Visible(QStringLiteral("Picture8")));
}

// The height grows by 37, 36 and 37 pixels, so no whole number of pixels per row reproduces it; a
// change to the rounding shows up here.
TEST_F(QuizTest, KeypadPanelHeightFollowsTheRows) {
    const struct {
        int rows, height;
    } cases[] = {{0, 39}, {1, 76}, {2, 112}, {3, 149}};
    view.CurrentRunMode = 1;
    for (const auto& c : cases) {
        SetRecord({QStringLiteral("タイプ１,100,50,%1").arg(c.rows), QStringLiteral("答え")});
        // Typed text is planted again in each round, so the empty text checked below can only come
        // from the drawing itself.
        platform::SetControlText(kForm, QStringLiteral("Text22"), QStringLiteral("typed"));
        DrawQuizControls();
        EXPECT_EQ(Geo(QStringLiteral("Picture21")), QRect(108, 58, 472, c.height)) << c.rows;
        EXPECT_TRUE(Visible(QStringLiteral("Picture21")));
        EXPECT_EQ(Text(QStringLiteral("Text22")), QString());
        EXPECT_EQ(rs.AnswerPanelRows, c.rows);
    }
    Dump(QStringLiteral("quiz1_run"));
}

// A field is taken only when a comma follows it. In "40.5,60" after the type, 40.5 is closed by a
// comma and read, while 60 ends the line and is ignored, so Y keeps its 2. Fields that are not
// read keep their earlier values instead of becoming 0.
TEST_F(QuizTest, KeypadTypeLineReadsOnlyWhatItsCommasDelimit) {
    rs.AnswerPanelX = 1;
    rs.AnswerPanelY = 2;
    rs.AnswerPanelRows = 3;
    SetRecord({QStringLiteral("タイプ１"), QStringLiteral("x")});
    DrawQuizControls();
    EXPECT_EQ(rs.AnswerPanelX, 1);
    EXPECT_EQ(rs.AnswerPanelY, 2);
    EXPECT_EQ(rs.AnswerPanelRows, 3);
    SetRecord({QStringLiteral("タイプ１,40.5,60"), QStringLiteral("x")});
    DrawQuizControls();
    EXPECT_EQ(rs.AnswerPanelX, 40);  // half to even
    EXPECT_EQ(rs.AnswerPanelY, 2);
    EXPECT_EQ(rs.AnswerPanelRows, 3);
}

TEST_F(QuizTest, KeypadWhileEditingIsDrawnOnTheCard) {
    SetRecord({QStringLiteral("タイプ１,100,50,1"), QStringLiteral("答え")});
    DrawCard();
    platform::Canvas& c = Picture5();
    const int x = 108, y = 58;
    EXPECT_EQ(c.Point(x, y), RGB(255, 0, 0));             // filled box, palette 2
    EXPECT_EQ(c.Point(x + 1, y + 40), RGB(0, 0, 255));    // inner outline, palette 1
    EXPECT_EQ(c.Point(x + 200, y + 40), RGB(255, 0, 0));
    EXPECT_EQ(c.Point(x + 470, y + 74), RGB(255, 0, 0));
    EXPECT_FALSE(Visible(QStringLiteral("Picture21")));
    Dump(QStringLiteral("quiz1_edit"));
}

// Answer lines of a damaged record may reach millions of pixels beyond the
// card: the part on the card is drawn, the rest costs nothing (each such line
// once took a second).
TEST_F(QuizTest, LinesToConnectFarBeyondTheCard) {
    QStringList record{QStringLiteral("タイプ２")};
    // Both ends have x 100, so the line runs straight down at canvas x 108, from y 108 to far
    // below the card; the pixel checked at y 300 lies on the visible part.
    for (int i = 0; i < 19; ++i) record << QStringLiteral("線,100,100,100,1E+7,5");
    SetRecord(record);
    DrawCard();
    EXPECT_EQ(rs.AnswerPieces[19][1], 100);
    EXPECT_EQ(Picture5().Point(108, 300), static_cast<platform::Colour>(store::PaletteColour(5)));
}

// Each line gives two end points and a palette number, stored in slots 1 to 5 of its piece.
TEST_F(QuizTest, LinesToConnect) {
    SetRecord({QStringLiteral("タイプ２"), QStringLiteral("線,100,100,300,200,5"), QStringLiteral("線,100,300,300,300,300")});
    for (int mode : {0, 1}) {
        view.CurrentRunMode = static_cast<int16_t>(mode);
        // A leftover value in slot 6 must be back to 0 after the drawing, in both modes.
        rs.AnswerPieces[1][6] = 7;
        DrawCard();
        platform::Canvas& c = Picture5();
        EXPECT_EQ(rs.AnswerPieces[1][1], 100);
        EXPECT_EQ(rs.AnswerPieces[1][4], 200);
        EXPECT_EQ(rs.AnswerPieces[1][5], 5);
        EXPECT_EQ(rs.AnswerPieces[1][6], 0);
        EXPECT_EQ(rs.AnswerPieces[2][5], 128);  // outside the palette: black
        EXPECT_EQ(rs.AnswerTargetCount, 0);
        EXPECT_EQ(store::editPoints.PointCount, 0);
        // Circle at the first end, filled with the line's colour.
        EXPECT_EQ(c.Point(108 + 3, 108 + 3), static_cast<platform::Colour>(store::PaletteColour(5)));
        // The middle of the line: drawn only while editing.
        const bool onLine = c.Point(208, 158) == static_cast<platform::Colour>(store::PaletteColour(5));
        // The midpoint of (100, 100) and (300, 200) is (200, 150), or (208, 158) on the canvas.
        // For the pupil the connecting line is the answer, so only its end circles may appear in
        // run mode.
        EXPECT_EQ(onLine, mode == 0) << mode;
        EXPECT_EQ(Visible(QStringLiteral("Command60")), mode == 1);
        if (mode == 1) {
            EXPECT_EQ(Geo(QStringLiteral("Command8")).topLeft(), QPoint(776 - 250, 492 - 36));
            EXPECT_EQ(Geo(QStringLiteral("Command60")).topLeft(), QPoint(776 - 114, 492 - 36));
            EXPECT_EQ(Text(QStringLiteral("Command60")), QStringLiteral("答え合わせ"));
        }
        // The canvas is shared, so a wider pen left behind would thicken whatever is drawn next.
        EXPECT_EQ(c.DrawWidth, 1);
        Dump(QStringLiteral("quiz2_mode%1").arg(mode));
    }
}

// The type line carries the size of a piece, 50 x 40. The line without numbers separates the two
// lists: points before it become pieces, points after it target boxes, and each list is numbered
// from 1.
TEST_F(QuizTest, PiecesAndTargetBoxes) {
    SetRecord({QStringLiteral("タイプ３,50,40"), QStringLiteral("ポイント,10,20"), QStringLiteral("ポイント,100,20"),
               QStringLiteral("イメージ貼り付け先"), QStringLiteral("ポイント,300,200,2"),
               QStringLiteral("ポイント,400,200,1")});
    rs.AnswerTargets[1][4] = 9;  // a piece the pupil dropped before the card was drawn again
    view.CurrentRunMode = 1;
    DrawCard();
    platform::Canvas& c = Picture5();
    EXPECT_EQ(rs.ExtentWidth, 50);
    EXPECT_EQ(rs.ExtentHeight, 40);
    EXPECT_EQ(rs.AnswerPieces[1][1], 10);
    EXPECT_EQ(rs.AnswerPieces[2][1], 100);
    EXPECT_EQ(rs.AnswerTargetCount, 2);
    EXPECT_EQ(rs.AnswerTargets[1][1], 300);
    EXPECT_EQ(rs.AnswerTargets[1][3], 2);
    EXPECT_EQ(rs.AnswerTargets[2][3], 1);
    EXPECT_EQ(rs.AnswerTargets[1][4], 0);  // every drawing empties the boxes
    // Piece at (10, 20), 50 x 40: outline (18, 28)-(67, 67), the inner one a pixel inside.
    EXPECT_EQ(c.Point(18, 28), RGB(0, 0, 255));
    EXPECT_EQ(c.Point(67, 67), RGB(0, 0, 255));
    EXPECT_EQ(c.Point(19, 29), RGB(255, 0, 0));
    EXPECT_EQ(c.Point(66, 66), RGB(255, 0, 0));
    EXPECT_EQ(c.Point(68, 68), RGB(255, 255, 255));
    // One pixel inside the first target box, whose corner (300, 200) falls on (308, 208).
    EXPECT_EQ(c.Point(309, 209), static_cast<platform::Colour>(store::PaletteColour(4)));
    EXPECT_EQ(Geo(QStringLiteral("Command8")).topLeft(), QPoint(776 - 250, 8 + 6));
    // The first edit point holds the x of the second target box, 400, and not that of the first,
    // 300.
    EXPECT_EQ(store::editPoints.PointsX[1], 400.0f);
    Dump(QStringLiteral("quiz3_run"));
}

// A leading C marks a correct word and W a wrong one. Editing comes first on purpose: it shows all
// five buttons, so the run round also proves that the two unused ones are hidden again.
TEST_F(QuizTest, WordButtons) {
    SetRecord({QStringLiteral("タイプ４"), QStringLiteral("W'いぬ'"), QStringLiteral("C'ねこ'"), QStringLiteral("W'とり'")});
    for (int mode : {0, 1}) {
        view.CurrentRunMode = static_cast<int16_t>(mode);
        DrawCard();
        EXPECT_EQ(Text(El("Command11", 1)), QStringLiteral("ねこ"));
        EXPECT_EQ(Text(El("Text10", 2)), QStringLiteral("とり"));
        // The tick stays set in run mode as well, which gives nothing away because the tick boxes
        // of this type are hidden.
        EXPECT_TRUE(Ticked(El("Check1", 1)));
        EXPECT_FALSE(Ticked(El("Check1", 0)));
        for (int s = 0; s < 5; ++s) EXPECT_EQ(Enabled(El("Command11", s)), mode == 1 && s < 3) << s;
        // The pupil sees a button for each word only; the author sees all five.
        for (int s = 0; s < 5; ++s) EXPECT_EQ(Visible(El("Command11", s)), mode == 0 || s < 3) << s;
        EXPECT_EQ(Text(El("Command11", 4)), QString());
        EXPECT_EQ(Geo(QStringLiteral("Picture8")), QRect(8, 492 - 90, 752, 47));
        EXPECT_TRUE(Visible(QStringLiteral("Picture8")));
        EXPECT_EQ(Text(QStringLiteral("Command9")), QStringLiteral("決　定"));
        EXPECT_EQ(Geo(QStringLiteral("Command9")).top(), 72);
        EXPECT_EQ(Geo(QStringLiteral("Label4")).top(), 78);
        // The panel shows the button row only: the boxes below it are hidden.
        for (int s = 0; s < 5; ++s) {
            EXPECT_FALSE(Visible(El("Text10", s))) << s;
            EXPECT_FALSE(Visible(El("Check1", s))) << s;
        }
        Dump(QStringLiteral("quiz4_mode%1").arg(mode));
    }
}

// Here the pupil does the ticking, so correct answers may be ticked for the author only. The
// editing round leaves boxes 0 and 2 ticked, and the run round has to clear them.
TEST_F(QuizTest, TickBoxesAreTickedOnlyWhileEditing) {
    SetRecord({QStringLiteral("タイプ５"), QStringLiteral("C'りんご'"), QStringLiteral("W'いす'"), QStringLiteral("C'みかん'")});
    for (int mode : {0, 1}) {
        view.CurrentRunMode = static_cast<int16_t>(mode);
        DrawCard();
        EXPECT_EQ(Ticked(El("Check1", 0)), mode == 0);
        EXPECT_FALSE(Ticked(El("Check1", 1)));
        EXPECT_EQ(Ticked(El("Check1", 2)), mode == 0);
        EXPECT_EQ(Enabled(QStringLiteral("Command9")), mode == 1);
        EXPECT_FALSE(Visible(El("Command11", 0)));
        EXPECT_EQ(Text(El("Text10", 2)), QStringLiteral("みかん"));
        EXPECT_EQ(Back(El("Text10", 4)), RGB(255, 255, 255));
        // Without the button row the text and tick boxes move up by 40 pixels, from 44 and 45 in
        // the common set-up to 4 and 5.
        EXPECT_EQ(Geo(El("Text10", 1)).topLeft(), QPoint(149 + 20, 4));
        EXPECT_EQ(Geo(El("Check1", 1)).topLeft(), QPoint(149 + 6, 5));
        // The panel is set against the lower edge: 492 - 73 = 419, and 73 pixels of height end at
        // 492 again.
        EXPECT_EQ(Geo(QStringLiteral("Picture8")), QRect(8, 492 - 73, 752, 73));
        EXPECT_EQ(Text(QStringLiteral("Command9")), QStringLiteral("答え合わせ"));
        Dump(QStringLiteral("quiz5_mode%1").arg(mode));
    }
}

// The number after the comma names the correct button, 0 for the first and 1 for the second. Pink
// marks it while editing; in run mode both buttons are pale so the colour does not tell the
// answer. An answer line without a number also leaves both pale.
TEST_F(QuizTest, YesNoColours) {
    const int pink = RGB(255, 192, 192), grey = RGB(224, 224, 224), pale = RGB(255, 255, 192);
    const struct {
        const char* answer;
        int mode, yes, no;
    } cases[] = {
        {"正答,0", 0, pink, grey}, {"正答,1", 0, grey, pink}, {"正答,0", 1, pale, pale}, {"○", 0, pale, pale}};
    for (const auto& c : cases) {
        view.CurrentRunMode = static_cast<int16_t>(c.mode);
        SetRecord({QStringLiteral("タイプ６"), QString::fromUtf8(c.answer)});
        DrawCard();
        EXPECT_EQ(Back(El("Command63", 0)), c.yes) << c.answer << c.mode;
        EXPECT_EQ(Back(El("Command63", 1)), c.no) << c.answer << c.mode;
    }
    // The pair is centred on x 388: the left button covers 188 to 364 and the right one starts at
    // 411, both with their top at 315.
    EXPECT_EQ(Geo(El("Command63", 0)), QRect(388 - 200, 492 + 8 - 185, 177, 177));
    EXPECT_EQ(Geo(El("Command63", 1)), QRect(388 + 23, 492 + 8 - 185, 177, 177));
    EXPECT_TRUE(Visible(El("Command63", 1)));
    Dump(QStringLiteral("quiz6"));
}

TEST_F(QuizTest, SentencesAreShuffledInRunMode) {
    const QStringList sentences = {QStringLiteral("あさ"), QStringLiteral("ひる"), QStringLiteral("よる")};
    SetRecord({QStringLiteral("タイプ７"), QStringLiteral("C'あさ'"), QStringLiteral("W'ひる'"), QStringLiteral("W'よる'")});
    view.CurrentRunMode = 1;
    std::set<QString> firsts;
    // Forty rounds make it very unlikely that a fair shuffle of three never puts one of them
    // first, about (2/3)^40 for a given sentence.
    for (int round = 0; round < 40; ++round) {
        DrawCard();
        QStringList captions;
        int correct = 0;
        // Pieces count from 1 and buttons from 0, so piece o belongs to button o - 1. Slot 2 moves
        // with the shuffled sentence: 1 for the correct one and 999 for a wrong one.
        for (int o = 1; o <= 3; ++o) {
            captions << Text(El("Command11", o - 1));
            EXPECT_EQ(rs.AnswerPieces[o][1], 1);
            if (rs.AnswerPieces[o][2] == 1) {
                ++correct;
                EXPECT_EQ(captions.last(), QStringLiteral("あさ"));
            } else {
                EXPECT_EQ(rs.AnswerPieces[o][2], 999);
            }
        }
        EXPECT_EQ(correct, 1);
        // Comparing sorted lists shows that shuffling neither loses nor repeats a sentence,
        // whatever the order.
        QStringList sorted = captions;
        sorted.sort();
        QStringList expected = sentences;
        expected.sort();
        EXPECT_EQ(sorted, expected);
        firsts.insert(captions[0]);
        EXPECT_TRUE(Enabled(El("Command11", 0)));
    }
    EXPECT_EQ(firsts.size(), 3u);  // every sentence came first some time
    // Three rows of 45 plus 10 give the height 145, and the top is 8 + 492 - 145 - 10 = 345. The
    // third button sits at 2 * 45 + 5 = 95 inside the panel.
    EXPECT_EQ(Geo(QStringLiteral("Picture8")), QRect(8 + 127, 8 + 492 - 145 - 10, 522, 145));
    EXPECT_EQ(Geo(El("Command11", 2)), QRect(10, 95, 500, 40));
    EXPECT_FALSE(Visible(QStringLiteral("Label4")));
    EXPECT_FALSE(Visible(El("Text10", 0)));
    EXPECT_TRUE(Visible(QStringLiteral("Picture8")));
    Dump(QStringLiteral("quiz7_run"));

    view.CurrentRunMode = 0;
    // While editing the sentences return to record order and slot 1 drops to 0, but slot 2 is not
    // written: the planted 55 must survive the drawing.
    rs.AnswerPieces[1][2] = 55;
    DrawCard();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Text(El("Command11", i)), sentences[i]);
    EXPECT_FALSE(Enabled(El("Command11", 0)));
    EXPECT_EQ(rs.AnswerPieces[1][1], 0);
    EXPECT_EQ(rs.AnswerPieces[1][2], 55);
    Dump(QStringLiteral("quiz7_edit"));
}

// Eight answers are given for five buttons. Five captions that form exactly the set 1 to 5 mean
// that none is missing or doubled, and that the shuffle of type 7 does not draw from answers 6 to
// 8.
TEST_F(QuizTest, ChoiceRecordsUseAtMostFiveAnswers) {
    QStringList record;
    for (const char* type : {"タイプ４", "タイプ５", "タイプ７"}) {
        record = {QString::fromUtf8(type)};
        for (int i = 1; i <= 8; ++i) record << QStringLiteral("W'%1'").arg(i);
        SetRecord(record);
        view.CurrentRunMode = 1;
        DrawCard();
        std::set<QString> shown;
        for (int s = 0; s < 5; ++s) shown.insert(Text(El("Command11", s)));
        EXPECT_EQ(shown, (std::set<QString>{"1", "2", "3", "4", "5"})) << type;
        // The controls are not reset between the types, so this also shows that none of the types
        // drawn so far defined a sixth button.
        EXPECT_FALSE(platform::ControlDefined(kForm, El("Command11", 5)));  // no sixth button to show
    }
    // Relies on type 7 being last in the loop: its panel grows with the rows, and five rows give
    // 235 where eight would give 370.
    EXPECT_EQ(Geo(QStringLiteral("Picture8")).height(), 5 * 45 + 10);
}

}  // namespace
