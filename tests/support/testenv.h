#pragma once
// A throw-away drive root for one test: drives are folders under it, and the
// clock is fixed so card stamps are known.
#include <QString>
#include <QWidget>
#include <QTemporaryDir>

namespace testenv {

class TempDrives {
public:
    TempDrives();
    ~TempDrives();
    // Local path of a Windows path under this root.
    QString Local(const QString& windowsPath) const;
    QString root() const { return dir_.path(); }
    // Writes raw bytes to a Windows path, making its folders.
    void WriteBytes(const QString& windowsPath, const QByteArray& bytes) const;
    QByteArray ReadBytes(const QString& windowsPath) const;

private:
    QTemporaryDir dir_;
    QString previousRoot_;
};

// Fixed stamp 2026/12/14 <09:30:15> while alive.
class FixedClock {
public:
    FixedClock();
    ~FixedClock();
};

// CP932 bytes of a text, lines joined with CR LF and a final CR LF.
QByteArray Cp932Lines(const QStringList& lines);

}  // namespace testenv

namespace testenv {

// The close box of a window pressed: the close event the window manager's
// request becomes.
void PressCloseBox(QWidget* window);

// A stored (-lh0-) LHA archive of the given members, as bytes; names are CP932.
// `declaredSizes`, where given, are the sizes the headers claim instead.
QByteArray StoredLhaArchive(const QList<QPair<QString, QByteArray>>& members,
                            const QList<quint32>& declaredSizes = {});

}  // namespace testenv
