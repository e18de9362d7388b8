#include "shell/exit.h"

#include "platform/dialogs.h"
#include "platform/paths.h"
#include "shell/login.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "store/state.h"

namespace shell {

namespace {

const QString kTitle = QStringLiteral("きぽりん");

bool Confirm(const QString& question) {
    return platform::MsgBox(question, platform::MsgButtons::OkCancel, kTitle) == platform::MsgAnswer::Ok;
}

// Empties the work folder.
void EmptyWork() {
    if (!store::folders.WorkFolder.isEmpty()) EmptyWorkFolder();
}

bool ExitFromMenu() {
    if (!Confirm(QStringLiteral("「きぽりん」を終わります。"))) return false;
    EmptyWork();
    RemoveParticipantFile();
    return true;
}

}  // namespace

// In stand-alone mode the share's root is the floppy drive, where no
// participant file is kept: nothing is touched there. While another copy of
// this computer runs, its pupil may be the one listed: only this copy's
// pupil is taken off.
void RemoveParticipantFile() {
    if (state.NetworkModeText != QStringLiteral("ネットワーク")) return;
    const QString path = ParticipantFilePath();
    if (path.isEmpty()) return;
    QString listed;
    if (AnotherCopyRuns() && (!ReadListedPupil(listed) || !IsThisPupil(listed))) return;
    platform::RemoveFile(path);
}

bool Form1_Command14_Click() {
    if (!Confirm(QStringLiteral("「きぽりん」を終わります。"))) return false;
    RemoveParticipantFile();
    EmptyWork();
    return true;
}

bool MNUEXIT1_Click() { return ExitFromMenu(); }
bool MNUEXIT_Click() { return ExitFromMenu(); }

bool Form1_QueryUnload() {
    if (state.CardEditingFlag == 1) {
        platform::MsgBox(QStringLiteral("カード作成中は、終了できません。"));
        return false;
    }
    if (platform::MsgBox(QStringLiteral("終了します"), platform::MsgButtons::YesNo, QStringLiteral("「きぽりん」メッセージ")) !=
        platform::MsgAnswer::Yes) {
        return false;
    }
    RemoveParticipantFile();
    return true;
}

bool EndFromNewFilePanel() {
    if (!Confirm(QStringLiteral("「きぽりん」を終了します。"))) return false;
    // The computer would otherwise stay listed as logged in on the class share.
    RemoveParticipantFile();
    return true;
}

}  // namespace shell
