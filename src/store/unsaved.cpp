/*
 * Finds the characters of a typed text or name that cannot be stored, and turns them into a
 * refusal message or a text without them. An empty string means acceptance all the way: no refused
 * characters give no refusal, and Tell then shows nothing and returns false. Names pass a stricter
 * test than plain text.
 */
#include "store/unsaved.h"

#include "platform/dialogs.h"
#include "platform/textfile.h"
#include "store/card.h"

namespace store {

namespace {

QString Refusal(const QString& refused) {
    if (refused.isEmpty()) return {};
    return RefusedCharactersLine(refused) + u'\n' + QStringLiteral("ほかの文字で書いてください。");
}

bool Tell(const QString& refusal, const QString& title) {
    if (refusal.isEmpty()) return false;
    platform::MsgBox(refusal, platform::MsgButtons::Ok, title, platform::MsgIcon::Exclamation);
    return true;
}

}  // namespace

QString RefusedCharactersLine(const QString& refused) {
    return kUnsavedCharactersMessage + platform::ShownCharacters(kUnsavedCharactersMessage, refused);
}

QString UnsavedCharactersRefusal(const QString& text) { return Refusal(platform::UnencodableCharacters(text)); }

bool RefuseUnsavedText(const QString& text, const QString& title) {
    return Tell(UnsavedCharactersRefusal(text), title);
}

bool AcceptSavableText(const QString& typed) { return !RefuseUnsavedText(typed); }

QString StoredName(const QString& name) { return platform::StoredForm(name); }

QString UnsavedNameCharacters(const QString& name) {
    return platform::UnencodableCharacters(name) + platform::AsciiStoredCharacters(name);
}

QString UnsavedNameRefusal(const QString& name) { return Refusal(UnsavedNameCharacters(name)); }

bool RefuseUnsavedName(QString& name, const QString& title) {
    if (Tell(UnsavedNameRefusal(name), title)) return true;
    // Reached only when nothing was refused, so a refused name stays as it was typed.
    name = StoredName(name);
    return false;
}

bool AcceptSavableName(const QString& typed) { return !Tell(UnsavedNameRefusal(typed), QString()); }

QString UnsavedFileNameRefusal(const QString& windowsPath) {
    // Only the part after the last backslash is tested, so folder names on the way do not count; a
    // path without a backslash is tested whole.
    return UnsavedNameRefusal(windowsPath.section(u'\\', -1));
}

QString WithoutUnsavedCharacters(const QString& text) {
    const QString refused = platform::UnencodableCharacters(text);
    if (refused.isEmpty()) return text;
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is compared and kept as one character of two units, so it is not cut in
        // half; the loop's own ++i supplies the last step.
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
