// The game set-up on the editing canvas: the game area fixed by one press
// (tool 90, then the character picture), and the cells given a text and a
// link, or cleared, one press each (tool 93).
#include <algorithm>

#include "drawing/feedback.h"
#include "drawing/snap.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/canvas.h"
#include "editor/commandlines.h"
#include "editor/entrycheck.h"
#include "editor/form2.h"
#include "editor/hooks.h"
#include "editor/state.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "shell/cardpanel.h"
#include "shell/menus.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"
#include "store/unsaved.h"

namespace editor {

namespace {

constexpr int kColumns = 21;
constexpr int kRows = 16;

int Rounded(double v) { return static_cast<int>(platform::RoundHalfEven(v)); }

// The two frames that mark a cell with a line.
void CellFrames(int c, int r) {
    const auto& g = store::geometry;
    const auto& rs = render::rs;
    platform::Canvas& canvas = render::Picture5();
    canvas.FillStyle = 1;
    const double x = g.CardLeft + rs.GameLeft + 7 + 32 * c, y = g.CardTop + rs.GameTop + 7 + 32 * r;
    canvas.Line(x, y, x + 28, y + 28, platform::RGB(0, 0, 0), platform::LineKind::Box);
    canvas.Line(x + 1, y + 1, x + 27, y + 27, static_cast<platform::Colour>(store::PaletteColour(2)),
                platform::LineKind::Box);
    canvas.Refresh();
}

// Removes the first cell line from line 3 on that begins with `key` and ",".
void RemoveCellLine(const QString& key) {
    auto& card = store::card;
    for (int i = 3; i <= card.GameLineCount; ++i) {
        if (!card.GameLines[i].startsWith(key + u',')) continue;
        for (int j = i; j < card.GameLineCount; ++j) card.GameLines[j] = card.GameLines[j + 1];
        card.GameLines[card.GameLineCount].clear();
        --card.GameLineCount;
        return;
    }
}

// A card-relative corner moved in so that an extent from it ends on the
// card's last pixel at the latest; a corner never goes before the card.
float KeptOnCard(float corner, int extent, int cardSize) {
    const float last = static_cast<float>(cardSize - 1 - extent);
    return std::max(0.0f, std::min(corner, last));
}

}  // namespace

void GameAreaPress(float x, float y) {
    auto& card = store::card;
    auto& rs = render::rs;
    const auto& g = store::geometry;
    drawing::SetTool(drawing::ToolCode::GameCharacter);
    drawing::ClampAndSnapPoint(x, y);
    x -= g.CardLeft;
    y -= g.CardTop;
    // The area's far edge (and with it the arrow pad) stays on the card: a
    // press near the right or bottom edge moves its corner in.
    x = KeptOnCard(x, rs.ExtentWidth, g.CardWidth);
    y = KeptOnCard(y, rs.ExtentHeight, g.CardHeight);
    // The readout names the corner the area takes, not the press.
    drawing::DrawPointerReadout(x, y);
    for (int i = 2; i <= card.GameLineCount; ++i) card.GameLines[i].clear();
    card.GameLineCount = 1;
    rs.GameLeft = static_cast<int16_t>(Rounded(x));
    rs.GameTop = static_cast<int16_t>(Rounded(y));
    rs.GameWidth = rs.ExtentWidth;
    rs.GameHeight = rs.ExtentHeight;
    card.GameLines[1] = QStringLiteral("位置,") + Plain(x) + u',' + Plain(y) + u',' +
                        Plain(static_cast<int>(rs.ExtentWidth)) + u',' + Plain(static_cast<int>(rs.ExtentHeight));
    render::DrawCard();
    platform::MsgBox(QStringLiteral("ゲームに使うキャラのファイルをえらんでください。"));
    if (editorHooks.PickGameCharacter) editorHooks.PickGameCharacter();
    if (card.GameLineCount < 2) {
        // Without its character the game cannot be walked, and cells would
        // land where the character line belongs: the card keeps no game.
        card.GameLines[1].clear();
        card.GameLineCount = 0;
        render::DrawCard();
    } else {
        platform::MsgBox(QStringLiteral("ゲームの初期設定が終わりました。後で、リンクなどを書き加えてください。"));
    }
    drawing::SetTool(drawing::ToolCode::Select);
    store::editPoints.PointCount = 0;
    drawing::DrawToolStatus();
    ShowToolbox();
}

void GameLinksPress(int, float x, float y) {
    auto& card = store::card;
    auto& rs = render::rs;
    const auto& g = store::geometry;
    const int dx = Rounded(x - g.CardLeft - rs.GameLeft - 5);
    const int dy = Rounded(y - g.CardTop - rs.GameTop - 5);
    const int c = dx / 32, r = dy / 32;
    // Only the 21 × 16 cells exist; a press beyond them (or over 31 pixels before them) is refused.
    if (dx <= -32 || dy <= -32 || c < 0 || r < 0 || c >= kColumns || r >= kRows) {
        platform::Beep();
        return;
    }
    const QString key = QStringLiteral("ポイント,") + Signed(c) + u',' + Signed(r);
    state.PendingGameLine = key;
    if (rs.GameCellLinks[c][r] != 0) {
        const QString question = QStringLiteral("このリンクや文を消します。 '") + rs.GameCellMessages[c][r] + u'\'';
        if (platform::MsgBox(question, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes) return;
        RemoveCellLine(key);
        render::DrawCard();
        return;
    }
    // The game section holds 1000 lines: a cell beyond them is refused before anything is asked.
    if (card.GameLineCount >= store::kMaxGameLines) {
        platform::Beep();
        return;
    }
    CellFrames(c, r);
    // The text stands between quotes in the cell line: a quote would end it early.
    QString text = platform::InputBox(QStringLiteral("表示する文を入れてください。（入れなくてもよい）"), QString(),
                                      QString(), store::AcceptSavableText);
    text.replace(u'\'', QChar(0x2019));
    text.remove(u'\r');
    text.remove(u'\n');
    state.PendingGameLine += QStringLiteral(",'") + text + u'\'';
    rs.GameCellLinks[c][r] = 9999;
    rs.GameCellMessages[c][r] = text;
    if (platform::MsgBox(QStringLiteral("他のカードにとびますか。"), platform::MsgButtons::YesNo) !=
        platform::MsgAnswer::Yes) {
        ++card.GameLineCount;
        card.GameLines[card.GameLineCount] = state.PendingGameLine + QStringLiteral(",9999");
        return;
    }
    store::editPoints.PointCount = 0;
    drawing::feedback.LastX = -1;
    drawing::feedback.LastY = -1;
    shell::state.CurrentPanelMode = static_cast<int16_t>(shell::PanelMode::GameLinkTarget);
    for (const char* menu : {"MNUFILE3", "mnuedit", "MNUDISPTYPE", "MNUBUTTON0", "MNUTOOL"})
        shell::SetMenuEnabled(menu, false);
    shell::SetMenuVisible("mnuq_a", false);
    shell::SetMenuVisible("mnubackcolor", false);
    shell::ShowPanelForLinkPick();
}

}  // namespace editor
