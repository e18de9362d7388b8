#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMultiHash>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/atomicfile.h"
#include "platform/beneath.h"
#include "platform/filecalls.h"
#include "platform/folderaccess.h"
#include "platform/openread.h"
#include "platform/filesystem.h"
#include "platform/waiting.h"

namespace platform {

namespace {

QString& RootSetting() {
    static QString root;
    return root;
}

// A folder's entries by their case-folded names, as last listed.
struct Listing {
    qint64 changed = 0;             // the folder's change time then, in nanoseconds
    qint64 seenSince = 0;           // when a look first found that change time (ListingStamp)
    qint64 listedSince = 0;         // when the listing began (ListingStamp)
    qint64 lookedSince = 0;         // when a look at the server last found it as listed
    bool settled = false;           // no later change can leave the change time as it is
    bool ownClock = false;          // this machine's clock stamps the folder's changes
    qint64 cost = 0;                // how long the listing took, in nanoseconds
    quint64 used = 0;               // the count of lookups when it was last asked
    QHash<QString, QString> names;  // folded name -> the first entry of that name
    // Passing temporaries by the folded name of the file each stands for.
    QMultiHash<QString, QString> temporaries;
    // Temporaries a read waited for in vain, kept while they stand.
    QSet<QString> givenUp;
};

// A change within the same tick of the clock that stamps a folder's change
// time may leave it as it was: a listing made within the tick of the change
// it saw may miss a later one. Once a tick has passed since a look first
// found a change time, every later change gives another one. A time of whole
// seconds comes from a coarse clock (a share may count in whole seconds, or
// two); any other from a clock that moves at least every few milliseconds
// (a Linux kernel's tick, Windows' 15.6 ms).
constexpr qint64 kCoarseTick = 3'000'000'000;
constexpr qint64 kFineTick = 25'000'000;
constexpr qsizetype kMaxListings = 256;
constexpr qint64 kNotSince = std::numeric_limits<qint64>::max();

// -1 when the folder could not be looked at; `st` is the look. `fresh` asks
// a share's server, not what its client was told a moment ago.
qint64 ChangeTime(const QString& folder, struct stat& st, bool fresh = false) {
    const QByteArray path = QFile::encodeName(folder);
    if ((fresh ? sys::StatFresh(path.constData(), &st) : sys::Stat(path.constData(), &st)) != 0)
        return -1;
    return qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

qint64 Nanoseconds(clockid_t clock) {
    timespec t {};
    ::clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Whether a listing that begins now, of a folder whose change time is
// `changed` and was first found at `seenSince`, sees every change that
// leaves that time as it is. `ownClock`: this machine's clock stamps the
// folder's changes.
bool Settled(bool ownClock, qint64 changed, qint64 seenSince, qint64 now) {
    const bool coarse = changed % 1'000'000'000 == 0;
    if (now - seenSince >= (coarse ? kCoarseTick : kFineTick)) return true;
    // Changed a while before by the wall clock; or, where a local disk
    // stamps a change with this kernel's coarse clock, that clock has passed
    // the change time, so that any later change stamps another. Only a time
    // this machine's clock stamped is judged by it: a server's clock may be
    // behind it by any amount, its change of now looking old.
    if (!ownClock) return false;
    return Nanoseconds(CLOCK_REALTIME) - changed >= kCoarseTick ||
           (!coarse && Nanoseconds(CLOCK_REALTIME_COARSE) > changed);
}

// How long from `now` until a listing would see every change that leaves
// the change time as it is, as far as a fine clock's tick goes: at most a
// tick, nothing for a time of whole seconds.
qint64 UntilSettled(bool ownClock, qint64 changed, qint64 seenSince, qint64 now) {
    if (changed % 1'000'000'000 == 0) return 0;
    qint64 wait = seenSince + kFineTick - now;
    timespec tick {};
    if (ownClock && ::clock_getres(CLOCK_REALTIME_COARSE, &tick) == 0)
        wait = std::min(wait, changed - Nanoseconds(CLOCK_REALTIME_COARSE) + tick.tv_nsec + 1'000'000);
    return std::max<qint64>(wait, 0);
}

// Pictures are decoded and files read on worker threads too: the kept
// listings are touched only under this mutex.
std::mutex& ListingsMutex() {
    static std::mutex m;
    return m;
}

QHash<QString, Listing>& Listings() {
    static QHash<QString, Listing> listings;
    return listings;
}

// Lookups of missing names list their folder: a card's missing pictures and
// sounds would list a folder of thousands of files on every draw. Listings
// are kept while the folder's change time says nothing came or went: one
// listing per change, and one more where the first was made within the tick
// of the change. One made since `since` (a stamp taken when a read or its
// step began) serves that read however lately the folder changed, so a read
// or a step lists its folder once. A share's client may show a folder's
// change time a while after a change (up to a second, as it keeps what it
// was told): there a read not served so asks the server for the change time
// (one round trip, whatever the folder's size), so that it sees another
// machine's replacement that began a moment before.
// Called with ListingsMutex held; the reference lives only as long as it is.
const Listing& ListingOf(const QString& folder, qint64 since = kNotSince) {
    static quint64 uses = 0;
    QHash<QString, Listing>& listings = Listings();
    struct stat looked {};
    qint64 changed = ChangeTime(folder, looked);
    const qint64 now = ListingStamp();
    auto it = listings.find(folder);
    bool unchanged = it != listings.end() && changed >= 0 && it->changed == changed;
    const bool servedSince = unchanged && std::max(it->listedSince, it->lookedSince) >= since;
    if (servedSince || (unchanged && it->settled && (it->ownClock || since == kNotSince))) {
        it->used = ++uses;
        return *it;
    }
    if (unchanged && it->settled) {
        struct stat fresh {};
        const qint64 server = ChangeTime(folder, fresh, true);
        if (server == changed) {
            it->lookedSince = now;
            it->used = ++uses;
            return *it;
        }
        // Listed below with the server's time, which the client shows from now on.
        if (server >= 0) changed = server;
        unchanged = false;
    }
    if (it == listings.end()) {
        // The least lately used goes, not all: what reads gave up on in the
        // folders in use is kept.
        if (listings.size() >= kMaxListings)
            listings.erase(std::min_element(
                listings.begin(), listings.end(),
                [](const Listing& a, const Listing& b) { return a.used < b.used; }));
        it = listings.insert(folder, Listing{});
    }
    Listing& l = *it;
    l.used = ++uses;
    if (!unchanged) l.seenSince = now;
    l.changed = changed;
    l.ownClock = changed >= 0 && ChangeTimesFromThisClock(folder, looked);
    l.settled = changed >= 0 && Settled(l.ownClock, changed, l.seenSince, now);
    if (!l.settled && changed >= 0) {
        // A folder that takes longer to list than the rest of the tick (a
        // big one, on a share) is listed once the tick has passed: one
        // listing for the change, not two.
        const qint64 wait = UntilSettled(l.ownClock, changed, l.seenSince, now);
        if (wait > 0 && wait < l.cost) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
            l.settled = Settled(l.ownClock, changed, l.seenSince, ListingStamp());
        }
    }
    l.listedSince = ListingStamp();
    l.lookedSince = 0;
    l.names.clear();
    l.temporaries.clear();
    QSet<QString> givenUp;
    // Names only: nothing is asked of each entry.
    DIR* dir = sys::OpenDir(QFile::encodeName(folder).constData());
    bool listed = dir != nullptr;
    while (true) {
        errno = 0;
        const dirent* d = dir ? ::readdir(dir) : nullptr;
        if (!d) {
            listed = listed && errno == 0;
            break;
        }
        if (::strcmp(d->d_name, ".") == 0 || ::strcmp(d->d_name, "..") == 0) continue;
        const QString e = QFile::decodeName(d->d_name);
        const QString folded = e.toCaseFolded();
        // Of names alike but for case, the first in order wins, as listed.
        auto same = l.names.find(folded);
        if (same == l.names.end())
            l.names.insert(folded, e);
        else if (e < *same)
            *same = e;
        const QString target = TemporaryTarget(e);
        if (target.isEmpty()) continue;
        l.temporaries.insert(target.toCaseFolded(), e);
        if (l.givenUp.contains(e)) givenUp.insert(e);
    }
    if (dir) ::closedir(dir);
    l.cost = ListingStamp() - l.listedSince;
    if (!listed) {
        // A listing that could not be made serves this look only: the next
        // one lists again, and what reads gave up on stays given up.
        l.changed = -1;
        l.settled = false;
        return l;
    }
    l.givenUp.swap(givenUp);
    return l;
}

// The stamp of the read step standing (see ReadStep), or -1.
std::atomic<qint64> g_stepSince{-1};

std::mutex& StepsMutex() {
    static std::mutex m;
    return m;
}
int g_steps = 0;  // how many read steps stand, under StepsMutex

void BeginReadStep() {
    const std::lock_guard<std::mutex> lock(StepsMutex());
    if (g_steps++ == 0) g_stepSince.store(ListingStamp(), std::memory_order_relaxed);
}

void EndReadStep() {
    const std::lock_guard<std::mutex> lock(StepsMutex());
    if (--g_steps == 0) g_stepSince.store(-1, std::memory_order_relaxed);
}

qint64 StepSince() {
    const qint64 step = g_stepSince.load(std::memory_order_relaxed);
    return step >= 0 ? step : kNotSince;
}

// Finds an entry of a folder without regard to case; the exact name wins.
// `absent`, when given, tells whether the folder holds no such name: the
// name met nothing and the listing shows none of it.
QString FindEntry(const QString& folder, const QString& name, bool* absent = nullptr) {
    struct stat st {};
    if (sys::Stat(QFile::encodeName(folder + u'/' + name).constData(), &st) == 0) return name;
    const int error = errno;
    const std::lock_guard<std::mutex> lock(ListingsMutex());
    const NoPaintingHere listing;
    const QString found = ListingOf(folder, StepSince()).names.value(name.toCaseFolded());
    if (absent) *absent = error == ENOENT && found.isEmpty();
    return found;
}

// The names of folders on the way to paths, found while a KeptFolderNames
// stands: a folder and a name asked in it -> the entry found for it; a
// drive's own folder -> itself, found to stand.
struct KeptNames {
    std::mutex mutex;
    bool step = false;  // the keeping is a read step too (see ReadStep)
    // Read without the mutex too: a path found while none stands asks
    // nothing of the kept names (LocalPath is on every file call's way).
    std::atomic<bool> keeping = false;
    QHash<QString, QString> found;
};

KeptNames& Kept() {
    static KeptNames kept;
    return kept;
}

std::optional<QString> KeptName(const QString& key) {
    KeptNames& k = Kept();
    if (!k.keeping.load(std::memory_order_relaxed)) return std::nullopt;
    const std::lock_guard<std::mutex> lock(k.mutex);
    const auto it = k.found.constFind(key);
    if (it == k.found.constEnd()) return std::nullopt;
    return *it;
}

void KeepName(const QString& key, const QString& name) {
    KeptNames& k = Kept();
    if (!k.keeping.load(std::memory_order_relaxed)) return;
    const std::lock_guard<std::mutex> lock(k.mutex);
    if (k.keeping) k.found.insert(key, name);
}

// An entry of a folder is made, removed or renamed: the names kept in that
// folder, and beneath it, go. A path not plainly absolute drops them all.
void ForgetNamesBeside(const char* path) {
    const QString entry = QDir::cleanPath(QFile::decodeName(path));
    const qsizetype slash = entry.lastIndexOf(u'/');
    const QString folder = slash <= 0 ? QString() : entry.left(slash);
    KeptNames& k = Kept();
    const std::lock_guard<std::mutex> lock(k.mutex);
    if (!entry.startsWith(u'/')) {
        k.found.clear();
        return;
    }
    k.found.removeIf([&](const QHash<QString, QString>::iterator it) {
        return it.key().startsWith(folder + u'/');
    });
}

// Empty when a name would reach a folder that cannot be handed it. ".."
// never climbs above the first `floor` characters of `base` (a drive's
// folder): on Windows "C:\.." is "C:\".
// `lastAbsent`, when given, tells whether the path's own name was looked for
// in its folder and is not there (see FindEntry).
QString ResolveComponents(QString base, const QStringList& parts, qsizetype floor,
                          bool lastOnTheWay, bool* lastAbsent = nullptr) {
    bool absent = false;
    const bool keeping = Kept().keeping.load(std::memory_order_relaxed);
    const QString top = base.isEmpty() ? QStringLiteral("/") : base;
    bool exists = keeping && KeptName(top).has_value();
    if (!exists && QFileInfo::exists(top)) {
        exists = true;
        KeepName(top, top);
    }
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        absent = false;
        if (part.isEmpty() || part == u'.') continue;
        if (part == QStringLiteral("..")) {
            const int slash = base.lastIndexOf(u'/');
            base = slash >= floor && slash > 0 ? base.left(slash) : base.left(floor);
            continue;
        }
        const QString folder = base.isEmpty() ? QStringLiteral("/") : base;
        if (!NameHeldIn(folder, part)) return QString();
        QString actual = part;
        if (exists) {
            // Only a folder on the way is kept: the path's own entry is the
            // one its caller is about to use, unless it is a folder whose
            // entries the caller uses.
            const bool onTheWay = keeping && (lastOnTheWay || i + 1 < parts.size());
            const QString key = onTheWay ? folder + u'/' + part : QString();
            const std::optional<QString> kept = onTheWay ? KeptName(key) : std::nullopt;
            const QString found = kept ? *kept : FindEntry(folder, part, &absent);
            if (found.isEmpty()) exists = false;
            else actual = found;
            if (onTheWay && !kept && !found.isEmpty()) KeepName(key, found);
        }
        base += u'/' + actual;
    }
    if (lastAbsent) *lastAbsent = absent;
    return base.isEmpty() ? QStringLiteral("/") : base;
}

}  // namespace

QString DriveRoot() {
    QString& root = RootSetting();
    if (root.isEmpty()) {
        const QByteArray env = qgetenv("KIPORIN_ROOT");
        if (!env.isEmpty()) {
            root = QString::fromLocal8Bit(env);
        } else {
            root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                   QStringLiteral("/kiporin/drives");
        }
    }
    return root;
}

void SetDriveRoot(const QString& root) { RootSetting() = root; }

bool NameFitsOnDisk(const QString& name) {
    // A UTF-16 unit takes at most 3 bytes: only a long name needs encoding.
    return name.size() <= 85 || QFile::encodeName(name).size() <= 255;
}

namespace {

QString LocalPathOf(const QString& windowsPath, bool folderOnTheWay, bool* absent = nullptr) {
    QString p = windowsPath;
    p.replace(u'\\', u'/');
    QString base;
    bool drive = false;
    if (p.size() >= 2 && p[1] == u':' && p[0].isLetter()) {
        drive = true;
        base = DriveRoot() + u'/' + p[0].toLower();
        p = p.mid(2);
        if (!p.startsWith(u'/')) p.prepend(u'/');
    } else if (!p.startsWith(u'/')) {
        // A path of no drive (an empty folder before a name) is never taken
        // from the process's current folder: nothing of the program lies
        // there. It fails at once, as a name its folder cannot hold does.
        return QStringLiteral("/dev/null/*");
    }
    if (base.endsWith(u'/')) base.chop(1);
    const bool trailing = p.endsWith(u'/') && p.size() > 1;
    const QStringList parts = p.split(u'/', Qt::SkipEmptyParts);
    // The place's own name is one its folder cannot be handed either, so
    // that a writer refuses it by its name, before it looks for links on the
    // way.
    QString out = ResolveComponents(base, parts, drive ? base.size() : 0, folderOnTheWay, absent);
    if (out.isEmpty()) return QStringLiteral("/dev/null/*");
    if (trailing && !out.endsWith(u'/')) out += u'/';
    return out;
}

}  // namespace

QString LocalPath(const QString& windowsPath) { return LocalPathOf(windowsPath, false); }

QString LocalFolderPath(const QString& windowsFolder) { return LocalPathOf(windowsFolder, true); }

QString LocalPathIn(const QString& localFolder, const QString& name) {
    if (!NameHeldIn(localFolder, name)) return QStringLiteral("/dev/null/*");
    const QString found = FindEntry(localFolder, name);
    return localFolder + u'/' + (found.isEmpty() ? name : found);
}

QString LocalPathToRead(const QString& windowsPath, bool* missing) {
    *missing = false;
    return LocalPathOf(windowsPath, false, missing);
}

KeptFolderNames::KeptFolderNames() {
    KeptNames& k = Kept();
    {
        const std::lock_guard<std::mutex> lock(k.mutex);
        k.found.clear();
        k.keeping = true;
        if (!k.step) BeginReadStep();
        k.step = true;
    }
    sys::detail::g_entryChanged.store(ForgetNamesBeside, std::memory_order_release);
}

KeptFolderNames::~KeptFolderNames() { StopKeepingFolderNames(); }

void StopKeepingFolderNames() {
    sys::detail::g_entryChanged.store(nullptr, std::memory_order_release);
    KeptNames& k = Kept();
    const std::lock_guard<std::mutex> lock(k.mutex);
    k.keeping = false;
    k.found.clear();
    if (k.step) EndReadStep();
    k.step = false;
}

bool DriveExists(QChar letter) { return QFileInfo(DriveRoot() + u'/' + letter.toLower()).isDir(); }

namespace {

// A name Windows takes for a device, with or without an extension, and a
// blank before the extension: "CON", "nul.txt", "COM1 .bmp".
bool IsDeviceName(const QString& name) {
    QStringView base = QStringView(name).left(name.indexOf(u'.'));
    while (base.endsWith(u' ')) base.chop(1);
    if (base.size() == 3)
        for (const char* device : {"CON", "PRN", "AUX", "NUL"})
            if (base.compare(QLatin1String(device), Qt::CaseInsensitive) == 0) return true;
    if (base.size() != 4) return false;
    const QStringView port = base.left(3);
    const QChar n = base[3];
    return (port.compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0 ||
            port.compare(QLatin1String("LPT"), Qt::CaseInsensitive) == 0) &&
           ((n >= u'0' && n <= u'9') || n == QChar(0xB9) || n == QChar(0xB2) || n == QChar(0xB3));
}

}  // namespace

bool NameWindowsHolds(const QString& name) {
    static const QString kNotHeld = QStringLiteral("*?\"<>|");
    if (!IsPlainName(name)) return false;
    for (QChar c : name)
        if (kNotHeld.contains(c)) return false;
    // Windows drops a last dot or blank: the file would take another name.
    return !name.endsWith(u'.') && !name.endsWith(u' ') && !IsDeviceName(name);
}

bool IsPlainName(const QString& name) {
    static const QString kNeverHeld = QStringLiteral("\\/:");
    if (name.isEmpty() || name == u'.' || name == QStringLiteral("..")) return false;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || kNeverHeld.contains(c)) return false;
    return NameFitsOnDisk(name);
}

bool NameHeldIn(const QString& localFolder, const QString& name) {
    return NameWindowsHolds(name) || (IsPlainName(name) && !NamesReachWindows(localFolder));
}

namespace {

// "*" any run, "?" one character, the rest literal and without regard to case.
// Matched by hand: a listing tests every name, and a compiled expression per
// name cost more than the listing itself.
bool GlobMatch(const QList<uint>& n, const QList<uint>& p) {
    qsizetype i = 0, j = 0, star = -1, mark = 0;
    const auto same = [](uint a, uint b) { return a == b || QChar::toCaseFolded(a) == QChar::toCaseFolded(b); };
    while (i < n.size()) {
        if (j < p.size() && p[j] != u'*' && (p[j] == u'?' || same(p[j], n[i]))) {
            ++i;
            ++j;
        } else if (j < p.size() && p[j] == u'*') {
            star = j++;
            mark = i;
        } else if (star >= 0) {
            j = star + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    while (j < p.size() && p[j] == u'*') ++j;
    return j == p.size();
}

}  // namespace

bool WildcardMatch(const QString& name, const QString& pattern) {
    // "*.*" and "*" match everything; "x.*" matches "x" too, as Windows does.
    if (pattern == QStringLiteral("*.*")) return true;
    QString n = name;
    if (pattern.endsWith(QStringLiteral(".*")) && !n.contains(u'.')) n += u'.';
    return GlobMatch(n.toUcs4(), pattern.toUcs4());
}

namespace {

enum class EntryKind { File, Folder, FileOrLinkToOne };

// What an entry is in itself: a link is neither a file nor a folder here.
bool IsEntryOfKind(const QString& localFolder, const QString& name, EntryKind kind) {
    const QByteArray path = QFile::encodeName(localFolder + u'/' + name);
    struct stat st {};
    if (kind == EntryKind::FileOrLinkToOne)
        return sys::Stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
    if (sys::Lstat(path.constData(), &st) != 0) return false;
    return kind == EntryKind::File ? S_ISREG(st.st_mode) : S_ISDIR(st.st_mode);
}

// Whether a listing yields the name: only plain names (a "\" in a name made
// on another system would climb out once joined), and no file being written
// (or left by a crash), which is nobody's card or picture. Whether the
// folder's names reach Windows is asked only of a name Windows cannot hold.
bool YieldsName(const QString& local, const QString& name, std::optional<bool>& reachesWindows) {
    if (!IsPlainName(name) || IsTemporaryName(name)) return false;
    if (NameWindowsHolds(name)) return true;
    if (!reachesWindows) reachesWindows = NamesReachWindows(local);
    return !*reachesWindows;
}

// A folder's entries as callers may join them to its path: only names a
// listing yields, only files and folders in themselves (a classmate's link
// may point anywhere).
QStringList ListEntries(const QString& windowsFolder, const QString& pattern, EntryKind kind) {
    const QString local = LocalFolderPath(windowsFolder);
    QDir dir(local);
    QStringList names;
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
    std::optional<bool> reachesWindows;
    for (const QString& e : entries) {
        if (!WildcardMatch(e, pattern) || !YieldsName(local, e, reachesWindows)) continue;
        if (IsEntryOfKind(local, e, kind)) names << e;
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

}  // namespace

bool ListingYieldsName(const QString& localFolder, const QString& name) {
    std::optional<bool> reachesWindows;
    return YieldsName(localFolder, name, reachesWindows);
}

int OpenFolderByParts(const QString& localFolder, bool followLinks) {
    const QString folder = QDir::cleanPath(localFolder);
    const int beneath = OpenFolderBeneath(folder, followLinks);
    if (beneath != -2) return beneath;
    int fd = sys::Open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    for (const QString& part : folder.split(u'/', Qt::SkipEmptyParts)) {
        const int next = sys::OpenAt(fd, QFile::encodeName(part).constData(),
                                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        sys::Close(fd);
        errno = error;
        if (next < 0) return -1;
        fd = next;
    }
    return fd;
}

int OpenFolderOfEntry(const QString& localPath, QByteArray& name) {
    const QString local = QDir::cleanPath(localPath);
    const qsizetype slash = local.lastIndexOf(u'/');
    if (slash < 0 || slash == local.size() - 1) {
        errno = EINVAL;
        return -1;
    }
    name = QFile::encodeName(local.mid(slash + 1));
    return OpenFolderByParts(slash == 0 ? QStringLiteral("/") : local.left(slash));
}

QStringList ListFiles(const QString& windowsFolder, const QString& pattern) {
    return ListEntries(windowsFolder, pattern, EntryKind::File);
}

QStringList ListFolders(const QString& windowsFolder, const QString& pattern) {
    return ListEntries(windowsFolder, pattern, EntryKind::Folder);
}

QStringList ListShippedFiles(const QString& localFolder) {
    return ListEntries(localFolder, QStringLiteral("*.*"), EntryKind::FileOrLinkToOne);
}

bool FileExists(const QString& windowsPath) {
    struct stat st;
    return sys::Stat(QFile::encodeName(LocalPath(windowsPath)).constData(), &st) == 0 &&
           S_ISREG(st.st_mode);
}
Presence LookFor(const QString& windowsPath) {
    const int cut = windowsPath.lastIndexOf(u'\\');
    if (cut <= 0) return Presence::Unknown;  // a drive is no name in a folder
    const QString folder = windowsPath.left(cut);
    const QString written = windowsPath.mid(cut + 1);
    const QString name = written.toCaseFolded();
    const QString local = LocalFolderPath(folder);
    // Found as written, it is there: a listing of a large folder (the stamp
    // library) is made only to tell it absent or to find another case.
    if (!written.isEmpty() && written != u'.' && written != QStringLiteral("..") &&
        !written.contains(u'/')) {
        struct stat st;
        QString path = local;
        if (!path.endsWith(u'/')) path += u'/';
        if (sys::Lstat(QFile::encodeName(path + written).constData(), &st) == 0)
            return Presence::There;
    }
    DIR* dir = sys::OpenDir(QFile::encodeName(local).constData());
    if (!dir) {
        if (errno != ENOENT) return Presence::Unknown;
        // Its folder missing too, where that folder's own folder says so.
        return LookFor(folder) == Presence::Absent ? Presence::Absent : Presence::Unknown;
    }
    Presence found = Presence::Absent;
    while (found == Presence::Absent) {
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (!e) {
            if (errno != 0) found = Presence::Unknown;
            break;
        }
        if (QFile::decodeName(e->d_name).toCaseFolded() == name) found = Presence::There;
    }
    ::closedir(dir);
    return found;
}
bool FolderExists(const QString& windowsPath) {
    struct stat st;
    return sys::Stat(QFile::encodeName(LocalPath(windowsPath)).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode);
}

bool MakeFolder(const QString& windowsPath) {
    // One that exists already is a failure the callers ignore. Made in a
    // class or server folder, every account that works there may use it.
    return MakeFolderWithAccess(LocalPath(windowsPath), Access::AsItsSharedFolder);
}

namespace {

// Removes the entry at `windowsPath` relative to its folder, opened part by
// part: a folder on the way that another account turned into a link never
// leads the removal into the folder it points to.
bool RemoveInItsFolder(const QString& windowsPath, int flags) {
    const QString local = LocalPath(windowsPath);
    sys::detail::EntryChanged(QFile::encodeName(QDir::cleanPath(local)).constData());
    QByteArray name;
    const int folder = OpenFolderOfEntry(local, name);
    if (folder < 0) return false;
    const int removed = RetryWhileBusy([&] { return sys::UnlinkAt(folder, name.constData(), flags); });
    const int error = errno;
    sys::Close(folder);
    errno = error;
    return removed == 0;
}

}  // namespace

bool RemoveFile(const QString& windowsPath) { return RemoveInItsFolder(windowsPath, 0); }
bool RemoveFolder(const QString& windowsPath) { return RemoveInItsFolder(windowsPath, AT_REMOVEDIR); }

WriteResult CopyFileResult(const QString& fromWindowsPath, const QString& toWindowsPath,
                           const CopyProgress& progress, CopyFailure* why) {
    const auto fail = [why](bool source, int error, WriteResult result = WriteResult::Failed) {
        if (why) *why = {source, error};
        return result;
    };
    const QString from = LocalPath(fromWindowsPath);
    const QString to = LocalPath(toWindowsPath);
    if (!QFileInfo(from).isFile()) return fail(true, ENOENT);
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath()) return WriteResult::Ok;
    // Copied whole beside the target, then renamed over it in one step: a
    // reader, a crash or a full disk never leaves half a file or none.
    QFile in;
    if (!OpenForRead(in, from, kAnySize)) return fail(true, errno);
    AtomicFile out(to);
    // A copy may be long, and ended in: what it leaves goes at the next start.
    out.RecordTemporaryFirst();
    const auto failed = [&] {
        return fail(false, out.Error(),
                    HeldOpenElsewhere(out.Error()) ? WriteResult::Busy : WriteResult::Failed);
    };
    if (!out.Open()) return failed();
    const qint64 size = in.size();
    const auto told = [&](qint64 copied) { progress(copied, size); };
    if (!out.WriteFrom(in, progress ? std::function<void(qint64)>(told) : nullptr))
        return in.error() != QFileDevice::NoError ? fail(true, EIO) : failed();
    return out.Commit() ? WriteResult::Ok : failed();
}

bool CopyFile(const QString& fromWindowsPath, const QString& toWindowsPath) {
    return CopyFileResult(fromWindowsPath, toWindowsPath) == WriteResult::Ok;
}

bool SameFileBytes(const QString& windowsPathA, const QString& windowsPathB) {
    QFile a, b;
    if (!OpenForRead(a, LocalPath(windowsPathA), kAnySize) ||
        !OpenForRead(b, LocalPath(windowsPathB), kAnySize) || a.size() != b.size())
        return false;
    constexpr qint64 kPiece = 1 << 20;
    QByteArray pa(kPiece, Qt::Uninitialized), pb(kPiece, Qt::Uninitialized);
    while (true) {
        const qint64 na = a.read(pa.data(), kPiece);
        const qint64 nb = b.read(pb.data(), kPiece);
        if (na < 0 || nb < 0 || na != nb) return false;
        if (na == 0) return true;
        if (std::memcmp(pa.constData(), pb.constData(), size_t(na)) != 0) return false;
        KeepWindowPainting();
    }
}

bool RenamePath(const QString& fromWindowsPath, const QString& toWindowsPath) {
    const QString from = LocalPath(fromWindowsPath);
    const QString to = LocalPath(toWindowsPath);
    const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
    // Never over a file that stands: where the file system cannot refuse
    // that by itself, a look first.
    if (sys::RenameNoReplace(f.constData(), t.constData()) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    struct stat st;
    if (sys::Lstat(t.constData(), &st) == 0) return false;
    return sys::Rename(f.constData(), t.constData()) == 0;
}

qint64 FileSize(const QString& windowsPath) {
    QFileInfo fi(LocalPath(windowsPath));
    return fi.isFile() ? fi.size() : -1;
}

QString JoinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty() || folder.endsWith(u'\\') || folder.endsWith(u'/')) return folder + name;
    return folder + u'\\' + name;
}

qint64 ListingStamp() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ReadStep::ReadStep() { BeginReadStep(); }

ReadStep::~ReadStep() { EndReadStep(); }

qint64 ReadStamp() {
    const qint64 step = StepSince();
    return step != kNotSince ? step : ListingStamp();
}

QString PendingTemporaryOf(const QString& localFolder, const QString& name, qint64 since,
                           bool* listed) {
    const std::lock_guard<std::mutex> lock(ListingsMutex());
    const NoPaintingHere listing;
    const Listing& l = ListingOf(localFolder, since);
    if (listed) *listed = l.names.contains(name.toCaseFolded());
    const QString key = TemporaryTargetOf(name).toCaseFolded();
    for (auto it = l.temporaries.constFind(key); it != l.temporaries.constEnd() && it.key() == key;
         ++it)
        if (!l.givenUp.contains(it.value())) return it.value();
    return QString();
}

void GiveUpOnTemporary(const QString& localFolder, const QString& entry) {
    const std::lock_guard<std::mutex> lock(ListingsMutex());
    const NoPaintingHere listing;
    const auto it = Listings().find(localFolder);
    if (it != Listings().end()) it->givenUp.insert(entry);
}

}  // namespace platform
