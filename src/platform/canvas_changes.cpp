// The record of which blocks of a drawing changed, and the copies and clears
// that write only those blocks.
#include <QPainter>
#include <cstring>

#include "platform/canvas.h"
#include "platform/colour.h"

namespace platform {

// Sizes the stamp grid to the image, returning false when it had to be rebuilt. The division
// rounds up so that a strip narrower than a block still has a stamp: were kBlock 16, a width of 33
// would give 48 / 16 = 3. A rebuilt grid has lost its stamps, so the whole image then counts as
// changed.
bool Canvas::FitMap() {
    const int across = (image_.width() + kBlock - 1) / kBlock;
    const int down = (image_.height() + kBlock - 1) / kBlock;
    if (across == blocksAcross_ && down == blocksDown_) return true;
    blocksAcross_ = across;
    blocksDown_ = down;
    stamps_.assign(std::size_t(across) * down, 0);
    ChangedAll();
    return false;
}

void Canvas::ChangedAll() { floor_ = ++tick_; }

// Catches pixels written without a call to Changed: such a write gives the image a new cacheKey,
// and as its place is unknown, everything counts as changed.
void Canvas::Settle() {
    if (FitMap() && image_.cacheKey() != knownKey_) ChangedAll();
    knownKey_ = image_.cacheKey();
}

void Canvas::Changed(const QRect& area) {
    FitMap();
    knownKey_ = image_.cacheKey();
    const QRect r = area.intersected(image_.rect());
    if (r.isEmpty()) return;
    ++tick_;
    for (int by = r.top() / kBlock; by <= r.bottom() / kBlock; ++by) {
        quint64* row = stamps_.data() + std::size_t(by) * blocksAcross_;
        // QRect's right() is the last pixel inside, hence the + 1 for the end that std::fill
        // leaves out.
        std::fill(row + r.left() / kBlock, row + r.right() / kBlock + 1, tick_);
    }
}

void Canvas::BaseLaid(const Base& base) {
    FitMap();
    base_ = base;
    baseTick_ = ++tick_;
    knownKey_ = image_.cacheKey();
}

// Joins neighbouring flagged blocks of one row into a single rectangle: flags 0 1 1 0 give one run
// that starts at kBlock and is 2 * kBlock wide. The clip trims blocks that hang over its edge.
void Canvas::ForChangedRuns(const std::vector<quint8>& need, const QRect& clip,
                            const std::function<void(const QRect&)>& run) const {
    for (int by = 0; by < blocksDown_; ++by) {
        const quint8* row = need.data() + std::size_t(by) * blocksAcross_;
        for (int bx = 0; bx < blocksAcross_;) {
            if (!row[bx]) {
                ++bx;
                continue;
            }
            const int first = bx;
            while (bx < blocksAcross_ && row[bx]) ++bx;
            const QRect r =
                QRect(first * kBlock, by * kBlock, (bx - first) * kBlock, kBlock).intersected(clip);
            if (!r.isEmpty()) run(r);
        }
    }
}

namespace {

// Copies r to the same place in the other image. Both must hold 4 bytes a pixel and contain r;
// bits() detaches a shared target first.
void CopyRows(QImage& to, const QImage& from, const QRect& r) {
    uchar* out = to.bits() + r.top() * to.bytesPerLine() + r.left() * 4;
    const uchar* in = from.constBits() + r.top() * from.bytesPerLine() + r.left() * 4;
    const qsizetype outStride = to.bytesPerLine(), inStride = from.bytesPerLine();
    const std::size_t bytes = std::size_t(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y, out += outStride, in += inStride)
        std::memcpy(out, in, bytes);
}

bool Plain(const QImage& image) {
    return image.format() == QImage::Format_RGB32 && image.devicePixelRatio() == 1.0;
}

}  // namespace

QRect Canvas::CopyFrom(Canvas& from, const QRect& area) {
    from.Img();
    Img();
    const QRect r = area.intersected(from.image_.rect()).intersected(image_.rect());
    if (r.isEmpty() || &from == this) return r;
    if (!Plain(image_) || !Plain(from.image_)) {
        QPainter p(&image_);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(r.topLeft(), from.image_, r);
        p.end();
        mirror_ = {};
        Damage(r);
        return r;
    }
    // Both maps must be current before stamps are compared, and need and rel take their size from
    // this one.
    from.Settle();
    Settle();
    // This drawing equals the source as it was at the last copy, or equals
    // the source's base outside mirror_.rel; the source changed since only
    // in its stamped blocks.
    const bool same =
        mirror_.from == from.serial_ && mirror_.area == r && mirror_.key == image_.cacheKey();
    // The source's base was not laid anew since the last copy, so stamps alone tell: after a copy
    // at tick 40, a block stamped 37 is skipped and one stamped 42 is copied.
    const bool sinceCopy = same && from.baseTick_ <= mirror_.tick;
    // The source laid the same base again. A block can then differ only if it was drawn over
    // since, or had been by the last copy and still shows that here.
    const bool sinceBase = same && !sinceCopy && from.base_.kind != 0 && from.base_ == mirror_.base;
    std::vector<quint8> need(stamps_.size(), 1);
    std::vector<quint8> rel(stamps_.size(), 1);
    for (int by = r.top() / kBlock; by <= r.bottom() / kBlock; ++by) {
        for (int bx = r.left() / kBlock; bx <= r.right() / kBlock; ++bx) {
            const std::size_t mine = std::size_t(by) * blocksAcross_ + bx;
            const quint64 stamp = from.StampAt(std::size_t(by) * from.blocksAcross_ + bx);
            rel[mine] = stamp > from.baseTick_;
            if (sinceCopy)
                need[mine] = stamp > mirror_.tick;
            else if (sinceBase)
                need[mine] = rel[mine] || mirror_.rel[mine];
        }
    }
    QRect copied;
    ForChangedRuns(need, r, [&](const QRect& run) {
        CopyRows(image_, from.image_, run);
        copied |= run;
        Changed(run);
    });
    knownKey_ = image_.cacheKey();
    // The key is read after the last write, so any later write to this image changes it and the
    // next copy is made in full.
    mirror_ = {from.serial_, r, from.tick_, from.base_, std::move(rel), image_.cacheKey()};
    Show(copied);
    return copied;
}

void Canvas::ClearTo(const QImage& drawing) {
    if (pendingPaint_) Img();
    picture_ = QImage();
    CurrentX = 0;
    CurrentY = 0;
    clean_.valid = false;
    if (drawing.size() != image_.size() || !Plain(drawing)) {
        Clear();
        QPainter p(&Img());
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, drawing);
        p.end();
        Damage(image_.rect());
        return;
    }
    const Base laid{2, drawing.cacheKey(), 0, image_.size()};
    Settle();
    // With this drawing already the base, only blocks stamped after baseTick_ are restored: for a
    // base laid at tick 50, one stamped 53 is, one stamped 48 is not.
    const bool again = pending_.empty() && base_ == laid && image_.isDetached() && Plain(image_);
    if (!again) {
        pending_.clear();
        if (!image_.isDetached() || !Plain(image_)) {
            // Not copied first: every pixel is written below.
            QImage fresh(image_.size(), QImage::Format_RGB32);
            fresh.setDotsPerMeterX(image_.dotsPerMeterX());
            fresh.setDotsPerMeterY(image_.dotsPerMeterY());
            image_ = fresh;
        }
        CopyRows(image_, drawing, image_.rect());
    } else {
        std::vector<quint8> need(stamps_.size());
        for (std::size_t i = 0; i < need.size(); ++i) need[i] = StampAt(i) > baseTick_;
        ForChangedRuns(need, image_.rect(),
                       [&](const QRect& run) { CopyRows(image_, drawing, run); });
    }
    // Comes after the copying, so that the new baseTick_ lies above every stamp and no block
    // counts as drawn over.
    BaseLaid(laid);
    Show(image_.rect());
}

}  // namespace platform
