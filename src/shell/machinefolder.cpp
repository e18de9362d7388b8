#include "shell/machinefolder.h"

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/putfiles.h"
#include "platform/textfile.h"
#include "platform/thismachine.h"
#include "store/state.h"

namespace shell {

namespace {

constexpr int kRecordTries = 3;
constexpr int64_t kRecordRetryMs = 100;

QString RecordPath() { return store::folders.ProgramFolder + kMachineRecordFile; }

// The machine the program folder belongs to; empty when none is recorded
// (or the record cannot be read: the folder then stays as it always was).
QString RecordedMachine() {
    // A record on its way in may stand empty for a moment.
    for (int tries = 0; tries < 5; ++tries) {
        if (!platform::FileExists(RecordPath())) return QString();
        const platform::TextReader r(RecordPath());
        if (r.IsOpen() && !r.Lines().isEmpty() && !r.Lines()[0].trimmed().isEmpty())
            return r.Lines()[0].trimmed();
        platform::Sleep(100);
    }
    return QString();
}

}  // namespace

void ChooseMachineFolder() {
    auto& f = store::folders;
    const QString owner = RecordedMachine();
    const QString me = platform::ThisMachineName();
    f.MachineFolder = owner.isEmpty() || owner.compare(me, Qt::CaseInsensitive) == 0
                          ? f.ProgramFolder
                          : f.ProgramFolder + kMachinesFolder + me + u'\\';
}

bool ClaimProgramFolder() {
    // Another machine's record is written once and never changes.
    if (!OwnsProgramFolder()) return true;
    // A folder that cannot take the record (read-only, not there) stays as
    // it always was. A refusal of a moment is tried again: taken for such a
    // folder, this machine would keep its files at the top, where the
    // machine recorded after it keeps its own.
    for (int tries = 0; tries < kRecordTries && !platform::FileExists(RecordPath()); ++tries) {
        if (tries > 0) platform::Sleep(kRecordRetryMs);
        const QByteArray record = platform::TextFileBytes({platform::ThisMachineName()});
        if (platform::WriteNewFile(RecordPath(), record) == platform::WriteResult::Ok) break;
    }
    ChooseMachineFolder();
    return OwnsProgramFolder();
}

QString MachineFolder() {
    const auto& f = store::folders;
    return f.MachineFolder.isEmpty() ? f.ProgramFolder : f.MachineFolder;
}

void MakeMachineFolder() {
    if (OwnsProgramFolder()) return;
    platform::MakeFolder(store::folders.ProgramFolder + kMachinesFolder.chopped(1));
    platform::MakeFolder(MachineFolder().chopped(1));
}

bool OwnsProgramFolder() { return MachineFolder() == store::folders.ProgramFolder; }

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
