#pragma once
// Whether a file on the class share is shown hidden. A Samba server hides the
// names that begin with a dot and, when a file is renamed to such a name,
// stores the Hidden attribute with it, which stays when the file is renamed
// back; the share's client shows that attribute as the other-execute bit.
// Off the share a table of file calls stands in for it; on the share
// (SMB_SHARE set) the server itself is asked, as the client shows what it
// last saw of a name for a moment.
#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <memory>
#include <optional>

#include "support/callseam.h"
#include "support/testenv.h"

namespace testenv {

// Whether `localFolder` lies on the share that SMB_SHARE names.
inline bool OnRealShare(const QString& localFolder) {
    const QString share = QDir::cleanPath(QString::fromLocal8Bit(qgetenv("SMB_SHARE")));
    return !qgetenv("SMB_SHARE").isEmpty() && IsShare(localFolder) &&
           QDir::cleanPath(QFileInfo(localFolder).absoluteFilePath()).startsWith(share + u'/');
}

// The share as its client shows it, off the share: a file renamed to a dot
// name takes the other-execute bit, and keeps it under any later name.
inline std::unique_ptr<CallSeam> HidingShare() {
    return std::make_unique<CallSeam>(
        [](Call call, const char* path, const char* to) {
            struct stat st;
            if (call == Call::Rename &&
                QFileInfo(QFile::decodeName(to)).fileName().startsWith(u'.') &&
                ::lstat(path, &st) == 0 && S_ISREG(st.st_mode))
                ::chmod(path, (st.st_mode & 07777) | S_IXOTH);
            return 0;
        },
        true);
}

// Whether the file is shown hidden: on the share the server's Hidden
// attribute (through smbclient), elsewhere the other-execute bit. Nothing
// when it could not be told.
inline std::optional<bool> ShownHidden(const QString& local) {
    if (!OnRealShare(QFileInfo(local).absolutePath())) {
        struct stat st;
        if (::stat(QFile::encodeName(local).constData(), &st) != 0) return std::nullopt;
        return (st.st_mode & S_IXOTH) != 0;
    }
    // The client mounts a server's share as <mount>/<host>/<share>.
    const QString share = QDir::cleanPath(QString::fromLocal8Bit(qgetenv("SMB_SHARE")));
    const QString path = QDir::cleanPath(QFileInfo(local).absoluteFilePath());
    const QString service =
        QStringLiteral("//") + share.section(u'/', -2, -2) + u'/' + share.section(u'/', -1);
    QProcess smbclient;
    smbclient.start(QStringLiteral("smbclient"),
                    {QStringLiteral("-N"), service, QStringLiteral("-c"),
                     QStringLiteral("allinfo \"%1\"").arg(path.mid(share.size() + 1))});
    if (!smbclient.waitForFinished(60000)) return std::nullopt;
    for (const QByteArray& line : smbclient.readAllStandardOutput().split('\n')) {
        // "attributes: HA (22)"
        if (line.startsWith("attributes:"))
            return line.mid(11).trimmed().split(' ').value(0).contains('H');
    }
    return std::nullopt;
}

// Makes a file hidden as the share does: renamed to a dot name and back,
// through the file calls in use (off the share: HidingShare's).
inline bool MakeHidden(const QString& local) {
    const QFileInfo info(local);
    const QByteArray name = QFile::encodeName(local);
    const QByteArray dot =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.hide.") + info.fileName());
    return platform::sys::Rename(name.constData(), dot.constData()) == 0 &&
           platform::sys::Rename(dot.constData(), name.constData()) == 0;
}

}  // namespace testenv
