// The mail drop reader: the input is a drop file in the share's MAIL\ folder
// addressed to this machine, taken by the poll's ReadOneMail (read, deleted,
// obeyed as a screen command or kept in the received records, which are
// written). The first byte picks the sender: machine 0 (whose screen
// commands are obeyed) or machine 3; the rest is the file.
#include "fuzz_support.h"
#include "network/polling.h"
#include "network/share.h"
#include "shell/mailrecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    if (size < 1) return 0;
    fuzz::ResetShareState();
    // Only row 1 is written: the table holds no mail before the run.
    auto& m = shell::mail;
    m.ReceivedMails[1].fill(QString());
    m.ReceivedMailCount = 0;
    const QString name =
        data[0] % 2 == 0 ? QStringLiteral("MAIL_5_0_AAB.TXT") : QStringLiteral("MAIL_5_3_AAB.TXT");
    fuzz::WriteBytes(network::MailFolder() + name, fuzz::Bytes(data + 1, size - 1));
    network::ReadOneMail();
    // A drop file the poll left (too short, read too soon) is not met by the next run.
    fuzz::Remove(network::MailFolder() + name);
    return 0;
}
