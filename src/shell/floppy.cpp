// The menu entry that names the drive of camera and floppy data.
#include "platform/dialogs.h"
#include "platform/textfile.h"
#include "shell/machinefolder.h"
#include "shell/form24.h"
#include "shell/state.h"
#include "store/state.h"
#include "store/unsaved.h"

namespace shell {

namespace {

bool AsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// What the answer names: "E:" for a letter, a folder path without its closing
// "\" for a longer answer; "" for an answer that only beeps, null for one that
// is passed over.
QString FloppyDriveFromAnswer(const QString& answer, bool& beep) {
    beep = false;
    if (answer.size() <= 3) {
        // A letter, alone or with ":" or ":\" after it.
        const QString upper = answer.toUpper();
        const QString rest = upper.mid(1);
        if (upper.isEmpty() || !AsciiLetter(upper[0]) || !(rest.isEmpty() || rest == u':' || rest == QStringLiteral(":\\"))) {
            beep = true;
            return QString();
        }
        return QString(upper[0]) + u':';
    }
    if (answer.mid(1, 2) != QStringLiteral(":\\")) return QString();
    // A folder of the drive, never a way out of it.
    if (!AsciiLetter(answer[0]) || answer.split(u'\\').contains(QStringLiteral(".."))) {
        beep = true;
        return QString();
    }
    QString path = answer;
    if (path.endsWith(u'\\')) path.chop(1);
    return path;
}

}  // namespace

void MNUSETFDDRV_Click() {
    // A folder typed here is kept in a CP932 file: one it cannot hold would
    // be another folder at the next start.
    const QString answer = store::StoredName(platform::InputBox(
        QStringLiteral("デジカメのデータ等がセットされるドライブ名を\n半角１文字でタイプしてください。"), QString(),
        QString(), store::AcceptSavableName));
    bool beep = false;
    const QString drive = FloppyDriveFromAnswer(answer, beep);
    if (beep) platform::Beep();
    if (drive.isEmpty()) return;
    if (platform::WriteTextFile(MachineFolder() + kFloppyDriveFile, {drive}) != platform::WriteResult::Ok) {
        platform::Beep();
        return;
    }
    state.FloppyDrive = drive;
}

}  // namespace shell
