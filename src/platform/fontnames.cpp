// The font map's names, apart from Qt's font engine: the metafile helper
// maps the fonts its metafiles name with it too.
#include "platform/fontnames.h"

namespace platform {

FontFace MapFontName(const QString& name) {
    FontFace face;
    QString n = name.trimmed();
    if (n.startsWith(u'@')) {
        face.vertical = true;
        n = n.mid(1);
    }
    // Full-width and half-width spellings both occur ("ＭＳ 明朝", "MS 明朝").
    n = n.normalized(QString::NormalizationForm_KC).remove(u' ').toUpper();
    const bool proportional =
        n.startsWith(u"MSP") || n.contains(u"PGOTHIC") || n.contains(u"PMINCHO");
    const bool mincho = n.contains(u"明朝") || n.contains(u"MINCHO");
    if (mincho)
        face.family = proportional ? "IPAPMincho" : "IPAMincho";
    else
        face.family = proportional ? "IPAPGothic" : "IPAGothic";
    return face;
}

}  // namespace platform
