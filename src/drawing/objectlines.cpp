/*
 * Splits the command line in store::parser.ParseLine into a word or quoted text plus numbers, and
 * measures what those numbers place. The numbers land in ParsedValues from index 1, so callers
 * test HasNumbers before using them. Shape words and picture suffixes are cut out of ParseLine
 * itself, so neither reader can be run twice on the same line. The measuring functions leave their
 * sizes in the renderer's shared extents.
 */
#include "drawing/objectlines.h"

#include <algorithm>
#include <cmath>

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/imaging.h"
#include "render/canvases.h"
#include "render/loader.h"
#include "render/quotedline.h"
#include "render/state.h"
#include "render/textlayout.h"
#include "store/parser.h"
#include "store/state.h"

namespace drawing {

namespace {

// Clamps before narrowing, so a height of 40000 becomes 32767 instead of wrapping to a negative
// extent.
int16_t ToExtent(double v) {
    return static_cast<int16_t>(std::clamp<int64_t>(platform::RoundHalfEven(v), -32768, 32767));
}

}  // namespace

bool HasNumbers(int count) {
    const store::Parser& p = store::parser;
    if (p.ParsedCount < count) return false;
    // Looks at every number read, not just the first `count`: an infinite fifth number also fails
    // a test for two.
    for (int i = 1; i <= p.ParsedCount; ++i)
        if (!std::isfinite(p.ParsedValues[i])) return false;
    return true;
}

bool ReadShapeWord(QString& word) {
    store::Parser& p = store::parser;
    QString& line = p.ParseLine;
    line.remove(0, 3);
    qsizetype blanks = 0;
    while (blanks < line.size() && (line[blanks] == u' ' || line[blanks] == u'\u3000')) ++blanks;
    line.remove(0, blanks);
    const qsizetype comma = line.indexOf(u',');
    if (comma < 0) {
        // Zeroing the count makes a later HasNumbers fail instead of accepting numbers left from
        // an earlier line.
        p.ParsedCount = 0;
        return false;
    }
    word = line.left(comma);
    // The index is 0-based and ParsePosition 1-based, so +2 lands just behind the comma: in
    // "線,10,20" the comma is at 1 and parsing starts at 3, the "1".
    p.ParsePosition = static_cast<int16_t>(std::min<qsizetype>(comma + 2, 32767));
    store::ParseFields();
    return true;
}

bool ReadQuotedLine(int from, QString& quoted) {
    const QString& line = store::parser.ParseLine;
    const qsizetype open = line.indexOf(u'\'', from - 1);
    if (open < 0 || line.indexOf(u'\'', open + 1) < 0) {
        store::parser.ParsedCount = 0;
        return false;
    }
    quoted = render::ReadQuotedFields(from);
    return true;
}

bool CutPictureSuffix(float& w, float& h) {
    QString& line = store::parser.ParseLine;
    const qsizetype lt = line.indexOf(u'<');
    if (lt < 0) return false;
    const qsizetype comma = line.indexOf(u',', lt);
    const QString first = comma < 0 ? line.mid(lt + 1) : line.mid(lt + 1, comma - lt - 1);
    w = static_cast<float>(platform::Val(first));
    // " <120,80" gives w 120 and h 80; " <120" gives w 120 and h 0.
    h = comma < 0 ? 0.0f : static_cast<float>(platform::Val(line.mid(comma + 1)));
    line.truncate(lt);
    return true;
}

CharacterBox MeasureCharacterBox(bool minchoFor10) {
    const auto& v = store::parser.ParsedValues;
    auto& rs = render::rs;
    platform::Canvas& c = render::Picture5();
    const float code = v[4];
    const bool mincho = code == 0 || (minchoFor10 && code == 10);
    c.FontName = mincho ? QStringLiteral("ＭＳ 明朝") : QStringLiteral("ＭＳ ゴシック");
    c.FontSize = v[5];
    render::MeasureUnwrappedText(rs.TypedText, v[5], platform::CInt(code));
    // Font codes from 10 up are vertical; the text height then runs across the columns and
    // replaces the width.
    const bool vertical = code >= 10;
    (vertical ? rs.ExtentWidth : rs.ExtentHeight) = ToExtent(c.TextHeight(rs.TypedText));
    const double W = rs.ExtentWidth, H = rs.ExtentHeight;
    const double x = v[1], y = v[2];
    CharacterBox b;
    // At -1 or below the box fits the text exactly; otherwise a sixth of the line extent is added
    // all round, so H = 24 widens each side by 4.
    if (v[6] <= -1) {
        b = vertical ? CharacterBox{x, y, x - W, y + H} : CharacterBox{x, y, x + W, y + H};
    } else if (!vertical) {
        const double m = H / 6;
        b = {x - m, y - m, x + W + m, y + H + m};
    } else {
        const double m = W / 6;
        b = {x + m, y - m, x - W - m, y + H + m};
    }
    return b;
}

QSize LoadSoundIcon() {
    auto& rs = render::rs;
    rs.PicturePath = store::folders.ProgramFolder + QStringLiteral("misc31.ico");
    const QImage icon = platform::LoadPicture(rs.PicturePath);
    render::SetPlane(render::Picture6(), icon);
    rs.LastPictureName.clear();
    rs.ExtentWidth = static_cast<int16_t>(icon.width());
    rs.ExtentHeight = static_cast<int16_t>(icon.height());
    return icon.size();
}

}  // namespace drawing
