#pragma once
// What typed text must pass before the card file holds it: characters CP932
// cannot write are refused at entry (they would be saved as "?"), and text
// bound for a quoted field loses the quote that would end it early.
#include <QString>

namespace editor {

// Shows the refusal (titled `title`) and returns true when `text` holds a
// character that CP932 cannot write.
bool RefuseUnsavedText(const QString& text, const QString& title);
// `text` without the characters CP932 cannot write: what a box keeps after
// the refusal, so that the characters it named are not left hidden in it.
QString WithoutUnsavedCharacters(const QString& text);

// "'" becomes "’", so a quoted field cannot end early.
QString QuoteSafe(QString text);

}  // namespace editor
