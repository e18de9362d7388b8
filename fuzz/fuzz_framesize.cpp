// The screen size reader: the input is NFRAMESIZE.DAT of a file folder on
// the share (with a two-card order file), read by ReadSourceFile as posting
// and sending to friends read the file they copy.
#include "fuzz_support.h"
#include "network/sharecopy.h"
#include "platform/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    fuzz::ResetShareState();
    const QString folder = fuzz::ShareRoot() + QStringLiteral("SAKUHIN\\TKIPO_3_2\\");
    static const bool order = [&folder] {
        fuzz::WriteBytes(folder + QStringLiteral("NFRAME.DAT"),
                         QByteArray(" 2 \r\n 1 \r\n 2 \r\n"));
        return true;
    }();
    (void)order;
    fuzz::WriteBytes(folder + QStringLiteral("NFRAMESIZE.DAT"), fuzz::Bytes(data, size));
    network::ReadSourceFile(folder);
    return 0;
}
