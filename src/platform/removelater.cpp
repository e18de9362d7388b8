#include "platform/removelater.h"

#include <sys/stat.h>

#include <QFile>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>

#include "platform/atomicfile.h"
#include "platform/filecalls.h"
#include "platform/ownfolder.h"

namespace platform {

namespace {

// A file handed over; a folder set aside, to be cleared and removed; one of
// its entries (a file, a link, or a folder of its own, cleared in turn); the
// folder once its entries were taken.
enum class Kind { File, Folder, InFolder, EmptiedFolder };
struct Item {
    QString path;
    Kind kind;
};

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
    void Add(const QStringList& paths, Kind kind = Kind::File) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            for (const QString& p : paths) queue_.push_back({p, kind});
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
            const QStringList more = Remove(item);
            lock.lock();
            // A folder's entries come next, one at a time, so that an end
            // abandons the rest between two of them; the folder goes after.
            // A folder among them puts its own entries before the rest.
            if (!more.isEmpty() && !ending_) {
                queue_.push_front({item.path, Kind::EmptiedFolder});
                for (auto it = more.crbegin(); it != more.crend(); ++it)
                    queue_.push_front({*it, Kind::InFolder});
            }
            busy_ = false;
            if (queue_.empty()) idle_.notify_all();
        }
    }

    // Removes what the item names; a folder to clear answers its files.
    QStringList Remove(const Item& item) const {
        const QByteArray path = QFile::encodeName(item.path);
        struct stat st {};
        if (sys::Lstat(path.constData(), &st) != 0) return {};
        const bool folder = S_ISDIR(st.st_mode);  // by lstat: a real one, never where a link leads
        if (item.kind == Kind::File || (item.kind == Kind::InFolder && !folder)) {
            if (S_ISREG(st.st_mode) || (item.kind == Kind::InFolder && S_ISLNK(st.st_mode)))
                RemoveLocalFile(item.path);
            return {};
        }
        if (!folder) return {};
        if (item.kind == Kind::EmptiedFolder) {
            ::rmdir(path.constData());  // one an end left unfinished keeps it
            return {};
        }
        // Names only, each entry (a link to nothing too: each link goes, not
        // what it names; a folder is cleared in its turn) taken later by its
        // own look. On a share each batch of names is a round trip: an end
        // stops the listing between two.
        QStringList files;
        DIR* dir = sys::OpenDir(path.constData());
        bool whole = dir != nullptr;
        while (dir) {
            if (ending_) {
                whole = false;
                break;
            }
            const dirent* e = ::readdir(dir);
            if (!e) break;
            if (::strcmp(e->d_name, ".") == 0 || ::strcmp(e->d_name, "..") == 0) continue;
            files << item.path + u'/' + QFile::decodeName(e->d_name);
        }
        if (dir) ::closedir(dir);
        if (whole && files.isEmpty()) ::rmdir(path.constData());
        return files;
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
// start's sweep, as a crash does. It is never destroyed, so that its thread
// never meets a destroyed remover; the end only stops it between two steps.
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

void RemoveFolderLater(const QString& localFolder) { FolderRemover().Add({localFolder}, Kind::Folder); }

void FinishFolderRemovalsForTest() { FolderRemover().Finish(); }

}  // namespace platform
