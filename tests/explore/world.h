#pragma once
// The class folder the simulated machines share, the times they keep, and
// what one schedule is made of (all drawn from its seed).
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "inject.h"

namespace explore {

// Windows paths under the drive root of the schedule.
inline const QString kShare = QStringLiteral("C:\\SHARE\\");
inline QString BoardFolder() { return kShare + QStringLiteral("SAKUHIN\\"); }
inline QString BoardCatalogue() { return BoardFolder() + QStringLiteral("KIPOMENU2.DAT"); }
inline QString CardFolder() { return BoardFolder() + QStringLiteral("TKIPO_0_1\\"); }
// The class gallery: its catalogue names one file that everyone may send to.
inline QString GalleryCatalogue() { return kShare + QStringLiteral("GALLERY\\KIPOMENU2.DAT"); }
inline QString GalleryFolder() { return kShare + QStringLiteral("GALLERY\\KIPO_1\\"); }
inline QString ProgramFolder() { return kShare + QStringLiteral("PROG\\"); }
// A file whose cards every machine opens in the editor and saves.
inline QString SaveFolder() { return kShare + QStringLiteral("SAVE\\KIPO_1\\"); }
inline QString PublishFolder() { return kShare + QStringLiteral("PUB\\"); }
inline QString OwnFolder(int m) { return QStringLiteral("C:\\M%1\\").arg(m); }
inline QString UserName(int m) { return QStringLiteral("pupil%1").arg(m); }
// The machine's own file, whose marked cards it sends to the gallery.
inline QString OwnFile(int m) { return OwnFolder(m) + QStringLiteral("KIPO_1\\"); }
inline QString CopyMarker(int m) { return QStringLiteral("copy-of-m%1").arg(m); }
// What a machine's copied card's thumbnail ends with, after a blank thumbnail.
inline QByteArray ThumbnailMarker(int m) { return "thumbnail-of-m" + QByteArray::number(m); }
// The machine's file it sends to friends, and the titles of its two cards.
inline QString FriendFile(int m) { return OwnFolder(m) + QStringLiteral("KIPO_2\\"); }
// Where files sent to friends wait, a class's folder of them under it.
inline QString InboxFolder() { return kShare + QStringLiteral("ZYUSIN\\"); }
// Where a machine exports the open file's cards as pages.
inline QString ExportFolder(int m) { return kShare + QStringLiteral("WEB\\M%1\\").arg(m); }
// A file opened from a class file, on the share: it has no MMDRV1 until a
// card with a film of its own is copied in, which every machine may do at the
// same moment. Each machine's film, in its own file's MMDRV1.
inline QString FilmFile() { return kShare + QStringLiteral("FILMS\\KIPO_1\\"); }
inline QString FilmName(int m) { return QStringLiteral("FILM%1.MPG").arg(m); }
inline QByteArray FilmBytes(int m) { return "film-of-m" + QByteArray::number(m); }
inline QString FriendCardTitle(int m, int n) {
    return QStringLiteral("friend-of-m%1-%2").arg(m).arg(n);
}
// One user logged in on every machine at once: its folder on the share and
// its received mail's record file there.
inline QString SharedUserFolder() { return kShare + QStringLiteral("HOME\\"); }
inline QString SharedUser() { return QStringLiteral("class1"); }
inline QString SharedMailRecord() {
    return SharedUserFolder() + QStringLiteral("MAILREC_") + SharedUser() + QStringLiteral(".TXT");
}

// The machines start from one program folder: the first to claim it keeps
// its settings there, every other one in a folder of its own under MACHINES.
inline QString MachinesFolder() { return ProgramFolder() + QStringLiteral("MACHINES\\"); }
inline QString MachineRecord() { return ProgramFolder() + QStringLiteral("KIPOMACHINE.DAT"); }
inline QString SchoolName() { return QStringLiteral("school"); }
// The class each machine's pupil logs in to, and its remembered name's file.
inline QString ClassName(int m) { return SchoolName() + QStringLiteral("%1-1").arg(m); }
inline QString NameFile() { return QStringLiteral("riyousya1.dat"); }
// What an archive opened at the start leaves in the machine's work folder.
inline QString OpenMarker(int m) { return QStringLiteral("OPEN_M%1.DAT").arg(m); }
// Class mail: its drop files on the share, and each pupil's received mail.
inline QString MailFolder() { return kShare + QStringLiteral("MAIL\\"); }
inline QString MailRecord(int m) {
    return OwnFolder(m) + QStringLiteral("MAILREC_") + UserName(m) + QStringLiteral(".TXT");
}
inline QString MailTitle(int from, int to, int op) {
    return QStringLiteral("mail%1to%2_%3").arg(from).arg(to).arg(op);
}
// The addressee a mail's title names; 0 for a title of no such mail.
int MailAddressee(const QString& title);

// The lock's times, a fraction of the program's, and the call times that
// go with them: a slow call takes up to what 1 s is at that scale.
struct Timing {
    int64_t staleMs, waitMs, freshLookMs, busyRetryMs, slowMs;
};
Timing TimingAt(int divisor);
// Sets the lock's times of this process.
void UseTiming(const Timing& timing);

struct MachinePlan {
    int number = 1;  // 1.., also the machine number of its mail
    int ops = 0;
    uint64_t opSeed = 0;
    Faults faults;
};

struct Schedule {
    uint64_t seed = 0;
    Timing timing{};
    std::vector<MachinePlan> machines;
    bool trace = false;  // journals every file call
};
Schedule PlanSchedule(uint64_t seed, int divisor);

// A checksum line closes every published file, so that a reader tells a
// whole one from a part.
QString ChecksumLine(const QStringList& lines);

}  // namespace explore
