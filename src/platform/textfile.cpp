#include "platform/textfile.h"

#include "platform/atomicfile.h"
#include "platform/filecalls.h"
#include "platform/filesystem.h"
#include "platform/paths.h"
#include "platform/refusals.h"
#include "platform/waiting.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <iconv.h>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace {

// One converter each way for each thread's lifetime.
struct Converter {
    iconv_t cd;
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
};

QByteArray Convert(iconv_t cd, const QByteArray& in, int unitIn, const QByteArray& replacement, bool* bad) {
    QByteArray out;
    out.resize(in.size() * 2 + 16);
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = static_cast<size_t>(in.size());
    char* outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            const ptrdiff_t used = outPtr - out.data();
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
            continue;
        }
        // EILSEQ or EINVAL: replace one unit and go on.
        if (bad) *bad = true;
        if (outLeft < static_cast<size_t>(replacement.size())) {
            const ptrdiff_t used = outPtr - out.data();
            out.resize(out.size() * 2 + replacement.size());
            outPtr = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
        }
        memcpy(outPtr, replacement.constData(), replacement.size());
        outPtr += replacement.size();
        outLeft -= replacement.size();
        const size_t skip = std::min(inLeft, static_cast<size_t>(unitIn));
        inPtr += skip;
        inLeft -= skip;
    }
    out.resize(outPtr - out.data());
    return out;
}

}  // namespace

QByteArray EncodeCP932(const QString& text, bool* lossy) {
    // An iconv state is not to be shared: lists are also written off the window's thread.
    thread_local Converter enc("CP932", "UTF-16LE");
    QByteArray in(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    bool bad = false;
    QByteArray out = Convert(enc.cd, in, 2, QByteArray("?"), &bad);
    if (lossy) *lossy = bad;
    return out;
}

QString UnencodableCharacters(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        const QString ch = text.mid(i, n);
        i += n - 1;
        if (ch == QChar(QChar::ReplacementCharacter) || out.contains(ch)) continue;
        bool lossy = false;
        EncodeCP932(ch, &lossy);
        if (lossy) out += ch;
    }
    return out;
}

namespace {

// What a CP932 file gives back for one character; the character itself when
// it comes back unchanged or has no CP932 form.
QChar GivenBack(QChar ch) {
    if (ch.unicode() < 0x80 || ch.isSurrogate()) return ch;
    bool lossy = false;
    const QByteArray bytes = EncodeCP932(QString(ch), &lossy);
    if (lossy) return ch;
    const QString back = DecodeCP932(bytes);
    return back.size() == 1 ? back[0] : ch;
}

}  // namespace

QString StoredForm(const QString& text) {
    QString out = text;
    for (QChar& ch : out)
        if (const QChar back = GivenBack(ch); back.unicode() >= 0x80) ch = back;
    return out;
}

QString AsciiStoredCharacters(const QString& text) {
    QString out;
    for (const QChar ch : text)
        if (const QChar back = GivenBack(ch); back != ch && back.unicode() < 0x80 && !out.contains(ch))
            out += ch;
    return out;
}

QString DecodeCP932(const QByteArray& bytes, bool* invalid) {
    thread_local Converter dec("UTF-16LE", "CP932");
    bool bad = false;
    const char16_t replacement = 0xFFFD;
    QByteArray out = Convert(dec.cd, bytes, 1, QByteArray(reinterpret_cast<const char*>(&replacement), 2), &bad);
    if (invalid) *invalid = bad;
    return QString(reinterpret_cast<const QChar*>(out.constData()), out.size() / 2);
}

int ByteLength(const QString& text) { return EncodeCP932(text).size(); }

QStringList SplitLines(const QString& text) {
    QStringList lines;
    QString current;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            lines << current;
            current.clear();
            if (i + 1 < n && text[i + 1] == u'\n') ++i;
        } else if (c == u'\n') {
            lines << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty()) lines << current;
    return lines;
}

TextReader::TextReader(const QString& windowsPath, QByteArray* raw) {
    std::optional<QByteArray> read = ReadFile(windowsPath, kLargestTextFile);
    if (!read) return;
    open_ = true;
    if (raw) *raw = *read;
    QByteArray bytes = std::move(*read);
    // A trailing end-of-file mark (Ctrl+Z) of old editors is not a line.
    while (bytes.endsWith('\x1a')) bytes.chop(1);
    lines_ = SplitLines(DecodeCP932(bytes, &invalid_));
}

bool TextReader::ReadLine(QString& line) {
    if (next_ >= lines_.size()) return false;
    line = lines_[next_++];
    return true;
}

// The write bit decides, not access(): root may write anything.
static bool HasNoWriteBit(const QFileInfo& fi) {
    return fi.exists() && !fi.isDir() && !(fi.permissions() & QFile::WriteOwner);
}

// errno stays as it was: a caller may tell a full disk.
static WriteResult ClassifyError(const QString& local) {
    const int e = errno;
    const bool noWriteBit = HasNoWriteBit(QFileInfo(local));
    errno = e;
    if (noWriteBit) return WriteResult::ReadOnly;
    if (e == EROFS || e == EACCES || e == EPERM) return WriteResult::WriteProtected;
    if (HeldOpenElsewhere(e)) return WriteResult::Busy;
    return WriteResult::Failed;
}

// errno tells why, where the folder may not be written.
static bool MayMakeFilesIn(const QString& windowsFolder) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(LocalPath(windowsFolder)).constData(), W_OK | X_OK,
                       AT_EACCESS) == 0;
}

bool FolderRefusesThisAccount(const QString& windowsFolder) {
    if (!MayMakeFilesIn(windowsFolder)) return errno == EACCES || errno == EPERM || errno == EROFS;
    // A medium mounted read-only refuses every account, root too.
    return OnReadOnlyMedium(windowsFolder);
}

bool OnReadOnlyMedium(const QString& windowsFolder) {
    struct statfs fs {};
    return sys::Statfs(QFile::encodeName(LocalPath(windowsFolder)).constData(), &fs) == 0 &&
           (fs.f_flags & ST_RDONLY) != 0;
}

QString RefusedFolderMessage(const QString& windowsFolder) {
    // A medium that refuses writing answers EROFS: its drive is named.
    if (MayMakeFilesIn(windowsFolder) || errno != EACCES) return {};
    return u'「' + windowsFolder +
           QStringLiteral("」に書き込めません。先生に、このフォルダに書き込めるようにしてもらってください。");
}

QString RefusedWriteMessage(const QString& windowsPath, const QString& remedy) {
    const qsizetype cut = windowsPath.lastIndexOf(u'\\');
    const QString folder = cut > 0 ? windowsPath.left(cut) : windowsPath;
    const QByteArray localFolder = QFile::encodeName(LocalPath(folder));
    if (const QString told = RefusedFolderMessage(folder); !told.isEmpty()) return told;
    struct stat dir {}, file {};
    if (::stat(localFolder.constData(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
        dir.st_uid != ::geteuid() &&
        ::lstat(QFile::encodeName(LocalPath(windowsPath)).constData(), &file) == 0 &&
        file.st_uid != ::geteuid())
        return u'「' + windowsPath +
               QStringLiteral("」は、このコンピュータのほかのアカウントが作ったファイルです。"
                              "このフォルダでは、作ったアカウントしか書きかえられません。") +
               remedy;
    return {};
}

bool ReadRefusedAsAnotherAccounts(const QString& windowsPath) {
    const QString local = LocalPath(windowsPath);
    const QByteArray path = QFile::encodeName(local);
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid != ::geteuid() &&
           !NamesReachWindows(QFileInfo(local).path(), st) &&
           ::faccessat(AT_FDCWD, path.constData(), R_OK, AT_EACCESS) != 0 && errno == EACCES;
}

bool KeptByAnotherAccount(const QString& windowsPath) {
    const QString local = LocalPath(windowsPath);
    const QByteArray path = QFile::encodeName(local);
    struct stat st {}, dir {};
    // Nothing is kept from root.
    const uid_t me = ::geteuid();
    return me != 0 && ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid != me &&
           ::stat(QFile::encodeName(QFileInfo(local).path()).constData(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
           dir.st_uid != me && !NamesReachWindows(QFileInfo(local).path(), st) &&
           ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

static WriteFaultHook& FaultHook() {
    static WriteFaultHook hook;
    return hook;
}

void SetWriteFaultHook(WriteFaultHook hook) { FaultHook() = std::move(hook); }

// Inside a wait each whole write (its path found, its file written and put
// in place) is handed to the helper thread at once, not call by call.
WriteResult WriteBinaryFile(const QString& windowsPath, const QByteArray& bytes, SyncBatch* batch) {
    WriteResult written = WriteResult::Failed;
    RunStep([&] { written = WriteLocalFile(LocalPath(windowsPath), bytes, batch); });
    return written;
}

WriteResult WriteBinaryFileConfirmed(const QString& windowsPath, const QByteArray& bytes,
                                     const PutConfirm& confirm) {
    WriteResult written = WriteResult::Failed;
    RunStep([&] { written = WriteLocalFile(LocalPath(windowsPath), bytes, nullptr, false, confirm); });
    return written;
}

// Writes through a target already checked for links.
// `write` writes the file's bytes into it.
static WriteResult WriteChecked(AtomicFile& f, const QString& local,
                                const std::function<bool(AtomicFile&)>& write, SyncBatch* batch,
                                bool replaceLink, const PutConfirm& confirm) {
    if (FaultHook()) {
        const WriteResult fault = FaultHook()(local);
        if (fault != WriteResult::Ok) {
            errno = 0;  // the hook's result says all there is
            return fault;
        }
    }
    // Before the write bit, which is the bit of the file the link names.
    if (f.LinkRefused()) return WriteResult::LinkOutside;
    // One look (two for a link): on a share each is a round trip. The
    // check's own look is that one, where it looked at this name.
    const QByteArray encoded = QFile::encodeName(local);
    struct stat st;
    bool there = false;
    if (!f.Looked(local, there, st)) there = sys::Lstat(encoded.constData(), &st) == 0;
    if (!(replaceLink && there && S_ISLNK(st.st_mode))) {
        // The write bit and kind of the file a link names.
        if (there && S_ISLNK(st.st_mode)) there = sys::Stat(encoded.constData(), &st) == 0;
        if (there && S_ISDIR(st.st_mode)) return WriteResult::Failed;
        if (there && !(st.st_mode & S_IWUSR)) return WriteResult::ReadOnly;
    }
    if (!(batch ? f.Open(*batch) : f.Open(0666, true, confirm))) {
        if (!QFileInfo(QFileInfo(local).absolutePath()).isDir()) return WriteResult::Failed;
        errno = f.Error();
        return ClassifyError(local);
    }
    if (!write(f) || !(batch ? f.CommitInto(*batch) : f.Commit(confirm))) {
        // A taker of the lock removes the temporary of a writer that stalled
        // (see RemovePendingPuts), and the writes or the look that follow
        // fail: the lock is asked, so that its change runs again.
        if (const auto* locked = confirm ? confirm.target<LockedPutConfirm>() : nullptr)
            locked->lock->Confirm();
        errno = f.Error();
        return ClassifyError(local);
    }
    return WriteResult::Ok;
}

static std::function<bool(AtomicFile&)> Bytes(const QByteArray& bytes) {
    return [&bytes](AtomicFile& f) { return f.Write(bytes); };
}

WriteResult WriteLocalFile(const QString& local, const QByteArray& bytes, SyncBatch* batch, bool replaceLink,
                           const PutConfirm& confirm) {
    WriteResult written = WriteResult::Failed;
    RunStep([&] {
        // Under a lock the folder was checked as the lock was taken: only
        // the file's own name is looked at again.
        const auto* locked = confirm ? confirm.target<LockedPutConfirm>() : nullptr;
        const TargetFolder* checked = locked ? locked->lock->CheckedFolder() : nullptr;
        std::optional<AtomicFile> f;
        if (checked && checked->Path() == QStringView(local).left(local.lastIndexOf(u'/')))
            f.emplace(local, *checked, replaceLink);
        else
            f.emplace(local, replaceLink);
        written = WriteChecked(*f, local, Bytes(bytes), batch, replaceLink, confirm);
    });
    return written;
}

WriteResult WriteLocalFileBeside(const QString& localTarget, const QByteArray& bytes,
                                 QString& hidden) {
    hidden = TemporaryPathBeside(localTarget);
    AtomicFile f(hidden);
    const WriteResult written = WriteChecked(f, localTarget, Bytes(bytes), nullptr, false, {});
    // Renamed to its hidden name, it would come out hidden on a share.
    if (written == WriteResult::Ok) UnhideBeforePut(hidden);
    return written;
}

WriteResult WriteLocalFile(const TargetFolder& folder, const QString& name, const QByteArray& bytes,
                           SyncBatch* batch) {
    WriteResult written = WriteResult::Failed;
    RunStep([&] {
        AtomicFile f(folder, name);
        written = WriteChecked(f, folder.Path() + u'/' + name, Bytes(bytes), batch, false, {});
    });
    return written;
}

WriteResult CopyToLocalFile(const TargetFolder& folder, const QString& name, QFile& from,
                            SyncBatch* batch) {
    AtomicFile f(folder, name);
    return WriteChecked(f, folder.Path() + u'/' + name,
                        [&from](AtomicFile& file) { return file.WriteFrom(from); }, batch, false, {});
}

WriteResult WriteTextFileRaw(const QString& windowsPath, const QString& text, bool* lossy, SyncBatch* batch) {
    return WriteBinaryFile(windowsPath, EncodeCP932(text, lossy), batch);
}

QByteArray TextFileBytes(const QStringList& lines, bool* lossy) {
    QString text;
    qsizetype size = 0;
    for (const QString& l : lines) size += l.size() + 2;
    text.reserve(size);
    for (const QString& l : lines) {
        text += l;
        text += QStringLiteral("\r\n");
    }
    return EncodeCP932(text, lossy);
}

WriteResult WriteTextFile(const QString& windowsPath, const QStringList& lines, bool* lossy, SyncBatch* batch) {
    return WriteBinaryFile(windowsPath, TextFileBytes(lines, lossy), batch);
}

WriteResult WriteTextFileConfirmed(const QString& windowsPath, const QStringList& lines,
                                   const PutConfirm& confirm) {
    return WriteBinaryFileConfirmed(windowsPath, TextFileBytes(lines), confirm);
}

bool IsReadOnly(const QString& windowsPath) { return HasNoWriteBit(QFileInfo(LocalPath(windowsPath))); }

bool ClearReadOnly(const QString& windowsPath) {
    const QString local = LocalPath(windowsPath);
    return QFile::setPermissions(local, QFile::permissions(local) | QFile::WriteOwner | QFile::WriteUser);
}

bool SetReadOnly(const QString& windowsPath) {
    const QString local = LocalPath(windowsPath);
    return QFile::setPermissions(local, QFile::permissions(local) & ~(QFile::WriteOwner | QFile::WriteUser |
                                                                      QFile::WriteGroup | QFile::WriteOther));
}

}  // namespace platform
