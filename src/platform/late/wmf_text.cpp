// Japanese text of metafiles: decoded from CP932, measured for libwmf's
// alignment, and drawn glyph by glyph with FreeType into the gd picture, as
// the program draws its own text (no antialiasing).
#include "platform/late/wmf_text.h"

#include <fontconfig/fontconfig.h>
#include <iconv.h>

#include <QString>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/fontnames.h"

// Last: libwmf defines U16 and U32 as macros, which Qt's headers also use as names.
#include <libwmf/api.h>
#include <libwmf/font.h>
#include <libwmf/gd.h>
#include <libwmf/ipa.h>
#include <libwmf/macro.h>

// gd's own, inside the static libwmf: a pixel set as gd sets it, within the
// picture and its clip.
extern "C" void gdImageSetPixel(void* image, int x, int y, int color);

namespace wmftext {

namespace {

constexpr int kShiftJisCharset = 128;
constexpr int kDefaultCharset = 1;
// The largest glyph drawn, in pixels: a damaged record may ask for any size.
constexpr int kMaxPixels = 2000;

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The characters of CP932 bytes; bytes that are no character are left out.
std::u32string DecodeCp932(const std::string& bytes) {
    static iconv_t cd = iconv_open("UTF-32LE", "CP932");
    std::u32string out;
    if (cd == iconv_t(-1)) return out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = IsLeadByte(static_cast<unsigned char>(bytes[at])) ? 2 : 1;
        char32_t ch = 0;
        char* in = const_cast<char*>(bytes.data() + at);
        std::size_t inLeft = std::min(length, bytes.size() - at);
        char* to = reinterpret_cast<char*>(&ch);
        std::size_t toLeft = sizeof ch;
        if (iconv(cd, &in, &inLeft, &to, &toLeft) != std::size_t(-1) && toLeft == 0)
            out += ch;
        else
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        at += length;
    }
    return out;
}

std::string FontFileOfFamily(const QString& family) {
    static std::map<QString, std::string> files;
    if (const auto it = files.find(family); it != files.end()) return it->second;
    std::string file;
    if (FcInit()) {
        FcPattern* pattern = FcPatternCreate();
        const QByteArray name = family.toUtf8();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* path = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                file = reinterpret_cast<const char*>(path);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    files[family] = file;
    return file;
}

// What one drawing needs: the picture's frame and size, and libwmf's own
// drawer and measure for the other fonts.
struct Drawing {
    wmfD_Rect frame{};
    int width = 0, height = 0;
    void (*latinText)(wmfAPI*, wmfDrawText_t*) = nullptr;
    wmfStringWidth latinWidth = nullptr;
    // A lead byte drawn alone (a text record with a width per byte), with
    // where it stands: its character is drawn with the next byte.
    std::string lead;
    wmfD_Coord leadAt{};
    const wmfFont* leadFont = nullptr;
};

Drawing& Current() {
    static Drawing d;
    return d;
}

float Width(wmfAPI* api, wmfFont* font, char* str) {
    Drawing& d = Current();
    FT_Face face = WMF_FONT_FTFACE(font);
    if (!IsJapanese(font) || !face || !str) return d.latinWidth ? d.latinWidth(api, font, str) : 0;
    // As libwmf measures: a 12 pt face at 300 dpi, scaled to one point.
    FT_Set_Transform(face, nullptr, nullptr);
    FT_Set_Char_Size(face, 0, 12 * 64, 300, 300);
    long advance = 0;
    for (const char32_t ch : DecodeCp932(str))
        if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT) == 0) advance += face->glyph->advance.x >> 6;
    return float(advance * 72.0 / (300 * 12));
}

void PutGlyph(void* image, const Drawing& d, const FT_GlyphSlot slot, int colour) {
    const FT_Bitmap& bm = slot->bitmap;
    const int left = slot->bitmap_left, top = d.height - slot->bitmap_top;
    for (int y = 0; y < int(bm.rows); ++y) {
        const unsigned char* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
        for (int x = 0; x < int(bm.width); ++x) {
            const bool ink = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                 ? (row[x >> 3] & (0x80 >> (x & 7))) != 0
                                 : row[x] >= 128;
            if (ink) gdImageSetPixel(image, left + x, top + y, colour);
        }
    }
}

void DrawString(wmfAPI* api, wmfDrawText_t* text, const std::string& bytes, wmfD_Coord at) {
    Drawing& d = Current();
    wmfFont* font = WMF_DC_FONT(text->dc);
    FT_Face face = WMF_FONT_FTFACE(font);
    wmf_gd_t* device = WMF_GD_GetData(api);
    // The gd device's picture while it plays: the first field of its data.
    void* image = device && device->gd_data ? *static_cast<void**>(device->gd_data) : nullptr;
    const double frameWidth = double(d.frame.BR.x) - d.frame.TL.x,
                 frameHeight = double(d.frame.BR.y) - d.frame.TL.y;
    if (!face || !image || !(frameWidth > 0) || !(frameHeight > 0)) return;
    const double sx = d.width / frameWidth, sy = d.height / frameHeight;
    const double size = std::fabs(text->font_height) * sy;
    if (!(size >= 1) || size > kMaxPixels) return;
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::lround(size)));
    const double angle = WMF_TEXT_ANGLE(font);
    FT_Matrix turn{FT_Fixed(std::cos(angle) * 0x10000), FT_Fixed(-std::sin(angle) * 0x10000),
                   FT_Fixed(std::sin(angle) * 0x10000), FT_Fixed(std::cos(angle) * 0x10000)};
    // FreeType's y grows upward: the pen is placed from the picture's bottom.
    FT_Vector pen{FT_Pos(std::lround((at.x - d.frame.TL.x) * sx * 64)),
                  FT_Pos(std::lround((d.height - (at.y - d.frame.TL.y) * sy) * 64))};
    const wmfRGB* c = WMF_DC_TEXTCOLOR(text->dc);
    const int colour = (int(c->r) << 16) | (int(c->g) << 8) | int(c->b);  // gd's opaque true colour
    for (const char32_t ch : DecodeCp932(bytes)) {
        FT_Set_Transform(face, &turn, &pen);
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
            continue;
        PutGlyph(image, d, face->glyph, colour);
        pen.x += face->glyph->advance.x;
        pen.y += face->glyph->advance.y;
    }
    FT_Set_Transform(face, nullptr, nullptr);
}

void DrawText(wmfAPI* api, wmfDrawText_t* text) {
    Drawing& d = Current();
    const wmfFont* font = WMF_DC_FONT(text->dc);
    if (!IsJapanese(font) || !text->str) {
        d.lead.clear();
        if (d.latinText) d.latinText(api, text);
        return;
    }
    std::string bytes = text->str;
    wmfD_Coord at = text->pt;
    if (!d.lead.empty()) {
        // The second byte of a character whose first came alone.
        if (bytes.size() == 1 && d.leadFont == font) {
            bytes = d.lead + bytes;
            at = d.leadAt;
        }
        d.lead.clear();
    }
    if (bytes.size() == 1 && IsLeadByte(static_cast<unsigned char>(bytes[0]))) {
        d.lead = bytes;
        d.leadAt = at;
        d.leadFont = font;
        return;
    }
    DrawString(api, text, bytes, at);
}

}  // namespace

bool IsJapanese(const wmfFont* font) {
    if (!font) return false;
    if (font->lfCharSet == kShiftJisCharset) return true;
    if (font->lfCharSet != kDefaultCharset || !font->lfFaceName) return false;
    for (const char* p = font->lfFaceName; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80) return true;
    return false;
}

std::string JapaneseFontFile(const wmfFont* font) {
    std::string name = font && font->lfFaceName ? font->lfFaceName : "";
    QString decoded;
    for (const char32_t ch : DecodeCp932(name)) decoded += QString::fromUcs4(&ch, 1);
    return FontFileOfFamily(platform::MapFontName(decoded).family);
}

void Install(wmfAPI* api) {
    Drawing& d = Current();
    d = Drawing{};
    auto* functions = static_cast<wmfFunctionReference*>(api->function_reference);
    d.latinText = functions->draw_text;
    functions->draw_text = DrawText;
    auto* fonts = static_cast<wmfFontData*>(api->font_data);
    d.latinWidth = fonts->stringwidth;
    fonts->stringwidth = Width;
}

void Place(const wmfD_Rect& frame, int width, int height) {
    Drawing& d = Current();
    d.frame = frame;
    d.width = width;
    d.height = height;
}

}  // namespace wmftext
