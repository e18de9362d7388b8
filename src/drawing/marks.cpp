// The handles of the picked object: small squares inverted on its key
// points, so that the same call made again takes them away.
#include <cmath>

#include "drawing/objectlines.h"
#include "drawing/objects.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/forms.h"
#include "render/canvases.h"
#include "render/state.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace drawing {

namespace {

using store::KeywordCode;

float V(int i) { return store::parser.ParsedValues[i]; }
double Rounded(double v) { return static_cast<double>(platform::RoundHalfEven(v)); }

// An 11 x 11 square around the canvas point (x, y), inverted.
void CanvasHandle(double x, double y) {
    render::Picture5().Line(x - 5, y - 5, x + 5, y + 5, static_cast<platform::Colour>(store::PaletteColour(7)),
                            platform::LineKind::FilledBox);
}

// The same around a card point.
void Handle(double x, double y) { CanvasHandle(store::geometry.CardLeft + x, store::geometry.CardTop + y); }

// The four corners of a box given in canvas pixels.
void CornerHandles(double x1, double y1, double x2, double y2) {
    CanvasHandle(x1, y1);
    CanvasHandle(x2, y1);
    CanvasHandle(x1, y2);
    CanvasHandle(x2, y2);
}

// The kind label of the main window: hidden, kept for the record.
void Caption(const QString& text) { platform::SetControlText(QStringLiteral("Form1"), QStringLiteral("Label7"), text); }

// Numbers 0 (the count) to `last` of a point, line or arrow, for the edit menu.
void KeepValues(int last) {
    auto& s = objects.SelectedValues;
    s[0] = store::parser.ParsedCount;
    for (int i = 1; i <= last; ++i) s[i] = V(i);
}

void ShapeHandles() {
    QString word;
    if (!ReadShapeWord(word)) return;
    if (word == u"点") {
        Caption(word);
        KeepValues(4);
        if (HasNumbers(2)) Handle(V(1), V(2));
    } else if (word == u"線") {
        Caption(word);
        KeepValues(5);
        if (!HasNumbers(4)) return;
        Handle(V(1), V(2));
        Handle(V(3), V(4));
    } else if (word == u"箱" || word == u"角丸") {
        Caption(word == u"箱" ? word : QStringLiteral("角丸四角形"));
        if (!HasNumbers(4)) return;
        Handle(V(1), V(2));
        Handle(V(3), V(2));
        Handle(V(1), V(4));
        Handle(V(3), V(4));
    } else if (word == u"円") {
        Caption(word);
        if (!HasNumbers(3)) return;
        const double x = V(1), y = V(2), r = V(3);
        Handle(x, y);
        Handle(x + r, y + r);
        Handle(x - r, y + r);
        Handle(x + r, y - r);
        Handle(x - r, y - r);
        Handle(x, y + r);
        Handle(x, y - r);
        Handle(x + r, y);
        Handle(x - r, y);
    } else if (word == u"楕円" || word == u"塗") {
        Caption(word == u"楕円" ? word : QStringLiteral("ペイント"));
        if (HasNumbers(2)) Handle(V(1), V(2));
    }
}

void PictureHandles() {
    Caption(QStringLiteral("スタンプ"));
    float w = 0, h = 0;
    if (!CutPictureSuffix(w, h)) return;  // not drawn yet: no size to mark
    auto& rs = render::rs;
    rs.ExtentWidth = platform::CInt(w);
    rs.ExtentHeight = platform::CInt(h);
    QString name;
    if (!ReadQuotedLine(6, name) || !HasNumbers(3)) return;
    rs.PictureOrientation = store::parser.ParsedCount >= 5 ? platform::CInt(V(5)) : int16_t(0);
    const double x = V(1), y = V(2), s = V(3);
    const double ws = rs.ExtentWidth * s, hs = rs.ExtentHeight * s;
    Handle(x, y);
    Handle(x + ws, y);
    Handle(x, y + hs);
    Handle(x + ws, y + hs);
}

void CharacterHandles() {
    Caption(QStringLiteral("文字"));
    if (!ReadQuotedLine(4, render::rs.TypedText) || !HasNumbers(6)) return;
    store::editPoints.PointsX[2] = V(1);
    store::editPoints.PointsY[2] = V(2);
    const CharacterBox b = MeasureCharacterBox(true);
    const double l = store::geometry.CardLeft, t = store::geometry.CardTop;
    CornerHandles(Rounded(l + b.x1), Rounded(t + b.y1), Rounded(l + b.x2), Rounded(t + b.y2));
}

// A box at the line's first two numbers, its corners rounded on the canvas.
void SizedBoxHandles(double w, double h) {
    const double l = store::geometry.CardLeft, t = store::geometry.CardTop;
    const double x = V(1), y = V(2);
    CornerHandles(Rounded(l + x), Rounded(t + y), Rounded(l + x + w), Rounded(t + y + h));
}

}  // namespace

void ToggleSelectionMarks() {
    ShowWaitBanner();
    const int selected = render::view.SelectedLine;
    store::Parser& p = store::parser;
    p.ParseLine = selected >= 1 && selected <= store::kMaxCardLines ? store::card.CardLines[selected] : QString();
    const int kind = store::LineKind(p.ParseLine);
    if (kind == 0) return;
    platform::Canvas& c = render::Picture5();
    c.DrawMode = 7;
    QString quoted;
    switch (static_cast<KeywordCode>(kind)) {
        case KeywordCode::Shape: ShapeHandles(); break;
        case KeywordCode::PicturePart: PictureHandles(); break;
        case KeywordCode::Text: CharacterHandles(); break;
        case KeywordCode::Sound:
            if (ReadQuotedLine(6, quoted) && HasNumbers(2)) {
                const QSize icon = LoadSoundIcon();
                SizedBoxHandles(icon.width(), icon.height());
            }
            break;
        case KeywordCode::Video:
            if (ReadQuotedLine(5, quoted) && HasNumbers(4)) SizedBoxHandles(V(3), V(4));
            break;
        case KeywordCode::Arrow:
            Caption(QStringLiteral("矢印"));
            p.ParsePosition = 4;
            store::ParseFields();
            KeepValues(5);
            if (HasNumbers(4)) {
                Handle(V(1), V(2));
                Handle(V(3), V(4));
            }
            break;
        default: break;  // the other kinds have no handles
    }
    c.DrawMode = 13;
}

}  // namespace drawing
