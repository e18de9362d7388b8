/*
 * Builds card-file command lines as text: each builder puts a fixed word or a caller's head in
 * front of comma-joined number fields. The number helpers decide for each field whether a value of
 * 0 or more carries a leading blank, so choosing Plain or Signed is part of a line's layout.
 * Shapes drawn with a pen end in the same two pen fields. Nothing is kept between calls, and no
 * builder checks its numbers or escapes its text, so typed text has to go through QuotedText
 * first.
 */
#include "editor/commandlines.h"

#include "editor/entrycheck.h"
#include "platform/basic.h"

namespace editor {

QString Plain(float value) { return platform::NumTextSingle(value); }
QString Signed(float value) { return platform::StrSingle(value); }
// Has its own name because a double converts equally well to float and int, so a call to Plain
// with one would be ambiguous and not compile.
QString PlainDouble(double value) { return platform::NumText(value); }
QString Plain(int value) { return QString::number(value); }
// The blank stands where a minus sign would: 5 gives " 5", 0 gives " 0" and -1 gives "-1".
QString Signed(int value) {
    return value >= 0 ? u' ' + QString::number(value) : QString::number(value);
}

namespace {
// Brings its own leading comma, so it can follow Join, which leaves none at the end. A default Pen
// gives ",1,0".
QString PenFields(Pen pen) { return u',' + Plain(pen.width) + u',' + Plain(pen.style); }
QString Join(const QStringList& fields) { return fields.join(u','); }
}  // namespace

QString PointLine(float x, float y, int colour, float size) {
    return QStringLiteral("＞座標点,") + Join({Plain(x), Plain(y), Plain(colour), Plain(size)});
}

QString LineLine(float x1, float y1, float x2, float y2, int colour, Pen pen) {
    return QStringLiteral("＞座標線,") +
           Join({Plain(x1), Plain(y1), Plain(x2), Plain(y2), Plain(colour)}) + PenFields(pen);
}

QString BoxLine(const QString& word, float x1, float y1, float x2, float y2, int colour, int fill,
                int pattern, Pen pen) {
    return word +
           Join({Plain(x1), Plain(y1), Plain(x2), Plain(y2), Plain(colour), Signed(fill),
                 Signed(pattern)}) +
           PenFields(pen);
}

QString CircleLine(float cx, float cy, float radius, int colour, int fill, int pattern, Pen pen) {
    return QStringLiteral("＞座標円,") +
           Join({Plain(cx), Plain(cy), Plain(radius), Plain(colour), Signed(fill),
                 Signed(pattern)}) +
           PenFields(pen);
}

// Formats the aspect in single precision and hands over to the overload below, so the field order
// is kept in one place.
QString EllipseLine(float cx, float cy, float radius, int colour, int fill, int pattern,
                    float aspect, Pen pen) {
    return EllipseLine(cx, cy, radius, colour, fill, pattern, Signed(aspect), pen);
}

QString EllipseLine(float cx, float cy, float radius, int colour, int fill, int pattern,
                    const QString& aspectField, Pen pen) {
    return QStringLiteral("＞座標楕円,") +
           Join({Plain(cx), Plain(cy), Plain(radius), Plain(colour), Signed(fill), Signed(pattern),
                 aspectField}) +
           PenFields(pen);
}

// The centre is written signed here, unlike in the circle and ellipse lines: a centre of 100, 50
// gives " 100, 50".
QString ArcLine(float cx, float cy, float radius, int colour, double start, double end, Pen pen) {
    return QStringLiteral("＞座標円弧,") +
           Join({Signed(cx), Signed(cy), Plain(radius), Plain(colour), PlainDouble(start),
                 PlainDouble(end)}) +
           PenFields(pen);
}

QString HalfEllipseLine(float cx, float cy, float radius, int colour, float aspect, int side,
                        Pen pen) {
    return QStringLiteral("＞座標楕円弧,") +
           Join(
               {Plain(cx), Plain(cy), Plain(radius), Plain(colour), Signed(aspect), Signed(side)}) +
           PenFields(pen);
}

QString FillLine(float x, float y, int fill, int boundary, int pattern) {
    return QStringLiteral("＞座標塗,") +
           Join({Plain(x), Plain(y), Signed(fill), Plain(boundary), Signed(pattern)});
}

// `values` must hold 2 * n + 2 floats, since n counts the segments and not the points. With n = 2
// the loop reads indexes 0 to 5, three pairs, and the line's first field is 2.
QString FreeLineLine(int colour, const float* values, int n, Pen pen) {
    QStringList fields{Plain(n), Plain(colour)};
    for (int i = 0; i <= 2 * n + 1; ++i) fields << Plain(values[i]);
    return QStringLiteral("＞座標自由線,") + Join(fields) + PenFields(pen);
}

QString PauseLine(const QString& seconds) { return QStringLiteral("＞停止 ") + seconds; }

QString ArrowLine(float x1, float y1, float x2, float y2, int colour, Pen pen) {
    return QStringLiteral("＞矢印") +
           Join({Plain(x1), Plain(y1), Plain(x2), Plain(y2), Plain(colour)}) + PenFields(pen);
}

QString GridLine(float x1, float y1, float x2, float y2, int colour, int pitch, Pen pen) {
    return QStringLiteral("＞マス目") +
           Join({Plain(x1), Plain(y1), Plain(x2), Plain(y2), Plain(colour), Plain(pitch)}) +
           PenFields(pen);
}

// `text` goes between the quotes unchanged, so a "'" in it would close the field early.
QString TypedTextLine(const QString& text, float x, float y, int colour, int font, int size,
                      int boxColour, int pattern, int slide) {
    QStringList fields{Plain(x),    Plain(y),          Plain(colour), Plain(font),
                       Plain(size), Signed(boxColour), Plain(pattern)};
    // A direction of 0 shortens the line to seven fields after the text instead of writing a 0.
    if (slide != 0) fields << Plain(slide);
    return QStringLiteral("＞倍角 '") + text + QStringLiteral("',") + Join(fields);
}

QString PicturePartLine(const QString& head, float x, float y, float scale, int paste,
                        int orientation, int cut, int width, int height) {
    // The size suffix has no comma before it, and its signed numbers bring their own blanks: 120
    // by 80 ends the line in " < 120, 80".
    return head + u',' +
           Join({Signed(x), Signed(y), Plain(scale), Signed(paste), Signed(orientation),
                 Plain(cut)}) +
           QStringLiteral(" <") + Signed(width) + u',' + Signed(height);
}

QString MovingStampLine(const QString& head, float x, float y, float scale, int orientation,
                        int paste, int cut) {
    return head + u',' +
           Join({Signed(x), Signed(y), Plain(scale), Plain(orientation), Plain(paste), Plain(cut)});
}

QString PictureMoveLine(const QString& head, float x1, float y1, float x2, float y2,
                        float startScale, float endScale, int orientation, int paste, int endFlag,
                        int cut) {
    return head + u',' +
           Join({Signed(x1), Signed(y1), Signed(x2), Signed(y2), Plain(startScale), Plain(endScale),
                 Plain(orientation), Plain(paste), Plain(endFlag), Plain(cut)});
}

// No comma is added after the head, unlike in the other picture lines, because this head already
// ends in one.
QString PictureWindowLine(const QString& head, float x1, float y1, float x2, float y2) {
    return head + Join({Plain(x1), Plain(y1), Plain(x2), Plain(y2)});
}

QString QuotedText(const QString& typed) {
    QString text = typed;
    // The pair has to go first. Were the single characters replaced before it, "a\r\nb" would
    // become "a<CR><CR>b", two breaks for one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("<CR>"));
    text.replace(u'\r', QStringLiteral("<CR>"));
    text.replace(u'\n', QStringLiteral("<CR>"));
    return QuoteSafe(text);
}

}  // namespace editor
