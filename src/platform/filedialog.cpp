#include "platform/filedialog.h"

#include <QApplication>
#include <QDir>

#include "platform/dialogs.h"
#include "platform/filedialog_window.h"
#include "platform/paths.h"

namespace platform {

QString WindowsPathOf(const QString& localPath) {
    const QString root = QDir::cleanPath(DriveRoot()) + u'/';
    const QString path = QDir::cleanPath(localPath);
    if (!path.startsWith(root)) return {};
    const QString rest = path.mid(root.size());
    if (rest.isEmpty() || (rest.size() > 1 && rest[1] != u'/')) return {};
    const QChar drive = rest[0].toUpper();
    if (drive < u'A' || drive > u'Z') return {};
    QString tail = rest.mid(2);
    tail.replace(u'/', u'\\');
    return QString(drive) + QStringLiteral(":\\") + tail;
}

QString FileDialog(const FileDialogSpec& spec) {
    if (DialogScript* script = ActiveDialogScript()) {
        script->seen.push_back({QStringLiteral("file"), spec.title, QString(), MsgButtons::OkCancel});
        if (script->inputs.empty()) {
            ++script->unexpected;
            return {};
        }
        QString answer = script->inputs.front();
        script->inputs.pop_front();
        return answer;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        GuardUnscriptedDialog(QStringLiteral("file"), spec.title))
        return {};
    DriveFileDialog dialog(spec, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.Chosen();
}

}  // namespace platform
