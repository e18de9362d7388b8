#include "platform/canvas.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "platform/raster.h"

namespace platform {

Canvas::Canvas(int width, int height) : image_(std::max(1, width), std::max(1, height), QImage::Format_RGB32) {
    static quint64 canvases = 0;
    serial_ = ++canvases;
    SetPendingFill(BackColor);
}

QImage& Canvas::image() {
    Img();
    ChangedAll();
    return image_;
}

void Canvas::SetPendingFill(Colour colour) {
    pending_.assign(1, PendingFill{image_.rect(), colour});
}

// The drawing state fields: what a painting done later runs with.
struct Canvas::PendingPaint {
    struct State {
        Colour ForeColor, BackColor, FillColor;
        int FillStyle, DrawWidth, DrawStyle, DrawMode;
        QString FontName;
        double FontSize;
        bool FontBold, FontTransparent;
        double CurrentX, CurrentY;
    };
    static State Of(const Canvas& c) {
        return {c.ForeColor, c.BackColor, c.FillColor,   c.FillStyle, c.DrawWidth, c.DrawStyle,       c.DrawMode,
                c.FontName,  c.FontSize,  c.FontBold,    c.FontTransparent,        c.CurrentX,        c.CurrentY};
    }
    static void Put(Canvas& c, const State& s) {
        c.ForeColor = s.ForeColor, c.BackColor = s.BackColor, c.FillColor = s.FillColor;
        c.FillStyle = s.FillStyle, c.DrawWidth = s.DrawWidth, c.DrawStyle = s.DrawStyle, c.DrawMode = s.DrawMode;
        c.FontName = s.FontName, c.FontSize = s.FontSize, c.FontBold = s.FontBold;
        c.FontTransparent = s.FontTransparent, c.CurrentX = s.CurrentX, c.CurrentY = s.CurrentY;
    }
    std::function<void(Canvas&)> paint;
    State state;
};

void Canvas::PaintWhenNeeded(std::function<void(Canvas&)> paint) {
    if (pending_.empty() || pendingPaint_) {
        paint(*this);
        return;
    }
    pendingPaint_ = std::make_shared<PendingPaint>(PendingPaint{std::move(paint), PendingPaint::Of(*this)});
}

void Canvas::FillPending() {
    // Taken first: the painting below reaches the pixels through Img() again.
    const std::shared_ptr<PendingPaint> paint = std::move(pendingPaint_);
    // The fills make real what the record already holds.
    const bool known = image_.cacheKey() == knownKey_;
    for (const PendingFill& f : pending_) {
        if (f.area == image_.rect()) {
            image_.fill(ToQRgb(f.colour));
            continue;
        }
        const QRgb c = ToQRgb(f.colour);
        for (int y = f.area.top(); y <= f.area.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(image_.scanLine(y)) + f.area.left(), f.area.width(), c);
    }
    pending_.clear();
    if (known) knownKey_ = image_.cacheKey();
    if (paint) {
        const PendingPaint::State now = PendingPaint::Of(*this);
        PendingPaint::Put(*this, paint->state);
        paint->paint(*this);
        PendingPaint::Put(*this, now);
    }
}

void Canvas::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == image_.width() && height == image_.height()) return;
    // Still only fills: the new drawing is BackColor with the old fills kept
    // where the two overlap, as the copy below would leave it.
    constexpr std::size_t kMostPendingFills = 4;
    if (pendingPaint_) Img();  // painted at its own size first
    if (!pending_.empty() && pending_.size() < kMostPendingFills) {
        const QRect area(0, 0, width, height);
        std::vector<PendingFill> next{{area, BackColor}};
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            const QRect kept = pending_[i].area & area;
            // The old whole fill in the new colour changes nothing.
            if (kept.isEmpty() || (i == 0 && pending_[i].colour == BackColor)) continue;
            next.push_back({kept, pending_[i].colour});
        }
        image_ = QImage(width, height, QImage::Format_RGB32);
        pending_ = std::move(next);
        damage_ = QRect();
        Settle();
        emit changed(image_.rect());
        return;
    }
    QImage next(width, height, QImage::Format_RGB32);
    next.fill(ToQRgb(BackColor));
    QPainter p(&next);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, Img());
    p.end();
    image_ = next;
    damage_ = QRect();
    Settle();
    emit changed(image_.rect());
}

void Canvas::SetPicture(const QImage& picture) {
    if (pendingPaint_) Img();  // the clean check below compares the painted pixels
    // A drawing untouched since it was last cleared to the same picture and
    // colour is left as it is: every write to an image (bits, scan lines,
    // pixels, a painter, another image put in) changes its cache key.
    const bool clean = clean_.valid && clean_.image == image_.cacheKey() && clean_.picture == picture.cacheKey() &&
                       clean_.back == BackColor;
    picture_ = picture;
    if (!clean) {
        Clear();
        clean_ = {true, image_.cacheKey(), picture_.cacheKey(), BackColor};
    }
    Show(image_.rect());
}

void Canvas::Clear() {
    if (pendingPaint_) Img();
    const Base cleared{1, picture_.cacheKey(), BackColor, image_.size()};
    if (!pending_.empty() && picture_.isNull()) {
        SetPendingFill(BackColor);
        BaseLaid(cleared);
        return;
    }
    Settle();
    if (pending_.empty() && picture_.isNull() && base_ == cleared && image_.isDetached() &&
        image_.format() == QImage::Format_RGB32) {
        // Cleared to the same colour before: only what was drawn since is cleared.
        const QRgb back = ToQRgb(BackColor);
        uchar* bits = image_.bits();
        const qsizetype stride = image_.bytesPerLine();
        std::vector<quint8> need(stamps_.size());
        for (std::size_t i = 0; i < need.size(); ++i) need[i] = StampAt(i) > baseTick_;
        ForChangedRuns(need, image_.rect(), [&](const QRect& run) {
            for (int y = run.top(); y <= run.bottom(); ++y)
                FillPixels(reinterpret_cast<QRgb*>(bits + y * stride) + run.left(), run.width(), back);
        });
        BaseLaid(cleared);
        return;
    }
    pending_.clear();  // every pixel is written below
    if (!image_.isDetached() && image_.format() == QImage::Format_RGB32) {
        // The drawing is shared with a copy that keeps it (a kept picture put
        // in as the drawing): a new one is cleared rather than the old copied first.
        QImage cleared(image_.size(), QImage::Format_RGB32);
        cleared.setDotsPerMeterX(image_.dotsPerMeterX());
        cleared.setDotsPerMeterY(image_.dotsPerMeterY());
        image_ = cleared;
    }
    const bool opaque = picture_.format() == QImage::Format_RGB32 && picture_.devicePixelRatio() == 1.0;
    const int w = std::min(picture_.width(), image_.width()), h = std::min(picture_.height(), image_.height());
    if (!opaque || w < image_.width() || h < image_.height()) image_.fill(ToQRgb(BackColor));
    if (opaque && image_.format() == QImage::Format_RGB32) {
        // An opaque picture is copied as it stands, as the painter would.
        uchar* bits = image_.bits();
        const qsizetype stride = image_.bytesPerLine();
        for (int y = 0; y < h; ++y) std::memcpy(bits + y * stride, picture_.constScanLine(y), size_t(w) * 4);
    } else if (!picture_.isNull()) {
        QPainter p(&image_);
        p.drawImage(0, 0, picture_);
    }
    BaseLaid(cleared);
}

void Canvas::Cls() {
    SetPicture(picture_);
    CurrentX = 0;
    CurrentY = 0;
}

QRect Canvas::ApplyFigure(const Figure& f, Colour pen, Colour fill) {
    const QRect r = f.Apply(Img(), DrawMode, pen, fill);
    Damage(r);
    return r;
}

// The rectangle with two corners, both included, in any order. (QRect's own
// normalized() drops a row and a column of an inverted rectangle.)
static QRect Corners(QPoint a, QPoint b) {
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())), QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

void Canvas::Line(double x1, double y1, double x2, double y2, std::optional<Colour> colour, LineKind kind) {
    const Colour c = colour.value_or(ForeColor);
    const QPoint a(Px(x1), Px(y1)), b(Px(x2), Px(y2));
    CurrentX = x2;
    CurrentY = y2;
    const PenSpec pen{std::max(1, DrawWidth), DrawStyle};
    const int r = pen.reach();
    const bool thinSolid = pen.width <= 1 && DrawStyle == 0;
    if (kind == LineKind::Plain && thinSolid && a != b && (a.x() == b.x() || a.y() == b.y())) {
        // Straight thin lines are the common case (grids, gradients): fill the
        // run directly, without its end pixel.
        QRect run;
        if (a.y() == b.y()) run = a.x() < b.x() ? QRect(a.x(), a.y(), b.x() - a.x(), 1) : QRect(b.x() + 1, a.y(), a.x() - b.x(), 1);
        else run = a.y() < b.y() ? QRect(a.x(), a.y(), 1, b.y() - a.y()) : QRect(a.x(), b.y() + 1, 1, a.y() - b.y());
        Damage(FillRectRop(Img(), run, DrawMode, c));
        return;
    }
    if (kind == LineKind::Plain && pen.width <= 1 && PaintsDirectly(Img(), pen, DrawMode)) {
        if (pen.visible()) Damage(PaintLine(Img(), a, b, c));
        return;
    }
    if (kind == LineKind::Plain) {
        Figure f(Corners(a, b).adjusted(-r, -r, r, r), Img().rect());
        int pos = 0;
        PenLine(f, a, b, pen, pos);
        ApplyFigure(f, c, c);
        return;
    }
    const QRect rect = Corners(a, b);
    const bool thin = pen.width <= 1;
    if (kind == LineKind::FilledBox && thin) {
        // Filled with the line colour whatever the fill style.
        Damage(FillRectRop(Img(), rect, DrawMode, c));
        return;
    }
    if (kind == LineKind::Box && thinSolid && FillStyle == 1) {
        // A thin outline alone: its four sides, each pixel once (XOR stays exact).
        Damage(FillRectRop(Img(), QRect(rect.left(), rect.top(), rect.width(), 1), DrawMode, c));
        if (rect.height() > 1) {
            Damage(FillRectRop(Img(), QRect(rect.left(), rect.bottom(), rect.width(), 1), DrawMode, c));
            if (rect.height() > 2) {
                const QRect side(rect.left(), rect.top() + 1, 1, rect.height() - 2);
                Damage(FillRectRop(Img(), side, DrawMode, c));
                if (rect.width() > 1) Damage(FillRectRop(Img(), side.translated(rect.width() - 1, 0), DrawMode, c));
            }
        }
        return;
    }
    const RowShape box = BoxShape(a.x(), a.y(), b.x(), b.y());
    if (kind == LineKind::Box && PaintsDirectly(Img(), pen, DrawMode)) {
        Damage(PaintShape(Img(), box, FillStyle, pen, c, FillColor));
        return;
    }
    Figure f(rect.adjusted(-r, -r, r, r), Img().rect());
    if (kind == LineKind::FilledBox) {
        // A wide pen still widens the edges.
        for (int i = 0; i < int(box.rows.size()); ++i)
            f.Span(box.rows[i].first, box.rows[i].second, box.top + i, Figure::Pen);
        MarkShape(f, box, 1, PenSpec{pen.width, 0});
    } else if (FillStyle == 0 && thin && pen.visible()) {
        // Solid inside and thin outline never overlap: the inside is filled
        // directly, the outline goes through the mask.
        Damage(FillRectRop(Img(), rect.adjusted(1, 1, -1, -1), DrawMode, FillColor));
        MarkShape(f, box, 1, pen);
    } else {
        MarkShape(f, box, FillStyle, pen);
    }
    ApplyFigure(f, c, FillColor);
}

void Canvas::LineTo(double x2, double y2, std::optional<Colour> colour, LineKind kind) {
    Line(CurrentX, CurrentY, x2, y2, colour, kind);
}

void Canvas::PSet(double x, double y, std::optional<Colour> colour) {
    const Colour c = colour.value_or(ForeColor);
    CurrentX = x;
    CurrentY = y;
    const int px = Px(x), py = Px(y);
    const int w = std::max(1, DrawWidth);
    Figure f(QRect(px - w, py - w, 2 * w + 1, 2 * w + 1), Img().rect());
    StampPen(f, px, py, w);
    ApplyFigure(f, c, c);
}

Colour Canvas::Point(double x, double y) const {
    const int px = Px(x), py = Px(y);
    if (!Img().rect().contains(px, py)) return -1;
    return FromQRgb(Img().pixel(px, py));
}

void Canvas::Damage(const QRect& area) {
    Changed(area);
    Show(area);
}

void Canvas::Show(const QRect& area) {
    const QRect r = area.intersected(image_.rect());
    if (r.isEmpty()) return;
    const bool first = damage_.isEmpty();
    damage_ |= r;
    if (first) emit damaged();
}

QRect Canvas::TakeDamage() {
    QRect r = damage_;
    damage_ = QRect();
    return r;
}

void Canvas::Refresh() {
    damage_ = QRect();
    emit changed(image_.rect());
}

}  // namespace platform
