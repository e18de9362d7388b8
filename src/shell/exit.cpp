#include "shell/exit.h"

#include "platform/dialogs.h"
#include "platform/onecopy.h"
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
// participant file is kept: nothing is touched there. The copy that lists
// the computer's pupil takes its entry off and lets its lock go; another
// copy's stays while that copy runs.
void RemoveParticipantFile() {
    // A take-over the poll has under way lists nobody after this, or is
    // waited for and its listing held here, so that it goes below.
    EndListingTakeOvers();
    if (state.NetworkModeText != QStringLiteral("ネットワーク")) return;
    const QString path = ParticipantFilePath();
    if (path.isEmpty()) return;
    QString listed;
    if (platform::HoldsListing()) {
        // Its own, unless it plainly names another pupil.
        if (!ReadListedPupil(listed) || listed.isEmpty() || IsThisPupil(listed))
            platform::RemoveFile(path);
        platform::ReleaseListingOfThisCopy();
        return;
    }
    switch (platform::LookAtCopyLock(ListingLockFile())) {
    case platform::CopyLock::Held: return;
    // Whoever it names, the copy that listed them runs no more. Taken
    // first: a login on another copy meanwhile lists its pupil after.
    case platform::CopyLock::Free:
        if (platform::HoldListingOfThisCopy(ListingLockFile()) != platform::Listing::Taken) return;
        platform::RemoveFile(path);
        platform::ReleaseListingOfThisCopy();
        return;
    // No lock to tell by: only this copy's pupil is taken off while another copy runs.
    case platform::CopyLock::Absent:
    case platform::CopyLock::Unknown:
        if (AnotherCopyRuns() && (!ReadListedPupil(listed) || !IsThisPupil(listed))) return;
        break;
    }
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
