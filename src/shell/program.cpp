#include "shell/program.h"

#include "platform/dialogs.h"
#include "platform/paths.h"
#include "shell/cardpanel.h"
#include "shell/form1_files.h"
#include "shell/form1_start.h"
#include "shell/form24.h"
#include "shell/install.h"
#include "shell/layout.h"
#include "shell/login.h"
#include "shell/startup.h"
#include "store/state.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <cstdlib>
#include <memory>

namespace shell {

namespace {
QString& ShippedFolder() {
    static QString folder;
    return folder;
}
std::unique_ptr<QLockFile>& Lock() {
    static std::unique_ptr<QLockFile> lock;
    return lock;
}
}  // namespace

QString DefaultProgramFolder() {
    const QByteArray env = qgetenv("KIPORIN_PROGRAM_FOLDER");
    QString folder = env.isEmpty() ? QStringLiteral("C:\\KPOPRG\\") : QString::fromLocal8Bit(env);
    if (!folder.endsWith(u'\\')) folder += u'\\';
    return folder;
}

QString ShippedDataFolder() { return ShippedFolder(); }
void SetShippedDataFolder(const QString& localPath) { ShippedFolder() = localPath; }

bool TakeInstanceLock() {
    const QString folder = platform::LocalPath(store::folders.ProgramFolder);
    QDir().mkpath(folder);
    auto lock = std::make_unique<QLockFile>(folder + QStringLiteral("/kiporin.lock"));
    // A lock left by a copy that crashed is taken over: its process is gone.
    if (!lock->tryLock(0)) return false;
    Lock() = std::move(lock);
    return true;
}

void ConnectShell() {
    startupHooks.OtherInstanceRunning = [] { return !TakeInstanceLock(); };
    startupHooks.LoadMainWindow = [] { return LoadMainWindow(); };
    ConnectCardPanel();
    ConnectHomeScreen();
    startupHooks.ShowDriveDialog = [] { return ShowForm24Modal(); };
    startupHooks.FirstStartInstall = [] { FirstStartInstall(); };
    startupHooks.OpenLogin = [] { Form1_Command8_Click(); };
    ConnectStartControls();
}

ProgramHooks programHooks;

void EndProgram(int code) {
    if (programHooks.BeforeEnd) programHooks.BeforeEnd();
    if (Lock()) Lock()->unlock();
    std::exit(code);
}

}  // namespace shell
