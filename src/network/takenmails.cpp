#include "network/takenmails.h"

#include <QFileInfo>
#include <atomic>
#include <optional>
#include <thread>

#include "network/state.h"
#include "platform/filelock.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "shell/state.h"
#include "store/state.h"

namespace network {

namespace {

QString TakenMailsPath() {
    const QString folder = store::folders.ProgramFolder;
    return folder.isEmpty() ? QString() : folder + QStringLiteral("MAILTAKEN.DAT");
}

// Every entry of the list, this machine's and the others'; nothing when a
// list stands there (or may: the look failed too) that could not be read.
std::optional<QStringList> ReadAllTakenMails(const QString& path) {
    const platform::TextReader reader(path);
    if (!reader.IsOpen()) {
        if (platform::LookFor(path) != platform::Presence::Absent) return std::nullopt;
        return QStringList();
    }
    QStringList entries;
    for (const QString& line : reader.Lines())
        if (line.contains(u'\t')) entries << line;
    return entries;
}

// An entry of one of machine `machine`'s drop files, MAIL_<machine>_….
bool IsTakenMailOf(const QString& entry, const QString& machine) {
    return entry.startsWith(QStringLiteral("MAIL_") + machine + u'_', Qt::CaseInsensitive);
}

// The one write off the window's thread. The window's thread starts and
// joins it; the thread hands its result back through `ended`.
struct Writer {
    std::thread thread;
    QStringList list;      // what the thread writes
    bool written = false;  // set by the thread before `ended`
    std::atomic<bool> ended = false;
    // A program that ends without FinishTakenMails still ends.
    ~Writer() {
        if (thread.joinable()) thread.join();
    }
};

Writer& TheWriter() {
    static Writer writer;
    return writer;
}

// Joins an ended write (or, with `wait`, waits for it) and takes in its
// result; false while one is at work.
bool TakeInWrite(Writer& w, bool wait) {
    if (!w.thread.joinable()) return true;
    if (!wait && !w.ended.load(std::memory_order_acquire)) return false;
    w.thread.join();
    if (w.written && net.TakenMailsToWrite == w.list) net.TakenMailsToWrite.reset();
    return true;
}

}  // namespace

QString TakenMailEntry(const QString& name, const QString& localPath) {
    const QFileInfo fi(localPath);
    return name + u'\t' + QString::number(fi.lastModified().toMSecsSinceEpoch()) + u'/' +
           QString::number(fi.size());
}

std::optional<QStringList> ReadTakenMails() {
    const QString path = TakenMailsPath();
    if (path.isEmpty()) return QStringList();
    std::optional<QStringList> own = ReadAllTakenMails(path);
    if (own)
        own->removeIf([](const QString& entry) {
            return !IsTakenMailOf(entry, shell::state.MachineNumber);
        });
    return own;
}

bool SaveTakenMails(const QString& path, const QString& machine, const QStringList& entries) {
    platform::FileLock lock(path);
    bool written = false;
    const platform::LockResult held = lock.Run([&] {
        // The other machines' entries are not known: the list stays as it
        // is, and the write is tried again at the next poll.
        std::optional<QStringList> lines = ReadAllTakenMails(path);
        if (!lines) return;
        lines->removeIf([&](const QString& entry) { return IsTakenMailOf(entry, machine); });
        *lines << entries;
        written = platform::WriteTextFileConfirmed(path, *lines, lock.Confirmation()) ==
                  platform::WriteResult::Ok;
    });
    return held == platform::LockResult::Held && written;
}

void KeepTakenMails(const QStringList& entries) { net.TakenMailsToWrite = entries; }

void PassTakenMails() {
    Writer& w = TheWriter();
    if (!TakeInWrite(w, false) || !net.TakenMailsToWrite) return;
    const QString path = TakenMailsPath();
    if (path.isEmpty()) {
        net.TakenMailsToWrite.reset();
        return;
    }
    w.list = *net.TakenMailsToWrite;
    w.written = false;
    w.ended.store(false, std::memory_order_relaxed);
    w.thread = std::thread([&w, path, machine = shell::state.MachineNumber, list = w.list] {
        w.written = SaveTakenMails(path, machine, list);
        w.ended.store(true, std::memory_order_release);
    });
}

void WaitForTakenMails() { TakeInWrite(TheWriter(), true); }

void FinishTakenMails() {
    WaitForTakenMails();
    const QString path = TakenMailsPath();
    if (net.TakenMailsToWrite && !path.isEmpty() &&
        SaveTakenMails(path, shell::state.MachineNumber, *net.TakenMailsToWrite))
        net.TakenMailsToWrite.reset();
}

}  // namespace network
