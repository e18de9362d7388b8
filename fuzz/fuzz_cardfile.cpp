// The card file reader: the input is the bytes of N_1.DAT, read by LoadCard
// (damaged files are reported through the scripted dialogs); the card read is
// then written back into lines.
#include "fuzz_support.h"

#include "store/card.h"
#include "store/state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    fuzz::ResetReaderState();
    fuzz::WriteBytes(QStringLiteral("C:\\USER\\KIPO_1\\N_1.DAT"), fuzz::Bytes(data, size));
    store::openFile.CardCount = 1;
    store::openFile.CardOrder[1] = 1;
    store::openFile.CardPosition = 1;
    store::LoadCard();
    (void)store::CardFileLines(1);
    return 0;
}
