#pragma once
// The class share under NetworkRoot: its folders, the names of the file
// folders and fragments that posting and sending make there, the owner key,
// and the merge of waiting fragments into a folder's catalogue.
#include <QString>
#include <QStringList>

#include "store/catalogue.h"

namespace network {

// Folders of the share, each ending with "\".
QString BoardFolder();    // NetworkRoot + "SAKUHIN\"
QString GalleryFolder();  // NetworkRoot + "GALLERY\"
QString MailFolder();     // NetworkRoot + "MAIL\"
QString ClassInbox();     // NetworkRoot + "ZYUSIN\CLASS" + ClassCode + "\"
// The class inbox folder `classFolder` ("CLASS" + a class code) under ZYUSIN.
QString ClassInboxNamed(const QString& classFolder);
// The inbox of machine `machine` in the user's class.
QString MachineInbox(const QString& machine);

// True in network mode (every setting other than "単体").
bool NetworkMode();
// True on the master machine, number "0".
bool IsMasterMachine();

// The logged-in user's owner key: UserName + " ＜" + SchoolClassName + "＞".
QString OwnerKey();
// The catalogue row of the file list's selected visible row; 0 when it shows no file.
int SelectedRow();

// A catalogue fragment: the count line "1" and the record with six values.
QStringList FragmentLines(const std::array<QString, store::kCatalogueColumns>& row);

// Writes a file that other machines read: whole under a temporary name, then
// renamed into place, never over a file of the same name. False when it could
// not be written or the name is taken.
bool PublishTextFile(const QString& windowsPath, const QStringList& lines);

// Outcome of merging a folder's fragments.
struct MergeResult {
    int merged = 0;       // fragments taken into the catalogue
    int setAside = 0;     // fragments that could not be read, renamed "BAD_..."
    bool full = false;    // the catalogue holds 1000 rows: the rest wait
    bool failed = false;  // the catalogue could not be locked or written: the rest wait
};

// How long a merge waits for the catalogue's lock: it runs on the timer, and
// what it cannot merge now waits for the next cycle.
constexpr int kMergeLockWaitMs = 2000;

// Merges every fragment ("TKIPOMENU*.*") of `folder` into its KIPOMENU2.DAT:
// each becomes row 1, the one merged last on top. The catalogue is locked,
// re-read and written once for the whole pass; each fragment is deleted once
// it is written. A fragment that cannot be read, or names a folder that is
// not a share folder's name, is set aside rather than tried for ever.
MergeResult MergeFragments(const QString& folder);

// The name fragments are set aside under (no longer matched by the listing).
QString SetAsideName(const QString& name);

}  // namespace network
