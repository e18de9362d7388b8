// The block operation's objects whose extent is measured: pictures and
// moving stamps by loading their picture, characters by laying their text
// out, sound buttons by the note icon; video areas carry their size.
#include "drawing/blockops_detail.h"
#include "drawing/objectlines.h"
#include "platform/basic.h"
#include "render/loader.h"
#include "render/state.h"
#include "store/parser.h"
#include "store/tables.h"

namespace drawing::blockops {

namespace {

using store::KeywordCode;

struct MeasuredKind {
    QString head;      // the rewritten line's head, up to its quote
    int quoteFrom;     // 1-based position from which the opening quote is looked for
    int numbers;       // numbers the test needs
};

MeasuredKind KindOf(KeywordCode kind) {
    switch (kind) {
        case KeywordCode::PicturePart: return {QStringLiteral("＞イメージ部品'"), 6, 3};
        case KeywordCode::Text: return {QStringLiteral("＞倍角'"), 4, 6};
        case KeywordCode::Sound: return {QStringLiteral("＞サウンド'"), 6, 3};
        case KeywordCode::Video: return {QStringLiteral("＞ビデオ'"), 5, 4};
        default: return {QStringLiteral("＞動くスタンプ'"), 8, 3};
    }
}

struct Extent {
    float w = 0, h = 0;
};

// The size of the picture of a name at an orientation and cut-out; none when
// it names no usable file or cannot be loaded.
std::optional<Extent> PictureSize(Walk& walk, const QString& name, float orientation, float cutShape) {
    auto& rs = render::rs;
    const QString path = render::PicturePathOf(name);
    if (path.isEmpty()) return std::nullopt;
    const int16_t turn = platform::CInt(orientation), cut = platform::CInt(cutShape);
    const QString key = QStringLiteral("%1|%2|%3").arg(path).arg(turn).arg(cut);
    auto known = walk.pictureSizes.constFind(key);
    if (known == walk.pictureSizes.constEnd()) {
        rs.PicturePath = path;
        rs.PictureLoadPath = path;
        rs.PictureOrientation = turn;
        rs.CutShape = cut;
        const bool loaded = render::LoadSpritePicture();
        known = walk.pictureSizes.insert(key, loaded ? QSize(rs.ExtentWidth, rs.ExtentHeight) : QSize());
    }
    if (known->isEmpty()) return std::nullopt;
    return Extent{float(known->width()), float(known->height())};
}

// The far corner of an object of size (w, h) at (x, y), scaled; a picture
// that cannot be measured is tested by its corner alone.
bool InsideSized(const Area& a, float x, float y, const std::optional<Extent>& size, float scale) {
    if (!a.Holds(x, y)) return false;
    if (!size) return true;
    return a.Holds(x + size->w * scale - 1, y + size->h * scale - 1);
}

bool CharactersInside(const Area& a, const std::vector<float>& v, const QString& text) {
    auto& rs = render::rs;
    rs.TypedText = text;  // measured on a copy: the line keeps its "<CR>"
    MeasureCharacterBox(true);
    const bool vertical = v[3] >= 10;
    const double W = rs.ExtentWidth, H = rs.ExtentHeight;
    const double m = v[5] > -1 ? (vertical ? W : H) / 6 : 0;
    // Vertical columns run leftward from the anchor, as they are drawn.
    const double left = vertical ? v[0] - W - m : v[0] - m;
    return a.Holds(left, v[1] - m) && a.Holds(left + W + 2 * m, v[1] + H + m);
}

}  // namespace

BlockObject MeasuredObject(int kind, const QString& line, Walk& walk) {
    const KeywordCode code = static_cast<KeywordCode>(kind);
    const MeasuredKind k = KindOf(code);
    store::Parser& p = store::parser;
    p.ParseLine = line;
    // The drawn size after a picture's "<" is no number of the line.
    if (code == KeywordCode::PicturePart) {
        const qsizetype lt = p.ParseLine.indexOf(u'<');
        if (lt >= 0) p.ParseLine.truncate(lt);
    }
    QString quoted;
    if (!ReadQuotedLine(k.quoteFrom, quoted) || !HasNumbers(k.numbers)) return {};
    const std::vector<float> v(p.ParsedValues.begin() + 1, p.ParsedValues.begin() + 1 + p.ParsedCount);
    const int count = static_cast<int>(v.size());
    const Area& a = walk.area;
    bool inside = false;
    switch (code) {
        case KeywordCode::PicturePart:
            inside = InsideSized(a, v[0], v[1], PictureSize(walk, quoted, count >= 5 ? v[4] : 0, count == 6 ? v[5] : 0),
                                 v[2]);
            break;
        case KeywordCode::MovingStamp:
            inside = InsideSized(a, v[0], v[1], PictureSize(walk, quoted, count >= 4 ? v[3] : 0, count >= 6 ? v[5] : 0),
                                 v[2]);
            break;
        case KeywordCode::Text: inside = CharactersInside(a, v, quoted); break;
        case KeywordCode::Sound: {
            // The note icon's size, whatever icon the button shows.
            if (!walk.soundIcon) walk.soundIcon = LoadSoundIcon();
            render::rs.LastPictureName.clear();
            std::optional<Extent> icon;
            if (!walk.soundIcon->isEmpty()) icon = Extent{float(walk.soundIcon->width()), float(walk.soundIcon->height())};
            inside = InsideSized(a, v[0], v[1], icon, 1);
            break;
        }
        default: inside = InsideSized(a, v[0], v[1], Extent{v[2], v[3]}, 1); break;
    }
    BlockObject o{true, inside, {}};
    if (!inside || !walk.rewrite) return o;
    std::vector<float> rest(v.begin() + 2, v.end());
    o.moved = k.head + quoted + QStringLiteral("',") + Plain(v[0] + walk.dx) + u',' + Plain(v[1] + walk.dy);
    if (!rest.empty()) o.moved += u',' + JoinNumbers(rest, [](int) { return true; });
    return o;
}

}  // namespace drawing::blockops
