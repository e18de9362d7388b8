/*
 * Decides what a program area may open. Both folder tests compare canonical paths, with links and
 * dot segments resolved, against folders.DataFolder as it stands at each call, so a link is judged
 * by where it leads.
 */
#include "store/programtarget.h"

#include <QFileInfo>

#include "platform/opener.h"
#include "platform/paths.h"
#include "store/state.h"

namespace store {

namespace {

QString CanonicalDataFolder() {
    return QFileInfo(platform::LocalPath(folders.DataFolder)).canonicalFilePath();
}

bool InsideDataFolder(const QFileInfo& file) {
    const QString data = CanonicalDataFolder();
    const QString path = file.canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, and an empty side does not count
    // as inside. The added slash keeps a sibling out: with data at /d/data, /d/data2/a.txt does
    // not match.
    return !data.isEmpty() && !path.isEmpty() && path.startsWith(data + u'/');
}

}  // namespace

bool IsWebAddress(const QString& target) {
    return target.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
           target.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

QString ProgramTargetRefusal(const QString& target) {
    const QString local = target.isEmpty() ? QString() : platform::LocalPath(target);
    const QFileInfo file(local);
    if (local.isEmpty() || !file.isFile())
        return QStringLiteral("「%1」が見つかりません。").arg(target);
    if (platform::IsProgramFile(file.filePath()))
        return QStringLiteral("「%1」はプログラムなので、開けません。").arg(target);
    if (!InsideDataFolder(file))
        return QStringLiteral("「%1」は、データのフォルダーの外にあるので、開けません。")
            .arg(target);
    return QString();
}

bool FolderInsideDataFolder(const QString& windowsFolder) {
    const QString data = CanonicalDataFolder();
    const QString path = QFileInfo(platform::LocalPath(windowsFolder)).canonicalFilePath();
    // Equality is tested apart because the data folder's own canonical path lacks the final slash.
    return !data.isEmpty() && !path.isEmpty() && (path == data || path.startsWith(data + u'/'));
}

}  // namespace store
