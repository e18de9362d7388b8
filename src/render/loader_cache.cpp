// Pictures the loader made before, kept so that drawing a card again does not
// decode and split its pictures again: every DrawCard clears the loader's
// one-entry record, and a card often shows several pictures.
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <vector>

#include <sys/stat.h>

#include "platform/imaging.h"
#include "platform/openread.h"
#include "platform/paths.h"
#include "platform/waiting.h"
#include "render/loader.h"
#include "render/steps.h"
#include "render/loader_detail.h"
#include "render/state.h"
#include "store/state.h"

namespace render {

namespace {

// A file changed less than this before it is stamped may change again within
// the same tick of a coarse clock (a share may count in whole seconds, or
// two), and another machine's clock may differ a little.
constexpr qint64 kClockTick = 3'000'000'000;

qint64 Nanoseconds(const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

qint64 NowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Whether the local path is the drive's folder followed by the asked path's
// own spelling. Existing names are matched without regard to case but the
// exact name wins, so while that file is there the path maps to it again.
bool SpelledExactly(const QString& windowsPath, const QString& root, const QString& local) {
    if (windowsPath.size() < 3 || windowsPath[1] != u':' || windowsPath[2] != u'\\') return false;
    QString tail = windowsPath.mid(2);
    tail.replace(u'\\', u'/');
    return local.size() == root.size() + 2 + tail.size() && local.startsWith(root) && local.endsWith(tail);
}

// The file's size, times and inode as they are now; no content. A file found
// by its exact spelling before is looked for there again, while the drive
// root is the same.
FileStamp StatOf(const QString& windowsPath, const FileStamp* before = nullptr) {
    FileStamp s;
    s.asked = windowsPath;
    s.root = platform::DriveRoot();
    if (before && before->spelled && before->asked == windowsPath && before->root == s.root) {
        s.local = before->local;
        s.spelled = true;
    } else {
        s.local = platform::LocalPath(windowsPath);
        s.spelled = SpelledExactly(windowsPath, s.root, s.local);
    }
    struct stat st {};
    if (::stat(QFile::encodeName(s.local).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
    s.exists = true;
    s.size = st.st_size;
    s.modified = Nanoseconds(st.st_mtim);
    s.changed = Nanoseconds(st.st_ctim);
    s.inode = st.st_ino;
    s.device = st.st_dev;
    s.settled = NowNanoseconds() - std::max(s.modified, s.changed) >= kClockTick;
    return s;
}

bool SameTimes(const FileStamp& a, const FileStamp& b) {
    return a.local == b.local && a.exists == b.exists && a.size == b.size && a.modified == b.modified &&
           a.changed == b.changed && a.inode == b.inode && a.device == b.device;
}

bool ReadContent(FileStamp& s) {
    QFile file;
    if (!platform::OpenForRead(file, s.local, platform::kLargestWholeFile)) return false;
    s.bytes = file.readAll();
    return true;
}

}  // namespace

// Inside a wait a stamp's look and read go to the helper thread at once,
// or are made here on this machine's disks.
FileStamp StampOf(const QString& windowsPath) {
    FileStamp s;
    platform::RunReadStep(windowsPath, [&] {
        s = StatOf(windowsPath);
        if (s.exists && !s.settled && !ReadContent(s)) s.exists = false;
    });
    return s;
}

bool StillAsStamped(FileStamp& stamp, const QString& windowsPath) {
    FileStamp now;
    bool same = false;
    platform::RunReadStep(windowsPath, [&] {
        now = StatOf(windowsPath, &stamp);
        same = now.exists && SameTimes(now, stamp) && (stamp.settled || (ReadContent(now) && now.bytes == stamp.bytes));
    });
    if (!same) return false;
    if (!stamp.settled && now.settled) {
        stamp.settled = true;
        stamp.bytes = QByteArray();
    }
    return true;
}

namespace {

constexpr int kKeptPictures = 32;
// Each kept picture holds its planes and work pictures (about four images of
// its size): these bound the memory they take.
constexpr qint64 kKeptPixels = 4 * 1024 * 1024;
constexpr qint64 kLargestKept = 1024 * 1024;  // larger pictures are loaded each time

qint64 PixelsOf(const QImage& image) { return qint64(image.width()) * image.height(); }

constexpr std::array<const char*, 7> kWorkNames = {"test.bmp",  "TEST.BMF",  "TEST.BMB", "TEST.BMF2",
                                                   "TEST.BMB2", "touka.bmf", "touka.bmb"};

// The work pictures' paths in the program folder, made again only when the
// folder changes: every picture taken from the store puts them all back.
const std::array<QString, kWorkNames.size()>& WorkPaths() {
    static QString folder;
    static std::array<QString, kWorkNames.size()> paths;
    if (paths[0].isEmpty() || folder != store::folders.ProgramFolder) {
        folder = store::folders.ProgramFolder;
        for (size_t i = 0; i < kWorkNames.size(); ++i) paths[i] = WorkPath(kWorkNames[i]);
    }
    return paths;
}

struct Kept {
    // What was asked for.
    QString path;
    int16_t orientation = 0;
    int16_t cutShape = 0;
    platform::Colour key1 = 0, key2 = 0;
    QString programFolder;
    // The file that was read, as it was; a retried name also needs the
    // asked-for name to be still missing.
    QString readPath;
    FileStamp readStamp;
    bool retried = false;
    // What the load left.
    Planes planes;
    int16_t transparent = 0;
    int16_t converted = 0;
    QString picturePath;
    std::array<std::optional<QImage>, kWorkNames.size()> work;
    quint64 used = 0;
};

struct KeptPictures {
    std::vector<Kept> entries;
    quint64 clock = 0;
};

KeptPictures& Store() {
    static KeptPictures store;
    return store;
}

bool Matches(const Kept& k, float scale) {
    const bool held = !k.planes.whole.isValid() || k.planes.scale == scale;
    return held && k.path == rs.PicturePath && k.orientation == rs.PictureOrientation && k.cutShape == rs.CutShape &&
           k.key1 == pictureKeys.KeyColour1 && k.key2 == pictureKeys.KeyColour2 &&
           k.programFolder == store::folders.ProgramFolder;
}

}  // namespace

bool FindKeptPicture(Planes& out, float scale) {
    KeptPictures& kept = Store();
    for (auto it = kept.entries.begin(); it != kept.entries.end(); ++it) {
        if (!Matches(*it, scale)) continue;
        const bool fresh = StillAsStamped(it->readStamp, it->readPath) &&
                           (!it->retried || !QFileInfo(platform::LocalPath(it->path)).exists());
        if (!fresh) {
            kept.entries.erase(it);
            return false;
        }
        it->used = ++kept.clock;
        out = it->planes;
        rs.TransparentPictureFlag = it->transparent;
        rs.ConvertedPictureFlag = it->converted;
        rs.PicturePath = it->picturePath;
        const auto& paths = WorkPaths();
        for (size_t i = 0; i < kWorkNames.size(); ++i) {
            const QString& name = paths[i];
            if (it->work[i]) platform::PutWorkPicture(name, *it->work[i]);
            else platform::RemoveWorkPicture(name);
        }
        return true;
    }
    return false;
}

void KeepPicture(const Planes& planes) {
    const QString& asked = rs.LastPictureName;
    // Work pictures live in memory and change with every load: nothing to
    // tell a changed one by.
    if (platform::IsWorkPictureName(asked)) return;
    if (PixelsOf(planes.image) > kLargestKept) return;
    Kept k;
    k.path = asked;
    k.orientation = rs.LastPictureOrientation;
    k.cutShape = rs.LastCutShape;
    k.key1 = pictureKeys.KeyColour1;
    k.key2 = pictureKeys.KeyColour2;
    k.programFolder = store::folders.ProgramFolder;
    k.retried = rs.PicturePath != asked && !platform::IsWorkPictureName(rs.PicturePath);
    k.readPath = k.retried ? rs.PicturePath : asked;
    // A large file is not kept by its whole content while it may still change.
    if (planes.whole.isValid() && !StatOf(k.readPath).settled) return;
    k.readStamp = StampOf(k.readPath);
    if (!k.readStamp.exists) return;
    k.planes = planes;
    k.transparent = rs.TransparentPictureFlag;
    k.converted = rs.ConvertedPictureFlag;
    k.picturePath = rs.PicturePath;
    const auto& paths = WorkPaths();
    for (size_t i = 0; i < kWorkNames.size(); ++i) k.work[i] = platform::FindWorkPicture(paths[i]);

    KeptPictures& kept = Store();
    k.used = ++kept.clock;
    std::erase_if(kept.entries, [&](const Kept& e) {
        return e.path == k.path && e.orientation == k.orientation && e.cutShape == k.cutShape &&
               e.planes.scale == planes.scale;
    });
    auto total = [&] {
        qint64 sum = 0;
        for (const Kept& e : kept.entries) sum += PixelsOf(e.planes.image);
        return sum;
    };
    while (!kept.entries.empty() &&
           (int(kept.entries.size()) >= kKeptPictures || total() + PixelsOf(k.planes.image) > kKeptPixels)) {
        auto oldest = std::min_element(kept.entries.begin(), kept.entries.end(),
                                       [](const Kept& a, const Kept& b) { return a.used < b.used; });
        kept.entries.erase(oldest);
    }
    kept.entries.push_back(std::move(k));
}

void ForgetLoadedPictures() {
    Store() = KeptPictures{};
    ForgetBackgrounds();
    rs.LastPictureName.clear();
}

}  // namespace render
