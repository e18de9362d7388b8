#pragma once
// Typed text bound for a CP932 file (a card's text, a login name, a file's
// title, a settings field) is refused where it is typed when it holds a
// character the file cannot hold, naming those characters: written, they
// would come back as "?", and the name the program went on with would not
// be the name stored.
#include <QString>

namespace store {

// kUnsavedCharactersMessage with the refused characters after it, each in a
// form the message box shows.
QString RefusedCharactersLine(const QString& refused);
// The refusal for `text`; empty when the file can hold every character.
QString UnsavedCharactersRefusal(const QString& text);
// Shows the refusal (titled `title`) and returns true when `text` holds a
// character that CP932 cannot write.
bool RefuseUnsavedText(const QString& text, const QString& title = QString());
// An input box's check: refuses (saying why) what RefuseUnsavedText refuses.
bool AcceptSavableText(const QString& typed);
// A name (a login name, a file's title, a folder, a file a card names) is
// the name stored: each character CP932 keeps only as another is turned into
// it (〜 into ～, − into －, …), and one it cannot hold, or holds only as a
// plain ASCII character (¥ as \), is refused, naming it.
QString StoredName(const QString& name);
QString UnsavedNameCharacters(const QString& name);
QString UnsavedNameRefusal(const QString& name);
// Shows the name's refusal (titled `title`) and returns true; or turns `name`
// into its stored form and returns false.
bool RefuseUnsavedName(QString& name, const QString& title = QString());
// An input box's check for a name; the caller turns what it returns with StoredName.
bool AcceptSavableName(const QString& typed);
// The refusal for the file name a file dialog was given (a Windows path), for
// a file the cards will name: a picture saved for them, a sound or film.
QString UnsavedFileNameRefusal(const QString& windowsPath);
// `text` without the characters CP932 cannot write: what a box keeps after
// the refusal, so that the characters it named are not left hidden in it.
QString WithoutUnsavedCharacters(const QString& text);

}  // namespace store
