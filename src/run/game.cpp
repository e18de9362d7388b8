/*
 * Moves a game's character over its cells. Presses and steering only write into state.GameWalkers,
 * where [0][0] is the walking phase and [1][3] to [1][5] are direction, x and y relative to the
 * card; the next WalkerTick applies them. The tick steps, keeps the character inside the area,
 * draws it and, when the cell has changed, has EnterCell show the text and follow the link. The
 * two menu procedures set up the game area and its links in the editor.
 */
#include "run/game.h"

#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "render/canvases.h"
#include "render/state.h"
#include "run/navigation.h"
#include "run/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/textblock.h"

namespace run {

namespace {

const QString kForm = QStringLiteral("Form1");
constexpr int kCell = 32;
// The character walks columns 0..19 and rows 0..14; the cell tables are one larger.
constexpr int kLastColumn = 20;
constexpr int kLastRow = 15;

// 63.4 gives 63 / 32 = 1. An offset of -20 gives 0, so a point less than a cell outside the left
// or top edge still counts as the first cell.
int Div32(double offset) {
    // The offset is rounded first; the division truncates toward zero.
    return static_cast<int>(platform::RoundHalfEven(offset) / kCell);
}

// The first position of the open file holding the card; 0 none.
int PositionOfCard(int cardNumber) {
    const auto& f = store::openFile;
    for (int p = 1; p <= f.CardCount; ++p) {
        if (f.CardOrder[p] == cardNumber) return p;
    }
    return 0;
}

void DrawWalker(int x, int y, int row) {
    const auto& g = store::geometry;
    // The scene is put together on Picture5 from the clean background in Picture17 and reaches the
    // visible canvas in one copy, so the half-drawn walker is never seen.
    render::CopyPicture17ToPicture5();
    platform::Canvas& c = render::Picture5();
    if (state.GameWalkerWhole == 1) {
        platform::StretchBlt(c, g.CardLeft + x, g.CardTop + y, 31, 31, render::Picture6(), 2, row + 2,
                             31, 31, platform::SRCCOPY);
    } else {
        // The AND pass with the mask in Picture9 must come first: it blacks out the walker's
        // shape, and the OR pass then lays the colours into it while the background around it
        // stays.
        platform::StretchBlt(c, g.CardLeft + x, g.CardTop + y, 31, 31, render::Picture9(), 2, row + 2,
                             31, 31, platform::SRCAND);
        platform::StretchBlt(c, g.CardLeft + x, g.CardTop + y, 31, 31, render::Picture6(), 2, row + 2,
                             31, 31, platform::SRCPAINT);
    }
    c.Refresh();
    render::CopyPicture5ToPicture11();
}

// The character entered a cell: its text, then its link.
void EnterCell(int column, int row) {
    const auto& rs = render::rs;
    // A cell off the tables has neither.
    if (column < 0 || column > kLastColumn || row < 0 || row > kLastRow) return;
    // Text and link are taken before the message box opens, so the link followed is that of the
    // cell entered, whatever changes while the box is up.
    const QString message = rs.GameCellMessages[column][row];
    const int link = rs.GameCellLinks[column][row];
    if (!message.isEmpty()) platform::MsgBox(message);
    if (link == 0 || link == 9999) return;
    // A link to a card the file no longer holds does nothing.
    const int p = PositionOfCard(link);
    // The run mode is read after the message, so a run that ended meanwhile makes no jump.
    if (p == 0 || render::view.CurrentRunMode == 0) return;
    ClearRunTimeControls();
    store::openFile.CardPosition = static_cast<int16_t>(p);
    LoadShownCard(true);
    DrawAndPresent();
}

}  // namespace

void GamePadMouseDown(int button, int shift, double x, double y) {
    const auto& g = store::geometry;
    const auto& rs = render::rs;
    const double r = g.CardLeft + rs.GameLeft + rs.GameWidth;
    const double t = g.CardTop + rs.GameTop;
    struct Key {
        double left, top;
        int direction;
    };
    // Five keys of 22 by 23 form a cross around stop. With r = 700 and t = 40 the up key takes x
    // 641 to 661 and y 71 to 92.
    const Key keys[] = {{r - 60, t + 30, 3},
                        {r - 60, t + 58, 4},
                        {r - 88, t + 58, 1},
                        {r - 32, t + 58, 2},
                        {r - 60, t + 86, 0}};
    for (const Key& k : keys) {
        if (k.left < x && x < k.left + 22 && k.top < y && y < k.top + 23) SteerWalker(k.direction);
    }
    // A press on a key comes through here as well. In a game 740 wide the keys begin 652 from its
    // left, and (653 - 5) / 32 gives column 20, which the next test turns away, so the walker
    // keeps its place.
    const int column = Div32(x - g.CardLeft - rs.GameLeft - 5);
    const int row = Div32(y - g.CardTop - rs.GameTop - 5);
    if (column < 0 || column > 19 || row < 0 || row > 16) return;
    state.GameWalkers[1][4] = static_cast<int16_t>(kCell * column + rs.GameLeft + 5);
    state.GameWalkers[1][5] = static_cast<int16_t>(kCell * row + rs.GameTop + 5);
    // Tells the next tick to show the walker in the pressed cell itself instead of one step beyond
    // it.
    state.GameWalkerPlaced = 1;
}

void SteerWalker(int direction) {
    if (direction < 0 || direction > 4) return;
    state.GameWalkers[1][3] = static_cast<int16_t>(direction);
}

void WalkerTick() {
    // A tick that comes while an earlier one shows its message or jumps waits
    // for the next. The walker goes at the game's own pace only: the faster
    // ticks of a pause or a picture move belong to the card still being drawn.
    if (state.GameTickBusy) return;
    if (store::card.GameLineCount == 0 ||
        platform::TimerOf(kForm, QStringLiteral("Timer1")).Interval() != kGameTickMs)
        return;
    const auto& rs = render::rs;
    auto& w = state.GameWalkers;
    int phase = w[0][0];
    int d = w[1][3];
    int x = w[1][4];
    int y = w[1][5];
    if (state.GameWalkerPlaced != 0) {
        state.GameWalkerPlaced = 0;
    } else {
        // A step is half a cell, so a straight walk enters a new cell every second tick. Direction
        // 4 falls to the default and stands still.
        switch (d) {
            case 0:
                y += 16;
                break;
            case 1:
                x -= 16;
                break;
            case 2:
                x += 16;
                break;
            case 3:
                y -= 16;
                break;
            default:
                break;
        }
    }
    // The limits are the first and last cell plus the margin of 5: 5 + 19 * 32 = 613 across and 5
    // + 14 * 32 = 453 down. A walker that overshoots is put back on the limit and turned round.
    if (x < rs.GameLeft + 5) {
        x = rs.GameLeft + 5;
        d = 2;
    } else if (x > rs.GameLeft + 613) {
        x = rs.GameLeft + 613;
        d = 1;
    }
    if (y < rs.GameTop + 5) {
        y = rs.GameTop + 5;
        d = 0;
    } else if (y > rs.GameTop + 453) {
        y = rs.GameTop + 453;
        d = 3;
    }
    w[1][3] = static_cast<int16_t>(d);
    w[1][4] = static_cast<int16_t>(x);
    w[1][5] = static_cast<int16_t>(y);
    // Each direction has 64 rows of pictures, 32 for each phase: direction 2 in phase 1 starts at
    // 64 * 2 + 32 = 160. A stopped walker uses the pictures of direction 0 and goes on changing
    // phase.
    const int block = 64 * (d == 4 ? 0 : d);
    const int row = phase == 0 ? block : block + 32;
    phase = phase == 0 ? 1 : 0;
    w[0][0] = static_cast<int16_t>(phase);
    DrawWalker(x, y, row);

    const int column = Div32(x - rs.GameLeft);
    const int cellRow = Div32(y - rs.GameTop);
    // Only a change of cell counts, so a walker standing still does not show the same text on
    // every tick.
    if (column != state.GameLastColumn || cellRow != state.GameLastRow) {
        state.GameTickBusy = 1;
        EnterCell(column, cellRow);
        state.GameTickBusy = 0;
    }
    state.GameLastColumn = static_cast<int16_t>(column);
    state.GameLastRow = static_cast<int16_t>(cellRow);
}

void MNUGAME_Click() {
    auto& rs = render::rs;
    drawing::feedback.LastX = -1;
    drawing::SetTool(drawing::ToolCode::GameArea);
    platform::MsgBox(QStringLiteral("ゲームエリアはどこにしますか。"));
    // 740 by 490 holds 20 columns (640) with the pad beside them, and 15 rows (480) with 5 above
    // and below.
    rs.ExtentWidth = 740;
    rs.ExtentHeight = 490;
}

void MNUGAMULINK_Click() {
    if (store::card.GameLineCount != 0) {
        platform::MsgBox(QStringLiteral("リンクや文字を表示するエリアを指定してください。"));
        drawing::SetTool(drawing::ToolCode::GameLinks);
        // Starts the link area without points left over from earlier drawing.
        store::editPoints.PointCount = 0;
    } else {
        platform::MsgBox(QStringLiteral("ゲームの初期設定をしてください。"));
    }
}

void InstallGameHooks() {
    gameHooks.GamePadMouseDown = GamePadMouseDown;
    gameHooks.SteerWalker = SteerWalker;
    gameHooks.WalkerTick = WalkerTick;
}

}  // namespace run
