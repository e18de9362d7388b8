// Unpacking an archive: the input is the archive's bytes; members go into a
// folder that is emptied after each input.
#include "fuzz_support.h"

#include "platform/archive.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    fuzz::WriteBytes(QStringLiteral("C:\\ARC\\IN.LZH"), fuzz::Bytes(data, size));
    QDir out(fuzz::Local(QStringLiteral("C:\\ARC\\")) + QStringLiteral("/OUT"));
    out.removeRecursively();
    QDir().mkpath(out.path());
    (void)platform::ExtractArchive(QStringLiteral("C:\\ARC\\IN.LZH"), QStringLiteral("C:\\ARC\\OUT"));
    out.removeRecursively();
    return 0;
}
