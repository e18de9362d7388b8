#include "editor/entrycheck.h"

#include "platform/dialogs.h"
#include "platform/textfile.h"
#include "store/card.h"

namespace editor {

bool RefuseUnsavedText(const QString& text, const QString& title) {
    const QString refused = platform::UnencodableCharacters(text);
    if (refused.isEmpty()) return false;
    platform::MsgBox(store::kUnsavedCharactersMessage + refused + u'\n' +
                         QStringLiteral("ほかの文字で書いてください。"),
                     platform::MsgButtons::Ok, title, platform::MsgIcon::Exclamation);
    return true;
}

QString QuoteSafe(QString text) { return text.replace(u'\'', u'’'); }

}  // namespace editor
