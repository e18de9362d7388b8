// The mail record reader: the input is the pupil's MAILREC_はなこ.TXT, read
// by ReadMailRecords as the login does, written back by SaveReceivedRecords
// as a taken mail makes it, and read again as the next login does.
#include "fuzz_support.h"
#include "network/mailfiles.h"
#include "shell/mailrecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    fuzz::ResetShareState();
    // The reader empties every row it fills and the writer reads none past the count.
    auto& m = shell::mail;
    const QString path = fuzz::UserFolder() + QStringLiteral("MAILREC_はなこ.TXT");
    fuzz::WriteBytes(path, fuzz::Bytes(data, size));
    m.ReceivedMailCount = shell::ReadMailRecords(path, m.ReceivedMails);
    network::SaveReceivedRecords();
    m.ReceivedMailCount = shell::ReadMailRecords(path, m.ReceivedMails);
    return 0;
}
