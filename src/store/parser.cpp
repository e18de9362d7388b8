#include "store/parser.h"

#include "platform/basic.h"

#include <algorithm>

namespace store {

Parser parser;

namespace {

// Value of one field starting at 0-based index p of the line.
float ReadField(const QString& line, int p) {
    const int n = line.size();
    while (p < n && line[p] == u' ') ++p;
    const int q = line.indexOf(u',', p);
    if (q == p) return 0.0f;
    const QString text = q < 0 ? line.mid(p) : line.mid(p, q - p);
    // Val stops at the first character that cannot continue the number,
    // so the closing ";" and what follows are ignored.
    return static_cast<float>(platform::Val(text));
}

}  // namespace

void ParseFields() {
    QString& line = parser.ParseLine;
    if (!line.endsWith(u';')) line += u';';
    parser.ParsedCount = 0;
    const int length = line.size();
    if (parser.ParsePosition > length) return;
    // The walk counts in int: a line from a file may be longer than the
    // 16-bit position holds. The position kept afterwards stops at its limit.
    int position = std::max<int>(parser.ParsePosition, 1);
    auto keep = [](int p) { parser.ParsePosition = static_cast<int16_t>(std::min(p, 32767)); };
    keep(position);
    const int e = line.indexOf(u';', position - 1) + 1;  // 1-based position of ";"
    while (position < e) {
        int c = line.indexOf(u',', position - 1) + 1;
        if (c == 0) c = length;
        if (parser.ParsedCount >= kMaxParsedValues) {
            // The table is full: the remaining fields are not read.
            keep(e + 1);
            return;
        }
        ++parser.ParsedCount;
        parser.ParsedValues[parser.ParsedCount] = ReadField(line, position - 1);
        if (c > e) {
            keep(e + 1);
            return;
        }
        position = c + 1;
        keep(position);
    }
}

void ParseFieldsOf(const QString& line, int position) {
    parser.ParseLine = line;
    parser.ParsePosition = static_cast<int16_t>(position);
    ParseFields();
}

}  // namespace store
