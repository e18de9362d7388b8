/*
 * Splits the shared parser's current line into a quoted text, which is returned, and numbers left
 * in the parser, to be read before the next parse.
 */
#include "render/quotedline.h"

#include "store/parser.h"

namespace render {

QString ReadQuotedFields(int from, bool* quoted) {
    store::Parser& p = store::parser;
    const QString& line = p.ParseLine;
    const int open = line.indexOf(u'\'', from - 1);
    QString item;
    int numbersFrom = from - 1;
    if (open >= 0) {
        const int close = line.indexOf(u'\'', open + 1);
        item = line.mid(open + 1, close >= 0 ? close - open - 1 : -1);
        // Starting at the closing quote keeps commas inside the text from counting.
        numbersFrom = close >= 0 ? close : line.size();
    }
    if (quoted) *quoted = open >= 0;
    const int comma = line.indexOf(u',', numbersFrom);
    if (comma < 0) {
        p.ParsedCount = 0;
        return item;
    }
    p.ParsePosition = static_cast<int16_t>(comma + 2);
    store::ParseFields();
    return item;
}

}  // namespace render
