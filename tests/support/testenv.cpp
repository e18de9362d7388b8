#include "support/testenv.h"

#include "platform/basic.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testenv {

TempDrives::TempDrives() : previousRoot_(platform::DriveRoot()) {
    QDir(dir_.path()).mkpath(QStringLiteral("c"));
    platform::SetDriveRoot(dir_.path());
}

TempDrives::~TempDrives() { platform::SetDriveRoot(previousRoot_); }

QString TempDrives::Local(const QString& windowsPath) const { return platform::LocalPath(windowsPath); }

void TempDrives::WriteBytes(const QString& windowsPath, const QByteArray& bytes) const {
    const QString local = platform::LocalPath(windowsPath);
    QDir().mkpath(QFileInfo(local).absolutePath());
    QFile f(local);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

QByteArray TempDrives::ReadBytes(const QString& windowsPath) const {
    QFile f(platform::LocalPath(windowsPath));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

FixedClock::FixedClock() {
    platform::SetNowFunction([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 30, 15)); });
}
FixedClock::~FixedClock() { platform::SetNowFunction({}); }

QByteArray Cp932Lines(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) out += platform::EncodeCP932(l) + "\r\n";
    return out;
}

}  // namespace testenv
