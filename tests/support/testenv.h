#pragma once
// A throw-away drive root for one test: drives are folders under it, and the
// clock is fixed so card stamps are known.
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;

#include "platform/dialogs.h"

namespace testenv {

class TempDrives {
public:
    // Throws when its folder cannot be made: a test never falls back to the
    // current folder or the real drives.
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

// A local file's bytes, "(none)" where it cannot be read; and a local file
// written whole, its folders made.
QByteArray ReadLocalFile(const QString& local);
bool WriteLocalFile(const QString& local, const QByteArray& bytes);

// Every test runs with a guard that fails it on a message, input or file box
// that no script answers. A test that opens real boxes on purpose, and
// closes them itself, lifts the guard while this lives.
class RealDialogs {
public:
    RealDialogs();
    ~RealDialogs();
    RealDialogs(const RealDialogs&) = delete;
    RealDialogs& operator=(const RealDialogs&) = delete;

private:
    platform::UnscriptedDialogGuard previous_;
};

// What the file system under a local folder can do. A share may hold no
// links, may not tell "a" from "A", may not keep a file time that is set:
// tests of those say SKIPPED there, as the share cannot hold what they need.
bool HoldsLinks(const QString& localFolder);
bool TellsCaseApart(const QString& localFolder);
bool KeepsSetFileTimes(const QString& localFolder);
// A network or FUSE mount, as a share is: its client may fail on a name a
// Windows share cannot hold (":" in it), so such a name is not even tried.
bool IsShare(const QString& localFolder);

// Fixed stamp 2026/12/14 <09:30:15> while alive.
class FixedClock {
public:
    FixedClock();
    ~FixedClock();
};

// Runs a file call (0, else -1 with errno set) as another machine does: a
// real share answers busy while the writer's client has not yet closed the
// file on the server, and the call is tried again.
bool AsAnotherMachine(const std::function<int()>& call);

// CP932 bytes of a text, lines joined with CR LF and a final CR LF.
QByteArray Cp932Lines(const QStringList& lines);

}  // namespace testenv

namespace testenv {

// The close box of a window pressed: the close event the window manager's
// request becomes.
void PressCloseBox(QWidget* window);

// Works the real windows a call opens, as a pupil would: each step is done
// once, in order, to the next window that comes up as the modal one (a window
// that comes back on top after a question counts again). A step runs in a
// turn of the event loop of its own, so it may open another window.
class ModalSteps {
public:
    using Step = std::function<void(QWidget* window)>;
    explicit ModalSteps(std::vector<Step> steps);
    ~ModalSteps();
    ModalSteps(const ModalSteps&) = delete;
    ModalSteps& operator=(const ModalSteps&) = delete;
    // How many steps were done.
    int Done() const { return done_; }

private:
    std::vector<Step> steps_;
    int done_ = 0;
    QPointer<QWidget> last_;
    QTimer timer_;
};

// The button of a real message box captioned `caption` (the "(&Y)" marks aside).
QAbstractButton* BoxButton(QWidget* box, const QString& caption);

// The screen the program's windows come on is `size` while this lives, as a
// classroom's small one is.
class ScreenSize {
public:
    explicit ScreenSize(QSize size);
    ~ScreenSize();
    ScreenSize(const ScreenSize&) = delete;
    ScreenSize& operator=(const ScreenSize&) = delete;

private:
    QRect geometry_, available_;
};

// A real message box of `text`, shown as the program shows it and answered
// with Enter: where it stood, its OK, and the room of its screen.
struct ShownBox {
    QRect box, ok, screen;
    // The box is no wider nor taller than the screen, and its OK is on it.
    bool OnScreen() const {
        return box.width() <= screen.width() && box.height() <= screen.height() && screen.contains(ok);
    }
};
ShownBox ShowMessageBox(const QString& text, const QString& title, platform::MsgIcon icon = platform::MsgIcon::None);

// A stored (-lh0-) LHA archive of the given members, as bytes; names are CP932.
// `declaredSizes`, where given, are the sizes the headers claim instead.
QByteArray StoredLhaArchive(const QList<QPair<QString, QByteArray>>& members,
                            const QList<quint32>& declaredSizes = {});

}  // namespace testenv
