#include "platform/filesystem.h"

#include <sys/stat.h>
#include <sys/vfs.h>

#include <QFile>
#include <QHash>
#include <QSet>
#include <mutex>

#include "platform/filecalls.h"

namespace platform {

namespace {

// File system types (statfs f_type) whose names reach a share or Windows.
bool ReachesWindows(unsigned long type) {
    switch (type) {
        case 0xFF534D42UL:  // CIFS
        case 0xFE534D42UL:  // SMB2
        case 0x517BUL:      // SMB
        case 0x6969UL:      // NFS
        case 0x01021997UL:  // 9P (a Windows drive seen from its Linux subsystem)
        case 0x65735546UL:  // FUSE
        case 0x4D44UL:      // FAT
        case 0x2011BAB0UL:  // exFAT
        case 0x5346544EUL:  // NTFS
        case 0x7366746EUL:  // NTFS (ntfs3)
            return true;
        default:
            return false;
    }
}

// Local file systems whose change times this machine's clock sets, kept to
// the nanosecond (a small inode of ext2 or ext3 keeps whole seconds, which
// the callers tell by the time itself).
bool StampedByThisClock(unsigned long type) {
    switch (type) {
        case 0xEF53UL:      // ext2, ext3, ext4
        case 0x58465342UL:  // XFS
        case 0x9123683EUL:  // Btrfs
        case 0x01021994UL:  // tmpfs
        case 0xF2F52010UL:  // F2FS
            return true;
        default:
            return false;
    }
}

struct Known {
    dev_t device;  // the mount the folder was on when asked
    bool reaches;
    bool thisClock;
};

// `looked` is the folder's own look, where the caller has just made one.
Known Ask(const QString& localFolder, const struct stat* looked = nullptr) {
    static std::mutex mutex;
    static QHash<QString, Known> known;
    // A folder not there yet takes the names of the nearest one above it.
    QString folder = localFolder.isEmpty() ? QStringLiteral("/") : localFolder;
    struct stat st {};
    if (looked) st = *looked;
    while (!looked && sys::Stat(QFile::encodeName(folder).constData(), &st) != 0) {
        const qsizetype slash = folder.lastIndexOf(u'/');
        if (slash < 0 || folder == QStringLiteral("/")) return Known{0, true, false};  // as a share
        folder = slash == 0 ? QStringLiteral("/") : folder.left(slash);
    }
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto it = known.constFind(folder);
        if (it != known.constEnd() && it->device == st.st_dev) return *it;
    }
    struct statfs fs {};
    // A folder that cannot be asked is taken for a share: a name refused
    // there costs less than one that stalls a share's mount.
    const bool asked = sys::Statfs(QFile::encodeName(folder).constData(), &fs) == 0;
    const auto type = static_cast<unsigned long>(fs.f_type);
    const Known k{st.st_dev, !asked || ReachesWindows(type), asked && StampedByThisClock(type)};
    const std::lock_guard<std::mutex> lock(mutex);
    if (known.size() >= 256) known.erase(known.begin());  // asked again when needed
    known.insert(folder, k);
    return k;
}

}  // namespace

bool NamesReachWindows(const QString& localFolder) { return Ask(localFolder).reaches; }

bool NamesReachWindows(const QString& localFolder, const struct stat& looked) {
    return Ask(localFolder, &looked).reaches;
}

bool ChangeTimesFromThisClock(const QString& localFolder) { return Ask(localFolder).thisClock; }

bool ChangeTimesFromThisClock(const QString& localFolder, const struct stat& looked) {
    return Ask(localFolder, &looked).thisClock;
}

bool SwapsNamesIn(const QString& localFolder, dev_t device) {
    static std::mutex mutex;
    static QHash<dev_t, bool> known;
    // A table of calls a test installs may stand for a share in one test and
    // a local disk in the next: asked anew under it.
    const bool ownCalls = sys::SystemCallsInstalled();
    if (ownCalls) {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto it = known.constFind(device);
        if (it != known.constEnd()) return *it;
    }
    struct statfs fs {};
    const bool swaps = sys::Statfs(QFile::encodeName(localFolder).constData(), &fs) == 0 &&
                       !ReachesWindows(static_cast<unsigned long>(fs.f_type));
    if (ownCalls) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (known.size() >= 256) known.erase(known.begin());
        known.insert(device, swaps);
    }
    return swaps;
}

namespace {

std::mutex& RefusedMutex() {
    static std::mutex mutex;
    return mutex;
}

QSet<dev_t>& Refused() {
    static QSet<dev_t> refused;
    return refused;
}

}  // namespace

bool SwapRefusedOn(dev_t device) {
    if (!sys::SystemCallsInstalled()) return false;
    const std::lock_guard<std::mutex> lock(RefusedMutex());
    return Refused().contains(device);
}

void NoteSwapRefused(dev_t device) {
    if (!sys::SystemCallsInstalled()) return;
    const std::lock_guard<std::mutex> lock(RefusedMutex());
    if (Refused().size() >= 256) Refused().clear();
    Refused().insert(device);
}

}  // namespace platform
