#pragma once
// The two steps each kind of object gives the block operation: whether the
// object lies inside the marked rectangle, and its line moved.
#include <QHash>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace drawing::blockops {

// The marked rectangle grown by a pixel on every side, card-relative.
struct Area {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool Holds(double x, double y) const { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }
};

// What one line is to the operation. `handled` false: a line of no kind
// (another command, a damaged line), which stays where it is.
struct BlockObject {
    bool handled = false;
    bool inside = false;
    QString moved;  // the rewritten line, when inside and a shift was asked for
};

// One operation's shift, and what measuring learnt once for all its lines.
struct Walk {
    Area area;
    bool rewrite = false;  // move or copy
    float dx = 0, dy = 0;
    std::optional<QSize> soundIcon;  // the note icon's size, once loaded
    // Picture sizes by file, orientation and cut-out: a picture placed many
    // times is read once. Empty: it could not be loaded.
    QHash<QString, QSize> pictureSizes;
};

// Numbers as the operation writes them: plain, or spaced (a blank before a
// value that is not negative).
QString Plain(float v);
QString Spaced(float v);
// The numbers joined by ",", the i-th (from 1) spaced when `spaced(i)`.
QString JoinNumbers(const std::vector<float>& values, const std::function<bool(int)>& spaced);

// The kinds whose extent is in their numbers: shapes, arrows, grids.
BlockObject ShapeObject(const QString& line, Walk& walk);
BlockObject ArrowObject(const QString& line, Walk& walk);
BlockObject GridObject(const QString& line, Walk& walk);
// The kinds measured by loading or laying out: pictures, characters, sound
// buttons, video areas and moving stamps (by their KeywordCode).
BlockObject MeasuredObject(int kind, const QString& line, Walk& walk);

}  // namespace drawing::blockops
