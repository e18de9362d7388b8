#include "platform/filesystem.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <QFile>
#include <QHash>
#include <QSet>
#include <mutex>

#include "platform/atomicfile.h"
#include "platform/filecalls.h"
#include "platform/paths.h"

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

// Disks of this machine: a call there does not wait on another machine.
// A Windows medium counts (a USB stick), a FUSE mount never (an SMB client
// may stand behind one), nor anything not named here.
bool OnThisMachine(unsigned long type) {
    if (StampedByThisClock(type)) return true;
    switch (type) {
        case 0x858458F6UL:  // ramfs
        case 0x794C7630UL:  // overlay
        case 0x2FC12FC1UL:  // ZFS
        case 0xCA451A4EUL:  // bcachefs
        case 0x4D44UL:      // FAT
        case 0x2011BAB0UL:  // exFAT
        case 0x7366746EUL:  // NTFS (ntfs3)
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
    QString folder = localFolder.isEmpty() ? QStringLiteral("/") : localFolder;
    struct stat st {};
    if (looked) {
        st = *looked;
    } else if (sys::Stat(QFile::encodeName(folder).constData(), &st) != 0) {
        // A folder not there yet takes the names of the nearest one that
        // stands where it really lies: a link onto a share whose target is
        // missing leads onto the share, not to the disk that holds the link.
        folder = WhereItLies(folder).standing;
        if (folder.isEmpty() || sys::Stat(QFile::encodeName(folder).constData(), &st) != 0)
            return Known{0, true, false};  // as a share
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

namespace {

// Folders looked at, as their callers name them: whether each is on a disk
// of this machine. Forgotten whenever a file system is mounted or unmounted.
struct DiskFolders {
    std::mutex mutex;
    QHash<QString, bool> local;
    int mounts = -1;  // the mount table, polled for changes; -1: not open
    bool opened = false;
};

DiskFolders& Disks() {
    static DiskFolders d;
    return d;
}

QString FolderKey(const QString& folder) {
    // A Windows path matches without regard to case, as its drives do, and
    // stands for a folder under the drive root in use.
    QString key = folder.startsWith(u'/') ? folder : DriveRoot() + u'|' + folder.toCaseFolded();
    while (key.size() > 1 && (key.endsWith(u'/') || key.endsWith(u'\\'))) key.chop(1);
    return key;
}

// Whether the mount table stayed as it was when the folders were looked
// at; forgets them where it did not. Called with the mutex held.
bool MountsUnchanged(DiskFolders& d) {
    if (!d.opened) {
        d.opened = true;
        d.mounts = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    }
    if (d.mounts < 0) return false;
    pollfd p{d.mounts, POLLPRI, 0};
    if (::poll(&p, 1, 0) != 0) {
        d.local.clear();
        return false;
    }
    return true;
}

}  // namespace

std::optional<bool> KnownOnThisMachinesDisks(const QString& folder) {
    if (!sys::SystemCallsInstalled()) return false;
    DiskFolders& d = Disks();
    const std::lock_guard<std::mutex> lock(d.mutex);
    if (!MountsUnchanged(d)) return std::nullopt;
    const auto it = d.local.constFind(FolderKey(folder));
    if (it == d.local.constEnd()) return std::nullopt;
    return *it;
}

void LookWhetherOnThisMachinesDisks(const QString& folder) {
    if (!sys::SystemCallsInstalled() || folder.isEmpty()) return;
    {
        DiskFolders& d = Disks();
        const std::lock_guard<std::mutex> lock(d.mutex);
        // Changes since the last look are taken in first: this look holds.
        MountsUnchanged(d);
    }
    QString local = folder.startsWith(u'/') ? folder : LocalPath(folder);
    struct statfs fs {};
    bool asked = sys::Statfs(QFile::encodeName(local).constData(), &fs) == 0;
    bool linkedMissing = false;
    if (!asked && errno == ENOENT) {
        // A folder not there yet lies where the nearest one that stands does,
        // every link on the way followed: a link onto a share whose target
        // is missing does not make it the disk that holds the link.
        const RealPlace place = WhereItLies(local);
        linkedMissing = place.linked && place.error != 0;
        asked = !place.standing.isEmpty() && (place.error == 0 || place.error == ENOENT) &&
                sys::Statfs(QFile::encodeName(place.standing).constData(), &fs) == 0;
    }
    const bool here = asked && OnThisMachine(static_cast<unsigned long>(fs.f_type));
    // Never noted as this machine's where it is missing behind a link: what
    // the link names is not known to lie here until it stands. Looked at
    // again then.
    if (here && linkedMissing) return;
    DiskFolders& d = Disks();
    const std::lock_guard<std::mutex> lock(d.mutex);
    if (d.local.size() >= 256) d.local.clear();  // looked at again when needed
    d.local.insert(FolderKey(folder), here);
}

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
