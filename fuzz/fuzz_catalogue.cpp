// The catalogue reader: the input is KIPOMENU2.DAT of the current folder,
// read by LoadCatalogue (every row is then asked whether it can be opened)
// and, when it could be read, by LoadCatalogueFrom.
#include "fuzz_support.h"

#include "store/catalogue.h"
#include "store/state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    fuzz::ResetCatalogueRows();
    store::folders.CurrentFolder = QStringLiteral("C:\\USER\\");
    fuzz::WriteBytes(QStringLiteral("C:\\USER\\KIPOMENU2.DAT"), fuzz::Bytes(data, size));
    const store::CatalogueRead read = store::LoadCatalogue();
    for (int r = 0; r <= store::catalogue.CatalogueCount + 1; ++r) (void)store::CatalogueFileFolder(r);
    // The same reading into the other table; a file it gave up on would only
    // be tried another ten times the same way.
    if (read == store::CatalogueRead::Read)
        store::LoadCatalogueFrom(QStringLiteral("C:\\USER\\KIPOMENU2.DAT"));
    return 0;
}
