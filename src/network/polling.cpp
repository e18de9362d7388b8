#include "network/polling.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include "network/mailfiles.h"
#include "network/mailwindow.h"
#include "network/share.h"
#include "network/sharelook.h"
#include "network/state.h"
#include "network/takenmails.h"
#include "platform/atomicfile.h"
#include "platform/basic.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/onecopy.h"
#include "platform/openread.h"
#include "platform/paths.h"
#include "shell/login.h"
#include "shell/mailrecords.h"
#include "shell/state.h"
#include "store/catalogue.h"
#include "store/filelist.h"
#include "store/linkedfolder.h"
#include "store/state.h"

namespace network {

namespace {

const QString kForm1 = QStringLiteral("Form1");

// The sender's machine number in MAIL_<to>_<from>_<code>[_n].TXT.
QString SenderMachine(const QString& name) {
    const QStringList parts = name.split(u'_');
    return parts.size() >= 4 ? parts.at(2) : QString();
}

void SetAside(const QString& name) {
    const QString local = platform::LocalPath(MailFolder() + name);
    if (!platform::RenameLocalFile(local, platform::LocalPath(MailFolder() + SetAsideName(name))))
        platform::RemoveLocalFile(local);
}

// A user folder that will not take the record file holds every mail back:
// the pupil hears why once, not at every tick.
void TellRecordRefused() {
    if (net.RecordRefusalToldTo == store::session.UserName) return;
    net.RecordRefusalToldTo = store::session.UserName;
    platform::MsgBox(store::LockRefusedMessage(kMailRecordRefused));
}

// A mail for someone else goes back to its sender, its title saying so; one
// that came back so is never sent back again.
const QString kReturnedTitle = QStringLiteral("（とどきませんでした）");

enum class Fate { Take, Return, Leave };
// What becomes of a drop file here. A screen command is for the machine. A
// mail for the pupil another copy of this computer has listed is that
// copy's to take, as is one of an older machine (it names nobody) then; a
// listing that could not be read leaves the mail for a later look.
Fate FateOf(const QString& name, const DropMail& mail) {
    if (mail.title.startsWith(u'！')) return Fate::Take;
    const QString addressee = DropAddressee(name);
    if (!addressee.isEmpty() && shell::IsThisPupil(addressee)) return Fate::Take;
    QString listed;
    if (!shell::ReadListedPupil(listed)) return Fate::Leave;
    const bool otherListed = !listed.isEmpty() && !shell::IsThisPupil(listed);
    if (addressee.isEmpty()) return otherListed ? Fate::Leave : Fate::Take;
    const bool forTheListed = addressee.compare(listed, Qt::CaseInsensitive) == 0;
    return otherListed && forTheListed ? Fate::Leave : Fate::Return;
}

// The lines a returned mail begins with, before the mail as it was written.
QString ReturnedMailNote(const QString& addressee, const QString& machine) {
    return addressee + QStringLiteral("さんに、このメールはとどきませんでした。\r\n") + addressee +
           QStringLiteral("さんは、メールがついたコンピュータ（") + machine +
           QStringLiteral("番）に、ログインしていませんでした。\r\n\r\n");
}

// Sends a mail for someone else back to its sender's machine, for its sender.
// False for a mail that came back already, or that could not be sent back:
// it is left where it is, for its addressee's next login here. What came
// back names the pupil it was written to and says why it did not reach
// them; it does not read as a mail that pupil wrote.
bool ReturnToSender(const QString& name, const DropMail& mail) {
    const QString from = SenderMachine(name);
    if (from.isEmpty() || mail.title.startsWith(kReturnedTitle)) return false;
    const QString addressee = DropAddressee(name);
    QString body = ReturnedMailNote(addressee, shell::state.MachineNumber) + mail.body;
    if (body.endsWith(QStringLiteral("\r\n"))) body.chop(2);
    return WriteDropFile(from, mail.sender, TimeCode(platform::Now().time()),
                         kReturnedTitle + mail.title, addressee + QStringLiteral("さんあて"), body);
}

void TakeMail(const QString& name, const DropMail& mail) {
    if (mail.title.startsWith(u'！')) {
        // The screen commands are obeyed only from the master machine.
        if (SenderMachine(name) == QStringLiteral("0")) {
            if (mail.title == kScreenLock)
                LockScreen();
            else if (mail.title == kScreenUnlock)
                UnlockScreen();
        }
    } else {
        AppendMailRow(shell::mail.ReceivedMails, shell::mail.ReceivedMailCount,
                      {mail.title, mail.sender, MailDateText(), mail.body, kUnread});
    }
}

}  // namespace

namespace {

QString OwnMailPattern(const QString& machine) {
    return QStringLiteral("MAIL_") + machine + QStringLiteral("_*.TXT");
}

// ReadOneMail but for the listing and the list of the files taken: `names`
// are this machine's drop files as the mail folder listed them.
bool TakeOneMail(const QStringList& names) {
    if (names.isEmpty()) return false;
    // A list that stands but cannot be read just now may name a mail taken
    // before a restart: it is read again at a later look before any mail is
    // taken. Only one that stays unreadable lets mail be taken without it.
    const std::optional<QStringList> listed = ReadTakenMails();
    if (listed) {
        net.TakenListUnreadLooks = 0;
    } else if (net.TakenListUnreadLooks < kUnreadableTakenListLooks - 1) {
        ++net.TakenListUnreadLooks;
        return false;
    }
    // What was taken before, in this run or an earlier one; an entry whose
    // file is gone is done with.
    QSet<QString> taken = net.TakenMails;
    for (const QString& entry : listed.value_or(QStringList())) taken.insert(entry);
    bool changed = taken.size() != net.TakenMails.size();
    for (auto it = taken.begin(); it != taken.end();) {
        if (names.contains(it->section(u'\t', 0, 0))) {
            ++it;
        } else {
            it = taken.erase(it);
            changed = true;
        }
    }
    bool read = false;
    for (const QString& name : names) {
        const QString path = MailFolder() + name;
        const QString local = platform::LocalPath(path);
        const QString entry = TakenMailEntry(name, local);
        // Taken before, but the share would not let it be removed then.
        if (taken.contains(entry)) {
            if (platform::RemoveLocalFile(local)) {
                taken.remove(entry);
                changed = true;
            }
            continue;
        }
        DropMail mail;
        if (!ReadDropFile(path, mail)) {
            // A file cut short is not let stand in the way of the mail after
            // it, nor one that no mail can be (too large, no file); one that
            // could not be opened just now is left for later.
            const QFileInfo fi(local);
            bool noMail = false;
            {
                // Closed before it is set aside: a share refuses to rename an open file.
                QFile file;
                noMail = platform::OpenForRead(file, local, platform::kLargestTextFile) ||
                         errno == EFBIG || errno == EINVAL;
            }
            if (noMail &&
                fi.lastModified().secsTo(QDateTime::currentDateTime()) >= kUnreadableMailSeconds)
                SetAside(name);
            continue;
        }
        // A mail to a pupil whose machine was switched off while logged in
        // reaches this machine's next pupil: it is not theirs to keep.
        const Fate fate = FateOf(name, mail);
        if (fate == Fate::Leave) continue;
        if (fate == Fate::Return) {
            if (ReturnToSender(name, mail) && !platform::RemoveLocalFile(local)) {
                taken.insert(entry);
                changed = true;
            }
            continue;
        }
        // Kept first, removed after: a mail leaves the share only once it is
        // in the record file. When the record cannot be written the file
        // stays for a later tick, and the table is as it was.
        const shell::MailTable before = shell::mail.ReceivedMails;
        const int16_t countBefore = shell::mail.ReceivedMailCount;
        TakeMail(name, mail);
        bool refused = false;
        if (!mail.title.startsWith(u'！') && !SaveReceivedRecords(&refused)) {
            shell::mail.ReceivedMails = before;
            shell::mail.ReceivedMailCount = countBefore;
            if (refused) TellRecordRefused();
            break;
        }
        // Taken once, even when the share keeps the file a while longer.
        if (!platform::RemoveLocalFile(local)) {
            taken.insert(entry);
            changed = true;
        }
        net.MailWaitingFlag = 1;
        platform::Beep();
        platform::Beep();
        read = true;
        break;
    }
    net.TakenMails = taken;
    // Kept in memory as well: a program folder that cannot be written still
    // takes each mail once while the program runs.
    if (changed) KeepTakenMails(QStringList(taken.begin(), taken.end()));
    return read;
}

// What the poll's look found: this machine's drop files. Where the pupil
// this computer listed ran on a copy that runs no more, the look listed this
// copy's pupil in their place, under a lock it took.
struct MailFound {
    QStringList names;
};

// The poll's look at the mail folder, for whom and where it looked.
struct MailLook {
    ShareLook<MailFound> found;
    QString folder, machine;
};

MailLook& TheMailLook() {
    static MailLook look;
    return look;
}

void StartMailLook() {
    MailLook& look = TheMailLook();
    const QString folder = MailFolder(), pattern = OwnMailPattern(shell::state.MachineNumber);
    if (!look.found.Start([folder, pattern, takeOver = shell::ListingTakeOver()] {
            MailFound found{platform::ListFiles(folder, pattern)};
            if (takeOver) takeOver();
            return found;
        }))
        return;
    look.folder = folder;
    look.machine = shell::state.MachineNumber;
}

// Takes the mail an ended look found while the pupil it was for is still
// the one logged in here. A pupil listed by a copy that crashed is not
// here: this copy's pupil was listed by the look, and their mail goes back.
void TakeInMailLook() {
    MailLook& look = TheMailLook();
    std::optional<MailFound> found = look.found.Take();
    if (!found) return;
    if (!shell::LoggedIn() || look.folder != MailFolder() || look.machine != shell::state.MachineNumber)
        return;
    shell::KeepListingTakenOver();
    TakeOneMail(found->names);
    PassTakenMails();
}

// Whether the shared list is shown and refreshed by the poll.
bool SharedListShown() {
    return store::session.FileListRefreshFlag == 1 && shell::state.SharedListFlag == 1;
}

// The poll's read of the shared list's catalogue, and what the list showed
// when it began: a read the list has moved on from (another folder, a change
// of the pupil's) is not taken.
struct ListLook {
    ShareLook<store::CatalogueCopy> read;
    QString folder;
    std::unique_ptr<store::CatalogueTable> shown;
    int16_t shownCount = 0;
};

ListLook& TheListLook() {
    static ListLook look;
    return look;
}

void StartListLook() {
    ListLook& look = TheListLook();
    const QString folder = store::folders.CurrentFolder;
    if (!look.read.Start([folder] { return store::ReadCatalogueCopy(folder); })) return;
    look.folder = folder;
    look.shown = std::make_unique<store::CatalogueTable>(store::catalogue.Catalogue);
    look.shownCount = store::catalogue.CatalogueCount;
}

// Shows the catalogue an ended read found, as the list's refresh.
void TakeInListLook() {
    ListLook& look = TheListLook();
    const std::optional<store::CatalogueCopy> read = look.read.Take();
    if (!read) return;
    const auto& cat = store::catalogue;
    const auto rows = cat.Catalogue.begin() + 1;
    const bool asBegun = look.folder == store::folders.CurrentFolder &&
                         look.shownCount == cat.CatalogueCount &&
                         std::equal(rows, rows + cat.CatalogueCount, look.shown->begin() + 1);
    look.shown.reset();
    if (!SharedListShown() || !asBegun) return;
    platform::SetControlText(kForm1, QStringLiteral("Label14"),
                             QStringLiteral("フォルダ名=") + look.folder);
    store::TakeCatalogueCopy(*read);
    store::DrawCatalogue();
}

}  // namespace

bool ReadOneMail() {
    const bool read = TakeOneMail(platform::ListFiles(MailFolder(), OwnMailPattern(shell::state.MachineNumber)));
    PassTakenMails();
    return read;
}

void WaitForMailLook() { TheMailLook().found.WaitEnded(); }
void WaitForListLook() { TheListLook().read.WaitEnded(); }

void Timer2_Timer() {
    if (!NetworkMode() || net.PollBusyFlag == 1) return;
    net.PollBusyFlag = 1;
    ++net.PollTickCount;
    // This machine's mail is looked for off the window's thread from the
    // ninth tick and taken once the look is done, at the tenth as a rule.
    TakeInMailLook();
    TakeInListLook();
    // Mail waits for a login: before it there is no user to keep it for.
    if (net.PollTickCount == 9 && shell::LoggedIn()) StartMailLook();
    // The shared list is read the same way from the tick before its refresh.
    if (net.PollTickCount == kPollCycle - 1 && SharedListShown()) StartListLook();
    if (IsMasterMachine() && net.PollTickCount == 5) {
        MergeFragments(BoardFolder());
    } else if (net.PollTickCount == 10) {
        // The tick the mail is taken at, as a rule: the button does not blink.
    } else if (net.PollTickCount >= kPollCycle) {
        // The refresh of the shared list, taken in above as a rule.
        net.PollTickCount = 0;
    } else if (net.MailWaitingFlag != 0) {
        platform::SetControlBackColor(kForm1, QStringLiteral("Command51"),
                                      net.PollTickCount % 2 == 0 ? 0x0000FF : 0xFFC0FF);
    }
    net.PollBusyFlag = 0;
}

void LockScreen() {
    const auto hide = [](const char* form) {
        if (windowHooks.Hide) windowHooks.Hide(QString::fromLatin1(form));
    };
    for (const char* f : {"Form14", "Form15", "Form16", "Form17", "Form22", "Form23", "Form24",
                          "Form25", "Form27", "Form28"})
        hide(f);
    // A mail being written waits for the window's next opening.
    if (net.Composing) {
        net.DraftTitle = platform::ControlText(kForm18, QStringLiteral("Text2"));
        net.DraftBody = platform::ControlText(kForm18, QStringLiteral("Text1"));
    }
    hide("Form18");
    SaveReceivedMail();
    ResetMailWindow();
    for (const char* f : {"Form29", "Form3", "Form30", "Form31", "Form32", "Form33", "Form35",
                          "Form6", "Form7", "Form8", "Form9"})
        hide(f);
    net.ScreenLocked = true;
    if (windowHooks.ShowScreenLock) windowHooks.ShowScreenLock();
}

void UnlockScreen() {
    net.ScreenLocked = false;
    if (windowHooks.HideScreenLock) windowHooks.HideScreenLock();
}

void Form13_Click() { UnlockScreen(); }

}  // namespace network
