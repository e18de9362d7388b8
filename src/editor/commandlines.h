#pragma once
// The command lines the shape tools write, in the layouts the card files
// hold: plain numbers have no blank in front, signed ones keep the blank of
// a value of 0 or more; single-precision values to 7 significant digits,
// the arc's angles to 15.
#include <QString>
#include <QStringList>
#include <vector>

namespace editor {

QString Plain(float value);
QString Signed(float value);
QString PlainDouble(double value);
QString Plain(int value);
QString Signed(int value);

struct Pen {
    int width = 1;
    int style = 0;
};

QString PointLine(float x, float y, int colour, float size);
QString LineLine(float x1, float y1, float x2, float y2, int colour, Pen pen);
// "＞座標箱," and "＞座標角丸,": the corners in click order.
QString BoxLine(const QString& word, float x1, float y1, float x2, float y2, int colour, int fill,
                int pattern, Pen pen);
QString CircleLine(float cx, float cy, float radius, int colour, int fill, int pattern, Pen pen);
QString EllipseLine(float cx, float cy, float radius, int colour, int fill, int pattern,
                    float aspect, Pen pen);
// The same with the aspect's field as it is to stand (a moved ellipse keeps its double-precision aspect).
QString EllipseLine(float cx, float cy, float radius, int colour, int fill, int pattern,
                    const QString& aspectField, Pen pen);
QString ArcLine(float cx, float cy, float radius, int colour, double start, double end, Pen pen);
QString HalfEllipseLine(float cx, float cy, float radius, int colour, float aspect, int side,
                        Pen pen);
QString FillLine(float x, float y, int fill, int boundary, int pattern);
// n + 1 points as pairs x0, y0, ..., xn, yn.
QString FreeLineLine(int colour, const float* values, int n, Pen pen);
QString PauseLine(const QString& seconds);
// "＞矢印" and "＞マス目": the first number follows the word directly.
QString ArrowLine(float x1, float y1, float x2, float y2, int colour, Pen pen);
QString GridLine(float x1, float y1, float x2, float y2, int colour, int pitch, Pen pen);
// "＞倍角 '": `text` as it stands in the line (see QuotedText); `slide` 0
// writes no direction field.
QString TypedTextLine(const QString& text, float x, float y, int colour, int font, int size,
                      int boxColour, int pattern, int slide);
// The picture lines: `head` is the picker's pending head up to the name's
// closing quote ("＞イメージ部品 'STP:cat.png'"). A still picture carries the
// size suffix of the loaded picture, unscaled.
QString PicturePartLine(const QString& head, float x, float y, float scale, int paste,
                        int orientation, int cut, int width, int height);
QString MovingStampLine(const QString& head, float x, float y, float scale, int orientation,
                        int paste, int cut);
QString PictureMoveLine(const QString& head, float x1, float y1, float x2, float y2,
                        float startScale, float endScale, int orientation, int paste, int endFlag,
                        int cut);
// "＞ウィンド": the head already ends with the window's text and its "',".
QString PictureWindowLine(const QString& head, float x1, float y1, float x2, float y2);
// Typed text made fit for a quoted field: CR LF (or a lone CR or LF) becomes
// "<CR>" and "'" becomes "’", so the quote cannot end early.
QString QuotedText(const QString& typed);

}  // namespace editor
