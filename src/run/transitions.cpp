/*
 * Plays the change from one card image to the next on the run canvas. PlayEffect turns a
 * transition's code into an Effect, swaps it for its mirror when going back, and has a Player
 * paint it frame by frame from the old image P and the new image N. The ShowStep callback is
 * called after a frame is painted; when it returns false the effect stops where it is. The pushes
 * and slides end one step short, so their last frame is not yet the whole new card.
 */
#include "run/transitions.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/gdi.h"

namespace run {

// The same fifteen texts stand in EffectOf's table, which matches them exactly: a code added here
// alone would play nothing.
const char16_t* const kTransitionCodes[15] = {
    u"右へ押す",     u"左へ押す",       u"上へ押す",   u"下へ押す",   u"右へワイプ",
    u"左へワイプ",   u"上へワイプ",     u"下へワイプ", u"外から中へ", u"中から外へ",
    u"カードをぬく", u"カードを入れる", u"ブラインド", u"モザイク",   u"画面分割",
};

namespace {

enum class Effect {
    None,
    PushRight,
    PushLeft,
    PushUp,
    PushDown,
    WipeRight,
    WipeLeft,
    WipeUp,
    WipeDown,
    WipeIn,
    WipeOut,
    PullOut,
    PushIn,
    Blinds,
    // No code names this effect; BackOf gives it as the mirror of Blinds.
    BlindsBack,
    Mosaic,
    Tiles,
};

Effect EffectOf(const QString& code) {
    static const std::pair<const char16_t*, Effect> table[] = {
        {u"右へ押す", Effect::PushRight},   {u"左へ押す", Effect::PushLeft},
        {u"上へ押す", Effect::PushUp},      {u"下へ押す", Effect::PushDown},
        {u"右へワイプ", Effect::WipeRight}, {u"左へワイプ", Effect::WipeLeft},
        {u"上へワイプ", Effect::WipeUp},    {u"下へワイプ", Effect::WipeDown},
        {u"外から中へ", Effect::WipeIn},    {u"中から外へ", Effect::WipeOut},
        {u"カードをぬく", Effect::PullOut}, {u"カードを入れる", Effect::PushIn},
        {u"ブラインド", Effect::Blinds},    {u"モザイク", Effect::Mosaic},
        {u"画面分割", Effect::Tiles},
    };
    for (const auto& [text, effect] : table) {
        if (code == QString::fromUtf16(text)) return effect;
    }
    return Effect::None;
}

// Going back plays the mirror of the effect that brought the card.
Effect BackOf(Effect e) {
    switch (e) {
        case Effect::PushRight:
            return Effect::PushLeft;
        case Effect::PushLeft:
            return Effect::PushRight;
        case Effect::PushUp:
            return Effect::PushDown;
        case Effect::PushDown:
            return Effect::PushUp;
        case Effect::WipeRight:
            return Effect::WipeLeft;
        case Effect::WipeLeft:
            return Effect::WipeRight;
        case Effect::WipeUp:
            return Effect::WipeDown;
        case Effect::WipeDown:
            return Effect::WipeUp;
        case Effect::WipeIn:
            return Effect::WipeOut;
        case Effect::WipeOut:
            return Effect::WipeIn;
        case Effect::PullOut:
            return Effect::PushIn;
        case Effect::PushIn:
            return Effect::PullOut;
        case Effect::Blinds:
            return Effect::BlindsBack;
        // Mosaic and Tiles have no mirror, so going back plays nothing for them.
        default:
            return Effect::None;
    }
}

int Px(double v) { return static_cast<int>(platform::RoundHalfEven(v)); }

// src[sx, sy, w, h] to (x, y) of R; positions and sizes rounded when used.
void Copy(platform::Canvas& r, double x, double y, const QImage& src, double sx, double sy,
          double w, double h) {
    // Position and size are rounded separately, halves to the even number: 39.5 becomes 40 and
    // 750.5 becomes 750. A strip that rounds to nothing is skipped.
    const int pw = Px(w), ph = Px(h);
    if (pw <= 0 || ph <= 0) return;
    platform::BitBlt(r, Px(x), Px(y), pw, ph, src, Px(sx), Px(sy), platform::SRCCOPY);
}

// Holds references, so the images, the canvas and the callback must outlive it; PlayEffect creates
// and uses it within one call. W and H come from the new image and are applied to the old one too,
// so both should have the same size.
class Player {
public:
    Player(const QImage& p, const QImage& n, platform::Canvas& r, const ShowStep& show)
        : P(p), N(n), R(r), show_(show), W(n.width()), H(n.height()) {}

    void Play(Effect e) {
        switch (e) {
            case Effect::PushLeft:
                for (int i = 19; i >= 1; --i) {
                    // s is where the two cards meet. With W = 800 it starts at 760: the old card,
                    // from its column 40 on, fills 0 to 759, and the first 40 columns of the new
                    // one follow.
                    const double s = i * W / 20.0;
                    Copy(R, 0, 0, P, W - s, 0, s, H);
                    Copy(R, s, 0, N, 0, 0, W - s, H);
                    if (!Show()) return;
                }
                break;
            case Effect::PushRight:
                for (int i = 1; i <= 19; ++i) {
                    const double s = i * W / 20.0;
                    Copy(R, s, 0, P, 0, 0, W - s, H);
                    Copy(R, 0, 0, N, W - s, 0, s, H);
                    if (!Show()) return;
                }
                break;
            case Effect::PushUp:
                for (int i = 19; i >= 1; --i) {
                    const double s = i * H / 20.0;
                    Copy(R, 0, 0, P, 0, H - s, W, s);
                    Copy(R, 0, s, N, 0, 0, W, H - s);
                    if (!Show()) return;
                }
                break;
            case Effect::PushDown:
                for (int i = 1; i <= 19; ++i) {
                    const double s = i * H / 20.0;
                    Copy(R, 0, 0, N, 0, H - s, W, s);
                    Copy(R, 0, s, P, 0, 0, W, H - s);
                    if (!Show()) return;
                }
                break;
            case Effect::WipeLeft:
                for (int x = W; x >= 0; x -= 15) {
                    InPlace(x, 0, 15, H);
                    if (!Show()) return;
                }
                break;
            case Effect::WipeRight:
                for (int x = 0; x <= W; x += 15) {
                    InPlace(x, 0, 15, H);
                    if (!Show()) return;
                }
                break;
            case Effect::WipeUp:
                for (int y = H; y >= 0; y -= 5) {
                    InPlace(0, y, W, 5);
                    if (!Show()) return;
                }
                break;
            case Effect::WipeDown:
                for (int y = 0; y <= H; y += 5) {
                    InPlace(0, y, W, 5);
                    if (!Show()) return;
                }
                break;
            case Effect::WipeIn:
                // Strips close in from both sides: with W = 800, x = 0 paints columns 0 to 7 and
                // 793 to 800, and the two meet at 400.
                for (double x = 0; x <= W / 2.0; x += 8) {
                    InPlace(x, 0, 8, H);
                    InPlace(W - x - 7, 0, 8, H);
                    if (!Show()) return;
                }
                break;
            case Effect::WipeOut:
                for (double x = W / 2.0; x >= 0; x -= 8) {
                    InPlace(x, 0, 8, H);
                    InPlace(W - x - 7, 0, 8, H);
                    if (!Show()) return;
                }
                break;
            case Effect::PullOut:
                for (int i = 19; i >= 1; --i) {
                    const double s = i * H / 20.0;
                    Copy(R, 0, 0, P, 0, H - s - 1, W, s);
                    // The new card lies still while the old one slides up off it: N is copied from
                    // row s to row s, unlike PushUp, where it travels along.
                    Copy(R, 0, s, N, 0, s, W, H - s - 1);
                    if (!Show()) return;
                }
                break;
            case Effect::PushIn:
                for (int i = 1; i <= 19; ++i) {
                    const double s = i * H / 20.0;
                    Copy(R, 0, 0, N, 0, H - s - 1, W, s);
                    // Here the old card stays in place and the new one slides down over it.
                    Copy(R, 0, s, P, 0, s, W, H - s - 1);
                    if (!Show()) return;
                }
                break;
            case Effect::Blinds:
            case Effect::BlindsBack:
                for (int pass = 0; pass < 10; ++pass) {
                    // Ten passes of two rows fill the period of 20: the first paints rows 0, 1,
                    // 20, 21 and so on, the last 18, 19, 38, 39; BlindsBack takes them in reverse.
                    const int o = e == Effect::Blinds ? 2 * pass : 18 - 2 * pass;
                    for (int y = o; y <= H; y += 20) InPlace(0, y, W, 2);
                    if (!Show()) return;
                }
                break;
            case Effect::Tiles:
                Tiles();
                break;
            case Effect::Mosaic:
                Mosaic();
                break;
            case Effect::None:
                break;
        }
    }

private:
    const QImage& P;
    const QImage& N;
    platform::Canvas& R;
    const ShowStep& show_;
    const int W;
    const int H;

    bool Show(int holdMs = kFrameMs) { return show_(holdMs); }
    void InPlace(double x, double y, double w, double h) { Copy(R, x, y, N, x, y, w, h); }

    void Tiles() {
        std::array<std::pair<double, int>, 200> order;
        for (int k = 0; k < 200; ++k) order[k] = {platform::Rnd(), k};
        // Sorting by random keys shuffles the tiles, and each still comes up once; equal keys keep
        // number order.
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const double w = W / 20.0, h = H / 10.0;
        for (const auto& [key, k] : order) {
            // The grid has 20 columns of 10 tiles: tile 37 is column 3, row 7.
            InPlace((k / 10) * w, (k % 10) * h, w, h);
            if (!Show()) return;
        }
    }

    // The sample point of a block may lie past the card's right or bottom
    // edge: it takes the nearest pixel of the card canvas.
    QRgb Sample(int x, int y) const {
        return N.pixel(std::clamp(x, 0, W - 1), std::clamp(y, 0, H - 1));
    }

    // Writes straight into the canvas's image, which must have 32 bits per pixel for the cast to
    // hold. Blocks at the right and bottom can run past the image, so they are cut to it, and one
    // wholly outside paints nothing.
    void FillBlock(int x, int y, int b, QRgb colour) {
        QImage& img = R.image();
        const int x0 = std::max(x, 0), x1 = std::min(x + b, img.width());
        const int y0 = std::max(y, 0), y1 = std::min(y + b, img.height());
        if (x0 >= x1) return;
        for (int row = y0; row < y1; ++row) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(row));
            std::fill(line + x0, line + x1, colour);
        }
    }

    void Mosaic() {
        // The clamp in Sample needs an upper bound of at least 0, which an empty image would not
        // give.
        if (W <= 0 || H <= 0) return;
        for (int level = 1; level <= 8; ++level) {
            const int64_t start = platform::MonotonicMs();
            // The block size falls from 75 to 5 over the eight levels. At 75 the first block
            // covers columns 4 to 78 and takes the colour of pixel (8, 8).
            const int b = 85 - 10 * level;
            for (int x = 0; x <= W; x += b) {
                for (int y = 0; y <= H; y += b) FillBlock(x + 4, y + 4, b, Sample(x + 8, y + 8));
            }
            // FillBlock bypasses the canvas's drawing calls, so the changed area is reported here.
            R.Damage(QRect(0, 0, R.Width(), R.Height()));
            const int64_t spent = platform::MonotonicMs() - start;
            // The drawing time comes off the level's 5000 ms: after 120 ms of painting the hold is
            // 4880, with kFrameMs as the least.
            if (!Show(static_cast<int>(std::max<int64_t>(kFrameMs, 5000 - spent)))) return;
        }
        Show(3000);
    }
};

}  // namespace

// A code without an effect, or one without a mirror when back is true, returns without calling
// show.
void PlayEffect(const QString& code, bool back, const QImage& p, const QImage& n,
                platform::Canvas& r, const ShowStep& show) {
    Effect e = EffectOf(code);
    if (back) e = BackOf(e);
    Player(p, n, r, show).Play(e);
}

}  // namespace run
