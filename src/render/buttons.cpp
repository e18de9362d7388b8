// Link buttons: captioned buttons, transparent click areas and picture
// buttons, drawn over the card for the screen; their selection marks and hit test.
#include "render/buttons.h"

#include "platform/basic.h"
#include "platform/gdi.h"
#include "render/canvases.h"
#include "render/linefields.h"
#include "render/loader.h"
#include "render/quotedline.h"
#include "render/state.h"
#include "render/steps.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/state.h"
#include "store/tables.h"

#include <algorithm>

namespace render {

namespace {

enum class LinkKind { Text = 1, Transparent = 2, Correct = 3, Wrong = 4, Picture = 5 };

platform::Colour Palette(int index) { return static_cast<platform::Colour>(store::PaletteColour(index)); }

// One button record as read: its caption went to rs.LinkButtonCaption, its
// numbers to the parser and to the button's row of LinkButtonValues.
struct ButtonRecord {
    int kind = 0;
    double x = 0, y = 0, w = 0, h = 0;  // card-relative
    int16_t size = 1;                   // text buttons: 1 small, 2 large
    double scale = 1;                   // picture buttons
    double orientation = 0;             // picture buttons
    bool usable = true;                 // every number fits the button's row
};

bool ButtonIndexValid(int index) {
    return index >= 1 && index <= std::min<int>(store::card.LinkButtonCount, store::kMaxLinkButtons);
}

ButtonRecord ReadButton(int index) {
    store::parser.ParseLine = store::card.LinkButtons[index];
    rs.LinkButtonCaption = ReadQuotedFields(1);
    const store::Geometry& g = store::geometry;
    ButtonRecord b;
    b.kind = platform::CInt(Field(1));
    b.x = Field(3);
    b.y = Field(4);
    b.w = Field(5);
    b.h = Field(6);

    auto& row = rs.LinkButtonValues[index];
    for (int col = 0; col <= 7; ++col) {
        double v = Field(col + 1);
        if (col == 2) v += g.CardLeft;
        if (col == 3) v += g.CardTop;
        // A number no button can have leaves the button out.
        if (!ToInt16(v)) b.usable = false;
        row[col] = platform::CInt(v);
    }
    const bool sized = store::parser.ParsedCount >= 7;
    if (!sized) {
        row[6] = 1;
        row[7] = 0;
    }
    b.size = row[6];
    b.scale = sized ? Field(7) : 1;
    b.orientation = Field(8);
    return b;
}

// The outer frame of a captioned button on the canvas, with the canvas font
// and text colour set for its caption.
struct TextFrame {
    int left, top, width, height;
    int Corner() const { return std::min<int>(platform::CInt(height / 2.0), 60); }
};

TextFrame MeasureTextButton(platform::Canvas& c, const ButtonRecord& b) {
    c.FontName = QStringLiteral("ＭＳ ゴシック");
    c.FontSize = 14.0 * b.size;
    c.ForeColor = Palette(0);
    const QString& caption = rs.LinkButtonCaption;
    const store::Geometry& g = store::geometry;
    return {platform::CInt(g.CardLeft + b.x), platform::CInt(g.CardTop + b.y),
            platform::CInt(c.TextWidth(caption) + 12), platform::CInt(c.TextHeight(caption) + 12)};
}

void DrawTextButton(platform::Canvas& c, const ButtonRecord& b) {
    const TextFrame f = MeasureTextButton(c, b);
    c.FillStyle = 0;
    c.FillColor = Palette(70);
    const int r = f.Corner();
    platform::RoundRect(c, f.left, f.top, f.left + f.width, f.top + f.height, r, r);
    c.FillStyle = 1;
    const int inner = std::min<int>(platform::CInt((f.height - 3) / 2.0), 60);
    platform::RoundRect(c, f.left + 3, f.top + 3, f.left + f.width - 3, f.top + f.height - 3, inner, inner);
    c.CurrentX = f.left + 6;
    c.CurrentY = f.top + 6;
    c.Print(rs.LinkButtonCaption);
}

void DrawTransparentButton(platform::Canvas& c, const ButtonRecord& b) {
    if (view.CurrentRunMode != 0) return;
    const store::Geometry& g = store::geometry;
    const double left = g.CardLeft + b.x, top = g.CardTop + b.y;
    c.FillStyle = 5;  // downward diagonal lines
    c.FillColor = Palette(2);
    c.Line(left, top, left + b.w - 1, top + b.h - 1, Palette(2), platform::LineKind::Box);
    c.FillStyle = 1;
}

void DrawPictureButton(platform::Canvas& c, const ButtonRecord& b) {
    const QString path = PicturePathOf(rs.LinkButtonCaption);
    if (path.isEmpty()) return;  // a name that names no usable file shows nothing
    bool masked = path.toUpper().endsWith(QStringLiteral(".HGR"));
    rs.PictureOrientation = platform::CInt(b.orientation);
    rs.PicturePath = path;
    rs.PictureLoadPath = path;
    // A button has no cut-out of its own: load the whole picture.
    const int16_t cut = rs.CutShape;
    rs.CutShape = 0;
    const bool loaded = LoadSpritePicture();
    rs.CutShape = cut;
    if (!loaded) return;
    if (rs.TransparentPictureFlag == 1) masked = true;
    // The planes' own size: a repeated picture is not loaded again, and the
    // extent may since have served as scratch.
    const int w0 = Picture6().Width(), h0 = Picture6().Height();
    if (w0 <= 0 || h0 <= 0) return;

    const store::Geometry& g = store::geometry;
    const int left = platform::CInt(g.CardLeft + b.x), top = platform::CInt(g.CardTop + b.y);
    const auto scaledW = ToInt16(b.scale * w0), scaledH = ToInt16(b.scale * h0);
    if (!scaledW || !scaledH) return;
    const int dw = *scaledW, dh = *scaledH;
    int x = left, y = top, w = dw, h = dh;
    const double o = b.orientation;
    if (o == 0 || o == 4) {
    } else if (o == 1 || o == 5) {
        x = left + dw - 1;
        w = -dw;
    } else if (o == 2 || o == 6) {
        x = left + dw - 1;
        y = top + dh - 1;
        w = -dw;
        h = -dh;
    } else if (o == 3 || o == 7) {
        y = top + dh - 1;
        h = -dh;
    } else {
        return;
    }
    if (masked) {
        platform::StretchBlt(c, x, y, w, h, Picture9(), 0, 0, w0, h0, platform::SRCAND);
        platform::StretchBlt(c, x, y, w, h, Picture6(), 0, 0, w0, h0, platform::SRCPAINT);
    } else {
        platform::StretchBlt(c, x, y, w, h, Picture6(), 0, 0, w0, h0, platform::SRCCOPY);
    }
    c.Refresh();
}

}  // namespace

void DrawLinkButtons() {
    platform::Canvas& c = Picture5();
    const int count = std::min<int>(store::card.LinkButtonCount, store::kMaxLinkButtons);
    for (int i = 1; i <= count; ++i) {
        if (store::card.LinkButtons[i].isEmpty()) continue;
        const ButtonRecord b = ReadButton(i);
        if (!b.usable) continue;
        switch (static_cast<LinkKind>(b.kind)) {
            case LinkKind::Transparent: DrawTransparentButton(c, b); break;
            case LinkKind::Picture: DrawPictureButton(c, b); break;
            default: DrawTextButton(c, b); break;
        }
    }
    // Text blocks and video frames drawn next expect no fill.
    c.FillStyle = 1;
    c.Refresh();
}

void ToggleLinkButtonMarks(int index) {
    if (store::card.LinkButtonCount == 0 || !ButtonIndexValid(index)) return;
    platform::Canvas& c = Picture5();
    const int mode = c.DrawMode;
    const int fillStyle = c.FillStyle;
    const platform::Colour fillColour = c.FillColor;
    const ButtonRecord b = ReadButton(index);
    if (!b.usable) return;
    c.DrawMode = 7;  // XOR: the same call again restores every pixel
    const store::Geometry& g = store::geometry;
    const double x1 = g.CardLeft + b.x, y1 = g.CardTop + b.y;
    const platform::Colour white = Palette(7);
    double x2 = 0, y2 = 0;
    bool marked = true;
    if (b.kind != int(LinkKind::Transparent) && b.kind != int(LinkKind::Picture)) {
        const TextFrame f = MeasureTextButton(c, b);
        x2 = x1 + f.width;
        y2 = y1 + f.height;
        c.FillStyle = 0;
        c.FillColor = white;
        const int r = f.Corner();
        platform::RoundRect(c, f.left, f.top, f.left + f.width, f.top + f.height, r, r);
    } else if (view.CurrentRunMode == 0) {
        x2 = x1 + b.w - 1;
        y2 = y1 + b.h - 1;
        c.Line(x1, y1, x2, y2, white, platform::LineKind::FilledBox);
    } else {
        marked = false;
    }
    if (marked) {
        for (const auto& [cx, cy] : {std::pair{x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}}) {
            c.Line(cx - 5, cy - 5, cx + 5, cy + 5, white, platform::LineKind::FilledBox);
        }
    }
    c.DrawMode = mode;
    c.FillStyle = fillStyle;
    c.FillColor = fillColour;
    c.Refresh();
}

void HitTestLinkButton(int index, float x, float y, int16_t& hit) {
    const bool margin = hit == 1;
    hit = 0;
    if (!ButtonIndexValid(index)) return;
    const ButtonRecord b = ReadButton(index);
    if (!b.usable) return;
    double left = b.x, top = b.y, right = 0, bottom = 0;
    if (b.kind == int(LinkKind::Transparent) || b.kind == int(LinkKind::Picture)) {
        right = b.x + b.w - 1;
        bottom = b.y + b.h - 1;
        if (margin) {
            left -= 10;
            top -= 10;
            right += 10;
            bottom += 10;
        }
    } else {
        const TextFrame f = MeasureTextButton(Picture5(), b);
        rs.ExtentWidth = static_cast<int16_t>(f.width);
        rs.ExtentHeight = static_cast<int16_t>(f.height);
        right = b.x + f.width;
        bottom = b.y + f.height;
    }
    if (left <= x && x <= right && top <= y && y <= bottom) hit = 1;
}

}  // namespace render
