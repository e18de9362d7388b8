// Draws the pictures the program ships: the stock backgrounds back###.PNG,
// the ring picture of note pages, the two sound-button icons and the small
// stamp library in IMG. All are our own drawings; run once and commit the
// results in data/.
//   make_pictures <data folder>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <cmath>
#include <functional>

#include "small_stamps.h"

namespace {

// Paints small pictures in memory and writes them under one output folder. The pattern functions
// start from a square tile of one ground colour, draw over it and return the picture by value,
// sharing nothing but the tile size. Patterns that scatter things take a seed, so the same build
// draws the same picture again. main builds the table of backgrounds first, saves them by number,
// then saves the ring and the icons and has the stamp library written last. The steps and offsets
// below are fitted to a side of 80, so changing it means checking the patterns again.
constexpr int kTile = 80;

QImage Tile(const QColor& ground) {
    QImage img(kTile, kTile, QImage::Format_RGB32);
    img.fill(ground);
    return img;
}

// Odd rows are shifted by half a step. With step 20 the rows start at x 0, 10, 0, 10, and the loop
// runs one step past the edge, so the dots centred at x 0 and x 80 give two halves that meet when
// tiles stand side by side.
QImage Dots(QColor ground, QColor dot, int step, int r) {
    QImage img = Tile(ground);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    for (int y = 0; y < kTile; y += step)
        for (int x = ((y / step) % 2) * step / 2; x < kTile + step; x += step) p.drawEllipse(QPoint(x, y + step / 2), r, r);
    return img;
}

// A square takes the second colour when its column and row numbers add up to an odd number. With
// step 20 there are four squares a side, an even count, so the colours still alternate across the
// seam to the next tile.
QImage Checks(QColor a, QColor b, int step) {
    QImage img = Tile(a);
    QPainter p(&img);
    for (int y = 0; y < kTile; y += step)
        for (int x = 0; x < kTile; x += step)
            if (((x + y) / step) % 2) p.fillRect(x, y, step, step, b);
    return img;
}

QImage Stripes(QColor a, QColor b, int width, bool diagonal) {
    QImage img = Tile(a);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(b, width));
    // The stripes repeat every two widths. The start at -80 is for the diagonal case: the line
    // from (-80, 0) to (0, 80) belongs to the lower left half, which would stay bare if the loop
    // began at 0. What falls outside the tile is clipped.
    for (int i = -kTile; i < 2 * kTile; i += 2 * width) {
        if (diagonal) p.drawLine(i, 0, i + kTile, kTile);
        else p.drawLine(0, i, kTile, i);
    }
    return img;
}

QImage Shapes(QColor ground, QColor fill, const std::function<QPainterPath(QPointF, double)>& shape, int count, quint32 seed) {
    QImage img = Tile(ground);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator rng(seed);
    for (int i = 0; i < count; ++i) {
        const QPointF c(rng.bounded(kTile), rng.bounded(kTile));
        // The size runs from 6 to 13, as bounded(8) gives 0 to 7.
        const double s = 6 + rng.bounded(8);
        // The shape is drawn nine times, shifted by a whole tile each way, so what hangs over one
        // edge comes in at the opposite one. A centre at x 78 also gets a copy at x -2, whose
        // right part shows at the left edge.
        for (int dx : {-kTile, 0, kTile})
            for (int dy : {-kTile, 0, kTile}) p.fillPath(shape(c + QPointF(dx, dy), s), fill);
    }
    return img;
}

// Ten corners, 36 degrees apart, alternate between the full radius and 0.45 of it, which makes
// five points. The first angle is -90 degrees, and as y grows downwards that puts a tip at the
// top.
QPainterPath Star(QPointF c, double r) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double rr = i % 2 ? r * 0.45 : r;
        const QPointF pt = c + QPointF(std::cos(a) * rr, std::sin(a) * rr);
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    path.closeSubpath();
    return path;
}

// Starts at the lower tip, 0.9 r below the centre, curves up the left side to the notch 0.4 r
// above it, and comes back down the mirrored right side to the tip, so the outline closes by
// itself.
QPainterPath Heart(QPointF c, double r) {
    QPainterPath path(c + QPointF(0, r * 0.9));
    path.cubicTo(c + QPointF(-r * 1.6, -r * 0.2), c + QPointF(-r * 0.6, -r * 1.3), c + QPointF(0, -r * 0.4));
    path.cubicTo(c + QPointF(r * 0.6, -r * 1.3), c + QPointF(r * 1.6, -r * 0.2), c + QPointF(0, r * 0.9));
    return path;
}

QPainterPath Flower(QPointF c, double r) {
    QPainterPath path;
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * M_PI / 5;
        path.addEllipse(c + QPointF(std::cos(a) * r * 0.55, std::sin(a) * r * 0.55), r * 0.5, r * 0.5);
    }
    // Neighbouring petals overlap. The default odd-even rule would leave those overlaps unfilled;
    // the winding rule fills them.
    path.setFillRule(Qt::WindingFill);
    return path;
}

QPainterPath Circle(QPointF c, double r) {
    QPainterPath path;
    path.addEllipse(c, r * 0.6, r * 0.6);
    return path;
}

QImage Waves(QColor ground, QColor line) {
    QImage img = Tile(ground);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(line, 3));
    for (int y = 10; y < kTile; y += 20) {
        QPainterPath path(QPointF(0, y));
        // One pass draws a whole wave of 20 pixels, a crest and then a trough, as two calls joined
        // by a comma in one loop body. Four waves fit the tile, so the line leaves at x 80 at the
        // height and phase it had at x 0. The curve reaches half the control point's offset, 3
        // pixels.
        for (int x = 0; x < kTile; x += 20) path.quadTo(QPointF(x + 5, y - 6), QPointF(x + 10, y)), path.quadTo(QPointF(x + 15, y + 6), QPointF(x + 20, y));
        p.drawPath(path);
    }
    return img;
}

QImage Bricks(QColor mortar, QColor brick) {
    QImage img = Tile(mortar);
    QPainter p(&img);
    for (int row = 0; row < 4; ++row)
        for (int col = -1; col < 3; ++col) p.fillRect(col * 40 + (row % 2) * 20 + 1, row * 20 + 1, 38, 18, brick);
    return img;
}

QImage Grain(QColor ground, QColor line, quint32 seed) {
    QImage img = Tile(ground);
    QPainter p(&img);
    QRandomGenerator rng(seed);
    p.setPen(line);
    for (int i = 0; i < 60; ++i) {
        const int y = rng.bounded(kTile);
        const int x = rng.bounded(kTile);
        // The lines are 10 to 39 pixels long, and one that passes the right edge is clipped, not
        // carried over to the left. Taking the random numbers in another order would change the
        // picture for the same seed.
        p.drawLine(x, y, x + 10 + rng.bounded(30), y);
    }
    return img;
}

QImage Speckle(QColor ground, QColor speck, quint32 seed) {
    QImage img = Tile(ground);
    QRandomGenerator rng(seed);
    // Two specks may fall on the same pixel, so 140 is the upper limit of the count.
    for (int i = 0; i < 140; ++i) img.setPixelColor(rng.bounded(kTile), rng.bounded(kTile), speck);
    return img;
}

QImage GridPaper(QColor ground, QColor line) {
    QImage img = Tile(ground);
    QPainter p(&img);
    p.setPen(line);
    // No line is drawn at 80, as the next tile's line at 0 closes the last square.
    for (int i = 0; i < kTile; i += 10) {
        p.drawLine(i, 0, i, kTile);
        p.drawLine(0, i, kTile, i);
    }
    return img;
}

// The ring picture of note pages: rings on the key colour, which is transparent when drawn.
QImage NoteRing() {
    QImage img(120, 43, QImage::Format_RGB32);
    img.fill(QColor(125, 255, 29));
    QPainter p(&img);
    // Smoothed edges would blend the ring with the key colour, and those mixed pixels would no
    // longer match the key and would stay as a coloured fringe.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(QColor(90, 90, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(58, 16, 12, 12));  // the punched hole
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(150, 150, 160), 5));
    // Arc angles are in sixteenths of a degree, counted anticlockwise from three o'clock. This one
    // runs from 30 to 330 degrees and leaves the ring open on the right; the thinner, lighter arc
    // after it is a highlight from 60 to 180.
    p.drawArc(QRect(30, 8, 60, 28), 30 * 16, 300 * 16);
    p.setPen(QPen(QColor(215, 215, 225), 2));
    p.drawArc(QRect(31, 9, 58, 26), 60 * 16, 120 * 16);
    return img;
}

QImage NoteIcon() {
    QImage img(32, 32, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the ground must be cleared before anything is drawn.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 160));
    p.drawEllipse(QRectF(5, 21, 9, 7));
    p.drawEllipse(QRectF(18, 18, 9, 7));
    p.fillRect(QRectF(12, 5, 2.5, 20), QColor(20, 20, 160));
    p.fillRect(QRectF(25, 2, 2.5, 20), QColor(20, 20, 160));
    // The beam is a slanted band 5 pixels deep that joins the tops of both stems; fillPath closes
    // the open outline.
    QPainterPath beam(QPointF(12, 5));
    beam.lineTo(27.5, 2);
    beam.lineTo(27.5, 7);
    beam.lineTo(12, 10);
    p.fillPath(beam, QColor(20, 20, 160));
    return img;
}

QImage SpeakerIcon() {
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath body(QPointF(4, 12));
    body.lineTo(10, 12);
    body.lineTo(18, 5);
    body.lineTo(18, 27);
    body.lineTo(10, 20);
    body.lineTo(4, 20);
    body.closeSubpath();
    p.fillPath(body, QColor(60, 60, 60));
    p.setPen(QPen(QColor(200, 40, 40), 2));
    // Both arcs span 50 degrees above and below three o'clock, so they open away from the speaker
    // like sound waves.
    p.drawArc(QRectF(14, 10, 10, 12), -50 * 16, 100 * 16);
    p.drawArc(QRectF(12, 6, 16, 20), -50 * 16, 100 * 16);
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("data");
    QDir().mkpath(out);
    struct Background {
        int number;
        QImage picture;
    };
    const Background backgrounds[] = {
        {1, Dots(QColor(225, 240, 255), QColor(150, 200, 255), 20, 4)},
        {2, Checks(QColor(255, 230, 235), QColor(255, 205, 215), 20)},
        {3, Stripes(QColor(255, 250, 215), QColor(255, 235, 160), 10, false)},
        {4, Grain(QColor(200, 240, 190), QColor(150, 210, 140), 4)},
        {5, Shapes(QColor(200, 230, 255), QColor(255, 255, 255), Circle, 6, 5)},
        {6, Shapes(QColor(30, 40, 100), QColor(255, 240, 140), Star, 5, 6)},
        {7, Shapes(QColor(255, 235, 240), QColor(255, 150, 180), Heart, 5, 7)},
        {8, Shapes(QColor(235, 255, 225), QColor(255, 200, 90), Flower, 5, 8)},
        {9, Bricks(QColor(230, 220, 210), QColor(200, 110, 90))},
        {10, Grain(QColor(220, 180, 130), QColor(190, 145, 95), 10)},
        {11, Waves(QColor(190, 225, 255), QColor(110, 170, 235))},
        {12, Speckle(QColor(250, 248, 240), QColor(220, 215, 200), 12)},
        {13, Dots(QColor(255, 255, 255), QColor(255, 190, 120), 26, 6)},
        {14, Stripes(QColor(235, 245, 255), QColor(205, 225, 250), 8, true)},
        {15, GridPaper(QColor(255, 255, 250), QColor(200, 225, 200))},
        {31, Speckle(QColor(255, 240, 225), QColor(245, 220, 200), 31)},
        {32, Speckle(QColor(230, 255, 230), QColor(205, 240, 205), 32)},
        {33, Speckle(QColor(230, 240, 255), QColor(205, 220, 250), 33)},
        {34, Speckle(QColor(255, 255, 225), QColor(245, 240, 190), 34)},
        {35, Speckle(QColor(245, 230, 255), QColor(225, 205, 245), 35)},
        {36, Speckle(QColor(240, 240, 240), QColor(215, 215, 215), 36)},
        {51, Shapes(QColor(255, 240, 245), QColor(255, 185, 205), Flower, 6, 51)},
        {52, Shapes(QColor(255, 245, 220), QColor(235, 140, 60), Heart, 6, 52)},
        {53, Shapes(QColor(215, 230, 250), QColor(255, 255, 255), Star, 7, 53)},
        {54, Waves(QColor(120, 190, 240), QColor(230, 245, 255))},
        {55, Speckle(QColor(250, 235, 195), QColor(225, 200, 150), 55)},
    };
    for (const Background& b : backgrounds) {
        // The number is padded to three digits, so 1 becomes back001.PNG. It is part of the file
        // name, so renumbering an entry renames its picture.
        b.picture.convertToFormat(QImage::Format_RGB888).save(out + QStringLiteral("/back%1.PNG").arg(b.number, 3, 10, QChar(u'0')), "PNG");
    }
    NoteRing().convertToFormat(QImage::Format_RGB888).save(out + QStringLiteral("/ノート100.PNG"), "PNG");
    // The icons are saved without the RGB888 step, which has no alpha channel and would lose their
    // transparent ground.
    NoteIcon().save(out + QStringLiteral("/misc31.ico"), "ICO");
    SpeakerIcon().save(out + QStringLiteral("/speeker.ico"), "ICO");
    QDir().mkpath(out + QStringLiteral("/IMG"));
    // The folder is made just before, and the exit code is 0 when the library writer reports
    // success, else 1.
    return WriteSmallStampLibrary(out + QStringLiteral("/IMG")) ? 0 : 1;
}
