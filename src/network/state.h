#pragma once
// The classroom network's own state: the polling cycle, the participant list
// of the open dialog, the mail window's mode and the screen lock. One
// instance; the mail tables themselves are the shell's (read at login).
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace network {

constexpr int kMaxParticipants = 100;
constexpr int kPollCycle = 16;

struct NetworkState {
    int16_t PollTickCount = 0;    // tick within the 16-tick cycle; the timer raises it
    int16_t PollBusyFlag = 0;     // 1 while a tick is at work
    int16_t MailWaitingFlag = 0;  // 1 from a mail's arrival until the mail or send window opens
    // Users on the share: column 1 the name, column 2 the machine number, column 0 the
    // folder of the user's class inbox under ZYUSIN ("CLASS1-1", "CLASS" for the teacher),
    // empty when the participant file names none; rows 1..ParticipantCount.
    std::array<std::array<QString, 3>, kMaxParticipants + 1> Participants;
    int16_t ParticipantCount = 0;
    // Participant list items selected in the open dialog (Form17.List1 or Form18.List2), by item
    // index.
    std::array<bool, kMaxParticipants + 1> ParticipantSelected{};
    int16_t MailListMode = 0;   // 0 received mail listed, 1 sent mail
    bool Composing = false;     // the mail window is in its compose state
    bool ScreenLocked = false;  // Form13 covers the screen
    // A mail being written when the screen was locked: given back when the window opens next.
    QString DraftTitle;
    QString DraftBody;
    // Mail files of this machine already kept in the record file that the
    // share would not let be removed yet ("name<TAB>stamp", as kept in the
    // program folder's list): removed later, never taken again.
    QSet<QString> TakenMails;
    // Those entries as the list in the program folder is to hold them, until
    // a write off the window's thread has put them there.
    std::optional<QStringList> TakenMailsToWrite;
    // Looks in a row that held the mail back since that list could not be read.
    int16_t TakenListUnreadLooks = 0;
    // The user who was told that their folder refuses the mail record.
    QString RecordRefusalToldTo;
};

extern NetworkState net;

void ResetNetworkState();

}  // namespace network
