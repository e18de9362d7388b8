// The field parser: the first two bytes are the start position, the rest
// the line (UTF-8).
#include "fuzz_support.h"

#include "store/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int position = static_cast<int16_t>(data[0] | (data[1] << 8));
    store::ParseFieldsOf(fuzz::Utf8(data + 2, size - 2), position);
    return 0;
}
