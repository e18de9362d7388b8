#include "store/unsaved.h"

#include "platform/dialogs.h"
#include "platform/textfile.h"
#include "store/card.h"

namespace store {

QString UnsavedCharactersRefusal(const QString& text) {
    const QString refused = platform::UnencodableCharacters(text);
    if (refused.isEmpty()) return {};
    return kUnsavedCharactersMessage + refused + u'\n' + QStringLiteral("ほかの文字で書いてください。");
}

bool RefuseUnsavedText(const QString& text, const QString& title) {
    const QString refusal = UnsavedCharactersRefusal(text);
    if (refusal.isEmpty()) return false;
    platform::MsgBox(refusal, platform::MsgButtons::Ok, title, platform::MsgIcon::Exclamation);
    return true;
}

bool AcceptSavableText(const QString& typed) { return !RefuseUnsavedText(typed); }

QString UnsavedFileNameRefusal(const QString& windowsPath) {
    return UnsavedCharactersRefusal(windowsPath.section(u'\\', -1));
}

QString WithoutUnsavedCharacters(const QString& text) {
    const QString refused = platform::UnencodableCharacters(text);
    if (refused.isEmpty()) return text;
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        const QString ch = text.mid(i, n);
        i += n - 1;
        if (!refused.contains(ch)) kept += ch;
    }
    return kept;
}

}  // namespace store
