#pragma once
// What a machine keeps for itself when several machines start from one
// program folder on the server: its drive settings (its number among them),
// the folders in use, its screen size, the login's remembered names and its
// work folder. The first machine to start from a program folder keeps its
// files in it, where they always were; every other machine keeps them in a
// folder of its own under it, MACHINES\<its name>\, and is asked its drive
// settings there, the folder's own offered.
#include <QList>
#include <QString>

namespace shell {

inline const QString kMachineRecordFile = QStringLiteral("KIPOMACHINE.DAT");
inline const QString kMachinesFolder = QStringLiteral("MACHINES\\");
// In a machine folder: the file whose lock a running copy holds while that
// folder's work folder and current settings are its own, and the folder of
// the copies that found it held, one folder each.
inline const QString kCopyLockFile = QStringLiteral("KIPOCOPY.LCK");
inline const QString kCopiesFolder = QStringLiteral("COPIES\\");
// In a machine folder: the file whose lock the copy holds whose pupil this
// computer's entry on the class share names.
inline const QString kListingLockFile = QStringLiteral("KIPOLIST.LCK");

// Sets store::folders.MachineFolder for the ProgramFolder set, by the record
// of the machine the program folder belongs to. Only a folder plainly without
// a record, or one whose record names this machine, makes the top this
// machine's. A record standing empty is waited for as a put on its way; one
// left so by a machine switched off mid-put is taken over by one machine.
// False when the record could not be read: the machine folder is then this
// machine's own under MACHINES, and start-up ends. Nothing else is written.
bool ChooseMachineFolder();
// Records this machine as the one the program folder belongs to, where no
// machine is recorded yet, and chooses the machine folder again (another
// machine may have been recorded first). A record that cannot be put, also
// after the time a share takes to reconnect, leaves the top nobody's: the
// start ends, having written nothing there.
enum class ClaimOutcome {
    Kept,        // the machine folder is the one chosen before
    Moved,       // the folder is now another machine's although it was not before
    Unreadable,  // the record could not be read
    Unwritable,  // no record could be put where none stands
    Refused,     // so, the folder refusing writing (read-only)
};
ClaimOutcome ClaimProgramFolder();
// The sign while the record's put is tried again: nothing but the folder is
// waited for.
inline const QString kRecordPutHeading = QStringLiteral("【フォルダを待っています。】");
// The folder this machine's own settings files are in, ending with "\".
QString MachineFolder();
// Makes this machine's own folder where the program folder is another's.
void MakeMachineFolder();
// Whether the way to this machine's own folder is the program folder's own:
// its MACHINES folder a real folder, not a link another account put there.
bool MachineFolderOnARealWay();
// This machine's own folder is known to stand (a file was read in it): it is
// not made again this start.
void NoteMachineFolderStands();
// Chooses, once the one-copy check let this copy start, where its work
// folder and current settings are: the machine folder while no other copy
// of this computer has it and this account may replace what another left
// there, else a folder of this copy's own under it. Returns the folder on
// the way that this copy cannot write (a link or another account's where a
// folder of its own is called for), empty when it can write them all.
QString ChooseCopyFolder();
// What keeps this account from what every start and login of it writes in
// the program folder: the folders on its copy's way it may not write (those
// in `refusing`, the machine folder, and the folder of copies where it
// stands), and the names the login remembers there that another account
// kept to itself (see platform::KeptByAnotherAccount). Windows paths,
// without a closing "\".
struct StartRefusals {
    QStringList folders;
    QStringList files;
    bool Any() const { return !folders.isEmpty() || !files.isEmpty(); }
};
StartRefusals LookForStartRefusals(const QStringList& refusing = {});
// Those names alone, where the copy's folders are known to be usable.
QStringList RememberedNamesKeptByAnotherAccount();
// The folder this copy's work folder and current settings are in, ending with "\".
QString CopyFolder();
// Whether the program folder is this machine's own (its files at the top).
bool OwnsProgramFolder();
// Whether this machine is plainly the only one that starts from the program
// folder: its own, with no folder of another machine in it.
bool ProgramFolderIsThisMachinesAlone();

// Another machine of the program folder: the name it goes by and the folder
// its own settings files are in.
struct FolderMachine {
    QString name;
    QString folder;
};
// The machines of the program folder other than this one: the one the
// folder belongs to first, then those with a folder of their own.
QList<FolderMachine> OtherMachines();

}  // namespace shell
