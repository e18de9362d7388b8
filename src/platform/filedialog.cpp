#include "platform/filedialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

#include "platform/dialogs.h"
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
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return {};
    QStringList filters;
    for (qsizetype i = 0; i + 1 < spec.filters.size(); i += 2) {
        QString patterns = spec.filters[i + 1];
        patterns.replace(u';', u' ');
        filters << QStringLiteral("%1 (%2)").arg(spec.filters[i], patterns.trimmed());
    }
    const QString folder = LocalPath(spec.initialFolder);
    const QString filter = filters.join(QStringLiteral(";;"));
    const QString chosen = spec.save ? QFileDialog::getSaveFileName(nullptr, spec.title, folder, filter)
                                     : QFileDialog::getOpenFileName(nullptr, spec.title, folder, filter);
    if (chosen.isEmpty()) return {};
    return WindowsPathOf(chosen);
}

}  // namespace platform
