#pragma once
// The one reader of the numeric fields of stored lines: the caller sets
// ParseLine and ParsePosition, calls ParseFields and reads ParsedValues.
#include <QString>
#include <array>
#include <cmath>
#include <type_traits>
#include <cstdint>

namespace store {

constexpr int kMaxParsedValues = 2003;

struct Parser {
    QString ParseLine;          // the line; ParseFields appends ";" when it does not end with one
    int16_t ParsePosition = 1;  // 1-based position where the fields begin; moved past them
    int16_t ParsedCount = 0;    // values produced by the last call
    std::array<float, kMaxParsedValues + 1> ParsedValues{};  // 1..ParsedCount
    double SwapTemp = 0;
};

extern Parser parser;

// Splits the comma-separated fields from ParsePosition up to the first ";".
// Fields beyond the capacity are not read (ParsedCount stays at 2003).
void ParseFields();

// Convenience for one call: sets ParseLine and ParsePosition, parses.
void ParseFieldsOf(const QString& line, int position);

// A value stored into an integer is rounded (half to even), as the runtime does.
template <typename T>
T StoreAs(double v) {
    if constexpr (std::is_integral_v<T>) return static_cast<T>(std::nearbyint(v));
    else return static_cast<T>(v);
}

template <typename A, typename B>
void SwapValues(A& a, B& b) {
    parser.SwapTemp = static_cast<double>(a);
    a = StoreAs<A>(static_cast<double>(b));
    b = StoreAs<B>(parser.SwapTemp);
}

}  // namespace store
