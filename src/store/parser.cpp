#include "store/parser.h"

#include "platform/basic.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <vector>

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

// What one walk over a line gave: its values and where it stopped.
struct ParsedLine {
    int16_t from = 0;  // the position the walk began at
    int16_t to = 0;    // the position it was left at
    std::vector<float> values;
};

// Lines already walked, by their text: every draw reads the same card lines
// again, and a changed line is a different key. Emptied when it grows large.
QHash<QString, ParsedLine>& Walked() {
    static QHash<QString, ParsedLine> walked;
    return walked;
}
constexpr qsizetype kMaxWalkedLines = 8192;

void WalkFields();

}  // namespace

void ParseFields() {
    QString& line = parser.ParseLine;
    if (!line.endsWith(u';')) line += u';';
    auto& walked = Walked();
    const auto found = walked.constFind(line);
    if (found != walked.constEnd() && found->from == parser.ParsePosition) {
        parser.ParsedCount = static_cast<int16_t>(found->values.size());
        if (!found->values.empty())
            std::memcpy(&parser.ParsedValues[1], found->values.data(), found->values.size() * sizeof(float));
        parser.ParsePosition = found->to;
        return;
    }
    ParsedLine entry;
    entry.from = parser.ParsePosition;
    WalkFields();
    entry.to = parser.ParsePosition;
    entry.values.assign(parser.ParsedValues.begin() + 1, parser.ParsedValues.begin() + 1 + parser.ParsedCount);
    if (walked.size() >= kMaxWalkedLines) walked.clear();
    walked.insert(line, std::move(entry));
}

namespace {

void WalkFields() {
    const QString& line = parser.ParseLine;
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

}  // namespace

void ParseFieldsOf(const QString& line, int position) {
    parser.ParseLine = line;
    parser.ParsePosition = static_cast<int16_t>(position);
    ParseFields();
}

}  // namespace store
