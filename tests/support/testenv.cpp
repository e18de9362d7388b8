#include "support/testenv.h"

#include <qpa/qwindowsysteminterface.h>

#include <sys/vfs.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/basic.h"
#include "platform/paths.h"
#include "platform/textfile.h"

namespace testenv {

namespace {
// Under the system's temporary folder by its full path: QTemporaryDir alone
// falls back to the current folder when that folder cannot be reached.
QString TemporaryTemplate() {
    const QString base = QDir::tempPath();
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        throw std::runtime_error("the temporary folder cannot be reached (TMPDIR=" +
                                 qEnvironmentVariable("TMPDIR").toStdString() + ")");
    return base + QStringLiteral("/kiporin-test-XXXXXX");
}
}  // namespace

void PressCloseBox(QWidget* window) {
    QCloseEvent close;
    // Delivered as Qt delivers what comes from the window system.
    QSpontaneKeyEvent::setSpontaneous(&close);
    QApplication::instance()->notify(window, &close);
}

TempDrives::TempDrives() : dir_(TemporaryTemplate()), previousRoot_(platform::DriveRoot()) {
    // Without its own folder a test would write into the current folder or
    // the real drives: it stops here instead, its body never run.
    if (!dir_.isValid())
        throw std::runtime_error("no temporary drive folder could be made in " + QDir::tempPath().toStdString() +
                                 ": " + dir_.errorString().toStdString());
    if (!QDir(dir_.path()).mkpath(QStringLiteral("c")))
        throw std::runtime_error("drive C: could not be made in " + dir_.path().toStdString());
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

QByteArray ReadLocalFile(const QString& local) {
    QFile f(local);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

bool WriteLocalFile(const QString& local, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(local).absolutePath());
    QFile f(local);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

ModalSteps::ModalSteps(std::vector<Step> steps) : steps_(std::move(steps)) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        QWidget* top = QApplication::activeModalWidget();
        if (!top || top == last_ || !top->isVisible() || done_ >= int(steps_.size())) return;
        last_ = top;
        const Step step = steps_[done_++];
        QPointer<QWidget> window = top;
        QTimer::singleShot(0, [step, window] {
            if (window) step(window);
        });
    });
    timer_.start();
}

ModalSteps::~ModalSteps() { timer_.stop(); }

QAbstractButton* BoxButton(QWidget* box, const QString& caption) {
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) {
        QString text = b->text();
        text.remove(QStringLiteral("(&Y)")).remove(QStringLiteral("(&N)"));
        if (text == caption) return b;
    }
    return nullptr;
}

namespace {
void SetScreen(const QRect& geometry, const QRect& available) {
    QWindowSystemInterface::handleScreenGeometryChange(QGuiApplication::primaryScreen(), geometry, available);
    QWindowSystemInterface::flushWindowSystemEvents(QEventLoop::ExcludeUserInputEvents);
}
}  // namespace

ScreenSize::ScreenSize(QSize size)
    : geometry_(QGuiApplication::primaryScreen()->geometry()),
      available_(QGuiApplication::primaryScreen()->availableGeometry()) {
    SetScreen(QRect(QPoint(0, 0), size), QRect(QPoint(0, 0), size));
}

ScreenSize::~ScreenSize() { SetScreen(geometry_, available_); }

ShownBox ShowMessageBox(const QString& text, const QString& title, platform::MsgIcon icon) {
    const RealDialogs realDialogs;
    ShownBox shown;
    const ModalSteps steps({[&](QWidget* w) {
        shown.box = w->frameGeometry();
        shown.screen = w->screen()->availableGeometry();
        if (QAbstractButton* b = BoxButton(w, QStringLiteral("OK")))
            shown.ok = QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
        QTest::keyClick(w, Qt::Key_Return);
    }});
    platform::MsgBox(text, platform::MsgButtons::Ok, title, icon);
    return shown;
}

RealDialogs::RealDialogs() : previous_(platform::SetUnscriptedDialogGuard({})) {}
RealDialogs::~RealDialogs() { platform::SetUnscriptedDialogGuard(std::move(previous_)); }

bool HoldsLinks(const QString& localFolder) {
    const QString probe = localFolder + QStringLiteral("/.link-probe");
    const bool made = QFile::link(QStringLiteral("nowhere"), probe) && QFileInfo(probe).isSymLink();
    QFile::remove(probe);
    return made;
}

bool TellsCaseApart(const QString& localFolder) {
    const QString probe = localFolder + QStringLiteral("/.case-probe");
    QFile f(probe);
    if (!f.open(QIODevice::WriteOnly)) return true;
    f.close();
    const bool apart = !QFileInfo::exists(localFolder + QStringLiteral("/.CASE-PROBE"));
    QFile::remove(probe);
    return apart;
}

bool KeepsSetFileTimes(const QString& localFolder) {
    const QString probe = localFolder + QStringLiteral("/.time-probe");
    QFile f(probe);
    if (!f.open(QIODevice::WriteOnly)) return true;
    const QDateTime then = QDateTime::currentDateTime().addSecs(-7200);
    const bool kept = f.setFileTime(then, QFileDevice::FileModificationTime) &&
                      (f.close(), qAbs(QFileInfo(probe).lastModified().secsTo(then)) <= 2);
    QFile::remove(probe);
    return kept;
}

bool IsShare(const QString& localFolder) {
    struct statfs fs {};
    if (::statfs(QFile::encodeName(localFolder).constData(), &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case 0x65735546UL:  // FUSE
        case 0xFE534D42UL:  // SMB2
        case 0xFF534D42UL:  // CIFS
        case 0x517BUL:      // SMB
        case 0x6969UL:      // NFS
            return true;
        default:
            return false;
    }
}

FixedClock::FixedClock() {
    platform::SetNowFunction([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 30, 15)); });
}
FixedClock::~FixedClock() { platform::SetNowFunction({}); }

bool AsAnotherMachine(const std::function<int()>& call) {
    for (int tries = 0; tries < 500; ++tries) {
        if (call() == 0) return true;
        if (errno != EBUSY) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

QByteArray Cp932Lines(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) out += platform::EncodeCP932(l) + "\r\n";
    return out;
}

}  // namespace testenv

namespace testenv {

namespace {
uint16_t Crc16(const QByteArray& data) {
    uint16_t crc = 0;
    for (char ch : data) {
        crc ^= static_cast<uint8_t>(ch);
        for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

void PutLe(QByteArray& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}
}  // namespace

QByteArray StoredLhaArchive(const QList<QPair<QString, QByteArray>>& members,
                            const QList<quint32>& declaredSizes) {
    QByteArray out;
    for (qsizetype i = 0; i < members.size(); ++i) {
        const auto& [name, data] = members[i];
        const QByteArray n = platform::EncodeCP932(name);
        QByteArray h;
        h.append("-lh0-");
        PutLe(h, static_cast<uint32_t>(data.size()), 4);
        PutLe(h, i < declaredSizes.size() ? declaredSizes[i] : static_cast<uint32_t>(data.size()),
              4);
        PutLe(h, 0x5B8C6000u, 4);  // a DOS date and time
        h.append(char(0x20));       // attribute
        h.append(char(0));          // header level 0
        h.append(static_cast<char>(n.size()));
        h.append(n);
        PutLe(h, Crc16(data), 2);
        uint8_t sum = 0;
        for (char c : h) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
        out.append(static_cast<char>(h.size()));
        out.append(static_cast<char>(sum));
        out.append(h);
        out.append(data);
    }
    out.append(char(0));
    return out;
}

}  // namespace testenv
