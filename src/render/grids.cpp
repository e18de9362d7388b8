// Grid lines "＞マス目", pauses "＞停止" and pop-up window areas "＞ウィンド".
#include <algorithm>
#include <cmath>

#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/hooks.h"
#include "render/linefields.h"
#include "render/state.h"
#include "render/steps.h"
#include "store/parser.h"
#include "store/state.h"

namespace render {

namespace {

// More lines than this in one direction are more than any card can show:
// the widest card is 1000 pixels.
constexpr double kMaxGridLines = 1024;

// The path of a window's picture: "1:" and "2:" name the open file's own
// picture folders, any other name the shared picture folder. A name that is
// not one plain file name names no picture.
QString WindowPicturePath(const QString& name) {
    const store::Folders& f = store::folders;
    QString folder = f.ImageFolder;
    QString file = name;
    if (name.startsWith(QStringLiteral("1:"))) {
        folder = f.FileFolder + QStringLiteral("IMG1\\");
        file = name.mid(2);
    } else if (name.startsWith(QStringLiteral("2:"))) {
        folder = f.FileFolder + QStringLiteral("IMG2\\");
        file = name.mid(2);
    }
    return platform::IsPlainName(file) ? folder + file : QString();
}

}  // namespace

void DrawGridLine() {
    store::parser.ParsePosition = 5;
    store::ParseFields();
    if (FieldCount() < 6) return;
    const double x1 = Field(1), y1 = Field(2), x2 = Field(3), y2 = Field(4), step = Field(6);
    const auto colour = PaletteField(Field(5));
    std::optional<PenFields> pen;
    if (FieldCount() > 6) {
        pen = PenOf(Field(7), Field(8));
        if (!pen) return;
    }
    if (!colour || !Drawable(CardX(x1)) || !Drawable(CardY(y1)) || !Drawable(CardX(x2)) || !Drawable(CardY(y2)))
        return;
    // A step that does not advance would never end; one that gives more lines
    // than pixels draws nothing useful.
    if (!std::isfinite(step) || step <= 0) return;
    if ((x2 - x1) / step > kMaxGridLines || (y2 - y1) / step > kMaxGridLines) return;

    platform::Canvas& c = Picture5();
    if (pen) {
        c.DrawWidth = pen->width;
        c.DrawStyle = pen->style;
    }
    for (int i = 0;; ++i) {
        const double x = x1 + i * step;
        if (x > x2) break;
        c.Line(CardX(x), CardY(y1), CardX(x), CardY(y2), *colour);
    }
    for (int i = 0;; ++i) {
        const double y = y1 + i * step;
        if (y > y2) break;
        c.Line(CardX(x1), CardY(y), CardX(x2), CardY(y), *colour);
    }
}

void DrawPauseLine() {
    if (view.CurrentRunMode == 0) return;
    const unsigned generation = DrawingGeneration();
    if (hooks.ShowCardWithEffect) hooks.ShowCardWithEffect();
    const double t = platform::Val(store::parser.ParseLine.mid(3));
    platform::TimerOf(QStringLiteral("Form1"), QStringLiteral("Timer1")).SetInterval(10);
    view.AutoRunTickCount = 0;

    // Twenty ticks of the 10 ms run-mode tick per unit. The tick counter alone
    // cannot end the wait: it does not count on a card with a game, and
    // auto-run sets it back. So the wait is measured on the clock too, and it
    // ends as soon as the run stops or a newer drawing has begun.
    const double ticks = 20 * t;
    const auto over = [&] {
        return view.AutoRunTickCount >= ticks || view.CurrentRunMode == 0 || !DrawingIsCurrent(generation);
    };
    platform::YieldEvents();
    if (over()) return;
    const double ms = std::clamp(ticks * 10, 0.0, 24.0 * 3600 * 1000);
    platform::Wait(static_cast<int64_t>(std::ceil(ms)), over);
}

void DrawWindowLine() {
    if (rs.WindowCount >= 10) return;
    const QString& line = store::parser.ParseLine;
    const int q1 = line.indexOf(u'\'', 5);
    const int q2 = q1 < 0 ? -1 : line.indexOf(u'\'', q1 + 1);
    const int q3 = q2 < 0 ? -1 : line.indexOf(u'\'', q2 + 1);
    const int q4 = q3 < 0 ? -1 : line.indexOf(u'\'', q3 + 1);
    const int comma = q4 < 0 ? -1 : line.indexOf(u',', q4 + 1);
    if (comma < 0) return;  // quotes or comma missing
    const QString name = line.mid(q1 + 1, q2 - q1 - 1);
    const QString text = line.mid(q3 + 1, q4 - q3 - 1);

    store::parser.ParsePosition = static_cast<int16_t>(comma + 2);
    store::ParseFields();
    if (FieldCount() < 4) return;
    const auto x1 = ToInt16(CardX(Field(1))), y1 = ToInt16(CardY(Field(2)));
    const auto x2 = ToInt16(CardX(Field(3))), y2 = ToInt16(CardY(Field(4)));
    if (!x1 || !y1 || !x2 || !y2) return;

    const int i = ++rs.WindowCount;
    rs.WindowTexts[i][1] = WindowPicturePath(name);
    rs.WindowTexts[i][2] = text;
    rs.WindowRects[i][1] = *x1;
    rs.WindowRects[i][2] = *y1;
    rs.WindowRects[i][3] = *x2;
    rs.WindowRects[i][4] = *y2;

    platform::Canvas& c = Picture5();
    c.Line(*x1, *y1, *x2, *y2, static_cast<platform::Colour>(store::PaletteColour(1)), platform::LineKind::Box);
    c.Line(*x1 + 1, *y1 + 1, *x2 - 1, *y2 - 1, static_cast<platform::Colour>(store::PaletteColour(2)),
           platform::LineKind::Box);
}

}  // namespace render
