/*
 * Composes the current card on Picture5: reset, background and margin, then the command lines in
 * order, then overlays, table, quiz, game and stamps. DrawCard passes each line in
 * store::parser.ParseLine to the step that DrawLine picks for its keyword, and the steps share the
 * canvas, its pen and the tables in rs. A step can yield and let another DrawCard begin inside it,
 * so a generation number tells the older drawing to stop.
 */
#include "render/drawcard.h"

#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "render/canvases.h"
#include "render/hooks.h"
#include "render/state.h"
#include "render/steps.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/state.h"
#include "store/tables.h"

#include <QApplication>
#include <QGuiApplication>

namespace render {

namespace {

unsigned g_generation = 0;

// The busy pointer while lines are drawn; put back however the drawing ends.
class BusyPointer {
public:
    void On() {
        // Qt stacks override cursors, so on_ pairs each set with a single restore; without a
        // QGuiApplication no cursor is set.
        if (!on_ && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            on_ = true;
        }
    }
    void Off() {
        if (on_) QGuiApplication::restoreOverrideCursor();
        on_ = false;
    }
    ~BusyPointer() { Off(); }

private:
    bool on_ = false;
};

void DrawLine(int kind) {
    switch (static_cast<store::KeywordCode>(kind)) {
        case store::KeywordCode::Shape: DrawShapeLine(); break;
        case store::KeywordCode::PicturePart: DrawPicturePartLine(); break;
        case store::KeywordCode::LineStyle: DrawLineStyleLine(); break;
        case store::KeywordCode::Text: DrawTypedTextLine(); break;
        case store::KeywordCode::Sound: DrawSoundLine(); break;
        case store::KeywordCode::Program: DrawProgramLine(); break;
        case store::KeywordCode::Video: DrawVideoLine(); break;
        case store::KeywordCode::MovingStamp: DrawMovingStampLine(); break;
        case store::KeywordCode::Arrow: DrawArrowLine(); break;
        case store::KeywordCode::PictureMove: DrawPictureMoveLine(); break;
        case store::KeywordCode::Grid: DrawGridLine(); break;
        case store::KeywordCode::Pause: DrawPauseLine(); break;
        case store::KeywordCode::PictureFreeMove: DrawPictureFreeMoveLine(); break;
        case store::KeywordCode::Window: DrawWindowLine(); break;
        default: break;  // "＞イメージ" and "＞移動継続" draw nothing
    }
}

void SetPen(int style, int width) {
    platform::Canvas& c = Picture5();
    c.DrawStyle = style;
    c.DrawWidth = width;
}

}  // namespace

unsigned DrawingGeneration() { return g_generation; }
bool DrawingIsCurrent(unsigned generation) { return generation == g_generation; }

void DrawTableSection() {
    const store::CurrentCard& card = store::card;
    for (auto& column : rs.TableCells) {
        for (int r = 0; r <= 100; ++r) column[r].clear();
    }
    if (card.TableLineCount == 0) return;
    const QString& titleLine = card.TableLines[1];
    const int q1 = titleLine.indexOf(u'\'');
    const int q2 = q1 >= 0 ? titleLine.indexOf(u'\'', q1 + 1) : -1;
    // Takes the text between the first two quotes; with only one quote the length is -1, which
    // makes mid() return the rest of the line.
    rs.TableTitle = q1 >= 0 ? titleLine.mid(q1 + 1, q2 >= 0 ? q2 - q1 - 1 : -1) : QString();
    rs.TableKind = card.TableLineCount >= 2 ? card.TableLines[2] : QString();
    const QStringList position = card.TableLineCount >= 3 ? card.TableLines[3].split(u',') : QStringList();
    // Item 0 of the third line is not used: "a,10,20,12" gives offset 10, row spacing 20 and font
    // size 12.
    rs.TableOffsetX = position.size() > 1 ? platform::CInt(platform::Val(position[1])) : 0;
    rs.TableRowSpacing = position.size() > 2 ? platform::CInt(platform::Val(position[2])) : 0;
    rs.TableFontSize = position.size() > 3 ? platform::CInt(platform::Val(position[3])) : 0;
    bool tooWide = false;
    for (int r = 4; r <= card.TableLineCount; ++r) {
        const QStringList pieces = card.TableLines[r].split(u',');
        // A row of more than eleven cells cannot be held: the table is left out.
        if (pieces.size() > 11) {
            tooWide = true;
            continue;
        }
        for (int c = 0; c < pieces.size(); ++c) rs.TableCells[c][r - 4] = pieces[c];
        // LastX and LastY are highest indexes, not counts, and LastX follows the last row stored:
        // seven lines ending in "a,b,c" fill rows 0 to 3 and give LastY 3 and LastX 2.
        rs.LastX = static_cast<float>(pieces.size() - 1);
    }
    rs.LastY = static_cast<float>(card.TableLineCount - 4);
    if (tooWide) return;
    if (rs.TableKind == QStringLiteral("表")) DrawTable();
    else if (rs.TableKind == QStringLiteral("棒グラフ")) DrawChart(1);
    else if (rs.TableKind == QStringLiteral("折れ線グラフ")) DrawChart(2);
}

void DrawCard() {
    // A card's missing pictures and sounds look at their folder once.
    const platform::ReadStep step;
    // If this drawing takes 7 and another one begins during a step, the counter reads 8, the
    // comparison fails and this drawing returns without touching the canvas again.
    const unsigned generation = ++g_generation;
    store::CurrentCard& card = store::card;
    platform::Canvas& canvas = Picture5();
    const bool screen = view.CurrentPrintMode == 0;
    // An empty ShowCardWithEffect counts as no hooks installed: the whole set is then replaced,
    // including any other hook already set.
    if (!hooks.ShowCardWithEffect) InstallDefaultHooks();

    // Reset.
    store::session.FileListRefreshFlag = 0;
    rs.LastPictureName.clear();
    rs.CardDrawStyle = 0;
    rs.CardDrawWidth = 1;
    platform::SetControlVisible(QStringLiteral("Form1"), QStringLiteral("Command63(0)"), false);
    platform::SetControlVisible(QStringLiteral("Form1"), QStringLiteral("Command63(1)"), false);
    canvas.FillStyle = 1;
    SetPen(0, 1);

    // Background, game area, margins.
    if (!card.CardBackground.isEmpty() || view.FileBackgroundNumber > 0) {
        DrawBackground();
    } else {
        canvas.SetPicture(QImage());
        canvas.Cls();
    }
    // Must come before DrawCardMargin, which draws the game pad from the area read here.
    if (card.GameLineCount != 0) ReadGameArea();
    DrawCardMargin();
    platform::TimerOf(QStringLiteral("Form1"), QStringLiteral("Timer1")).SetInterval(0);
    hooks.CloseMedia();
    platform::SetControlVisible(QStringLiteral("Form1"), QStringLiteral("Picture12"), false);
    rs.CardDrawStyle = 0;
    rs.CardDrawWidth = 1;
    // The line steps append to such tables: DrawWindowLine stores at ++rs.WindowCount and ignores
    // its line once the count is 10. Without the zeroing, each redraw would add the same windows
    // again until none fitted.
    card.VideoCount = 0;
    rs.SoundAreaCount = 0;
    card.MovingStampCount = 0;
    rs.CarriedStamp = 0;
    rs.WindowCount = 0;
    rs.ProgramAreaCount = 0;

    // Command lines.
    BusyPointer busy;
    if (card.CardLineCount > 0) {
        busy.On();
        const int last = card.CardLineCount;
        // The index lives in rs, so a drawing that begins inside a step moves it; the generation
        // is therefore checked before the loop advances.
        for (rs.CardLineIndex = 1; rs.CardLineIndex <= last; ++rs.CardLineIndex) {
            const QString& line = card.CardLines[rs.CardLineIndex];
            if (line.isEmpty()) continue;
            const int kind = store::LineKind(line);
            if (kind == 0) continue;
            store::parser.ParseLine = line;
            DrawLine(kind);
            // A newer drawing began while this one yielded: it owns the canvas now.
            if (!DrawingIsCurrent(generation)) return;
        }
    }

    // Overlays.
    SetPen(0, 1);
    if (screen) DrawLinkButtons();
    DrawTextBlocks();
    if (!DrawingIsCurrent(generation)) return;
    DrawVideoFrames();
    DrawCardMargin();
    if (screen) hooks.DrawLineSample();
    busy.Off();
    if (screen) {
        hooks.DrawFillSample();
        hooks.DrawFillSampleClamped();
    }
    if (view.CurrentRunPen >= 1) {
        canvas.DrawWidth = 4;
    } else if (view.GridFlag == 1 && view.CurrentTool != 10 && screen) {
        hooks.DrawSnapGrid();
    }
    DrawTableSection();
    if (card.AnswerCount > 0) DrawQuizControls();
    if (card.GameLineCount != 0) DrawGamePoints();
    // Taken before the stamps, so Picture17 holds the card without what the next call adds.
    CopyPicture5ToPicture17();
    DrawMovingStamps(999);
    DrawCardMargin();
    // Comes after the last margin, which would otherwise paint over marks at the card's edge.
    if (view.CurrentEditSubMode == -1 || view.SelectedLine > 0) hooks.ToggleSelectionMarks();
    canvas.Refresh();
}

}  // namespace render
