#pragma once
// Font names as the cards, forms and metafiles use them ("ＭＳ 明朝",
// "@ＭＳ ゴシック", ...) mapped onto the installed IPA families. Qt Core only.
#include <QString>

namespace platform {

struct FontFace {
    QString family;         // installed family, e.g. "IPAMincho"
    bool vertical = false;  // the name began with "@"
};

// The installed family for a font name; unknown names get the Gothic face.
FontFace MapFontName(const QString& name);

}  // namespace platform
