#pragma once
// Start-up: from nothing to the login (or to an archive named on the command
// line). Every window it opens goes through a hook, so the sequence runs the
// same in tests without a window.
#include <QString>

#include "shell/machinefolder.h"
#include <functional>

namespace shell {

enum class StartOutcome {
    Login,    // the normal start reached the login
    Archive,  // an archive from the command line is open on the card panel
    End,      // the program ends (second copy, drive dialog, installation, …)
    Failed,   // the program ends with an error status: the archive could not be opened
};

struct StartupHooks {
    // The drive and environment dialog, modal; true when its OK ended the program.
    std::function<bool()> ShowDriveDialog;
    // The first-start installation; it always ends the program.
    std::function<void()> FirstStartInstall;
    // Whether another copy of the program runs (the lock of the program folder).
    std::function<bool()> OtherInstanceRunning;
    // The main window's first use: its load step; false when it ended the program.
    std::function<bool()> LoadMainWindow;
    // After the normal start: draws the list and opens the login.
    std::function<void()> OpenLogin;
};

extern StartupHooks startupHooks;

// Runs the start-up steps with the program folder (ending with "\") and the
// whole command line.
StartOutcome RunStartup(const QString& programFolder, const QString& commandLine);

// Said when the program folder could not be looked at: start-up ends
// without installing, emptying or claiming anything on a look that failed.
QString ProgramFolderUnreadableMessage();
// Said when a file the start reads is another account's alone (its
// program made it so): start-up ends naming it, for a teacher to open to
// the others.
QString FileOfAnotherAccountMessage(const QString& windowsFile);
// Said when this machine's record could not be put in the program folder
// and no refusal by access is seen (a share may be reconnecting): start-up
// ends without taking the folder's top, to be tried again later.
QString ProgramFolderUnwritableMessage();
// Said when the program folder refuses this account writing, which no wait
// mends: `refusing` is the folder that refuses (the program folder, or the
// nearest on its way that stands where it was never made), named with what
// a teacher does, followed by what comes next.
enum class AfterRefusal {
    AskedAgain,  // the question of the program's drive, whose はい is the computer's own folder
    Told,        // a message of its own that ends the start
    StartEnds,   // nothing: the start ends with this
};
QString ProgramFolderRefusedMessage(const QString& refusing, AfterRefusal next);
// Said when a folder this copy keeps its files in cannot be written (or is a
// link, or another account's where its own is called for): start-up ends
// naming it, before anything of this copy's is written there, with what a
// teacher does.
QString FolderNotWritableMessage(const QString& windowsFolder);
// Said when this account may not use what a start or login writes in the
// program folder (see LookForStartRefusals): every folder and file named,
// and the one step of a teacher's that mends them all, as the program
// folder was set up. Start-up ends.
QString StartRefusedMessage(const StartRefusals& refusals);
// Said when what stands in the place of such a folder must be removed: a
// link, something that is no folder, or (where the folder is this copy's
// own) a folder another account of this computer made. A teacher removes
// it: in a sticky folder only its maker or a teacher may.
QString FolderIsALinkMessage(const QString& windowsFolder);
QString NotAFolderMessage(const QString& windowsFolder);
QString FolderOfAnotherAccountMessage(const QString& windowsFolder);
// What a start says of a folder this copy cannot use: what stands there
// when that must go, else the folder to make writable, the nearest that
// stands where it was never made. `ownFolder`: a folder of this account's
// own is called for.
QString UnusableFolderMessage(const QString& windowsFolder, bool ownFolder);

// What a start says when the drive settings were never set (the dialog of a
// first start was cancelled).
inline const QString kDriveSettingsNotSet = QStringLiteral(
    "ドライブ・環境設定がされていません。"
    "使用機保存ドライブ、登録フォルダ、コンピュータ番号を設定してください。");

// Start-up steps that other flows reuse.
void RunImagingSelfTest();
// Unpacks an archive into the work folder and opens its file on the card panel.
bool OpenArchiveFromCommandLine(const QString& archivePath);
// The heading of the busy box shown while such a file is unpacked.
inline const QString kOpeningHeading = QStringLiteral("【開いています。】");
// Told for an archive that holds no menu file (KIPOMENU.DAT): no file of cards.
inline const QString kNotACardArchiveMessage = QStringLiteral(
    "このファイルは開けません。「きぽりん」のファイルの目次（KIPOMENU.DAT）が入っていません。");
// Told for an archive whose menu file cannot be read.
inline const QString kUnreadableMenuMessage = QStringLiteral(
    "このファイルは開けません。「きぽりん」のファイルの目次（KIPOMENU.DAT）が読めません。");
// Reads a card order file into the open file's CardCount and CardOrder.
bool ReadOpenFileOrder(const QString& path);
// Empties the work folder (start-up and exit); false when files stay in it
// or this account cannot write it.
bool EmptyWorkFolder();

}  // namespace shell
