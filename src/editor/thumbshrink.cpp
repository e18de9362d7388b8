// The thumbnail's shrink. It reads every pixel of the canvas once, four at a
// time, into sums per source column; the blocks are then judged from those
// sums and looked at again only where a line across may run.
#include "editor/thumbshrink.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace editor {

namespace {

// A band of blocks is summed over at most this many rows, so that each
// channel's column sum keeps within 16 bits.
constexpr int kMaxRows = 256;
// A line keeps its colour in the thumbnail when it is at most this wide and
// at least this much greyer-dark than the rest of its block.
constexpr int kMaxLineWidth = 2;
constexpr int kLineContrast = 64;

int Grey(std::int64_t r, std::int64_t g, std::int64_t b) {
    return int((r * 11 + g * 16 + b * 5) / 32);
}

// Sums over the rows of one band, per source column (blue, green, red and
// alpha, 16 bits each), and where the column differs from the band's first row.
struct Columns {
    std::vector<std::uint16_t> sums;
    std::vector<std::uint32_t> changed;
};

void SumColumn(const uchar* top, qsizetype stride, int rows, int x, Columns& c) {
    std::uint32_t r = 0, g = 0, b = 0, diff = 0;
    const auto first = reinterpret_cast<const QRgb*>(top)[x];
    for (int y = 0; y < rows; ++y) {
        const QRgb p = reinterpret_cast<const QRgb*>(top + y * stride)[x];
        r += qRed(p), g += qGreen(p), b += qBlue(p);
        diff |= p ^ first;
    }
    std::uint16_t* sum = c.sums.data() + 4 * std::size_t(x);
    sum[0] = std::uint16_t(b), sum[1] = std::uint16_t(g), sum[2] = std::uint16_t(r);
    c.changed[std::size_t(x)] = diff;
}

// The band's columns, four at a time down the rows: the sums stay in
// registers, so each pixel costs a few instructions.
void SumColumns(const uchar* top, qsizetype stride, int rows, int width, Columns& c) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= width; x += 4) {
        const uchar* at = top + std::size_t(x) * 4;
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        __m128i low = zero, high = zero, diff = zero;  // B G R A of each pixel, 16 bits each
        auto add = [&](const uchar* row) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
            low = _mm_add_epi16(low, _mm_unpacklo_epi8(p, zero));
            high = _mm_add_epi16(high, _mm_unpackhi_epi8(p, zero));
            diff = _mm_or_si128(diff, _mm_xor_si128(p, first));
        };
        int y = 0;
        for (; y + 2 <= rows; y += 2, at += 2 * stride) {
            add(at);
            add(at + stride);
        }
        if (y < rows) add(at);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(c.sums.data() + 4 * std::size_t(x)), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(c.sums.data() + 4 * std::size_t(x) + 8), high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(c.changed.data() + x), diff);
    }
#endif
    for (; x < width; ++x) SumColumn(top, stride, rows, x, c);
}

// One block: its sums, and the thin line most darker than the rest of it.
class Block {
public:
    Block(const Columns& c, int x0, int x1, int rows) : pixels_(std::int64_t(x1 - x0) * rows) {
        for (int x = x0; x < x1; ++x) {
            const std::uint16_t* sum = c.sums.data() + 4 * std::size_t(x);
            b_ += sum[0], g_ += sum[1], r_ += sum[2];
        }
    }

    // A run of `width` rows or columns, `pixels` in all, each of `colour`.
    void ConsiderLine(QRgb colour, int width, std::int64_t pixels) {
        if (width > kMaxLineWidth || pixels >= pixels_) return;
        const std::int64_t rest = pixels_ - pixels;
        const int restGrey =
            Grey((r_ - qRed(colour) * pixels) / rest, (g_ - qGreen(colour) * pixels) / rest,
                 (b_ - qBlue(colour) * pixels) / rest);
        const int contrast = restGrey - qGray(colour);
        if (contrast >= kLineContrast && contrast > contrast_) {
            contrast_ = contrast;
            line_ = colour;
        }
    }

    QRgb Colour() const {
        if (contrast_ > 0) return line_;
        const std::int64_t half = pixels_ / 2;
        return qRgb(int((r_ + half) / pixels_), int((g_ + half) / pixels_),
                    int((b_ + half) / pixels_));
    }

private:
    std::int64_t pixels_;
    std::int64_t r_ = 0, g_ = 0, b_ = 0;
    int contrast_ = 0;
    QRgb line_ = 0;
};

bool SameAcross(const QRgb* row, int x0, int x1) {
    for (int x = x0 + 1; x < x1; ++x)
        if (row[x] != row[x0]) return false;
    return true;
}

// The block of columns x0 to x1 of the band's `rows` rows from `top`.
QRgb ShrinkBlock(const uchar* top, qsizetype stride, int rows, const Columns& c, int x0, int x1) {
    const auto* first = reinterpret_cast<const QRgb*>(top);
    // Most of a card is blocks of one colour: every column as its first row, which is even.
    std::uint32_t anyChanged = 0;
    for (int x = x0; x < x1; ++x) anyChanged |= c.changed[std::size_t(x)];
    if (anyChanged == 0 && SameAcross(first, x0, x1)) return first[x0];
    Block block(c, x0, x1, rows);
    // Lines down the block: runs of columns equal all the way down, of one colour.
    bool allColumnsChanged = true;
    for (int x = x0; x < x1;) {
        if (c.changed[std::size_t(x)] != 0) {
            ++x;
            continue;
        }
        allColumnsChanged = false;
        int end = x + 1;
        while (end < x1 && c.changed[std::size_t(end)] == 0 && first[end] == first[x]) ++end;
        block.ConsiderLine(first[x], end - x, std::int64_t(end - x) * rows);
        x = end;
    }
    // Lines across: a row unlike the others changes every column.
    if (allColumnsChanged && rows > 1) {
        QRgb runColour = 0;
        int run = 0;
        for (int y = 0; y <= rows; ++y) {
            const auto* row = y < rows ? reinterpret_cast<const QRgb*>(top + y * stride) : nullptr;
            const bool even = row && SameAcross(row, x0, x1);
            if (run > 0 && !(even && row[x0] == runColour)) {
                block.ConsiderLine(runColour, run, std::int64_t(run) * (x1 - x0));
                run = 0;
            }
            if (even) {
                runColour = row[x0];
                ++run;
            }
        }
    }
    return block.Colour();
}

}  // namespace

void ShrinkForThumbnail(const QImage& src, QImage& to, int w, int h) {
    const int sw = src.width(), sh = src.height();
    if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0) return;
    Columns columns;
    columns.sums.resize(4 * std::size_t(sw));
    columns.changed.resize(std::size_t(sw));
    for (int y = 0; y < h && y < to.height(); ++y) {
        const int y0 = y * sh / h;
        const int y1 = std::min(std::max(y0 + 1, (y + 1) * sh / h), y0 + kMaxRows);
        const uchar* top = src.constBits() + y0 * src.bytesPerLine();
        SumColumns(top, src.bytesPerLine(), y1 - y0, sw, columns);
        auto* out = reinterpret_cast<QRgb*>(to.scanLine(y));
        for (int x = 0; x < w && x < to.width(); ++x) {
            const int x0 = x * sw / w, x1 = std::max(x0 + 1, (x + 1) * sw / w);
            out[x] = ShrinkBlock(top, src.bytesPerLine(), y1 - y0, columns, x0, x1);
        }
    }
}

}  // namespace editor
