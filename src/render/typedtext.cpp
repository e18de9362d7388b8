// Typed text ("＞倍角"): characters placed with the character tool, in a
// palette colour, optionally on a rounded box, in run mode optionally sliding
// in from an edge of the card.
#include <QString>
#include <algorithm>

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/gdi.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/frames.h"
#include "render/hooks.h"
#include "render/state.h"
#include "render/steps.h"
#include "render/textlayout.h"
#include "store/parser.h"
#include "store/state.h"
#include "store/tables.h"

namespace render {

namespace {

enum class TextSlideCode { FromTop = 1, FromBottom = 2, FromRight = 3, FromLeft = 4 };

int Round(double v) { return static_cast<int>(platform::RoundHalfEven(v)); }

bool PaletteIndex(double value, int& index) {
    index = Round(value);
    return index >= 0 && index <= 128;
}

platform::Colour Palette(int index) { return static_cast<platform::Colour>(store::PaletteColour(index)); }

// The numbers of one typed text line.
struct TypedLine {
    double x = 0, y = 0;  // card-relative place
    int colour = 0;       // text colour index
    int face = 0;         // FontCode
    double size = 0;      // points
    bool box = false;
    int boxColour = 0;
    int boxFill = 0;      // fill style of the box
    bool vertical = false;
    int slide = 0;        // TextSlideCode when the line has eight numbers, else 0
};

// Reads the line in ParseLine. False when it cannot be drawn: no quoted text,
// too few numbers or a colour outside the palette.
bool ReadTypedLine(TypedLine& t, QString& text) {
    store::Parser& parser = store::parser;
    const QString& line = parser.ParseLine;
    const qsizetype open = line.indexOf(u'\'', 3);
    const qsizetype close = open < 0 ? -1 : line.indexOf(u'\'', open + 1);
    const qsizetype comma = close < 0 ? -1 : line.indexOf(u',', close + 1);
    if (comma < 0) return false;
    text = line.mid(open + 1, close - open - 1);
    parser.ParsePosition = static_cast<int16_t>(comma + 2);
    store::ParseFields();
    const auto& v = parser.ParsedValues;
    if (parser.ParsedCount < 7) return false;
    t.x = v[1];
    t.y = v[2];
    if (!PaletteIndex(v[3], t.colour)) return false;
    t.face = Round(v[4]);
    t.vertical = v[4] >= 10;
    t.size = v[5];
    t.box = v[6] > -1;
    if (t.box && !PaletteIndex(v[6], t.boxColour)) return false;
    t.boxFill = Round(v[7]);
    t.slide = parser.ParsedCount == 8 ? Round(v[8]) : 0;
    return true;
}

// Sizes the text: ExtentWidth / ExtentHeight along the lines, and the extent
// across them from the canvas's height of the whole text. Returns that one.
int Measure(const TypedLine& t) {
    platform::Canvas& c = Picture5();
    c.FontSize = t.size;
    MeasureUnwrappedText(rs.TypedText, t.size, t.face);
    const int across = c.TextHeight(rs.TypedText);
    (t.vertical ? rs.ExtentWidth : rs.ExtentHeight) = static_cast<int16_t>(std::min(across, 32767));
    return across;
}

void DrawBox(const TypedLine& t, double x, double y, int across, int corner) {
    DrawTypedTextBox(x, y, across, corner, t.vertical);
}

// Place of slide frame k (0 .. 15), worked in single precision as stored.
bool FramePlace(const TypedLine& t, int k, double& x, double& y) {
    const float p1 = static_cast<float>(t.x), p2 = static_cast<float>(t.y);
    const float w = store::geometry.CardWidth, h = store::geometry.CardHeight;
    const float fk = static_cast<float>(k);
    float fx = p1, fy = p2;
    switch (static_cast<TextSlideCode>(t.slide)) {
        case TextSlideCode::FromTop: fy = fk * ((p2 + 20.0f) / 15.0f) - 20.0f; break;
        case TextSlideCode::FromBottom: fy = h - fk * ((h - p2 - 10.0f) / 15.0f) + 10.0f; break;
        case TextSlideCode::FromRight: fx = w - fk * ((w - p1) / 15.0f); break;
        case TextSlideCode::FromLeft: {
            const float d = t.vertical ? rs.ExtentHeight : rs.ExtentWidth;
            fx = fk * ((d + p1) / 15.0f) - d;
            break;
        }
        default: return false;  // no edge to come from: the text just appears
    }
    x = Round(fx);
    y = Round(fy);
    return true;
}

// Slides the text onto the run canvas over the card saved in Picture17.
// False when a newer drawing began meanwhile.
bool PlaySlide(const TypedLine& t, int corner, unsigned generation) {
    platform::Canvas& c = Picture5();
    if (hooks.ShowCardWithEffect) hooks.ShowCardWithEffect();
    if (!DrawingIsCurrent(generation)) return false;
    c.FontSize = t.size;
    const int across = Measure(t);
    for (int k = 0; k <= 15; ++k) {
        const int64_t start = platform::MonotonicMs();
        double x = 0, y = 0;
        if (!FramePlace(t, k, x, y)) return true;
        CopyPicture17ToPicture5();
        if (t.box) {
            c.FillStyle = t.boxFill;
            DrawBox(t, x, y, across, corner);
        }
        c.FillStyle = 1;
        DrawUnwrappedText(rs.TypedText, x, y, t.colour, t.face, t.size);
        DrawCardMargin();
        CopyPicture5ToPicture11();
        if (!FinishFrame(start, generation)) return false;
    }
    return true;
}

}  // namespace

void DrawTypedTextBox(double x, double y, int across, int corner, bool vertical) {
    const auto& g = store::geometry;
    const double m = across / 6.0;
    const double left = g.CardLeft + x, top = g.CardTop + y;
    if (!vertical) {
        platform::RoundRect(Picture5(), Round(left - m), Round(top - m), Round(left + rs.ExtentWidth + m),
                            Round(top + rs.ExtentHeight + m), corner, corner);
    } else {
        platform::RoundRect(Picture5(), Round(left + m), Round(top - m), Round(left - rs.ExtentWidth - m),
                            Round(top + rs.ExtentHeight + m), corner, corner);
    }
}

void DrawTypedTextLine() {
    const unsigned generation = DrawingGeneration();
    platform::Canvas& c = Picture5();
    c.DrawWidth = 1;
    TypedLine t;
    if (!ReadTypedLine(t, rs.TypedText)) {
        c.DrawWidth = rs.CardDrawWidth;
        return;  // left out; the rest of the card still draws
    }
    c.FontName = (t.face == 0 || t.face == 10) ? QStringLiteral("ＭＳ 明朝") : QStringLiteral("ＭＳ ゴシック");
    const int across = Measure(t);
    c.ForeColor = Palette(t.colour);
    c.FillStyle = 1;
    int corner = 0;
    if (t.box) {
        corner = std::min(Round(across / 2.0), 60);
        c.FillColor = Palette(t.boxColour);
    }
    const bool running = view.CurrentRunMode != 0;
    const bool slides = running && store::parser.ParsedCount == 8;
    if (running) CopyPicture5ToPicture17();
    if (slides && !PlaySlide(t, corner, generation)) return;
    if (running) CopyPicture17ToPicture5();
    if (t.box) {
        c.FillColor = Palette(t.boxColour);
        c.FillStyle = t.boxFill;
        DrawBox(t, t.x, t.y, across, corner);
    }
    c.FillStyle = 1;
    DrawUnwrappedText(rs.TypedText, t.x, t.y, t.colour, t.face, t.size);
    if (slides) CopyPicture5ToPicture11();
    c.DrawWidth = rs.CardDrawWidth;
}

}  // namespace render
