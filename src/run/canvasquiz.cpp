/*
 * Handles the mouse for two quizzes played on the canvas: joining dots with lines, and carrying
 * pieces into boxes. Both keep their progress in editPoints.PointCount, 0 when nothing is under
 * way, and in state.LastX / LastY, where -1 means nothing has been drawn at the pointer yet. A
 * first click starts a line or lifts a piece, moves redraw it at the pointer, and a second click
 * completes it and leaves the result in render::rs.AnswerPieces or AnswerTargets. Places in those
 * tables are card-relative, so the card origin is added before comparing or drawing.
 */
#include "run/canvasquiz.h"

#include "platform/basic.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "render/canvases.h"
#include "render/quiz_record.h"
#include "render/state.h"
#include "run/clicks.h"
#include "run/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace run {

namespace {

const QString kSameSet = QStringLiteral("同じらんは、むすべません。");
const QString kAlreadyJoined = QStringLiteral("すでに線を引きました。");

platform::Colour Palette(int index) {
    return static_cast<platform::Colour>(store::PaletteColour(index));
}

// The answer lines the run-time tables hold (at most 20 rows).
int AnswerRows() { return std::clamp<int>(store::card.AnswerCount, 0, 20); }

bool NearDot(double x, double y, int dotX, int dotY) {
    // The bounds are exclusive: a dot at 100 takes whole pixels from 86 to 114 on each axis,
    // counted from the card origin.
    const auto& g = store::geometry;
    return g.CardLeft + dotX - 15 < x && x < g.CardLeft + dotX + 15 && g.CardTop + dotY - 15 < y &&
           y < g.CardTop + dotY + 15;
}

// The size of every piece and box, from the type line: the extent the
// renderer read it into also serves the pictures it loads later (moving
// stamps), so it is read here again.
QSize PieceSize() {
    // A number missing from the type line counts as 0, and InBox then accepts no point, since
    // nothing lies strictly between left and left + 0.
    const QString& typeLine = store::card.AnswerLines[1];
    return {render::quiz::NumberAfterComma(typeLine, 1).value_or(0),
            render::quiz::NumberAfterComma(typeLine, 2).value_or(0)};
}

bool InBox(double x, double y, int left, int top) {
    const auto& g = store::geometry;
    const QSize size = PieceSize();
    return g.CardLeft + left < x && x < g.CardLeft + left + size.width() && g.CardTop + top < y &&
           y < g.CardTop + top + size.height();
}

int PieceCount() {
    // Pieces are what remains of the answer lines after the targets and one more line: 9 answers
    // with 3 targets give 5 pieces. The clamp keeps the loops within 20 rows.
    return std::clamp<int>(store::card.AnswerCount - render::rs.AnswerTargetCount - 1, 0, 20);
}

// The connection just made: the rubber band off, the line in the pair's colour.
void DrawConnection() {
    auto& e = store::editPoints;
    platform::Canvas& c = render::Picture11();
    c.DrawWidth = 5;
    c.DrawMode = 7;
    const platform::Colour white = platform::RGB(255, 255, 255);
    // Mode 7 is XOR: drawing the white band a second time between the same points at the same
    // width restores what was beneath. This has to come before the coloured line, which is drawn
    // in mode 13.
    if (state.LastX != -1) c.Line(e.PointsX[1], e.PointsY[1], state.LastX, state.LastY, white);
    c.DrawMode = 13;
    c.Line(e.PointsX[1], e.PointsY[1], e.PointsX[2], e.PointsY[2], Palette(state.EditColour));
    c.DrawWidth = 1;
    c.Refresh();
}

// A dot chosen as one end: k 6 the first dot, k 7 the second.
bool TakeDot(int i, int k, double centreX, double centreY) {
    auto& e = store::editPoints;
    auto& rs = render::rs;
    // Phase 0: no end chosen; 1: the line began at a first dot; 2: it began at a second dot.
    const int phase = e.PointCount;
    const auto& g = store::geometry;
    if (phase == 0) {
        if (rs.AnswerPieces[i][k] != 0) {
            platform::MsgBox(kAlreadyJoined);
            return false;
        }
        ++rs.AnswerTargetCount;
        e.PointCount = static_cast<int16_t>(k == 6 ? 1 : 2);
        e.PointsX[1] = static_cast<float>(g.CardLeft + centreX);
        e.PointsY[1] = static_cast<float>(g.CardTop + centreY);
        state.LastX = state.LastY = -1;
        rs.AnswerPieces[i][k] = rs.AnswerTargetCount;
        return false;
    }
    // The chosen dot is of the same set: first with first, second with second.
    if ((phase == 1 && k == 6) || (phase == 2 && k == 7)) {
        platform::MsgBox(kSameSet);
        return false;
    }
    // A refused second end leaves the phase as it is, so the line goes on following the pointer
    // and another dot can be tried.
    if (rs.AnswerPieces[i][k] != 0) {
        platform::MsgBox(kAlreadyJoined);
        return false;
    }
    e.PointCount = 0;
    rs.AnswerPieces[i][k] = rs.AnswerTargetCount;
    e.PointsX[2] = static_cast<float>(g.CardLeft + centreX);
    e.PointsY[2] = static_cast<float>(g.CardTop + centreY);
    // The colour comes from the row of the dot chosen last.
    state.EditColour = rs.AnswerPieces[i][5];
    return true;
}

}  // namespace

void ConnectMouseDown(int button, double x, double y) {
    auto& rs = render::rs;
    for (int i = 1; i <= AnswerRows(); ++i) {
        const auto& p = rs.AnswerPieces[i];
        bool joined = false;
        if (NearDot(x, y, p[1], p[2]))
            joined = TakeDot(i, 6, p[1], p[2]);
        else if (NearDot(x, y, p[3], p[4]))
            joined = TakeDot(i, 7, p[3], p[4]);
        // TakeDot is true just for the second end, when both points and the colour are set for
        // drawing.
        if (joined) DrawConnection();
    }
}

void ConnectMouseMove(double x, double y) {
    const auto& e = store::editPoints;
    if (e.PointCount <= 0) return;
    platform::Canvas& c = render::Picture11();
    c.DrawMode = 7;
    c.DrawWidth = 5;
    if (x != state.LastX || y != state.LastY) {
        const platform::Colour white = platform::RGB(255, 255, 255);
        // Erases the band at its previous end, then draws it to the pointer; on the first move
        // there is nothing to erase.
        if (state.LastX != -1) c.Line(e.PointsX[1], e.PointsY[1], state.LastX, state.LastY, white);
        c.Line(e.PointsX[1], e.PointsY[1], x, y, white);
        state.LastX = static_cast<float>(x);
        state.LastY = static_cast<float>(y);
        c.Refresh();
    }
    c.DrawMode = 13;
    c.DrawWidth = 1;
}

void MovePiecesMouseDown(int button, double x, double y) {
    auto& rs = render::rs;
    auto& e = store::editPoints;
    const auto& g = store::geometry;
    const int w = PieceSize().width(), h = PieceSize().height();
    if (e.PointCount == 0) {
        if (rs.AnswerTargetCount == 0) return;
        int piece = 0;
        for (int i = 1; i <= PieceCount(); ++i) {
            if (InBox(x, y, rs.AnswerPieces[i][1], rs.AnswerPieces[i][2])) {
                piece = i;
                break;
            }
        }
        if (piece == 0) return;
        // Here AnswerRow holds the number of the carried piece until the drop writes it into the
        // target.
        state.AnswerRow = static_cast<int16_t>(piece);
        platform::Canvas& planes = render::Picture6();
        planes.Resize(std::max(1, w + 4), std::max(1, h + 4));
        planes.Cls();
        rs.LastPictureName.clear();
        // Picture18 keeps the canvas as it was at the lift; the moves and the drop start from it.
        // The piece at its own place is part of that picture, so it stays visible there and can be
        // lifted again.
        render::CopyPicture11ToPicture18();
        platform::BitBlt(planes, 0, 0, w, h, render::Picture11(),
                         g.CardLeft + rs.AnswerPieces[piece][1],
                         g.CardTop + rs.AnswerPieces[piece][2], platform::SRCCOPY);
        e.PointCount = 1;
        state.LastX = state.LastY = -1;
        platform::Beep();
        return;
    }
    if (e.PointCount != 1) return;
    for (int j = 1; j <= std::min<int>(rs.AnswerTargetCount, 20); ++j) {
        // A click outside the boxes changes nothing and the piece stays carried. A drop on a box
        // already filled replaces the piece number in [4].
        if (!InBox(x, y, rs.AnswerTargets[j][1], rs.AnswerTargets[j][2])) continue;
        rs.AnswerTargets[j][4] = state.AnswerRow;
        render::CopyPicture18ToPicture11();
        platform::Canvas& c = render::Picture11();
        platform::BitBlt(c, g.CardLeft + rs.AnswerTargets[j][1], g.CardTop + rs.AnswerTargets[j][2],
                         w, h, render::Picture6(), 0, 0, platform::SRCCOPY);
        c.Refresh();
        platform::Beep();
        e.PointCount = 0;
        return;
    }
}

// True while a piece is carried or, with none carried, when the pointer is over one that could be
// lifted.
bool MovePiecesMouseMove(double x, double y) {
    auto& rs = render::rs;
    const auto& e = store::editPoints;
    if (e.PointCount == 0) {
        for (int i = 1; i <= PieceCount(); ++i) {
            if (InBox(x, y, rs.AnswerPieces[i][1], rs.AnswerPieces[i][2])) return true;
        }
        return false;
    }
    if (e.PointCount != 1) return false;
    if (x != state.LastX || y != state.LastY) {
        // Restoring the saved canvas removes the piece from its last position; without it the
        // piece would leave a trail.
        render::CopyPicture18ToPicture11();
        platform::Canvas& c = render::Picture11();
        const QSize size = PieceSize();
        // Centres the piece on the pointer: 40 wide at x = 100 gives left = 80.
        const int left = static_cast<int>(platform::RoundHalfEven(x - size.width() / 2.0));
        const int top = static_cast<int>(platform::RoundHalfEven(y - size.height() / 2.0));
        platform::BitBlt(c, left, top, size.width(), size.height(), render::Picture6(), 0, 0,
                         platform::SRCCOPY);
        c.Refresh();
        state.LastX = static_cast<float>(x);
        state.LastY = static_cast<float>(y);
    }
    return true;
}

// Mouse events sent through quizHooks reach the handlers above once this has run, so it must come
// before a quiz is played.
void InstallQuizHooks() {
    quizHooks.ConnectMouseDown = ConnectMouseDown;
    quizHooks.ConnectMouseMove = ConnectMouseMove;
    quizHooks.MovePiecesMouseDown = MovePiecesMouseDown;
    quizHooks.MovePiecesMouseMove = MovePiecesMouseMove;
}

}  // namespace run
