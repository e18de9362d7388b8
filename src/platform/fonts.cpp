#include "platform/fonts.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace platform {

namespace {
// The largest size a font is made at (2000 points); the font engine fails on
// far larger ones, and a damaged card may ask for any size.
constexpr double kMaxPoints = 2000.0;
const int kMaxPixels = int(std::floor(kMaxPoints * 96.0 / 72.0 + 0.5));
}  // namespace

int PointsToPixels(double points) {
    if (!(points > 0)) return 1;
    return std::max(1, int(std::floor(std::min(points, kMaxPoints) * 96.0 / 72.0 + 0.5)));
}

Font::Font(const FontFace& face, int pixels, bool bold) : pixels_(std::max(1, pixels)), vertical_(face.vertical) {
    font_.setFamily(face.family);
    font_.setPixelSize(pixels_);
    font_.setBold(bold);
    font_.setKerning(false);
    font_.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    font_.setHintingPreference(QFont::PreferFullHinting);
    ascent_ = QFontMetrics(font_).ascent();
    // The IPA faces' ascent is their em box top, so a cell of one em holds
    // full-width glyphs exactly as the Windows fonts do.
    ascent_ = std::min(ascent_, pixels_);
}

int Font::Advance(QStringView ch) const {
    if (ch.isEmpty()) return 0;
    const uint key = ch.size() == 2 ? QChar::surrogateToUcs4(ch[0], ch[1]) : ch[0].unicode();
    auto it = advances_.constFind(key);
    if (it != advances_.constEnd()) return *it;
    const int w = QFontMetrics(font_).horizontalAdvance(ch.toString());
    advances_.insert(key, w);
    return w;
}

const QRawFont& Font::raw() const {
    if (!raw_.isValid()) raw_ = QRawFont::fromFont(font_);
    return raw_;
}

int Font::Width(QStringView line) const {
    int w = 0;
    ForEachChar(line, [&](QStringView ch) { w += Advance(ch); });
    return w;
}

const Font& FontForPixels(const QString& name, int pixels, bool bold) {
    pixels = std::clamp(pixels, 1, kMaxPixels);
    static std::map<std::tuple<QString, int, bool>, std::unique_ptr<Font>> cache;
    // Text is mostly drawn and measured in one font many times over.
    static const std::tuple<QString, int, bool>* lastKey = nullptr;
    static const Font* last = nullptr;
    if (last && std::get<1>(*lastKey) == pixels && std::get<2>(*lastKey) == bold && std::get<0>(*lastKey) == name)
        return *last;
    auto it = cache.try_emplace({name, pixels, bold}).first;
    if (!it->second) it->second = std::make_unique<Font>(MapFontName(name), pixels, bold);
    lastKey = &it->first;
    last = it->second.get();
    return *last;
}

const Font& FontFor(const QString& name, double points, bool bold) {
    return FontForPixels(name, PointsToPixels(points), bold);
}

}  // namespace platform
