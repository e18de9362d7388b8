#pragma once
// Lines that carry one quoted item followed by numbers:
// head 'item',n1,n2,...
#include <QString>

namespace render {

// The text between the first single quote at or after the 1-based position
// `from` of parser.ParseLine and the next single quote; then the numbers after
// the first comma at or after the closing quote go through ParseFields (none
// when there is no such comma; linefields.h reads them). `quoted` tells
// whether an opening quote was found.
QString ReadQuotedFields(int from, bool* quoted = nullptr);

}  // namespace render
