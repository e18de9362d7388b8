#pragma once
// The user's received and sent mail records, read at login from
// MAILREC_<user>.TXT and sMAILREC_<user>.TXT in the user's folder. Each
// record: title, other party and date as whole lines, the status as a
// delimited field, then body lines up to "//END".
#include <QString>
#include <array>
#include <cstdint>

namespace shell {

constexpr int kMaxMailRecords = 100;

// Columns of a record: 0 title, 1 other party, 2 date and time, 3 body, 4 status.
using MailTable = std::array<std::array<QString, 5>, kMaxMailRecords + 1>;

struct MailState {
    MailTable ReceivedMails;         // rows 1..ReceivedMailCount
    int16_t ReceivedMailCount = 0;
    MailTable SentMails;             // rows 1..SentMailCount
    int16_t SentMailCount = 0;
};

extern MailState mail;

void ResetMailState();

// Reads a mail record file into rows 1.. of `table`; returns the number of
// records read. A missing file gives none; reading stops after 100 records.
int16_t ReadMailRecords(const QString& path, MailTable& table);

}  // namespace shell
