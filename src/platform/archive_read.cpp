#include "platform/archive.h"

#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/filecalls.h"
#include "platform/late/api.h"
#include "platform/latelibs.h"
#include "platform/openread.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "platform/waiting.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

namespace platform {

namespace {

// No member is larger than an LHA archive can hold (sizes are 32-bit).
constexpr std::int64_t kMaxMemberBytes = std::int64_t(1) << 32;

// An archive of the largest contents, with room for its members' headers.
constexpr std::int64_t kMaxArchiveFileBytes =
    kMaxArchiveBytes + std::int64_t(kMaxArchiveMembers) * 1024;

const QString kCannotOpen = QStringLiteral("このファイルは開けません。");
const QString kDamaged =
    kCannotOpen + QStringLiteral("壊れているか、LHA形式の圧縮ファイルではありません。");

// Why a member could not be written, from the error of the call that failed:
// a disk that is full says so, not that the file is at fault.
QString NotWritten(const QString& name, int error) {
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return kCannotOpen +
               QStringLiteral("取り出す先の空きが足りません（%1 を書き出せません）。").arg(name);
    return QStringLiteral("%1 を書き出せません。").arg(name);
}

// Member names in LHA archives written on Windows are CP932.
QString MemberName(const late::ArchiveHeader& header) {
    // libarchive turns the CP932 name into UTF-8 where it can.
    QString name =
        header.hasUtf8Name ? QString::fromUtf8(header.utf8Name) : DecodeCP932(header.rawName);
    // A name with a folder part of only "." stays plain; anything else is refused.
    if (name.startsWith(QStringLiteral("./"))) name = name.mid(2);
    return name;
}

std::unique_ptr<late::ArchiveReader> OpenReader(const QString& archivePath, QString& error) {
    auto* make = LateFunction<late::NewArchiveReaderEntry>(late::kArchiveModule,
                                                           late::kNewArchiveReaderEntry);
    if (!make) {
        error = QStringLiteral("書庫を読む部品が見つかりません。");
        return nullptr;
    }
    // Refused by its size before a byte is read: no class file is larger.
    const int fd = OpenForRead(LocalPath(archivePath), kMaxArchiveFileBytes);
    if (fd < 0) {
        error = errno == EFBIG
                    ? kCannotOpen + QStringLiteral("ファイルが大きすぎます（上限 %1 MB）。")
                                        .arg(MegabytesText(kMaxArchiveFileBytes))
                    : kDamaged;
        return nullptr;
    }
    std::unique_ptr<late::ArchiveReader> a(make());
    if (!a->Open(fd)) {
        error = kDamaged;
        return nullptr;
    }
    return a;
}

// What the headers promise, read before anything is written.
struct Contents {
    int members = 0;         // plain regular members
    std::int64_t total = 0;  // their declared sizes added up
    bool sized = true;       // every member declared its size
    QStringList refused;     // members whose names Windows cannot hold
    std::int64_t read = 0;   // the bytes their data held, as read through
    QString endsShort;       // the first member whose data ended before its size
};

QString DamagedMember(const QString& name) {
    return kCannotOpen + QStringLiteral("%1 が壊れています。").arg(name);
}

// Whether a member whose data ended at `length` bytes holds all its header
// declared. A stream damaged so that it decodes short ends without an error,
// and its CRC cannot tell zeros missing at its start: only the size can.
bool Whole(const late::ArchiveHeader& header, std::int64_t length) {
    return header.size < 0 || length >= header.size;
}

// Reads a member's data through without keeping it, with the checks its
// writing makes: damage, or more data than `limit`, shows before anything is
// written, so a refused archive leaves nothing to clear away. A member that
// holds more than its header declared (`declared`, when that is the limit) is
// damaged rather than too large. Returns how many bytes the member holds; -1
// (with the reason) when refused.
std::int64_t ReadThrough(late::ArchiveReader& a, const QString& name, std::int64_t limit,
                         bool declared, QString& error) {
    const char* buf = nullptr;
    std::size_t size = 0;
    std::int64_t offset = 0;
    std::int64_t length = 0;
    late::ArchiveReader::Step dr;
    while ((dr = a.NextBlock(buf, size, offset)) == late::ArchiveReader::Step::Item) {
        KeepWindowPainting();
        if (offset < 0 || size > std::size_t(limit) || offset > limit - std::int64_t(size)) {
            error = kCannotOpen + (declared
                                       ? QStringLiteral("%1 が壊れています（大きさが合いません）。")
                                       : QStringLiteral("%1 が大きすぎます。"))
                                      .arg(name);
            return -1;
        }
        length = std::max(length, offset + std::int64_t(size));
    }
    if (dr != late::ArchiveReader::Step::End) {
        error = DamagedMember(name);
        return -1;
    }
    return length;
}

// Reads every header, and the data while the headers promise no more than an
// archive may hold; false (with the reason) when the archive is damaged or
// holds more than a classroom file can.
bool ReadContents(late::ArchiveReader& a, Contents& c, QString& error) {
    late::ArchiveHeader header;
    using Step = late::ArchiveReader::Step;
    Step r;
    while ((r = a.NextHeader(header)) == Step::Item) {
        KeepWindowPainting();
        if (!header.regularFile) continue;
        const QString name = MemberName(header);
        if (!NameWindowsHolds(name)) {
            c.refused << name;
            continue;
        }
        if (++c.members > kMaxArchiveMembers) {
            error =
                kCannotOpen +
                QStringLiteral("ファイルの数が多すぎます（上限 %1 個）。").arg(kMaxArchiveMembers);
            return false;
        }
        if (header.size < 0) c.sized = false;
        c.total += std::clamp<std::int64_t>(header.size, 0, kMaxMemberBytes);
        // Past the cap the archive is refused for its size: nothing more to read.
        if (c.total > kMaxArchiveBytes) continue;
        const std::int64_t room = kMaxArchiveBytes - c.read;
        const bool declared = header.size >= 0 && header.size <= room;
        const std::int64_t length =
            ReadThrough(a, name, declared ? header.size : room, declared, error);
        if (length < 0) return false;
        if (!Whole(header, length) && c.endsShort.isEmpty()) c.endsShort = name;
        c.read += length;
    }
    if (r != Step::End) {
        error = kDamaged;
        return false;
    }
    // Headers that claim more than a class file may hold are refused for that.
    if (!c.endsShort.isEmpty() && c.total <= kMaxArchiveBytes) {
        error = DamagedMember(c.endsShort);
        return false;
    }
    return true;
}

std::optional<DiskSizes>& SizesForTest() {
    static std::optional<DiskSizes> sizes;
    return sizes;
}

// What the folder's file system reports; nothing when it cannot be asked.
std::optional<DiskSizes> SizesOf(const QString& localFolder) {
    if (SizesForTest()) return SizesForTest();
    const QStorageInfo disk(localFolder);
    if (!disk.isValid() || !disk.isReady()) return std::nullopt;
    return DiskSizes{disk.bytesTotal(), disk.bytesAvailable()};
}

// The entries of the folder the members go to, listed once and kept up to
// date as members arrive: a member replaces an entry whose name differs only
// in case, as on Windows.
class FolderNames {
public:
    explicit FolderNames(const QString& localFolder) {
        const QStringList entries = QDir(localFolder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& e : entries) {
            const QString folded = e.toCaseFolded();
            if (!names_.contains(folded)) names_.insert(folded, e);  // the first of a name wins
        }
        for (const QString& e :
             QDir(localFolder)
                 .entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            folders_.insert(e.toCaseFolded());
    }
    // Whether a folder there has the member's name (in any case): no member
    // takes a folder's place.
    bool IsFolder(const QString& name) const { return folders_.contains(name.toCaseFolded()); }
    // The name the member is written under.
    QString Take(const QString& name) {
        auto it = names_.constFind(name.toCaseFolded());
        if (it != names_.cend()) return *it;
        names_.insert(name.toCaseFolded(), name);
        return name;
    }

private:
    QHash<QString, QString> names_;
    QSet<QString> folders_;
};

// Where a member's bytes go: a member is opened, written at offsets, then
// handed over whole, or dropped.
class MemberOut {
public:
    virtual ~MemberOut() = default;
    virtual bool Open() = 0;
    virtual bool Seek(std::int64_t offset) = 0;
    virtual bool Write(const char* data, std::int64_t size) = 0;
    virtual bool Close() = 0;
    virtual void Discard() = 0;
};

// Into a kept folder: whole under a temporary name, put in place with the
// others by the batch.
class BatchedMember final : public MemberOut {
public:
    BatchedMember(const TargetFolder& folder, const QString& name, SyncBatch& batch)
        : file_(folder, name), batch_(batch) {}
    bool Open() override { return file_.Open(batch_); }
    bool Seek(std::int64_t offset) override { return file_.Seek(offset); }
    bool Write(const char* data, std::int64_t size) override { return file_.Write(data, size); }
    bool Close() override { return file_.CommitInto(batch_); }
    void Discard() override { file_.Discard(); }

private:
    AtomicFile file_;
    SyncBatch& batch_;
};

// Into the work folder: straight under its own name. Only this program's
// unpacking writes there and the folder is emptied before each use, so a
// member needs no temporary and no rename of its own, which on a share
// would double the calls per member and leave the renames to the end; an
// unpacking that fails leaves what it wrote to the next emptying. A link
// under the name is not written through.
class DirectMember final : public MemberOut {
public:
    DirectMember(const TargetFolder& folder, const QString& name)
        : path_(QFile::encodeName(folder.Path() + u'/' + name)),
          allowed_(folder.Inside() && NameHeldIn(folder.Path(), name)) {}
    ~DirectMember() override { Discard(); }
    bool Open() override {
        if (!allowed_) return false;
        fd_ = sys::Open(path_.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                        0666);
        return fd_ >= 0;
    }
    bool Seek(std::int64_t offset) override { return ::lseek(fd_, off_t(offset), SEEK_SET) >= 0; }
    bool Write(const char* data, std::int64_t size) override {
        while (size > 0) {
            const ssize_t n = sys::Write(fd_, data, size_t(size));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            data += n;
            size -= n;
        }
        return true;
    }
    bool Close() override {
        // Sent on its way now; the folder is synced once at the end.
        ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
        const int fd = fd_;
        fd_ = -1;
        return sys::Close(fd) == 0;
    }
    void Discard() override {
        if (fd_ >= 0) sys::Close(fd_);
        fd_ = -1;
    }

private:
    QByteArray path_;
    bool allowed_;
    int fd_ = -1;
};

// Syncs a folder's entries, best effort: its files are written already.
void SyncFolderEntries(const QString& localFolder) {
    const int fd =
        sys::Open(QFile::encodeName(localFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    sys::Fsync(fd);
    sys::Close(fd);
}

}  // namespace

void SetDiskSizesForTest(std::optional<DiskSizes> sizes) { SizesForTest() = sizes; }

QString MegabytesText(std::int64_t bytes) { return QString::number((bytes + (1 << 20) - 1) >> 20); }

QString ExtractMessage(const ExtractResult& result) {
    QString text = result.ok ? QString() : result.error;
    // The lists share the box's room on the screen.
    const int lists = int(!result.refused.isEmpty()) + int(!result.folderNamed.isEmpty());
    const auto list = [&text, lists](const QString& why, const QStringList& names) {
        if (names.isEmpty()) return;
        if (!text.isEmpty()) text += u'\n';
        text += why + u'\n' + ShownNames(names, QStringLiteral("\n"), lists);
    };
    list(QStringLiteral("次のファイルは名前が安全でないため、取り出しませんでした："),
         result.refused);
    list(QStringLiteral("次のファイルは同じ名前のフォルダがあるため、取り出しませんでした："),
         result.folderNamed);
    return text;
}

ExtractResult ExtractArchive(const QString& archivePath, const QString& windowsFolder,
                             UnpackInto into, const UnpackProgress& progress) {
    ExtractResult result;
    // Every header first: a damaged archive, or one larger than the class
    // file it claims to be, is refused before anything is written.
    Contents contents;
    {
        const auto a = OpenReader(archivePath, result.error);
        if (!a) return result;
        const bool read = ReadContents(*a, contents, result.error);
        result.refused = contents.refused;
        if (!read) return result;
    }
    std::int64_t budget = kMaxArchiveBytes;
    if (contents.total > budget) {
        result.error =
            kCannotOpen + QStringLiteral("中身が大きすぎます（%1 MB、上限 %2 MB）。")
                              .arg(MegabytesText(contents.total), MegabytesText(kMaxArchiveBytes));
        return result;
    }
    QString localFolder = LocalPath(windowsFolder);
    while (localFolder.size() > 1 && localFolder.endsWith(u'/')) localFolder.chop(1);
    // A share that reports no sizes (a total of 0) says nothing of its free
    // space: the cap above and the writer's check of every write stand guard.
    if (const std::optional<DiskSizes> disk = SizesOf(localFolder); disk && disk->total > 0) {
        budget = std::min<std::int64_t>(budget, disk->available);
        if (contents.total > budget) {
            result.error =
                kCannotOpen +
                QStringLiteral("取り出す先の空きが足りません（%1 MB 必要、空き %2 MB）。")
                    .arg(MegabytesText(contents.total), MegabytesText(disk->available));
            return result;
        }
    }

    // A header may understate its member: no more is written than they declared.
    if (contents.sized) budget = std::min(budget, contents.total);

    const auto a = OpenReader(archivePath, result.error);
    if (!a) return result;
    // The folder is listed once and its stale temporaries cleared once; into
    // a kept folder every member goes whole to a temporary file, and the
    // members are put in place together at the end: unpacking takes time in
    // proportion to the members, and a member that cannot be read leaves the
    // folder as it was. The work folder takes each member straight.
    FolderNames names(localFolder);
    // Checked once for links leading out of the drives: each member then only by its own name.
    const TargetFolder target(localFolder);
    const bool direct = into == UnpackInto::WorkFolder;
    std::optional<SyncBatch> batch;
    if (!direct) batch.emplace(localFolder);
    QStringList written;
    late::ArchiveHeader header;
    using Step = late::ArchiveReader::Step;
    Step r;
    std::int64_t unpacked = 0;
    while ((r = a->NextHeader(header)) == Step::Item) {
        KeepWindowPainting();
        if (!header.regularFile) continue;
        const QString name = MemberName(header);
        if (!NameWindowsHolds(name)) continue;  // listed as refused above
        if (names.IsFolder(name)) {
            result.folderNamed << name;
            continue;
        }
        std::unique_ptr<MemberOut> out;
        if (direct)
            out = std::make_unique<DirectMember>(target, names.Take(name));
        else
            out = std::make_unique<BatchedMember>(target, names.Take(name), *batch);
        if (!out->Open()) {
            result.error = NotWritten(name, errno);
            return result;
        }
        const char* buf = nullptr;
        std::size_t size = 0;
        std::int64_t offset = 0;
        std::int64_t length = 0;
        Step dr;
        bool whole = true, tooLarge = false;
        int writeError = 0;
        while ((dr = a->NextBlock(buf, size, offset)) == Step::Item) {
            KeepWindowPainting();
            if (offset < 0 || size > std::size_t(kMaxMemberBytes) || offset > kMaxMemberBytes - std::int64_t(size)) {
                tooLarge = true;
                break;
            }
            length = std::max(length, offset + std::int64_t(size));
            if (unpacked + length > budget) {
                tooLarge = true;
                break;
            }
            if (!out->Seek(offset) || !out->Write(buf, qint64(size))) {
                writeError = errno;
                whole = false;
                break;
            }
        }
        if (tooLarge) {
            out->Discard();
            result.error = kCannotOpen + QStringLiteral("%1 が大きすぎます。").arg(name);
            return result;
        }
        if (whole && (dr != Step::End || !Whole(header, length))) {
            out->Discard();
            result.error = DamagedMember(name);
            return result;
        }
        if (whole && !out->Close()) {
            writeError = errno;
            whole = false;
        }
        if (!whole) {
            out->Discard();
            result.error = NotWritten(name, writeError);
            return result;
        }
        unpacked += length;
        written << name;
        if (progress) progress(int(written.size()), contents.members);
    }
    if (r != Step::End) {
        result.error = kDamaged;
        return result;
    }
    if (direct) {
        SyncFolderEntries(localFolder);
    } else if (!batch->Finish()) {
        result.error = QStringLiteral("取り出したファイルを書き出せません。");
        return result;
    }
    result.written = written;
    result.ok = true;
    return result;
}

}  // namespace platform
