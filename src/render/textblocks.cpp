// Text blocks: the paragraphs of the card's "！テキスト" section, set in a
// box of fixed line length; in run mode a block marked zoom-in grows into
// place in four steps.
#include <QString>

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/frames.h"
#include "render/hooks.h"
#include "render/state.h"
#include "render/steps.h"
#include "render/textlayout.h"
#include "store/card.h"
#include "store/parser.h"

namespace render {

namespace {

enum class TextEffectCode { None = 0, ZoomIn = 1 };

const QString kBlockHead = QStringLiteral("＞設定情報");

// The numbers of a block's head line.
struct BlockHead {
    bool usable = false;  // a head with at least five numbers and a palette colour
    double x = 0, y = 0;
    int colour = 0;
    double length = 0;  // line length: box width, or column height when vertical
    double size = 0;    // points
    int effect = 0;
    int direction = 0;  // 0 horizontal, 1 vertical
};

BlockHead ReadHead() {
    store::Parser& parser = store::parser;
    parser.ParsePosition = 6;
    store::ParseFields();
    const auto& v = parser.ParsedValues;
    BlockHead head;
    // Every writer gives five numbers or more; a shorter head has no size.
    if (parser.ParsedCount < 5) return head;
    head.x = v[1];
    head.y = v[2];
    head.colour = static_cast<int>(platform::RoundHalfEven(v[3]));
    head.length = v[4];
    head.size = v[5];
    head.effect = parser.ParsedCount >= 6 ? static_cast<int>(platform::RoundHalfEven(v[6])) : 0;
    head.direction = parser.ParsedCount >= 7 && v[7] != 0 ? 1 : 0;
    head.usable = head.colour >= 0 && head.colour <= 128;
    return head;
}

// Draws one block at full size, after the zoom-in steps when it has them.
// False when a newer drawing began meanwhile.
bool DrawBlock(const QString& text, const BlockHead& head, unsigned generation) {
    if (text.isEmpty() || !head.usable) return true;
    const bool vertical = head.direction != 0;
    if (head.effect == int(TextEffectCode::ZoomIn) && view.CurrentRunMode != 0) {
        CopyPicture5ToPicture17();
        if (hooks.ShowCardWithEffect) hooks.ShowCardWithEffect();
        if (!DrawingIsCurrent(generation)) return false;
        for (int s = 1; s <= 4; ++s) {
            const int64_t start = platform::MonotonicMs();
            const double shift = (5 - s) * head.length / 10;
            DrawWrappedText(text, vertical ? head.x - shift : head.x + shift, head.y + (6 - s) * 8, head.colour,
                            head.length * s / 5, head.size * s / 5 - 0.3, head.direction);
            if (vertical) Picture5().Refresh();
            CopyPicture5ToPicture11();
            CopyPicture17ToPicture5();
            if (!FinishFrame(start, generation)) return false;
        }
    }
    DrawWrappedText(text, head.x, head.y, head.colour, head.length, head.size, head.direction);
    if (vertical) Picture5().Refresh();
    if (hooks.ShowCardWithEffect) hooks.ShowCardWithEffect();
    return DrawingIsCurrent(generation);
}

}  // namespace

void DrawTextBlocks() {
    const unsigned generation = DrawingGeneration();
    Picture5().FontName = view.CurrentPrintMode == 2 ? QStringLiteral("ＭＳ ゴシック") : QStringLiteral("ＭＳ 明朝");
    const store::CurrentCard& card = store::card;
    if (card.TextLineCount <= 0) return;
    // Lines before the first head belong to no block and are not drawn.
    BlockHead head;
    QString collected;
    const int count = std::min<int>(card.TextLineCount, store::kMaxTextLines);
    for (int k = 1; k <= count; ++k) {
        const QString& line = card.TextLines[k];
        store::parser.ParseLine = line;
        if (line.startsWith(kBlockHead)) {
            if (!DrawBlock(collected, head, generation)) return;
            collected.clear();
            head = ReadHead();
        } else {
            collected += line + QStringLiteral("\r\n");
        }
    }
    DrawBlock(collected, head, generation);
}

}  // namespace render
