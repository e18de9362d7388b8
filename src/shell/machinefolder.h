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

// Sets store::folders.MachineFolder for the ProgramFolder set, by the record
// of the machine the program folder belongs to. Nothing is written.
void ChooseMachineFolder();
// Records this machine as the one the program folder belongs to, where no
// machine is recorded yet, and chooses the machine folder again (another
// machine may have been recorded first). False when the folder is now
// another machine's although it was not before.
bool ClaimProgramFolder();
// The folder this machine's own settings files are in, ending with "\".
QString MachineFolder();
// Makes this machine's own folder where the program folder is another's.
void MakeMachineFolder();
// Whether the program folder is this machine's own (its files at the top).
bool OwnsProgramFolder();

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
