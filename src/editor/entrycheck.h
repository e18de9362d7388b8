#pragma once
// What typed text must pass before the card file holds it: characters CP932
// cannot write are refused at entry (they would be saved as "?"), and text
// bound for a quoted field loses the quote that would end it early.
#include <QString>

#include "store/unsaved.h"

namespace editor {

using store::RefuseUnsavedText;
using store::WithoutUnsavedCharacters;

// "'" becomes "’", so a quoted field cannot end early.
QString QuoteSafe(QString text);

}  // namespace editor
