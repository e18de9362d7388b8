#pragma once
// A link caption's measured size as the set-up stores it: the text in
// "ＭＳ ゴシック" at `points`, plus 12 each way.
#include "platform/basic.h"
#include "platform/canvas.h"
#include "render/canvases.h"

namespace dialogs_test {

inline int Measure(const QString& text, int points, bool height) {
    platform::Canvas& c = render::Picture5();
    c.FontName = QStringLiteral("ＭＳ ゴシック");
    c.FontSize = points;
    return platform::RoundHalfEven((height ? c.TextHeight(text) : c.TextWidth(text)) + 12);
}

}  // namespace dialogs_test
