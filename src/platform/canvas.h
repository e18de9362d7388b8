#pragma once
// A picture box that keeps its drawing: a stored image and the pen, fill and
// font state that drawing calls leave behind for the next call. Coordinates
// are pixels; colours are packed 0x00BBGGRR values (platform/colour.h).
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/colour.h"

namespace platform {

class Figure;
class Font;

enum class LineKind { Plain, Box, FilledBox };  // Line, Line B, Line BF

class Canvas : public QObject {
    Q_OBJECT
public:
    explicit Canvas(int width = 1, int height = 1);

    // Drawing state, kept from one call to the next.
    Colour ForeColor = 0x000000;   // pen and text colour
    Colour BackColor = 0xFFFFFF;   // what Cls clears to
    Colour FillColor = 0x000000;   // inside of boxes and circles
    int FillStyle = 1;             // 0 solid, 1 none, 2-7 hatches (4 "/", 5 "\")
    int DrawWidth = 1;             // pen width in pixels
    int DrawStyle = 0;             // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none
    int DrawMode = 13;             // 13 copy pen, 7 XOR pen, 6 invert (any of 1-16)
    QString FontName = QStringLiteral("ＭＳ ゴシック");
    double FontSize = 9;           // points
    bool FontBold = false;
    bool FontTransparent = true;   // false: text cells are first filled with BackColor
    double CurrentX = 0;
    double CurrentY = 0;

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    // Changes the size; the drawing is kept where it fits, new area is BackColor.
    void Resize(int width, int height);

    // The drawing. Drawing on it through this reference counts as changing
    // all of it (see ImageToDraw); read through the const one where possible.
    QImage& image();
    const QImage& image() const { return Img(); }
    // The drawing, for drawing done directly that then names its area with
    // Damage: only that area counts as changed.
    QImage& ImageToDraw() { return Img(); }

    // Paints the drawing the first time its pixels are needed (drawn on, read,
    // resized, cleared or shown), with the drawing state of this call; at once
    // when something is drawn on the canvas already. For boxes painted while
    // hidden, long before anyone sees them. The state fields are left as they
    // were when the painting is done later.
    void PaintWhenNeeded(std::function<void(Canvas&)> paint);

    // The box's picture: shown at the top-left over the back colour, and
    // again after every Cls. An empty image means none.
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }

    // Clears to BackColor (then the picture, if any); CurrentX/Y become 0.
    void Cls();
    // A line from (x1, y1) to (x2, y2) without its end pixel, an outlined box
    // with both corners included (filled with the fill style), or a box filled
    // with the line colour. colour defaults to ForeColor. CurrentX/Y = (x2, y2).
    void Line(double x1, double y1, double x2, double y2, std::optional<Colour> colour = {},
              LineKind kind = LineKind::Plain);
    // The same from (CurrentX, CurrentY).
    void LineTo(double x2, double y2, std::optional<Colour> colour = {}, LineKind kind = LineKind::Plain);
    // Circle, ellipse (aspect = height / width) or arc. Angles are radians
    // counter-clockwise from 3 o'clock; a negative angle also draws the radius
    // to that end. CurrentX/Y = the centre.
    void Circle(double x, double y, double radius, std::optional<Colour> colour = {},
                std::optional<double> start = {}, std::optional<double> end = {},
                std::optional<double> aspect = {});
    // A point as wide as the pen. CurrentX/Y = (x, y).
    void PSet(double x, double y, std::optional<Colour> colour = {});
    // The colour at a pixel, -1 outside the box.
    Colour Point(double x, double y) const;

    // Text with its top-left at (CurrentX, CurrentY) in ForeColor and the
    // current font; each further line starts at x = 0. Afterwards CurrentY is
    // one line below the last line and CurrentX is 0.
    void Print(const QString& text);
    // Width of the widest line and height of all lines of text.
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;
    // The font that Print and the text metrics use now.
    const Font& CurrentFont() const;

    // Text written downward from (x, y) as a vertical ("@") font shows it:
    // each character's cell spans x .. x + cellHeight across; full-width
    // characters stand upright (punctuation in its vertical form), others are
    // turned a quarter clockwise. Each character advances y by its width in
    // the horizontal font. ForeColor, FontTransparent; the face is fontName
    // without or with "@"; CurrentX/Y are not changed. Returns the advance.
    int VerticalTextOut(int x, int y, const QString& text, const QString& fontName, int cellHeight);

    // Marks an area as drawn: the widget showing the canvas repaints it when
    // the event loop next runs (for drawing done directly on image()).
    void Damage(const QRect& area);
    // The area drawn since the last call, and forgets it.
    QRect TakeDamage();

    // Shows what was drawn now (the widget repaints synchronously).
    void Refresh();

    // Makes `area` of the drawing a copy of the same area of `from` (both from
    // the origin, clipped to both drawings), as an unscaled SRCCOPY would.
    // Only what may differ since the last such copy from `from` is copied.
    // Returns the area copied.
    QRect CopyFrom(Canvas& from, const QRect& area);
    // As Cls with no picture followed by drawing `drawing` over everything:
    // `drawing` is the canvas's size in RGB32. Laying the same image again
    // writes only what was drawn on it since.
    void ClearTo(const QImage& drawing);

signals:
    void changed(QRect area);  // a widget showing the canvas repaints this area now
    void damaged();            // something was drawn; TakeDamage says where

protected:
    // The drawing; reach it through Img() so that a pending fill is done first.
    QImage image_;
    QImage picture_;
    // A canvas made, cleared or resized while nothing was drawn on it is
    // filled only when its pixels are first needed: most boxes of the windows
    // stay hidden long after start-up, and every page of pixels first written
    // costs. The fills are done in order; the first covers the whole drawing.
    struct PendingFill {
        QRect area;
        Colour colour;
    };
    std::vector<PendingFill> pending_;  // empty once the pixels are real
    struct PendingPaint;
    std::shared_ptr<PendingPaint> pendingPaint_;  // done after the fills; only with fills pending
    void FillPending();
    void SetPendingFill(Colour colour);
    QImage& Img() {
        if (!pending_.empty()) FillPending();
        return image_;
    }
    const QImage& Img() const {
        if (!pending_.empty()) const_cast<Canvas*>(this)->FillPending();
        return image_;
    }
    QRect damage_;

    QRect ApplyFigure(const Figure& f, Colour pen, Colour fill);
    // Fills the drawing with BackColor and the picture.
    void Clear();
    // The drawing as the last clear left it, known by the images' cache keys.
    struct Clean {
        bool valid = false;
        qint64 image = 0, picture = 0;
        Colour back = 0;
    } clean_;
    void DrawTextLine(int x, int y, QStringView line, const Font& font);

    // Which parts of the drawing changed, in blocks of kBlock pixels square:
    // each block keeps the tick of its last change. Copies and clears use it
    // to leave alone what is already as it should be.
    static constexpr int kBlock = 16;
    struct Base {  // what the drawing was last cleared to as a whole
        int kind = 0;  // 0 unknown, 1 back colour and picture, 2 a laid image
        qint64 image = 0;
        Colour back = 0;
        QSize size;
        bool operator==(const Base&) const = default;
    };
    std::vector<quint64> stamps_;  // per block, row by row
    int blocksAcross_ = 0, blocksDown_ = 0;
    quint64 tick_ = 0;      // the latest change's tick
    quint64 baseTick_ = 0;  // the tick when base_ was laid; later stamps are changes on it
    quint64 floor_ = 0;     // every block changed at least this late
    Base base_;
    qint64 knownKey_ = -1;   // the image's cache key when its changes were last all known
    quint64 serial_ = 0;     // this canvas among all, for the copy record
    // The last CopyFrom into this canvas, and where this canvas may differ
    // from that source's base.
    struct Mirror {
        quint64 from = 0;
        QRect area;
        quint64 tick = 0;
        Base base;
        std::vector<quint8> rel;  // per block of this canvas
        qint64 key = 0;           // this image's cache key right after the copy
    } mirror_;
    // Records a change of area (no repaint).
    void Changed(const QRect& area);
    // Everything counts as changed.
    void ChangedAll();
    // Sizes the block record to the image; false when it had to (then
    // everything counts as changed).
    bool FitMap();
    quint64 StampAt(std::size_t block) const { return std::max(stamps_[block], floor_); }
    // Checks the image was not written without a record since; counts
    // everything as changed if it was.
    void Settle();
    // Lays a new base: everything as laid now counts as unchanged.
    void BaseLaid(const Base& base);
    // The area to repaint, without counting it as changed.
    void Show(const QRect& area);
    // Calls run for each row of needed blocks side by side, clipped.
    void ForChangedRuns(const std::vector<quint8>& need, const QRect& clip,
                        const std::function<void(const QRect&)>& run) const;
};

}  // namespace platform
