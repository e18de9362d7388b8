// The thumbnail's shrink. Each band of blocks is averaged over a few of its
// rows, every column of them, which is how a photo or a text looks from afar.
// A thin line is looked for only where one can run: a line down the block
// crosses those rows, a line across crosses the block's edge columns, which
// are read in every row. A block of one colour costs a few flag tests.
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

// A line keeps its colour in the thumbnail when it is at most this wide and
// at least this much greyer-dark than the rest of its block.
constexpr int kMaxLineWidth = 2;
constexpr int kLineContrast = 64;
// A band is averaged over this many of its rows at most, spread evenly.
constexpr int kMaxSampledRows = 8;

// Whether the n flags from p (bytes of 0 or 0xFF) are all set, or any is.
// The flags are padded: reading up to 16 past n is harmless.
bool FlagsSet(const uchar* p, int n, bool all) {
    int k = 0;
#if defined(__SSE2__)
    for (; k < n; k += 16) {
        const int left = std::min(16, n - k), mask = (1 << left) - 1;
        const int bits =
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k))) & mask;
        if (all ? bits != mask : bits != 0) return !all;
    }
#else
    for (; k < n; ++k)
        if (all ? p[k] == 0 : p[k] != 0) return !all;
#endif
    return all;
}
bool AllSet(const uchar* p, int n) { return FlagsSet(p, n, true); }
bool AnySet(const uchar* p, int n) { return FlagsSet(p, n, false); }

// One band of blocks: its rows, and per source column the rounded average of
// the sampled rows and flags (0 or 0xFF): `even` where that average is the
// first sampled row's pixel, `flat` where also the next column's pixel is the
// same; `steady` where also every other row is the first sampled row's pixel,
// known only for the columns at blocks' edges. (A line as dark as one kept in
// the thumbnail changes the average of the sampled rows it lies on: `even`
// is as good as reading those rows for it.)
struct Band {
    const uchar* top = nullptr;
    qsizetype stride = 0;
    int width = 0;
    int rows = 0;
    int sampled[kMaxSampledRows] = {};
    int samples = 0;                        // 1, 2, 4 or 8
    std::vector<QRgb> average;              // four spare at the end, for reads four at a time
    std::vector<uchar> even, flat, steady;  // sixteen spare at the end
    std::vector<char> isSampled;            // per row of the band
    std::vector<qsizetype> others;          // the rows not sampled, as offsets from top

    const QRgb* Row(int y) const { return reinterpret_cast<const QRgb*>(top + y * stride); }
    const QRgb* First() const { return Row(sampled[0]); }
};

// Rounding average of two pixels, byte by byte.
QRgb Half(QRgb a, QRgb b) { return (a | b) - (((a ^ b) >> 1) & 0x7F7F7F7Fu); }

void AverageColumn(Band& b, int x) {
    QRgb p[kMaxSampledRows];
    for (int i = 0; i < b.samples; ++i) p[i] = b.Row(b.sampled[i])[x];
    // Halves of halves, as the four-at-a-time averages are taken.
    for (int n = b.samples; n > 1; n /= 2)
        for (int i = 0; i < n / 2; ++i) p[i] = Half(p[2 * i], p[2 * i + 1]);
    b.average[std::size_t(x)] = p[0];
    const QRgb first = b.First()[x];
    const bool even = p[0] == first;
    b.even[std::size_t(x)] = even ? 0xFF : 0;
    b.flat[std::size_t(x)] = even && (x + 1 == b.width || b.First()[x + 1] == first) ? 0xFF : 0;
}

#if defined(__SSE2__)
__m128i Load(const uchar* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// Four flags from the four 32-bit lanes of a mask.
void PutFlags(uchar* at, __m128i mask) {
    mask = _mm_packs_epi32(mask, mask);
    const int flags = _mm_cvtsi128_si32(_mm_packs_epi16(mask, mask));
    std::memcpy(at, &flags, 4);
}

template <int N>
__m128i AverageOf(const __m128i* p) {
    if constexpr (N == 1)
        return p[0];
    else
        return _mm_avg_epu8(AverageOf<N / 2>(p), AverageOf<N / 2>(p + N / 2));
}

// The band's columns four at a time, as far as the fours go; returns the
// first column left. The last four compare their last pixel with itself.
template <int N>
int AverageColumns(Band& b) {
    const uchar* rows[N];
    for (int i = 0; i < N; ++i) rows[i] = b.top + b.sampled[i] * b.stride;
    // Locals: stores through the flags could otherwise be any of these.
    QRgb* average = b.average.data();
    uchar* even = b.even.data();
    uchar* flat = b.flat.data();
    const int width = b.width;
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const std::size_t at = std::size_t(x) * 4;
        __m128i p[N];
#pragma GCC unroll 8
        for (int i = 0; i < N; ++i) p[i] = Load(rows[i] + at);
        const __m128i avg = AverageOf<N>(p);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(average + x), avg);
        const __m128i next = x + 4 < width ? Load(rows[0] + at + 4)
                                           : _mm_shuffle_epi32(p[0], _MM_SHUFFLE(3, 3, 2, 1));
        const __m128i same = _mm_cmpeq_epi32(avg, p[0]);
        PutFlags(even + x, same);
        PutFlags(flat + x, _mm_and_si128(same, _mm_cmpeq_epi32(next, p[0])));
    }
    return x;
}

// The sums of the bytes of n pixels from p, each lane 16 bits wide.
void SumPixels(const QRgb* p, int n, int& r, int& g, int& bl) {
    const __m128i zero = _mm_setzero_si128();
    __m128i sum = zero;
    for (int k = 0; k < n; k += 4) {
        __m128i v = Load(reinterpret_cast<const uchar*>(p + k));
        if (n - k < 4) {
            const __m128i lane = _mm_set_epi32(3, 2, 1, 0);
            v = _mm_and_si128(v, _mm_cmpgt_epi32(_mm_set1_epi32(n - k), lane));
        }
        sum = _mm_add_epi16(sum,
                            _mm_add_epi16(_mm_unpacklo_epi8(v, zero), _mm_unpackhi_epi8(v, zero)));
    }
    sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
    std::uint16_t lanes[8];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sum);
    bl = lanes[0], g = lanes[1], r = lanes[2];
}
#endif

void AverageColumns(Band& b) {
    int x = 0;
#if defined(__SSE2__)
    switch (b.samples) {
        case 8:
            x = AverageColumns<8>(b);
            break;
        case 4:
            x = AverageColumns<4>(b);
            break;
        case 2:
            x = AverageColumns<2>(b);
            break;
        default:
            x = AverageColumns<1>(b);
            break;
    }
#endif
    for (; x < b.width; ++x) AverageColumn(b, x);
}

// Columns s to s + 3, read down the rows not sampled.
void ReadDown(Band& b, int s) {
    const uchar* at = b.top + std::size_t(s) * 4;
    uchar* steady = b.steady.data() + s;
#if defined(__SSE2__)
    const __m128i first = Load(at + b.sampled[0] * b.stride);
    __m128i differ = _mm_setzero_si128();
    for (const qsizetype offset : b.others)
        differ = _mm_or_si128(differ, _mm_xor_si128(Load(at + offset), first));
    PutFlags(steady, _mm_cmpeq_epi32(differ, _mm_setzero_si128()));
#else
    const QRgb* first = b.First() + s;
    for (int k = 0; k < 4; ++k) {
        steady[k] = 0xFF;
        for (const qsizetype offset : b.others)
            if (reinterpret_cast<const QRgb*>(at + offset)[k] != first[k]) steady[k] = 0;
    }
#endif
    std::uint32_t flags, even;
    std::memcpy(&flags, steady, 4);
    std::memcpy(&even, b.even.data() + s, 4);
    flags &= even;
    std::memcpy(steady, &flags, 4);
}

bool RowIs(const QRgb* row, int x0, int x1, QRgb colour) {
    if (row[x1 - 1] != colour) return false;
    for (int x = x0; x < x1 - 1; ++x)
        if (row[x] != colour) return false;
    return true;
}

// A block that is not of one colour: its average, or its thin line that is
// most darker than the rest of it.
class Block {
public:
    Block(const Band& band, int x0, int x1) : b_(band), x0_(x0), x1_(x1) {
#if defined(__SSE2__)
        // Sixteen columns at most fit the 16-bit sums.
        if (x1 - x0 <= 16) {
            SumPixels(b_.average.data() + x0, x1 - x0, r_, g_, bl_);
            return;
        }
#endif
        for (int x = x0; x < x1; ++x) {
            const QRgb p = b_.average[std::size_t(x)];
            r_ += qRed(p), g_ += qGreen(p), bl_ += qBlue(p);
        }
    }

    // Runs of columns that average to their first sampled pixel, of one colour.
    void LinesDown() {
        const QRgb* first = b_.First();
        const uchar* even = b_.even.data();
        if (!AnySet(even + x0_, x1_ - x0_)) return;
        for (int x = x0_; x < x1_;) {
            if (!even[x]) {
                ++x;
                continue;
            }
            int end = x + 1;
            while (end < x1_ && even[end] && first[end] == first[end - 1]) ++end;
            if (end - x <= kMaxLineWidth && Darker(first[x], (end - x) * b_.samples) &&
                DownIs(x, end, first[x]))
                Take(first[x]);
            x = end;
        }
    }

    // Runs of rows whose first and last pixels are as in the run's first row,
    // tried as rows of one colour where those two are the same.
    void LinesAcross() {
        const int rows = b_.rows, last = x1_ - 1 - x0_;
        const uchar* at = b_.top + std::size_t(x0_) * 4;
        auto row = [&] { return reinterpret_cast<const QRgb*>(at); };
        for (int y = 0; y < rows;) {
            const QRgb colour = row()[0], end = row()[last];
            int next = y + 1;
            for (at += b_.stride; next < rows && row()[0] == colour && row()[last] == end; ++next)
                at += b_.stride;
            if (end == colour && next - y <= kMaxLineWidth && next - y < rows) {
                int sampled = 0;
                for (int k = y; k < next; ++k) sampled += b_.isSampled[std::size_t(k)];
                if (Darker(colour, (x1_ - x0_) * sampled) && AcrossIs(y, next, colour))
                    Take(colour);
            }
            y = next;
        }
    }

    QRgb Colour() const {
        if (contrast_ > 0) return line_;
        const int n = x1_ - x0_, half = n / 2;
        return qRgb((r_ + half) / n, (g_ + half) / n, (bl_ + half) / n);
    }

private:
    bool AcrossIs(int y0, int y1, QRgb colour) const {
        for (int y = y0; y < y1; ++y)
            if (!RowIs(b_.Row(y), x0_, x1_, colour)) return false;
        return true;
    }

    bool DownIs(int x0, int x1, QRgb colour) const {
        for (int y = 0; y < b_.rows; ++y)
            for (int x = x0; x < x1; ++x)
                if (b_.Row(y)[x] != colour) return false;
        return true;
    }

    static int Grey32(int r, int g, int b) { return r * 11 + g * 16 + b * 5; }

    // Whether a line of `colour` that is `weight` of the block's samples is
    // darker than the rest of them by more than any line so far.
    bool Darker(QRgb colour, int weight) {
        const int rest = (x1_ - x0_) * b_.samples - weight;
        if (rest <= 0) return false;
        // Grey is linear: the rest's grey from the block's grey sum.
        const int line = Grey32(qRed(colour), qGreen(colour), qBlue(colour));
        const int contrast =
            (Grey32(r_, g_, bl_) * b_.samples - line * weight) / rest / 32 - line / 32;
        if (contrast < kLineContrast || contrast <= contrast_) return false;
        pending_ = contrast;
        return true;
    }

    void Take(QRgb colour) {
        contrast_ = pending_;
        line_ = colour;
    }

    const Band& b_;
    int x0_, x1_;
    int r_ = 0, g_ = 0, bl_ = 0;
    int pending_ = 0, contrast_ = 0;
    QRgb line_ = 0;
};

}  // namespace

void ShrinkForThumbnail(const QImage& image, QImage& to, int w, int h) {
    const QImage src =
        image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
            ? image
            : image.convertToFormat(QImage::Format_RGB32);
    const int sw = src.width(), sh = src.height();
    w = std::min(w, to.width());
    h = std::min(h, to.height());
    if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0) return;
    std::vector<int> edge(std::size_t(w) + 1);
    for (int x = 0; x <= w; ++x) edge[std::size_t(x)] = x * sw / w;
    // Blocks four columns wide or more are read down at the edges between
    // pairs of them, two columns each side; narrower ones are read whole.
    const bool pairs = sw >= 4 * w;
    Band band;
    band.stride = src.bytesPerLine();
    band.width = sw;
    band.average.resize(std::size_t(sw) + 4);
    for (auto* flags : {&band.even, &band.flat, &band.steady}) flags->resize(std::size_t(sw) + 16);
    for (int y = 0; y < h; ++y) {
        const int y0 = y * sh / h, y1 = std::max(y0 + 1, (y + 1) * sh / h);
        band.top = src.constScanLine(y0);
        band.rows = y1 - y0;
        band.samples = 1;
        while (band.samples * 2 <= std::min(band.rows, kMaxSampledRows)) band.samples *= 2;
        band.isSampled.assign(std::size_t(band.rows), 0);
        for (int i = 0; i < band.samples; ++i) {
            band.sampled[i] = (2 * i + 1) * band.rows / (2 * band.samples);
            band.isSampled[std::size_t(band.sampled[i])] = 1;
        }
        band.others.clear();
        for (int r = 0; r < band.rows; ++r)
            if (!band.isSampled[std::size_t(r)]) band.others.push_back(r * band.stride);
        AverageColumns(band);
        if (pairs)
            for (std::size_t x = 1; x <= std::size_t(w); x += 2)
                ReadDown(band, edge[x] - (x < std::size_t(w) ? 2 : 4));
        auto* out = reinterpret_cast<QRgb*>(to.scanLine(y));
        const QRgb* first = band.First();
        for (int x = 0; x < w; ++x) {
            const int x0 = edge[std::size_t(x)], x1 = std::max(x0 + 1, edge[std::size_t(x) + 1]);
            // A line across the block crosses its columns read down: where
            // they keep their colour all the way, no line of another runs across.
            std::uint16_t read = 0;
            if (pairs) std::memcpy(&read, band.steady.data() + (x % 2 ? x0 : x1 - 2), 2);
            const bool steady = read == 0xFFFF;
            if (steady && AllSet(band.flat.data() + x0, x1 - 1 - x0) &&
                band.even[std::size_t(x1 - 1)]) {
                out[x] = first[x0];
                continue;
            }
            Block block(band, x0, x1);
            block.LinesDown();
            if (!steady) block.LinesAcross();
            out[x] = block.Colour();
        }
    }
}

}  // namespace editor
