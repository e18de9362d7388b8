// The participant file reader: the input is SANKASYA\RIYOSYA7.DAT of the
// class share, read with the files of machines 0 and 12 by FillParticipants
// into the participant table and the send dialog's list.
#include "fuzz_support.h"
#include "network/friends.h"
#include "network/mailfiles.h"
#include "platform/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    fuzz::ResetShareState();
    const QString folder = fuzz::ShareRoot() + QStringLiteral("SANKASYA\\");
    static const bool others = [&folder] {
        platform::WriteTextFile(folder + QStringLiteral("RIYOSYA0.DAT"),
                                {"せんせい", "2026-12-14", "08:00:00"});
        platform::WriteTextFile(folder + QStringLiteral("RIYOSYA12.DAT"),
                                {"\"くみ\"", "2026-12-14", "09:00:00"});
        return true;
    }();
    (void)others;
    fuzz::WriteBytes(folder + QStringLiteral("RIYOSYA7.DAT"), fuzz::Bytes(data, size));
    network::FillParticipants(network::kForm17, QStringLiteral("List1"));
    return 0;
}
