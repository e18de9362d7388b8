#pragma once
// Sequential text files as the program keeps them: CP932 (the Windows Japanese
// code page), lines ended by CR LF. Readers also take a bare LF or CR.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QFile;

namespace platform {

class SyncBatch;
class TargetFolder;
using PutConfirm = std::function<bool()>;

// Encoding. `lossy` is set when a character has no CP932 form (it becomes "?").
QByteArray EncodeCP932(const QString& text, bool* lossy = nullptr);
// The characters of a text that have no CP932 form, each once, in the order
// they first appear. U+FFFD (bytes that were already unreadable) is left out.
QString UnencodableCharacters(const QString& text);
// `text` with each character that CP932 keeps only as another (〜 as ～,
// − as －, ¬ ‖ — ¢ £ as their full-width look-alikes) turned into the one a
// file gives back: the form a name is stored and found under. Characters
// stored as plain ASCII (¥ as \, ‾ as ~) are left for the caller to refuse.
QString StoredForm(const QString& text);
// The characters of `text` that a CP932 file gives back as another plain
// ASCII character (¥ as \, ‾ as ~), each once.
QString AsciiStoredCharacters(const QString& text);
// Decoding. `invalid` is set when a byte sequence is not CP932 (it becomes U+FFFD).
QString DecodeCP932(const QByteArray& bytes, bool* invalid = nullptr);
// Length in bytes of a text in CP932 (a full-width character counts two).
int ByteLength(const QString& text);

// Reads a whole text file into lines. The file is read at once, so a reader
// never holds it open; one being replaced on a share is waited for a moment
// (see ReadLocalFile).
class TextReader {
public:
    // `raw`, when given, receives the file's bytes as read.
    explicit TextReader(const QString& windowsPath, QByteArray* raw = nullptr);
    bool IsOpen() const { return open_; }
    bool AtEnd() const { return next_ >= lines_.size(); }
    // Next line, false at the end of the file.
    bool ReadLine(QString& line);
    // True when some bytes were not valid CP932.
    bool HadInvalidBytes() const { return invalid_; }
    const QStringList& Lines() const { return lines_; }

private:
    QStringList lines_;
    qsizetype next_ = 0;
    bool open_ = false;
    bool invalid_ = false;
};

// Splits decoded text into lines: CR LF, LF or CR end a line; a last line
// without its end is still a line.
QStringList SplitLines(const QString& text);

enum class WriteResult {
    Ok,
    ReadOnly,        // the file exists and has no write bit
    WriteProtected,  // the folder or medium refuses writing (EROFS, EACCES)
    Failed,          // anything else: missing folder, disk full, …
    LinkOutside,     // the file is a symbolic link to a file outside the drives
    // Another computer holds the file open: the share refused to replace it
    // for the whole busy wait (see RetryWhileBusy).
    Busy,
};

// What the user is told of a write refused as Busy: the file is in use on
// another computer, and a later try may well succeed.
inline const QString kFileInUseMessage = QStringLiteral(
    "ほかのコンピュータがこのファイルを開いているため、書き込めませんでした。"
    "しばらくしてから、もう一度やってください。");
// What the user is told of a write that ended as `result`: the file in use
// for Busy, else the writer's own message of a failed write.
inline const QString& WriteFailureMessage(WriteResult result, const QString& failed) {
    return result == WriteResult::Busy ? kFileInUseMessage : failed;
}

// The bytes of a text file of these lines, each followed by CR LF.
QByteArray TextFileBytes(const QStringList& lines, bool* lossy = nullptr);

// Writes lines (each followed by CR LF) through an AtomicFile: the target is
// replaced only once every byte is known to be on the disk, so a full disk or
// a failed write never leaves an empty or half file. `lossy` is set when some
// character had no CP932 form and was written as "?".
// With a batch, the file is handed to it to be synced and put in place with
// the others of the batch.
WriteResult WriteTextFile(const QString& windowsPath, const QStringList& lines, bool* lossy = nullptr,
                          SyncBatch* batch = nullptr);
// The same, asking `confirm` right before the file is put in place (a writer
// under a lock, see FileLock::Confirm); its false leaves the file as it was.
WriteResult WriteTextFileConfirmed(const QString& windowsPath, const QStringList& lines,
                                   const PutConfirm& confirm);
// The same with text that already holds its line ends.
WriteResult WriteTextFileRaw(const QString& windowsPath, const QString& text, bool* lossy = nullptr,
                             SyncBatch* batch = nullptr);

// Writes bytes the same way (pictures and other binary files).
WriteResult WriteBinaryFile(const QString& windowsPath, const QByteArray& bytes, SyncBatch* batch = nullptr);
WriteResult WriteBinaryFileConfirmed(const QString& windowsPath, const QByteArray& bytes,
                                     const PutConfirm& confirm);
// The same for a path already mapped (see LocalPath); safe on any thread.
// With `replaceLink` a symbolic link at the path is replaced by the file in
// one rename; the file it named stays as it was. `confirm` is asked as by
// WriteTextFileConfirmed (not with a batch, whose Finish puts files in place).
WriteResult WriteLocalFile(const QString& localPath, const QByteArray& bytes,
                           SyncBatch* batch = nullptr, bool replaceLink = false,
                           const PutConfirm& confirm = {});
// Writes a whole file for `localTarget` under a new hidden name beside it
// (`hidden`, see TemporaryPathBeside), for a writer that puts it in place
// itself, which shows it as visible as any new file (see UnhideBeforePut);
// refused as a write of the target would be.
WriteResult WriteLocalFileBeside(const QString& localTarget, const QByteArray& bytes,
                                 QString& hidden);
// The same for the file `name` of a folder checked once for many files.
WriteResult WriteLocalFile(const TargetFolder& folder, const QString& name, const QByteArray& bytes,
                           SyncBatch* batch = nullptr);
// The same, its bytes copied from an open file a piece at a time (a long
// recording is never held whole). Failed, from.error() set, where `from`
// could not be read to its end.
WriteResult CopyToLocalFile(const TargetFolder& folder, const QString& name, QFile& from,
                            SyncBatch* batch = nullptr);

// Tests simulate a medium that refuses writing: the hook answers for each
// local path whether the write fails and how (Ok lets it go on).
using WriteFaultHook = std::function<WriteResult(const QString& localPath)>;
void SetWriteFaultHook(WriteFaultHook hook);

// Read-only attribute: no write bit on the file.
bool IsReadOnly(const QString& windowsPath);
bool ClearReadOnly(const QString& windowsPath);
bool SetReadOnly(const QString& windowsPath);

}  // namespace platform
