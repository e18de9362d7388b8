/*
 * Turns a request for one file into a Windows path, taken from a script's queued answers in a
 * scripted test and from a modal window otherwise. Both ways apply the caller's refusal and the
 * stored form of a saved name, and both give an empty path for a cancelled choice. The translation
 * of local paths and the wording for refused names stand here too, and the window uses both.
 */
#include "platform/filedialog.h"

#include <QApplication>
#include <QDir>

#include "platform/dialogs.h"
#include "platform/filedialog_window.h"
#include "platform/paths.h"
#include "platform/textfile.h"

namespace platform {

// Both sides are cleaned first, so that ".." or doubled slashes cannot make an outside path look
// as if it began with the root. With a root of /d, "/d/c/A/B.TXT" leaves "c/A/B.TXT" and gives
// "C:\A\B.TXT"; "/d/c" gives "C:\".
QString WindowsPathOf(const QString& localPath) {
    const QString root = QDir::cleanPath(DriveRoot()) + u'/';
    const QString path = QDir::cleanPath(localPath);
    if (!path.startsWith(root)) return {};
    const QString rest = path.mid(root.size());
    // The first folder below the root must be a single character, which the next check holds to A
    // to Z: "cd/X" names no drive.
    if (rest.isEmpty() || (rest.size() > 1 && rest[1] != u'/')) return {};
    const QChar drive = rest[0].toUpper();
    if (drive < u'A' || drive > u'Z') return {};
    QString tail = rest.mid(2);
    tail.replace(u'/', u'\\');
    return QString(drive) + QStringLiteral(":\\") + tail;
}

QString FileNameRefusal(const QString& name) {
    // A name that passes here is done with; what follows just finds the words for a refusal, so
    // the order of the checks decides which reason is told.
    if (name.isEmpty() || NameWindowsHolds(name)) return {};
    if (!NameFitsOnDisk(name)) return kNameTooLongMessage;
    if (name == u'.' || name == QStringLiteral(".."))
        return QStringLiteral("「%1」は、ファイル名にできません。").arg(name);
    static const QString kRefused = QStringLiteral("\\/:*?\"<>|");
    QStringList found;
    bool control = false;
    for (const QChar c : name) {
        // A control character cannot be shown in the message, so it is noted apart from the
        // visible ones, which are listed once each: "a?b*c?" gives "? *".
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) control = true;
        else if (kRefused.contains(c) && !found.contains(QString(c))) found << QString(c);
    }
    if (!found.isEmpty())
        return QStringLiteral("ファイル名に %1 は使えません。\n"
                              "\\ / : * ? \" < > | のない名前にしてください。")
            .arg(found.join(u' '));
    if (control) return QStringLiteral("ファイル名に、目に見えない文字が入っています。\nタイプしなおしてください。");
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return QStringLiteral("ファイル名の最後に「.」や空白は使えません。");
    // What is left is a name Windows keeps for a device.
    QString device = name.left(name.indexOf(u'.'));
    while (device.endsWith(u' ')) device.chop(1);
    // The device is the part before the first dot without its closing blanks: "CON .TXT" is told
    // as "CON".
    return QStringLiteral("%1 は、コンピュータが装置の名前に使っているので、ファイル名にできません。\n"
                          "ほかの名前にしてください。")
        .arg(device);
}

namespace {

// The path with its last name as a CP932 file gives it back; its folders are
// found on disk as they stand.
QString StoredPathOf(const QString& windowsPath) {
    // Without a backslash the cut is 0 and the whole text is converted as a name.
    const qsizetype cut = windowsPath.lastIndexOf(u'\\') + 1;
    return windowsPath.left(cut) + StoredForm(windowsPath.mid(cut));
}

}  // namespace

QString FileDialog(const FileDialogSpec& spec) {
    if (DialogScript* script = ActiveDialogScript()) {
        script->seen.push_back({QStringLiteral("file"), spec.title, QString(), MsgButtons::OkCancel});
        for (;;) {
            if (script->inputs.empty()) {
                ++script->unexpected;
                return {};
            }
            // An empty answer stands for a cancel and skips the refusal. After a refused one the
            // loop takes the next input, and running out of inputs is counted as unexpected.
            QString answer = script->inputs.front();
            script->inputs.pop_front();
            if (spec.save && spec.storedName) answer = StoredPathOf(answer);
            // As the window does: a refused file is told, the dialog stays
            // and takes the next answer.
            const QString refusal = spec.refusal && !answer.isEmpty() ? spec.refusal(answer) : QString();
            if (refusal.isEmpty()) return answer;
            MsgBox(refusal);
        }
    }
    // Widgets need a QApplication; without one the caller gets the same empty path as after a
    // cancel.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        GuardUnscriptedDialog(QStringLiteral("file"), spec.title))
        return {};
    DriveFileDialog dialog(spec, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.Chosen();
}

}  // namespace platform
