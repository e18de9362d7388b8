#include "platform/removelater.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <pthread.h>

#include "platform/atomicfile.h"
#include "platform/beneath.h"
#include "platform/clock.h"
#include "platform/filecalls.h"
#include "platform/lefttemporaries.h"
#include "platform/locktiming.h"
#include "platform/ownfolder.h"
#include "platform/paths.h"

namespace platform {

namespace {

// A file handed over; a folder set aside, to be cleared and removed; one of
// its entries (a file, a link, or a folder of its own, cleared in turn); the
// folder once its entries were taken.
enum class Kind { File, Folder, InFolder, EmptiedFolder };

// What a removal takes of the folder it was given: everything in it, each
// entry as itself and its folders in turn (a folder set aside, a work folder
// emptied in place); or only the files a listing of it yields (ListFiles),
// and those of the folders of it named, whose own folders stay.
struct Scope {
    bool whole = true;
    QStringList folders = {};  // found without regard to case
    bool foldersStay = false;  // the folders emptied stay, the one given too
};

// A folder under way, open: its entries are looked at, opened and removed
// relative to it, never by a whole path that another account may turn into
// a link between the look and the removal. Closed when nothing of it is left.
struct OpenFolder {
    OpenFolder(int fd, dev_t dev, uint64_t mount, int depth, std::shared_ptr<const Scope> scope)
        : fd(fd), dev(dev), mount(mount), depth(depth), scope(std::move(scope)) {}
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder() { sys::Close(fd); }
    const int fd;
    // The cleared folder's device and mount: no other file system is
    // entered, nor a folder mounted or bound in it from the same one.
    const dev_t dev;
    const uint64_t mount;
    const int depth;  // below the cleared folder
    const std::shared_ptr<const Scope> scope;
};

struct Item {
    QString path;  // an entry's as it was listed (told to the tests' hook)
    Kind kind;
    std::shared_ptr<const OpenFolder> in = {};  // the folder an entry is in
    QByteArray name = {};                       // its name there
    // The folder set aside, as its owner recorded it (one found otherwise
    // under its name is not cleared), and what is told once it is gone or
    // found not to be that folder.
    FolderSetAside aside = {};
    std::function<void()> cleared = {};
    bool keep = false;  // a folder emptied in place stays itself
};

// Folders nested deeper stay, so that a clearing holds a bounded number of
// folders open; nothing the program unpacks comes near it.
constexpr int kDeepestFolder = 32;
constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Everything in a folder goes.
const std::shared_ptr<const Scope>& Whole() {
    static const auto whole = std::make_shared<const Scope>();
    return whole;
}

// The folder open as `fd`, to be cleared: its mount, where it can be told.
std::shared_ptr<const OpenFolder> OpenToClear(int fd, const struct stat& st,
                                              std::shared_ptr<const Scope> scope = Whole()) {
    uint64_t mount = 0;
    if (sys::MountId(fd, &mount) != 0) {
        sys::Close(fd);
        return nullptr;
    }
    return std::make_shared<const OpenFolder>(fd, st.st_dev, mount, 0, std::move(scope));
}

// One item's taking: whether an end stops it, whether the folder set aside
// that it names is done with (gone, or found not to be that folder), which
// its `cleared` is told afterwards, and whether something that was to go
// stays (a file or folder that could not be removed, a folder that could
// not be opened or listed whole).
struct Taking {
    const std::atomic<bool>& ending;
    bool done = false;
    bool stays = false;
    // Something stays for a failure that a fresh look a moment later may
    // not meet again (a share's passing answer), not for a lasting refusal.
    bool passing = false;
    // What stays, by the local paths it was met at: the uppermost of it,
    // not a folder that stays for what stays in it.
    QStringList left = {};
    // The entry at `path` stays for the failure `error` (errno), or for no
    // call's failure (0): a folder that is not to be entered.
    void Stays(int error, const QString& path) {
        stays = true;
        if (error != 0 && !LastingFailure(error)) passing = true;
        left << path;
    }
    // The same of a folder that could not be removed: named only where
    // nothing in it is.
    void FolderStays(int error, const QString& path) {
        const QString in = path + u'/';
        const bool named =
            std::any_of(left.cbegin(), left.cend(), [&](const QString& p) { return p.startsWith(in); });
        Stays(error, path);
        if (named) left.removeLast();
    }
    // A file the share keeps busy was tried for the step's busy time, which
    // a fresh pass does not give it again.
    static bool LastingFailure(int error) {
        if (HeldOpenElsewhere(error)) return OneBusyTime::Spent();
        switch (error) {
        case EACCES: case EPERM: case EROFS: case ENOTEMPTY: case ELOOP: case ENOTDIR:
        case EXDEV: case ENAMETOOLONG: case EINVAL:
            return true;
        default:
            return false;
        }
    }
};

// A listing of the open folder `fd` from its first entry, through a
// descriptor of its own: a listing read to its end leaves the position the
// descriptors of the folder share there.
DIR* ListFromTheStart(int fd) {
    const int listed = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    DIR* dir = listed >= 0 ? sys::FdOpenDir(listed) : nullptr;
    if (!dir && listed >= 0) ::close(listed);
    if (dir) ::rewinddir(dir);
    return dir;
}

// Removes the folder set aside that `item` names once cleared: its mark
// goes last, right before it, and is put back where it stays, so that it
// is known as this copy's until it is gone.
void RemoveSetAside(const Item& item, Taking& taking) {
    const QByteArray path = QFile::encodeName(item.path);
    const int fd = sys::OpenAt(AT_FDCWD, path.constData(), kOpenFolderFlags);
    if (fd < 0) {
        taking.done = errno == ENOENT;
        if (!taking.done) taking.Stays(errno, item.path);
        return;
    }
    if (!TakeMarkOut(fd, item.aside)) {
        taking.Stays(errno, item.path);
        sys::Close(fd);
        return;
    }
    // Closed first: a share refuses to remove a folder its own client holds
    // open, as it does one another machine holds.
    sys::Close(fd);
    const int removed = RetryWhileBusy([&] { return ::rmdir(path.constData()); });
    const int error = errno;
    taking.done = removed == 0 || error == ENOENT;
    if (taking.done) return;
    const int again = sys::OpenAt(AT_FDCWD, path.constData(), kOpenFolderFlags);
    if (again >= 0) {
        PutMarkBack(again, item.aside);
        sys::Close(again);
    }
    taking.Stays(error, item.path);
}

// Removes the folder `item` names once cleared: one still holding
// something, or a link put in its place, stays.
void RemoveEmptied(const Item& item, Taking& taking) {
    if (item.keep || (item.in && item.in->scope->foldersStay)) return;
    if (!item.in) {
        RemoveSetAside(item, taking);
        return;
    }
    // A share refuses it as busy a while after another machine let go of a
    // file in it: tried again for the busy time, as a file's removal is.
    const int removed =
        RetryWhileBusy([&] { return sys::UnlinkAt(item.in->fd, item.name.constData(), AT_REMOVEDIR); });
    taking.done = removed == 0 || errno == ENOENT;
    if (!taking.done) taking.FolderStays(errno, item.path);
}

// The entries of the open folder `folder` (what `item` names), each to be
// taken later by its own look, then the folder; one listed empty goes at
// once. On a share each batch of names is a round trip: an end stops the
// listing between two.
std::vector<Item> Entries(const Item& item, const std::shared_ptr<const OpenFolder>& folder, Taking& taking) {
    std::vector<Item> next;
    DIR* dir = ListFromTheStart(folder->fd);
    bool whole = dir != nullptr;
    int failed = dir ? 0 : errno;
    while (dir) {
        if (taking.ending) {
            whole = false;
            break;
        }
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (!e) {
            failed = errno;
            whole = failed == 0;
            break;
        }
        if (::strcmp(e->d_name, ".") == 0 || ::strcmp(e->d_name, "..") == 0) continue;
        // The mark of a folder set aside goes with the folder, last.
        if (item.kind == Kind::Folder && ::strcmp(e->d_name, kAsideMark) == 0) continue;
        const QString name = QFile::decodeName(e->d_name);
        // Where only files go, only names a listing yields: a file being
        // written stays, and a name no call may be handed.
        if (!folder->scope->whole && !ListingYieldsName(item.path, name)) continue;
        next.push_back({item.path + u'/' + name, Kind::InFolder, folder, QByteArray(e->d_name)});
    }
    if (dir) ::closedir(dir);
    if (!whole && !taking.ending) taking.Stays(failed, item.path);
    if (whole && next.empty()) {
        RemoveEmptied(item, taking);
    } else if (!next.empty()) {
        Item emptied = item;
        emptied.kind = Kind::EmptiedFolder;
        next.push_back(std::move(emptied));
    }
    return next;
}

// Removes what the item names; a folder to clear answers what is to be
// done next: its entries, then itself.
std::vector<Item> Take(const Item& item, Taking& taking) {
    const QByteArray path = QFile::encodeName(item.path);
    switch (item.kind) {
    case Kind::File: {
        struct stat st {};
        if (sys::Lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode)) RemoveLocalFile(item.path);
        return {};
    }
    case Kind::Folder: {
        // The folder set aside under this program's own name; a link put
        // in its place is not opened, nor a folder that does not hold this
        // copy's mark (another account may rename any folder it may to that
        // name).
        const int fd = sys::OpenAt(AT_FDCWD, path.constData(), kOpenFolderFlags);
        bool none = fd < 0 && (errno == ENOENT || errno == ELOOP || errno == ENOTDIR);
        struct stat st {};
        const std::optional<bool> recorded = fd >= 0 ? IsFolderSetAside(fd, item.aside) : std::nullopt;
        if (recorded && sys::Fstat(fd, &st) == 0) {
            if (*recorded) {
                if (const auto folder = OpenToClear(fd, st)) return Entries(item, folder, taking);
                return {};
            }
            none = true;
        }
        if (fd >= 0) sys::Close(fd);
        taking.done = none;
        return {};
    }
    case Kind::EmptiedFolder:
        RemoveEmptied(item, taking);  // one an end left unfinished keeps it
        return {};
    case Kind::InFolder:
        break;
    }
    // Each entry by its own look, not followed where it is a link, never
    // opened unless a folder: a link, a pipe or a device goes as itself; a
    // folder is cleared in its turn. Where only files go, a link, a pipe or
    // a device stays, and so does a folder other than those named in the
    // folder given.
    const OpenFolder& in = *item.in;
    const Scope& scope = *in.scope;
    struct stat look {};
    if (sys::FstatAt(in.fd, item.name.constData(), &look, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) taking.Stays(errno, item.path);
        return {};
    }
    if (!S_ISDIR(look.st_mode)) {
        if ((scope.whole || S_ISREG(look.st_mode)) && !RemoveLocalFileAt(in.fd, item.name.constData(), item.path))
            taking.Stays(errno, item.path);
        return {};
    }
    if (!scope.whole &&
        (in.depth > 0 || !scope.folders.contains(QFile::decodeName(item.name), Qt::CaseInsensitive)))
        return {};
    if (look.st_dev != in.dev || in.depth >= kDeepestFolder) {
        taking.Stays(0, item.path);
        return {};
    }
    const int fd = sys::OpenAt(in.fd, item.name.constData(), kOpenFolderFlags);
    if (fd < 0) {
        if (errno != ENOENT) taking.Stays(errno, item.path);
        return {};
    }
    // The folder looked at, not another put in its place since, and in the
    // cleared folder's own mount: a folder mounted there is not emptied.
    // A look that fails here (a share answers one now and then as if the
    // folder just opened were gone) is taken again in a fresh pass.
    struct stat opened {};
    uint64_t mount = 0;
    int failed = 0;
    if (sys::Fstat(fd, &opened) != 0 || sys::MountId(fd, &mount) != 0) failed = errno;
    if (failed != 0 || opened.st_dev != look.st_dev || opened.st_ino != look.st_ino || mount != in.mount) {
        sys::Close(fd);
        taking.Stays(failed, item.path);
        return {};
    }
    return Entries(item, std::make_shared<const OpenFolder>(fd, in.dev, in.mount, in.depth + 1, in.scope),
                   taking);
}

// One thread takes the files in the order they came, started at the first
// and kept until the program ends, so that an end waits for it.
class Remover {
public:
    Remover() {
        // Registered once for every remover there is.
        static const bool registered =
            ::pthread_atfork(&Remover::BeforeFork, &Remover::AfterForkInParent,
                             &Remover::AfterForkInChild) == 0;
        (void)registered;
        static std::mutex adding;
        const std::lock_guard<std::mutex> lock(adding);
        All().push_back(this);
    }
    Remover(const Remover&) = delete;
    Remover& operator=(const Remover&) = delete;
    void Add(const QStringList& paths) {
        std::vector<Item> items;
        for (const QString& p : paths) items.push_back({p, Kind::File});
        Add(std::move(items));
    }
    void Add(std::vector<Item> items) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            for (Item& item : items) queue_.push_back(std::move(item));
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
    }
    void Finish() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }
    // An end that did not wait for the removals abandons those not begun.
    ~Remover() {
        Abandon();
        if (thread_.joinable()) thread_.join();
    }
    // Abandons what is not begun, and a folder's listing under way between
    // two of its names, without waiting for the thread.
    void Abandon() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
            queue_.clear();
        }
        wake_.notify_all();
    }

private:
    static std::vector<Remover*>& All() {
        static std::vector<Remover*> all;
        return all;
    }
    // A process forked from this one (tests run other machines and accounts
    // so) has none of its threads: nothing is inside a remover while it
    // forks, and the child's removals start a thread of their own.
    static void BeforeFork() {
        for (Remover* r : All()) r->mutex_.lock();
    }
    static void AfterForkInParent() {
        for (Remover* r : All()) r->mutex_.unlock();
    }
    static void AfterForkInChild() {
        for (Remover* r : All()) {
            r->queue_.clear();
            r->busy_ = false;
            // The parent's thread, which is not this process's: let go of
            // without a join, and nobody waits on anything here.
            new (&r->thread_) std::thread();
            new (&r->wake_) std::condition_variable();
            new (&r->idle_) std::condition_variable();
            r->mutex_.unlock();
        }
    }

    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return ending_ || !queue_.empty(); });
            if (queue_.empty()) return;
            const Item item = queue_.front();
            queue_.pop_front();
            busy_ = true;
            lock.unlock();
            Taking taking{ending_};
            std::vector<Item> more = Take(item, taking);
            lock.lock();
            // Told under the lock, which a fork waits for: it writes a record.
            // Not once the end abandoned the rest: the program's statics, the
            // record's among them, are being destroyed, and the next start
            // finds the folder gone by itself.
            if (taking.done && item.cleared && !ending_) item.cleared();
            // A folder's entries come next, one at a time, so that an end
            // abandons the rest between two of them; the folder goes after.
            // A folder among them puts its own entries before the rest.
            if (!ending_)
                for (auto it = more.rbegin(); it != more.rend(); ++it) queue_.push_front(std::move(*it));
            busy_ = false;
            if (queue_.empty()) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Item> queue_;
    bool busy_ = false;
    std::atomic<bool> ending_ = false;
    std::thread thread_;
};

Remover& TheRemover() {
    static Remover remover;
    return remover;
}

// Folders set aside go on a thread of their own, which nothing waits for:
// not even the end, which leaves the rest, the folder with it, to the next
// start's sweep, as a crash does (EndProcess: no static goes under it). It
// is never destroyed, so that its thread never meets a destroyed remover;
// an exit() (a test program's) stops it between two steps.
Remover& FolderRemover() {
    static Remover* const remover = [] {
        auto* r = new Remover;
        std::atexit([] { FolderRemover().Abandon(); });
        return r;
    }();
    return *remover;
}

}  // namespace

void RemoveLater(const QStringList& localPaths) {
    if (!localPaths.isEmpty()) TheRemover().Add(localPaths);
}

void FinishRemovals() { TheRemover().Finish(); }

void RemoveFolderLater(const FolderSetAside& aside, std::function<void()> cleared) {
    Item folder{aside.path, Kind::Folder};
    folder.aside = aside;
    folder.cleared = std::move(cleared);
    FolderRemover().Add({std::move(folder)});
}

namespace {

// A folder given by its local path, opened to be emptied here, relative to
// its own folder, which is opened beneath its drive's folder
// (OpenFolderOfEntry): neither it nor a folder on its way is reached
// through a link that leads out of the drives. Its own folder is kept open
// to remove it from.
struct OpenedHere {
    std::shared_ptr<const OpenFolder> parent;  // only to look at it and remove it there
    std::shared_ptr<const OpenFolder> folder;
    QByteArray name;  // in its own folder
    struct stat st {};
};

std::optional<OpenedHere> OpenHere(const QString& localFolder, const std::shared_ptr<const Scope>& scope,
                                   Taking& taking) {
    OpenedHere opened;
    // A folder that is a link staying inside the drives is followed, as
    // every other step follows it; one that leads out is not entered.
    const QString real = RealPathInsideDrives(localFolder);
    if (real.isEmpty()) {
        taking.Stays(ELOOP, localFolder);
        return std::nullopt;
    }
    const int parent = OpenFolderOfEntry(real, opened.name);
    if (parent < 0) {
        taking.Stays(errno == ENOENT ? 0 : errno, localFolder);
        return std::nullopt;
    }
    opened.parent = std::make_shared<const OpenFolder>(parent, 0, 0, -1, scope);
    const int fd = sys::OpenAt(parent, opened.name.constData(), kOpenFolderFlags);
    if (fd < 0) {
        taking.Stays(errno == ENOENT ? 0 : errno, localFolder);
        return std::nullopt;
    }
    // As for a folder met inside: a failed look at the folder just opened
    // is taken again.
    if (sys::Fstat(fd, &opened.st) != 0) {
        taking.Stays(errno, localFolder);
        sys::Close(fd);
        return std::nullopt;
    }
    opened.folder = OpenToClear(fd, opened.st, scope);
    if (!opened.folder) {
        taking.Stays(errno, localFolder);
        return std::nullopt;
    }
    return opened;
}

// Takes the entries of the folder opened, and what follows from them, here,
// one after the other, as the remover's thread takes them; then the folder
// itself, unless `keep`.
void TakeHere(const OpenedHere& opened, const QString& localFolder, bool keep, Taking& taking) {
    Item top{localFolder, Kind::InFolder, opened.parent, opened.name};
    top.keep = keep;
    std::deque<Item> queue;
    for (Item& e : Entries(top, opened.folder, taking)) queue.push_back(std::move(e));
    while (!queue.empty()) {
        const Item item = std::move(queue.front());
        queue.pop_front();
        std::vector<Item> more = Take(item, taking);
        for (auto it = more.rbegin(); it != more.rend(); ++it) queue.push_front(std::move(*it));
    }
}

// A share may fail one call of many for a moment (a look, an open), several
// in a row: what a pass leaves for such a failure is taken again by a fresh
// pass, at short growing pauses, for the busy-retry time, and at least a few
// times however slow each pass is. A lasting refusal ends it at once, and so
// does a file the share keeps busy once the busy time is spent: the passes
// and files of the step share one busy time. True when the last pass left
// nothing that was to go; `left` receives what it left (local paths).
constexpr int kLeastPasses = 6;

bool TakeInPasses(const std::function<void(Taking&)>& pass, QStringList* left) {
    const std::atomic<bool> never = false;
    const OneBusyTime busyTime;
    const int64_t start = MonotonicMs();
    int64_t pause = 2;
    for (int passes = 1;; ++passes) {
        Taking taking{never};
        pass(taking);
        if (left) *left = taking.left;
        if (!taking.stays) return true;
        if (!taking.passing ||
            (passes >= kLeastPasses && MonotonicMs() - start >= CurrentLockTiming().busyRetryMs))
            return false;
        Sleep(pause);
        pause = std::min<int64_t>(pause * 2, 50);
    }
}

}  // namespace

bool EmptyFolderInPlace(const QString& localFolder, const struct stat& looked) {
    bool same = true;
    std::shared_ptr<const OpenFolder> parent;
    QByteArray name;
    TakeInPasses([&](Taking& taking) {
        const std::optional<OpenedHere> opened = OpenHere(localFolder, Whole(), taking);
        if (!opened) return;
        // The folder looked at, not a link or another folder put in its place.
        if (opened->st.st_dev != looked.st_dev || opened->st.st_ino != looked.st_ino) {
            same = false;
            return;
        }
        parent = opened->parent;
        name = opened->name;
        TakeHere(*opened, localFolder, true, taking);
    }, nullptr);
    if (!same || !parent) return false;
    // Told emptied only when nothing stays in it (a folder it could not
    // open, one nested too deep), and it still stands under its name: what
    // another account put there instead is not.
    // Opened afresh for that look: a share's client may list nothing again
    // through a descriptor whose listing was read to its end, even rewound.
    const int fresh = sys::OpenAt(parent->fd, name.constData(), kOpenFolderFlags);
    if (fresh < 0) return false;
    struct stat now {};
    DIR* dir = nullptr;
    if (sys::Fstat(fresh, &now) == 0 && now.st_dev == looked.st_dev && now.st_ino == looked.st_ino)
        dir = sys::FdOpenDir(fresh);
    if (!dir) {
        sys::Close(fresh);
        return false;
    }
    bool empty = true;
    errno = 0;
    while (const dirent* e = ::readdir(dir))
        empty = empty && (::strcmp(e->d_name, ".") == 0 || ::strcmp(e->d_name, "..") == 0);
    empty = empty && errno == 0;
    ::closedir(dir);
    return empty;
}

bool RemoveFromFolder(const QString& localFolder, const QStringList& subfolders, bool removeFolders,
                      QStringList* left) {
    // Names kept on the way to it are looked for afresh: its entries change.
    sys::detail::EntryChanged(QFile::encodeName(localFolder).constData());
    const auto scope = std::make_shared<const Scope>(Scope{false, subfolders, !removeFolders});
    return TakeInPasses([&](Taking& taking) {
        if (const std::optional<OpenedHere> opened = OpenHere(localFolder, scope, taking))
            TakeHere(*opened, localFolder, false, taking);
    }, left);
}

void FinishFolderRemovalsForTest() { FolderRemover().Finish(); }

}  // namespace platform
