// The small stamp library the program carries for machines without the full
// one: a few categories of simple stamps of our own drawing, each on a
// transparent ground, with the list files, strips and master file the picker
// reads.
#include "small_stamps.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>

#include "platform/textfile.h"

namespace {

// Builds a fixed table of categories and renders it to disk. Library supplies names and drawing
// callbacks, Draw runs each callback on its own square image, and WriteSmallStampLibrary saves the
// result and copies it into the category's strip. A stamp's position in its category ties the
// outputs together: line i of the list file names the picture in cell i of the strip. The shapes
// use literal coordinates on a 64 by 64 ground with y growing downward, so changing kSize alone
// would not rescale them.
constexpr int kSize = 64;  // a stamp's side
// Must stay at least kSize: the difference is split into equal margins, (80 - 64) / 2 = 8 pixels
// on each side.
constexpr int kCell = 80;  // a thumbnail cell of the picker's strip

using Drawing = std::function<void(QPainter&)>;

// The name becomes part of a path, so it must be valid in a file name and end in a null for
// QString::fromUtf16.
struct Stamp {
    const char16_t* name;  // file name without ".PNG", also the caption
    Drawing draw;
};

struct Category {
    const char* list;
    const char* strip;
    const char16_t* caption;
    std::vector<Stamp> stamps;
};

const QColor kOutline(40, 40, 40);

// Leaves its pen and brush set on the painter, so a drawing that strokes something afterwards has
// to set its own. The 2.5 wide outline is centred on the path and reaches 1.25 beyond it; shapes
// need that much room before the image edge.
void Fill(QPainter& p, const QPainterPath& path, const QColor& colour) {
    p.setPen(QPen(kOutline, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(colour);
    p.drawPath(path);
}

QPainterPath Polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& pt : points) {
        // The first point has to be a move; a line would start from the path's default origin at
        // (0, 0).
        first ? path.moveTo(pt) : path.lineTo(pt);
        first = false;
    }
    path.closeSubpath();
    return path;
}

// Ten corners 36 degrees apart, starting straight up, alternate between the outer radius r and r *
// inner. With r = 29 and inner = 0.45 the notches lie about 13 from the centre.
QPainterPath StarPath(QPointF c, double r, double inner) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double rr = i % 2 ? r * inner : r;
        const QPointF pt = c + QPointF(std::cos(a) * rr, std::sin(a) * rr);
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    path.closeSubpath();
    return path;
}

// Starts at the bottom tip, runs up the left side to the notch at (32, 20) and back down the
// right. The control points mirror each other about x = 32 (2 with 62, 8 with 56), so move them in
// pairs.
QPainterPath HeartPath() {
    QPainterPath path(QPointF(32, 56));
    path.cubicTo(QPointF(2, 36), QPointF(8, 6), QPointF(32, 20));
    path.cubicTo(QPointF(56, 6), QPointF(62, 36), QPointF(32, 56));
    return path;
}

QPainterPath Circle(QPointF c, double r) {
    QPainterPath path;
    path.addEllipse(c, r, r);
    return path;
}

// An arrow pointing right, turned by `degrees` about the stamp's centre.
Drawing Arrow(int degrees, const QColor& colour) {
    return [degrees, colour](QPainter& p) {
        // Moves the centre to the origin, turns, and moves back, so the arrow stays in place.
        // Positive angles turn clockwise on screen: -90 brings the tip from (58, 32) to (32, 6),
        // pointing up. The transform stays on the painter, which is harmless as Draw makes a new
        // one for each stamp.
        p.translate(32, 32);
        p.rotate(degrees);
        p.translate(-32, -32);
        Fill(p, Polygon({{6, 24}, {34, 24}, {34, 10}, {58, 32}, {34, 54}, {34, 40}, {6, 40}}),
             colour);
    };
}

QPainterPath CloudPath() {
    QPainterPath path;
    // The ellipses and the rectangle overlap; the default odd-even rule would leave holes where
    // two of them cross.
    path.setFillRule(Qt::WindingFill);
    path.addEllipse(QPointF(22, 38), 14, 12);
    path.addEllipse(QPointF(34, 28), 16, 15);
    path.addEllipse(QPointF(46, 38), 13, 11);
    path.addRect(QRectF(22, 36, 24, 14));
    // Merges the parts into one shape, so that Fill outlines the cloud's outer edge and not each
    // ellipse inside it.
    return path.simplified();
}

// Petal centres lie 0.6 r from c with radius 0.45 r, so neighbours overlap and the flower reaches
// 1.05 r. The petals stop 0.15 r short of c, leaving the middle open for the caller to draw over.
QPainterPath FlowerPetals(QPointF c, double r) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int i = 0; i < 5; ++i) {
        const double a = -M_PI / 2 + i * 2 * M_PI / 5;
        path.addEllipse(c + QPointF(std::cos(a) * r * 0.6, std::sin(a) * r * 0.6), r * 0.45,
                        r * 0.45);
    }
    return path.simplified();
}

// Order matters: categories become master file lines in this order, and stamps become list lines
// and strip cells. Names must be unique across all categories, since every stamp is saved in the
// same folder and a repeated name would overwrite the earlier picture.
std::vector<Category> Library() {
    return {
        {"STP01.TXT",
         "STP01.PNG",
         u"かたち",
         {
             {u"まる",
              [](QPainter& p) {
                  Fill(p, Circle({32, 32}, 26), QColor(235, 60, 60));
              }},
             {u"ほし",
              [](QPainter& p) {
                  Fill(p, StarPath({32, 34}, 29, 0.45), QColor(255, 210, 40));
              }},
             {u"さんかく",
              [](QPainter& p) {
                  Fill(p, Polygon({{32, 6}, {60, 56}, {4, 56}}), QColor(70, 190, 90));
              }},
             {u"しかく",
              [](QPainter& p) {
                  Fill(p, Polygon({{8, 8}, {56, 8}, {56, 56}, {8, 56}}), QColor(70, 130, 230));
              }},
             {u"ハート", [](QPainter& p) { Fill(p, HeartPath(), QColor(250, 110, 160)); }},
             {u"ひしがた",
              [](QPainter& p) {
                  Fill(p, Polygon({{32, 4}, {58, 32}, {32, 60}, {6, 32}}), QColor(250, 150, 40));
              }},
         }},
        {"STP02.TXT",
         "STP02.PNG",
         u"しるし",
         {
             {u"みぎ", Arrow(0, QColor(70, 130, 230))},
             {u"ひだり", Arrow(180, QColor(70, 130, 230))},
             {u"うえ", Arrow(-90, QColor(235, 60, 60))},
             {u"した", Arrow(90, QColor(235, 60, 60))},
             {u"はなまる",
              [](QPainter& p) {
                  Fill(p, FlowerPetals({32, 32}, 30), QColor(255, 255, 255));
                  // Fill left its brush set; without clearing it the two circles would be painted
                  // as solid discs instead of rings.
                  p.setBrush(Qt::NoBrush);
                  p.setPen(QPen(QColor(225, 30, 30), 4));
                  p.drawEllipse(QPointF(32, 32), 14, 14);
                  p.drawEllipse(QPointF(32, 32), 7, 7);
              }},
             {u"チェック",
              [](QPainter& p) {
                  p.setPen(
                      QPen(QColor(225, 30, 30), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                  p.drawPolyline(QPolygonF({QPointF(10, 34), QPointF(26, 52), QPointF(56, 12)}));
              }},
             {u"ばつ",
              [](QPainter& p) {
                  p.setPen(QPen(QColor(50, 90, 220), 10, Qt::SolidLine, Qt::RoundCap));
                  p.drawLine(QPointF(12, 12), QPointF(52, 52));
                  p.drawLine(QPointF(52, 12), QPointF(12, 52));
              }},
         }},
        {"STP03.TXT",
         "STP03.PNG",
         u"しぜん",
         {
             {u"たいよう",
              [](QPainter& p) {
                  p.setPen(QPen(QColor(240, 120, 20), 4, Qt::SolidLine, Qt::RoundCap));
                  for (int i = 0; i < 12; ++i) {
                      const double a = i * M_PI / 6;
                      p.drawLine(QPointF(32 + std::cos(a) * 22, 32 + std::sin(a) * 22),
                                 QPointF(32 + std::cos(a) * 30, 32 + std::sin(a) * 30));
                  }
                  Fill(p, Circle({32, 32}, 17), QColor(255, 200, 30));
              }},
             {u"つき",
              [](QPainter& p) {
                  // Cutting the path, rather than painting a second circle over it, keeps the
                  // cut-away part transparent and lets the outline follow the crescent.
                  Fill(p, Circle({32, 32}, 26).subtracted(Circle({44, 24}, 22)),
                       QColor(255, 230, 90));
              }},
             {u"くも", [](QPainter& p) { Fill(p, CloudPath(), QColor(245, 245, 250)); }},
             {u"あめ",
              [](QPainter& p) {
                  QPainterPath drop(QPointF(32, 6));
                  drop.cubicTo(QPointF(40, 22), QPointF(52, 32), QPointF(52, 42));
                  // A negative sweep runs clockwise, from the right side under the bottom to the
                  // left; +180 would go over the top.
                  drop.arcTo(QRectF(12, 22, 40, 38), 0, -180);
                  drop.cubicTo(QPointF(12, 32), QPointF(24, 22), QPointF(32, 6));
                  Fill(p, drop, QColor(90, 170, 240));
              }},
             {u"ゆき",
              [](QPainter& p) {
                  p.setPen(QPen(QColor(60, 150, 220), 5, Qt::SolidLine, Qt::RoundCap));
                  // Each line passes through the centre, so three of them 60 degrees apart give
                  // six arms, the first one vertical.
                  for (int i = 0; i < 3; ++i) {
                      const double a = i * M_PI / 3 + M_PI / 2;
                      const QPointF d(std::cos(a) * 26, std::sin(a) * 26);
                      p.drawLine(QPointF(32, 32) + d, QPointF(32, 32) - d);
                  }
              }},
             {u"はな",
              [](QPainter& p) {
                  // The stem comes first so that the petals hide its upper end.
                  p.setPen(QPen(QColor(40, 140, 50), 4));
                  p.drawLine(QPointF(32, 34), QPointF(32, 62));
                  Fill(p, FlowerPetals({32, 26}, 24), QColor(250, 120, 170));
                  Fill(p, Circle({32, 26}, 7), QColor(255, 210, 40));
              }},
             {u"き",
              [](QPainter& p) {
                  Fill(p, Polygon({{27, 38}, {37, 38}, {37, 62}, {27, 62}}), QColor(150, 95, 50));
                  Fill(p, Circle({32, 26}, 22), QColor(70, 170, 70));
              }},
             {u"やま",
              [](QPainter& p) {
                  Fill(p, Polygon({{2, 56}, {26, 14}, {38, 32}, {46, 22}, {62, 56}}),
                       QColor(110, 160, 90));
                  // The cap shares the peak (26, 14) and its side corners lie close to the slopes,
                  // so it has to move with the mountain's outline.
                  Fill(p, Polygon({{19, 26}, {26, 14}, {33, 25}, {27, 29}}), QColor(255, 255, 255));
              }},
         }},
    };
}

// Drawn smooth, then every pixel made fully opaque or fully transparent:
// the loader keys out what is less than half covered.
QImage Draw(const Drawing& draw) {
    QImage img(kSize, kSize, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so the ground has to be cleared before painting.
    img.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are edited directly below.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    for (int y = 0; y < kSize; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        // ARGB32 stores colour not multiplied by alpha, so raising alpha keeps an edge pixel's
        // full colour: 0xC8EB3C3C becomes 0xFFEB3C3C, while alpha 100 falls below 128 and becomes
        // 0.
        for (int x = 0; x < kSize; ++x) row[x] = qAlpha(row[x]) < 128 ? 0 : (row[x] | 0xFF000000u);
    }
    return img;
}

bool WriteCp932Lines(const QString& path, const QStringList& lines) {
    return platform::WriteTextFile(path, lines) == platform::WriteResult::Ok;
}

}  // namespace

// Stops at the first failed write and leaves the files already written in place. The master file
// goes last, so it is written only once every category it lists has been saved. The folder must
// already exist, as QImage::save does not create it.
bool WriteSmallStampLibrary(const QString& folder) {
    QStringList master;
    for (const Category& c : Library()) {
        QImage strip(kCell * static_cast<int>(c.stamps.size()), kCell, QImage::Format_RGB32);
        strip.fill(Qt::white);
        QPainter p(&strip);
        QStringList names;
        for (size_t i = 0; i < c.stamps.size(); ++i) {
            const QString file = QString::fromUtf16(c.stamps[i].name) + QStringLiteral(".PNG");
            const QImage stamp = Draw(c.stamps[i].draw);
            if (!stamp.save(folder + u'/' + file, "PNG")) return false;
            // Stamp 2, for example, lands at x = 80 * 2 + 8 = 168, y = 8; its transparent pixels
            // let the strip's white show.
            p.drawImage(
                QPoint(kCell * static_cast<int>(i) + (kCell - kSize) / 2, (kCell - kSize) / 2),
                stamp);
            names << file;
        }
        // Painting has to be finished before the strip is saved.
        p.end();
        if (!strip.save(folder + u'/' + QString::fromLatin1(c.strip), "PNG")) return false;
        if (!WriteCp932Lines(folder + u'/' + QString::fromLatin1(c.list), names)) return false;
        // Gives a line such as "STP01.TXT","STP01.PNG","かたち"; the values are quoted but not
        // escaped, so a caption must not contain a double quote.
        master << QStringLiteral("\"%1\",\"%2\",\"%3\"")
                      .arg(QString::fromLatin1(c.list), QString::fromLatin1(c.strip),
                           QString::fromUtf16(c.caption));
    }
    return WriteCp932Lines(folder + QStringLiteral("/STPMST.TXT"), master);
}
