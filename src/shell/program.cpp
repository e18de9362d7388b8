#include "shell/program.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>

#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/onecopy.h"
#include "platform/paths.h"
#include "platform/processend.h"
#include "platform/putfiles.h"
#include "platform/removelater.h"
#include "platform/waiting.h"
#include "render/busybox.h"
#include "shell/cardpanel.h"
#include "shell/form1.h"
#include "shell/form1_files.h"
#include "shell/form1_start.h"
#include "shell/form24.h"
#include "shell/install.h"
#include "shell/layout.h"
#include "shell/login.h"
#include "shell/startup.h"
#include "store/state.h"

namespace shell {

namespace {
QString& ShippedFolder() {
    static QString folder;
    return folder;
}
}  // namespace

QString DefaultProgramFolder() {
    const QByteArray env = qgetenv("KIPORIN_PROGRAM_FOLDER");
    QString folder = env.isEmpty() ? QStringLiteral("C:\\KPOPRG\\") : QString::fromLocal8Bit(env);
    if (!folder.endsWith(u'\\')) folder += u'\\';
    return folder;
}

void MakeProgramFolder(const QString& programFolder) {
    // The drive root is the login's own unless a school shares it.
    QDir().mkpath(platform::DriveRoot());
    platform::MakeFolder(QStringLiteral("C:\\"));
    // From its drive down, as a class folder is made: nothing made there
    // keeps this login's umask from the other accounts.
    for (qsizetype cut = programFolder.indexOf(u'\\'); cut >= 0; cut = programFolder.indexOf(u'\\', cut + 1))
        platform::MakeFolder(programFolder.left(cut + 1));
}

QString ShippedDataFolder() { return ShippedFolder(); }
void SetShippedDataFolder(const QString& localPath) { ShippedFolder() = localPath; }

bool TakeInstanceLock() {
    // The program folder may lie on the class drive, where every machine
    // starts from it: only a copy on this machine with the same folder counts.
    return platform::HoldMachineLock(platform::LocalPath(store::folders.ProgramFolder));
}

void ReleaseInstanceLock() { platform::ReleaseMachineLock(); }

void ConnectShell() {
    startupHooks.OtherInstanceRunning = [] { return !TakeInstanceLock(); };
    startupHooks.LoadMainWindow = [] { return LoadMainWindow(); };
    ConnectCardPanel();
    ConnectHomeScreen();
    startupHooks.ShowDriveDialog = [] { return ShowForm24Modal(); };
    startupHooks.FirstStartInstall = [] { FirstStartInstall(); };
    startupHooks.OpenLogin = [] { Form1_Command8_Click(); };
    ConnectStartControls();
    InstallWaitSign();
}

namespace {

// A window that stands beside the card while it is edited (the toolbox,
// the colour window): its close box only closes it.
bool IsToolWindow(const QWidget* window) {
    return window->windowType() == Qt::Tool || platform::FormOfWindow(window) == QStringLiteral("Form7");
}

// The close box of the main window and of a picker (the pupil's only way
// out of it while it copies; it ends the picker's step), and 終わり of the
// home screen and of the card panel's strip (where the same button says
// もどる when it ends no program). A tool window's close box only closes it.
bool EndsTheProgram(const QWidget* target, bool closing) {
    if (closing) return !IsToolWindow(target);
    const Form1* form = Form1::instance();
    if (!form) return false;
    const auto* button = qobject_cast<const QAbstractButton*>(target);
    if (!button || button->window() != form || button->text() != QStringLiteral("終わり")) return false;
    return button->objectName() == QStringLiteral("Command14") || button->objectName() == QStringLiteral("Command20");
}

}  // namespace

void InstallWaitSign() {
    platform::SetWaitSign({render::ShowWaitBox, render::HideWaitBox, render::ShowWaitProgress});
    platform::SetEndAskedDuringWait(EndsTheProgram);
}

ProgramHooks programHooks;

void EndProgram(int code) {
    // A card file or claim a failed change left on the share names nothing.
    platform::TakeBackLeftPuts();
    if (programHooks.BeforeEnd) programHooks.BeforeEnd();
    ReleaseInstanceLock();
    // The old files an export set aside go before the program does.
    platform::FinishRemovals();
    platform::EndProcess(code);
}

}  // namespace shell
