#pragma once
// The program as a whole: where its folders are, the one-copy lock, and the
// run from start-up to the end.
#include <QString>
#include <functional>

namespace shell {

// The program folder as a Windows path (ending with "\"): KIPORIN_PROGRAM_FOLDER
// or "C:\KPOPRG\".
QString DefaultProgramFolder();
// Makes drive C and the program folder `programFolder` where they are
// missing, each folder on the way taking the access of the folder it is made
// in where other accounts may write there (a drive root or server folder a
// school shares): every account of the computer starts from it.
void MakeProgramFolder(const QString& programFolder);
// The folder of the files the program ships (read-only), as a local path.
QString ShippedDataFolder();
void SetShippedDataFolder(const QString& localPath);

// Holds the one-copy lock of the program folder on this machine; false when
// another copy on this machine holds it. A copy on another machine never does.
bool TakeInstanceLock();
void ReleaseInstanceLock();

// Connects the shell's handlers and start-up hooks (the main window exists).
void ConnectShell();

// A wait for another machine shows the card panel's busy box over the window.
void InstallWaitSign();

// Ends the program at once, from anywhere (also inside a dialog).
[[noreturn]] void EndProgram(int code = 0);

struct ProgramHooks {
    // Run by EndProgram first: a subsystem writing off the window's thread
    // finishes its write.
    std::function<void()> BeforeEnd;
};
extern ProgramHooks programHooks;

}  // namespace shell
