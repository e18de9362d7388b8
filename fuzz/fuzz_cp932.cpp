// CP932 decoding of any bytes, and the text decoded encoded again; the
// number reader on the text as well.
#include "fuzz_support.h"

#include "platform/basic.h"
#include "platform/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool invalid = false;
    const QString text = platform::DecodeCP932(fuzz::Bytes(data, size), &invalid);
    bool lossy = false;
    (void)platform::EncodeCP932(text, &lossy);
    (void)platform::ByteLength(text);
    (void)platform::SplitLines(text);
    const double v = platform::Val(text);
    (void)platform::Str(v);
    (void)platform::CInt(v);
    (void)platform::CLng(v);
    return 0;
}
