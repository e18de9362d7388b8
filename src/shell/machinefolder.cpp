#include "shell/machinefolder.h"

#include <QFileInfo>

#include "platform/atomicfile.h"
#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/filelock.h"
#include "platform/folderaccess.h"
#include "platform/folders.h"
#include "platform/locktiming.h"
#include "platform/onecopy.h"
#include "platform/paths.h"
#include "platform/putfiles.h"
#include "platform/readfile.h"
#include "platform/refusals.h"
#include "platform/textfile.h"
#include "platform/thismachine.h"
#include "platform/waiting.h"
#include "shell/state.h"
#include "store/state.h"

namespace shell {

namespace {

// A record's put that fails is tried again this often for as long as a share
// takes to reconnect, answering EIO meanwhile.
constexpr int64_t kRecordRetryMs = 250;
constexpr int64_t kRecordReconnectMs = 5000;
// A look at the record that fails is tried again this often, a share that
// reconnects answering EIO for a moment.
constexpr int kLookTries = 3;
constexpr int64_t kLookRetryMs = 500;
// How often a record standing without a name is looked at while it waits.
constexpr int64_t kClaimLookMs = 250;
// Claims left standing that this machine tries to take over, at most.
constexpr int kTakeOvers = 1;

QString RecordPath() { return store::folders.ProgramFolder + kMachineRecordFile; }

enum class Record {
    Nobody,      // plainly no record: the folder is still nobody's
    Named,       // the record names the machine the folder belongs to
    Unreadable,  // it stands and could not be read, or never came to name one
};

// Puts this machine's record where none stands yet: Stands once a record
// stands, this machine's or another's, else what its last try met (Refused:
// the folder refuses writing). A refusal is tried again for `triesMs` while
// a share may be reconnecting: a machine whose record could not be put does
// not keep its files at the top, where the machine recorded after it keeps
// its own.
enum class Put { Stands, Failed, Refused };
Put PutRecord(int64_t triesMs = kRecordReconnectMs) {
    const platform::Waiting waiting{kRecordPutHeading};
    const QByteArray record = platform::TextFileBytes({platform::ThisMachineName()});
    const int64_t until = platform::MonotonicMs() + triesMs;
    while (true) {
        const platform::Presence there = platform::LookFor(RecordPath());
        if (there == platform::Presence::There) return Put::Stands;
        const platform::WriteResult written = there == platform::Presence::Absent
                                                  ? platform::WriteNewFile(RecordPath(), record)
                                                  : platform::WriteResult::Failed;
        if (written == platform::WriteResult::Ok) return Put::Stands;
        if (platform::MonotonicMs() >= until)
            return written == platform::WriteResult::WriteProtected || written == platform::WriteResult::ReadOnly
                       ? Put::Refused
                       : Put::Failed;
        platform::Sleep(kRecordRetryMs);
    }
}

// A record that has stood without a name for longer than any put takes is
// a claim whose machine was switched off between its claim and its rename.
// Takers go one at a time under the record's lock, and the claim goes only
// while it is still the one that stood: one machine's record takes its place.
void TakeOverLeftClaim(const platform::FileIdentity& left) {
    platform::FileLock lock(RecordPath());
    lock.Run([&] {
        const QString local = platform::LocalPath(RecordPath());
        if (platform::IdentityOf(local) != std::optional(left)) return;
        // Tried once under the lock, held for a moment only: the claim puts
        // a record that did not come to stand again.
        if (platform::RemoveLocalFile(local, lock.Confirmation())) PutRecord(0);
    });
}

// The machine the program folder belongs to, in `machine`. A record that
// stands without a name is a put on its way (its claim stands empty until
// the whole record is renamed over it): it is waited for, and taken over
// once it has stood unchanged for the stale time of a lock, whose each call
// a put's few calls stay well within.
Record LookAtRecord(QString& machine) {
    // A record the share keeps from being read, or a claim standing, is
    // waited for seconds: the pupil sees that it waits.
    const platform::Waiting waiting;
    const QString local = platform::LocalPath(RecordPath());
    int failedLooks = 0;
    int takeOvers = 0;
    std::optional<platform::FileIdentity> standing;
    int64_t standingSince = 0;
    while (true) {
        const platform::Presence there = platform::LookFor(RecordPath());
        if (there == platform::Presence::Absent) return Record::Nobody;
        const std::optional<platform::FileIdentity> seen = platform::IdentityOf(local);
        // Read where it was found: on a share each look is a round trip.
        const std::optional<QByteArray> bytes = there == platform::Presence::There && seen
                                                    ? platform::ReadLocalFile(local)
                                                    : std::nullopt;
        if (!bytes) {
            // Another account's alone: no wait makes it readable.
            if (there == platform::Presence::There && platform::ReadRefusedAsAnotherAccounts(RecordPath())) {
                state.StartReadRefused = RecordPath();
                return Record::Unreadable;
            }
            if (++failedLooks >= kLookTries) return Record::Unreadable;
            platform::Sleep(kLookRetryMs);
            continue;
        }
        machine = platform::SplitLines(platform::DecodeCP932(*bytes)).value(0).trimmed();
        if (!machine.isEmpty()) return Record::Named;
        const int64_t now = platform::MonotonicMs();
        if (standing != seen) {
            standing = seen;
            standingSince = now;
        } else if (now - standingSince >= platform::CurrentLockTiming().staleMs) {
            if (takeOvers++ == kTakeOvers) return Record::Unreadable;
            TakeOverLeftClaim(*standing);
            standing.reset();
            continue;
        }
        platform::Sleep(kClaimLookMs);
    }
}

// The name the record gives, read once: for naming the first machine to the
// teacher, where no wait for a record on its way is called for.
QString RecordedMachine() {
    const std::optional<QByteArray> bytes = platform::ReadFile(RecordPath());
    return bytes ? platform::SplitLines(platform::DecodeCP932(*bytes)).value(0).trimmed()
                 : QString();
}

// Sets the machine folder by the record; what the record was found to be.
Record ChooseByRecord() {
    auto& f = store::folders;
    QString owner;
    const Record record = LookAtRecord(owner);
    const QString me = platform::ThisMachineName();
    const bool mine = record == Record::Nobody ||
                      (record == Record::Named && owner.compare(me, Qt::CaseInsensitive) == 0);
    f.MachineFolder = mine ? f.ProgramFolder : f.ProgramFolder + kMachinesFolder + me + u'\\';
    state.RecordOfAnotherIn = record == Record::Named && !mine ? f.ProgramFolder : QString();
    return record;
}

}  // namespace

bool ChooseMachineFolder() { return ChooseByRecord() != Record::Unreadable; }

ClaimOutcome ClaimProgramFolder() {
    // Another machine's record is written once and never changes.
    if (!OwnsProgramFolder()) {
        if (state.RecordOfAnotherIn == store::folders.ProgramFolder) return ClaimOutcome::Kept;
        return ChooseMachineFolder() ? ClaimOutcome::Kept : ClaimOutcome::Unreadable;
    }
    // The top is this machine's only while its record stands there. A claim
    // left standing that the look took over leaves none: put once more.
    for (int puts = 0; puts < 2; ++puts) {
        switch (PutRecord()) {
        case Put::Failed: return ClaimOutcome::Unwritable;
        case Put::Refused: return ClaimOutcome::Refused;
        case Put::Stands: break;
        }
        switch (ChooseByRecord()) {
        case Record::Unreadable: return ClaimOutcome::Unreadable;
        case Record::Nobody: continue;
        default: return OwnsProgramFolder() ? ClaimOutcome::Kept : ClaimOutcome::Moved;
        }
    }
    return ClaimOutcome::Unwritable;
}

QString MachineFolder() {
    const auto& f = store::folders;
    return f.MachineFolder.isEmpty() ? f.ProgramFolder : f.MachineFolder;
}

void MakeMachineFolder() {
    if (OwnsProgramFolder() || state.MachineFolderStanding == MachineFolder()) return;
    // Every account of this machine keeps its settings there.
    platform::MakeFolderWithAccess(platform::LocalPath(store::folders.ProgramFolder + kMachinesFolder),
                                   platform::Access::AsItsFolder);
    // Nothing is made through a link another account put in its place.
    if (!MachineFolderOnARealWay()) return;
    // One this call did not make (it stood, or was refused) is asked for again.
    if (platform::MakeFolderWithAccess(platform::LocalPath(MachineFolder()),
                                       platform::Access::AsItsFolder))
        NoteMachineFolderStands();
}

bool MachineFolderOnARealWay() {
    return OwnsProgramFolder() ||
           platform::IsRealFolder(store::folders.ProgramFolder + kMachinesFolder);
}

void NoteMachineFolderStands() { state.MachineFolderStanding = MachineFolder(); }

QString ChooseCopyFolder() {
    using platform::MayWrite;
    auto& f = store::folders;
    const QString machine = MachineFolder();
    f.CopyFolder = machine;
    // So is every folder on the way to it in the program folder.
    if (!MachineFolderOnARealWay()) return (store::folders.ProgramFolder + kMachinesFolder).chopped(1);
    // A machine folder is a real folder: a link another account put in its
    // place would lead this copy's files into a folder of its own.
    // The folder found on the way to the lock: on a share each look is a round trip.
    const QString lock = platform::LocalPath(machine + kCopyLockFile);
    struct stat looked {};
    const MayWrite inMachine = platform::MayWriteIn(QFileInfo(lock).path(), OwnsProgramFolder(), looked);
    if (inMachine == MayWrite::No) return machine.chopped(1);
    // Where this account may not replace what another left (a sticky
    // folder), its copies keep their files in a folder of its own.
    if (inMachine == MayWrite::AnyFiles && platform::HoldFolderOfThisCopy(lock, &looked)) return {};
    const QString copies = machine + kCopiesFolder;
    platform::MakeFolderWithAccess(platform::LocalPath(copies), platform::Access::OneEachAccount);
    if (platform::MayWriteIn(platform::LocalPath(copies)) == MayWrite::No) return copies.chopped(1);
    // Its name is known to every account: what another put there is not used.
    f.CopyFolder = copies + platform::ThisCopyName() + u'\\';
    if (!platform::MakeOwnFolder(platform::LocalPath(f.CopyFolder))) return f.CopyFolder.chopped(1);
    return {};
}

StartRefusals LookForStartRefusals(const QStringList& refusing) {
    StartRefusals found;
    const auto add = [&found](const QString& folder) {
        for (const QString& named : std::as_const(found.folders))
            if (named.compare(folder, Qt::CaseInsensitive) == 0) return;
        found.folders << folder;
    };
    for (const QString& folder : refusing) add(folder);
    // Each that stands: one never made is told by the folder it is made in.
    // The program folder may be reached through a link; the folder of
    // copies that is one is told as such where the copy's folder is chosen.
    const QString machine = MachineFolder().chopped(1), copies = (MachineFolder() + kCopiesFolder).chopped(1);
    const bool machineStands = platform::FolderExists(machine);
    if (machineStands && platform::FolderRefusesThisAccount(machine)) add(machine);
    if (platform::IsRealFolder(copies) && platform::FolderRefusesThisAccount(copies)) add(copies);
    if (machineStands) found.files = RememberedNamesKeptByAnotherAccount();
    return found;
}

QStringList RememberedNamesKeptByAnotherAccount() {
    QStringList kept;
    for (const QString& name : platform::ListFiles(MachineFolder(), QStringLiteral("riyousya*.dat")))
        if (platform::KeptByAnotherAccount(MachineFolder() + name)) kept << MachineFolder() + name;
    return kept;
}

QString CopyFolder() {
    const auto& f = store::folders;
    return f.CopyFolder.isEmpty() ? MachineFolder() : f.CopyFolder;
}

bool OwnsProgramFolder() { return MachineFolder() == store::folders.ProgramFolder; }

bool ProgramFolderIsThisMachinesAlone() {
    return OwnsProgramFolder() &&
           platform::LookFor(store::folders.ProgramFolder + kMachinesFolder.chopped(1)) ==
               platform::Presence::Absent;
}

QList<FolderMachine> OtherMachines() {
    const QString program = store::folders.ProgramFolder;
    QList<FolderMachine> others;
    if (!OwnsProgramFolder()) others.append({RecordedMachine(), program});
    const QString machines = program + kMachinesFolder;
    for (const QString& name : platform::ListFolders(machines)) {
        const QString folder = machines + name + u'\\';
        if (folder.compare(MachineFolder(), Qt::CaseInsensitive) != 0)
            others.append({name, folder});
    }
    return others;
}

}  // namespace shell
