// Windows metafiles drawn by libwmf into pixels. The program runs this
// renderer in its helper program kiporin-wmf (wmf_helper.cpp, started by
// imaging_wmf.cpp); the fuzz harness loads it as a module. This file only
// renders.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/late/api.h"
#include "platform/late/wmf_text.h"

// Last: libwmf defines U16 and U32 as macros, which Qt's headers also use as names.
#include <libwmf/api.h>
#include <libwmf/font.h>
#include <libwmf/gd.h>
#include <libwmf/ipa.h>

// gd's own, inside the static libwmf: frees the picture the gd device made.
extern "C" void gdImageDestroy(void* image);

namespace {

using platform::late::kMetafileDpi;

// libwmf works in points (1/72 inch).
constexpr double kPointsPerInch = 72.0;

// libwmf's gd device fills an ellipse as a chord from 0 to 360 degrees, which
// is empty: the ellipse is drawn as a polygon instead, with its brush and pen.
void DrawEllipseAsPolygon(wmfAPI* api, wmfDrawArc_t* arc) {
    auto* polygon = reinterpret_cast<void (*)(wmfAPI*, wmfPolyLine_t*)>(api->user_data);
    const double cx = (arc->TL.x + arc->BR.x) / 2.0, cy = (arc->TL.y + arc->BR.y) / 2.0;
    const double rx = std::fabs(arc->BR.x - arc->TL.x) / 2.0,
                 ry = std::fabs(arc->BR.y - arc->TL.y) / 2.0;
    const int count = 96;
    std::vector<wmfD_Coord> points(count);
    for (int i = 0; i < count; ++i) {
        const double t = 2.0 * M_PI * i / count;
        points[i].x = static_cast<float>(cx + rx * std::cos(t));
        points[i].y = static_cast<float>(cy + ry * std::sin(t));
    }
    wmfPolyLine_t line{arc->dc, points.data(), static_cast<U16>(count)};
    polygon(api, &line);
}

// A font file's face, opened once for the life of the process: libwmf opens
// the faces of every metafile again, and drops them with it. Kept by the
// file, of which there are few, never by the metafile's font name, of which
// a metafile may bring hundreds.
struct KeptFace {
    std::string glyphs;  // the font file
    std::string psName;
    FT_Face ftFace = nullptr;
};

// A deque: the faces stay where they are while more are kept.
std::deque<KeptFace>& KeptFaces() {
    static std::deque<KeptFace> kept;
    return kept;
}
// More font files than any installed map names are left to libwmf.
constexpr std::size_t kMaxKeptFaces = 32;

// The metafiles' font names (italic, bold and charset) seen last, with the
// kept face each maps to; the oldest are forgotten first.
class KnownNames {
public:
    const KeptFace* Find(const std::string& key) const {
        const auto it = faces_.find(key);
        return it == faces_.end() ? nullptr : it->second;
    }
    void Add(const std::string& key, const KeptFace* face) {
        if (faces_.count(key)) return;
        if (order_.size() >= kKept) {
            faces_.erase(order_.front());
            order_.pop_front();
        }
        order_.push_back(key);
        faces_[key] = face;
    }

private:
    static constexpr std::size_t kKept = 256;
    std::unordered_map<std::string, const KeptFace*> faces_;
    std::deque<std::string> order_;
};

KnownNames& Names() {
    static KnownNames names;
    return names;
}

FT_Library KeptLibrary() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return library;
}

// The face opened as libwmf opens it: its metrics beside it, the first
// character map of libwmf's order.
FT_Face OpenKept(const char* glyphs) {
    FT_Face face = nullptr;
    if (!KeptLibrary() || FT_New_Face(KeptLibrary(), glyphs, 0, &face) != 0) return nullptr;
    std::string metrics = glyphs;
    if (metrics.size() > 4 && (metrics.ends_with(".pfa") || metrics.ends_with(".pfb"))) {
        metrics.replace(metrics.size() - 4, 4, ".afm");
        struct stat st {};
        if (stat(metrics.c_str(), &st) == 0) FT_Attach_File(face, metrics.c_str());
    }
    for (FT_Encoding e : {ft_encoding_adobe_standard, ft_encoding_adobe_custom, ft_encoding_symbol,
                          ft_encoding_unicode})
        if (FT_Select_Charmap(face, e) == 0) break;
    return face;
}

// The kept face of a font file, opened now if need be; null when no more are kept.
const KeptFace* KeptFaceOf(const char* glyphs, const char* psName) {
    for (const KeptFace& k : KeptFaces())
        if (k.glyphs == glyphs) return &k;
    if (KeptFaces().size() >= kMaxKeptFaces) return nullptr;
    FT_Face face = OpenKept(glyphs);
    if (!face) return nullptr;
    KeptFaces().push_back({glyphs, psName, face});
    return &KeptFaces().back();
}

bool UseKept(wmfAPI* api, wmfFont* font, const KeptFace* kept) {
    if (!font->user_data) font->user_data = wmf_malloc(api, sizeof(wmfIPAFont));
    if (!font->user_data) return false;
    auto* ipa = static_cast<wmfIPAFont*>(font->user_data);
    ipa->ps_name = const_cast<char*>(kept->psName.c_str());
    ipa->ft_face = kept->ftFace;
    return true;
}

// libwmf's font map, with the faces kept from one metafile to the next.
void MapKeepingFaces(wmfAPI* api, wmfFont* font) {
    if (!font) return;
    std::string key = font->lfFaceName ? font->lfFaceName : "";
    key += font->lfItalic == 1 ? "/i" : "/-";
    key += font->lfWeight > 550 ? "b" : "-";
    // Office exports make each face Western first and again under Shift-JIS
    // for their Japanese runs: one name, two faces.
    key += "/" + std::to_string(int(font->lfCharSet));
    if (const KeptFace* kept = Names().Find(key)) {
        UseKept(api, font, kept);
        return;
    }
    // Japanese text is drawn with the program's Japanese fonts.
    if (wmftext::IsJapanese(font)) {
        const std::string file = wmftext::JapaneseFontFile(font);
        if (const KeptFace* kept = file.empty() ? nullptr : KeptFaceOf(file.c_str(), "Japanese");
            kept && UseKept(api, font, kept)) {
            Names().Add(key, kept);
            return;
        }
    }
    wmf_ipa_font_map(api, font);
    const char* psName = WMF_FONT_PSNAME(font);
    const char* glyphs = psName ? wmf_ipa_font_lookup(api, const_cast<char*>(psName)) : nullptr;
    if (!glyphs) return;
    // Else libwmf's own face serves this metafile.
    if (const KeptFace* kept = KeptFaceOf(glyphs, psName); kept && UseKept(api, font, kept))
        Names().Add(key, kept);
}

// The picture's frame in libwmf's points and its size in pixels: a placeable
// header gives both through its units per inch; a plain metafile is as large
// as what it draws, one unit to a pixel.
bool Frame(wmfAPI* api, const wmfD_Rect& drawn, wmfD_Rect& frame, double& width, double& height) {
    const wmfPlaceableMetaHeader& p = api->PlaceableMetaHeader;
    if (p.Key == 0x9AC6CDD7u) {
        if (p.Inch == 0 || p.Right == p.Left || p.Bottom == p.Top) return false;
        const double k = kPointsPerInch / p.Inch;
        frame.TL = {static_cast<float>(std::min(p.Left, p.Right) * k),
                    static_cast<float>(std::min(p.Top, p.Bottom) * k)};
        frame.BR = {static_cast<float>(std::max(p.Left, p.Right) * k),
                    static_cast<float>(std::max(p.Top, p.Bottom) * k)};
        width = std::abs(p.Right - p.Left) * double(kMetafileDpi) / p.Inch;
        height = std::abs(p.Bottom - p.Top) * double(kMetafileDpi) / p.Inch;
    } else {
        frame = drawn;
        width = double(drawn.BR.x) - drawn.TL.x;
        height = double(drawn.BR.y) - drawn.TL.y;
    }
    return std::isfinite(width) && std::isfinite(height);
}

// libwmf allocates what the header says the largest record takes: a header
// claiming more than the whole file is refused before libwmf sees it.
bool HeaderFits(const char* bytes, std::size_t size) {
    auto u32 = [&](std::size_t at) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes + at);
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
               std::uint32_t(b[3]) << 24;
    };
    const std::size_t at = u32(0) == 0x9AC6CDD7u ? 22 : 0;
    if (size < at + 18) return false;
    const std::uint64_t maxRecordBytes = std::uint64_t(u32(at + 12)) * 2;
    return maxRecordBytes <= size;
}

class Api {
public:
    Api() {
        wmfAPI_Options options{};
        options.function = wmf_gd_function;
        const unsigned long flags =
            WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        if (wmf_api_create(&api_, flags, &options) != wmf_E_None) {
            if (api_) wmf_api_destroy(api_);
            api_ = nullptr;
        }
    }
    ~Api() {
        if (!api_) return;
        if (wmf_gd_t* device = WMF_GD_GetData(api_); device && device->gd_image)
            gdImageDestroy(device->gd_image);
        wmf_api_destroy(api_);
    }
    Api(const Api&) = delete;
    Api& operator=(const Api&) = delete;
    wmfAPI* get() const { return api_; }

private:
    wmfAPI* api_ = nullptr;
};

}  // namespace

extern "C" bool kiporin_wmf_render(const char* bytes, std::size_t size, std::uint32_t* pixels,
                                   std::int64_t maxPixels, int* widthOut, int* heightOut) {
    using platform::late::kMetafileMaxSide;
    if (size < 18 || size > platform::late::kMetafileMaxBytes || !HeaderFits(bytes, size))
        return false;
    Api holder;
    wmfAPI* api = holder.get();
    if (!api) return false;
    wmf_ipa_font_map_set(api, MapKeepingFaces);
    wmftext::Install(api);
    // libwmf reads the buffer only; it takes no const.
    std::vector<unsigned char> copy(bytes, bytes + size);
    if (wmf_mem_open(api, copy.data(), static_cast<long>(copy.size())) != wmf_E_None) return false;
    wmfD_Rect drawn{};
    if (wmf_scan(api, 0, &drawn) != wmf_E_None) return false;
    wmfD_Rect frame{};
    double w = 0, h = 0;
    if (!Frame(api, drawn, frame, w, h)) return false;
    const int width = static_cast<int>(std::lround(w)), height = static_cast<int>(std::lround(h));
    if (width < 1 || height < 1 || width > kMetafileMaxSide || height > kMetafileMaxSide)
        return false;
    if (std::int64_t(width) * height > maxPixels) return false;

    auto* functions = static_cast<wmfFunctionReference*>(api->function_reference);
    api->user_data = reinterpret_cast<void*>(functions->draw_polygon);
    functions->draw_ellipse = DrawEllipseAsPolygon;

    wmf_gd_t* device = WMF_GD_GetData(api);
    device->type = wmf_gd_image;
    device->bbox = frame;
    device->width = static_cast<unsigned>(width);
    device->height = static_cast<unsigned>(height);
    wmftext::Place(frame, width, height);
    if (wmf_play(api, 0, &frame) != wmf_E_None || !device->gd_image) return false;
    const int* drawnPixels = wmf_gd_image_pixels(device->gd_image);
    if (!drawnPixels) return false;
    // gd keeps 7 bits of transparency above RGB (0 opaque, 127 clear): blend onto white.
    for (std::int64_t i = 0, n = std::int64_t(width) * height; i < n; ++i) {
        const std::uint32_t p = static_cast<std::uint32_t>(drawnPixels[i]);
        if ((p & 0x7F000000u) == 0) {  // opaque, as most are
            pixels[i] = 0xFF000000u | p;
            continue;
        }
        const int a = 127 - int((p >> 24) & 0x7F);
        auto blend = [a](std::uint32_t c) { return (c * a + 255u * (127 - a) + 63) / 127; };
        pixels[i] = 0xFF000000u | (blend((p >> 16) & 0xFF) << 16) | (blend((p >> 8) & 0xFF) << 8) |
                    blend(p & 0xFF);
    }
    *widthOut = width;
    *heightOut = height;
    return true;
}
