#pragma once
// Japanese text in metafiles. libwmf draws a text record byte by byte with
// the Latin fonts of its own map; text whose font says it is Japanese (the
// Shift-JIS character set, or the default one with a Japanese font name, as
// Japanese Windows writes them) is decoded from CP932 here and drawn with the
// program's own Japanese fonts, through the same font map as the cards.
#include <string>

struct _wmfAPI;
struct _wmfFont;
struct _wmfD_Rect;

namespace wmftext {

// Whether the font's text is CP932.
bool IsJapanese(const _wmfFont* font);

// The font file the program's font map gives the font's name; "" if none.
std::string JapaneseFontFile(const _wmfFont* font);

// Takes over libwmf's text drawing and string widths for Japanese fonts
// while `api` scans and draws one metafile.
void Install(_wmfAPI* api);
// Before it draws: the picture is width × height pixels of `frame`.
void Place(const _wmfD_Rect& frame, int width, int height);

}  // namespace wmftext
