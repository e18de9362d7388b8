#pragma once
// The class and user login: the start button Form1.Command8 opens the login
// dialog Form38; a class button there fixes the user and the class, makes
// the user's folders, announces the computer on the class share, loads the
// file list and the mail records, and shows the home screen. After the login
// the same button ("はじめから") restarts the quiz of the shown card.
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/onecopy.h"

namespace shell {

inline const QString kForm38 = QStringLiteral("Form38");
constexpr int kClassButtons = 33;  // Form38.Command9(0..32)
// The drawing area Form38.Picture20, which fills the dialog.
constexpr int kForm38Width = 640;
constexpr int kForm38Height = 424;

// What a class button stands for.
struct LoginClassInfo {
    int16_t grade = 0;     // LoginGrade
    int16_t cls = 0;       // LoginClass
    QString classCode;     // ClassCode: "1-1" .. "6-5", "01", "02", "" for the teacher
    QString folderName;    // the user folder under the data folder; "" for the data folder itself
    QString caption;       // the button's caption
};
LoginClassInfo LoginClassFor(int k);
// Whether `inbox` is a class inbox a login names ("CLASS" and a class code
// of a class button), compared without regard to case.
bool IsLoginClassInbox(const QString& inbox);

struct LoginHooks {
    // Shows Form38 modal and returns when it is closed.
    std::function<void()> ShowForm38Modal;
    // What the redisplay button Form1.Command27 does (run mode).
    std::function<void()> Redisplay;
};
extern LoginHooks loginHooks;

// The start button's click (and Enter on it).
void Form1_Command8_Click();

enum class LoginOutcome {
    StayOpen,  // no usable name: the dialog stays open
    LoggedIn,  // the dialog closes
};
// The login for class button k (0..32).
LoginOutcome Form38_Command9_Click(int k);

// Shows the login dialog modal (the default of loginHooks.ShowForm38Modal).
void ShowForm38Modal();

// A typed name becomes part of file names and of quoted fields: it may hold
// no path characters, no "'" and no ",".
bool IsUsableUserName(const QString& name);

// Shown at the login when the user's catalogue is there but cannot be read
// (it is left as it is).
inline QString CatalogueUnreadableAtLogin(const QString& cataloguePath) {
    return QStringLiteral("ファイルの一覧 ") + cataloguePath +
           QStringLiteral(" が読めません。一覧はそのままにしてあります。先生に知らせてください。");
}

// This computer's participant file on the class share; "" when the machine
// number does not make a plain file name.
QString ParticipantFilePath();
// The pupil this computer's participant file names, "" when none is. False
// when the file is there but could not be read: nobody can be told apart.
bool ReadListedPupil(QString& name);
// Whether `name` is the pupil logged in here (names are the same pupil
// whatever their case).
bool IsThisPupil(const QString& name);
// Whether another copy of this computer runs now: one held the machine
// folder when this copy started, and holds it still.
bool AnotherCopyRuns();
// What a login hears when another copy of this computer has `listed` (""
// when unknown) listed for the computer.
QString OtherPupilListedMessage(const QString& listed);
// What a login is told whose participant file could not be written in the
// folder `windowsFolder`: nobody can choose this pupil.
QString ParticipantFileUnwritableMessage(const QString& windowsFolder);
// The lock file the copy that lists this computer's pupil holds, as a local path.
QString ListingLockFile();
// That lock file, as a Windows path, while this copy, logged in on the
// network, does not hold it: where no copy holds it, the pupil listed ran on
// a copy that runs no more. Empty otherwise.
QString ListingToLookAt();
// Lists this copy's pupil where no running copy of this computer lists its
// own: a pupil whose copy crashed is not here, and their listing goes. Its
// share calls are made off the window's thread: the work returned (empty
// when there is nothing to look at, or the login ended) holds what it needs
// of this login, and keeps the listing lock it took once the pupil is
// listed, for KeepListingTakenOver. It lists nobody once the login ended.
std::function<void()> ListingTakeOver();
// Makes the lock a take-over listed this copy's pupil under this copy's
// listing (on the window's thread).
void KeepListingTakenOver();
// The login's end: no take-over lists its pupil from now on; one under way
// is waited for, and the lock it listed the pupil under becomes this copy's
// listing, to be taken off with it.
void EndListingTakeOvers();
// A login begins: the take-overs made from now on list its pupil.
void BeginListingTakeOvers();

}  // namespace shell
