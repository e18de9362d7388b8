// Work pictures kept in memory under their file name.
#include "platform/imaging.h"

#include <QHash>

namespace platform {

namespace {

struct WorkEntry {
    QString folder;  // normalised folder it was saved in, empty for a bare name
    QImage image;
};

QHash<QString, WorkEntry>& Store() {
    static QHash<QString, WorkEntry> store;
    return store;
}

// Splits a path into its normalised folder and its upper-case name; "\" and
// "/" both separate, repeated separators count once, case does not matter.
void SplitPath(const QString& path, QString& folder, QString& name) {
    QString p = path;
    p.replace(u'/', u'\\');
    const qsizetype cut = p.lastIndexOf(u'\\');
    name = p.mid(cut + 1).toUpper();
    folder = cut < 0 ? QString() : p.left(cut).toUpper();
    while (folder.contains(QStringLiteral("\\\\"))) folder.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    while (folder.endsWith(u'\\')) folder.chop(1);
}

}  // namespace

bool IsWorkPictureName(const QString& path) {
    static const QStringList names = {
        QStringLiteral("TEST.BMP"),  QStringLiteral("TEST.BMF"),  QStringLiteral("TEST.BMB"),
        QStringLiteral("TEST.BMF2"), QStringLiteral("TEST.BMB2"), QStringLiteral("TOUKA.BMF"),
        QStringLiteral("TOUKA.BMB"),
    };
    QString folder, name;
    SplitPath(path, folder, name);
    return names.contains(name);
}

void PutWorkPicture(const QString& path, const QImage& image) {
    QString folder, name;
    SplitPath(path, folder, name);
    if (name.isEmpty()) return;
    Store().insert(name, WorkEntry{folder, image});
}

std::optional<QImage> FindWorkPicture(const QString& path) {
    QString folder, name;
    SplitPath(path, folder, name);
    const auto it = Store().constFind(name);
    if (it == Store().constEnd()) return std::nullopt;
    if (!folder.isEmpty() && !it->folder.isEmpty() && folder != it->folder) return std::nullopt;
    return it->image;
}

void RemoveWorkPicture(const QString& path) {
    if (FindWorkPicture(path)) {
        QString folder, name;
        SplitPath(path, folder, name);
        Store().remove(name);
    }
}

void ClearWorkPictures() { Store().clear(); }

}  // namespace platform
