/*
 * Swaps every straight single quote in its own copy of the text.
 */
#include "editor/entrycheck.h"

namespace editor {

QString QuoteSafe(QString text) { return text.replace(u'\'', u'’'); }

}  // namespace editor
