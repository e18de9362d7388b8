#include "store/catalogue.h"

#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/filelock.h"
#include "platform/openread.h"
#include "platform/paths.h"
#include "platform/refusals.h"
#include "platform/textfile.h"
#include "store/linkedfolder.h"
#include "store/state.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <memory>

namespace store {

CatalogueState catalogue;

void ResetCatalogueState() { catalogue = CatalogueState{}; }

namespace {

// Order of the values in a record line, as table columns.
constexpr std::array<int, 7> kLineColumns = {1, 2, 0, 3, 4, 5, 6};

QString WithBackslash(const QString& folder) {
    return folder.endsWith(u'\\') ? folder : folder + u'\\';
}

QString CurrentCataloguePath() { return WithBackslash(folders.CurrentFolder) + kCatalogueFileName; }

QStringList CatalogueLines(const CatalogueTable& table, int count) {
    count = std::clamp(count, 0, kMaxCatalogueRows);
    QStringList lines;
    lines.reserve(count + 1);
    lines << platform::NumberLine(count);
    for (int r = 1; r <= count; ++r) {
        lines << CatalogueRecordLine(table[r], int(kLineColumns.size()));
    }
    return lines;
}

// Why a catalogue was not written, where the user can be told more than
// that it was not.
struct WriteRefusal {
    bool inUse = false;  // other computers held the file open
    QString refused;     // the folder or another account's file this account may not write
};

// Written under `lock`, put in place only while the lock is still ours.
int WriteCatalogue(const QString& path, const CatalogueTable& table, int count,
                   platform::FileLock& lock, WriteRefusal* why = nullptr) {
    const platform::WriteResult written =
        platform::WriteTextFileConfirmed(path, CatalogueLines(table, count), lock.Confirmation());
    if (why) {
        *why = WriteRefusal{};  // of this write only: a change may be run again
        why->inUse = written == platform::WriteResult::Busy;
        // In a folder where only a file's maker may replace it, the list
        // another account's program made is told as that account's.
        if (written == platform::WriteResult::WriteProtected)
            why->refused = platform::RefusedWriteMessage(
                path, QStringLiteral("先生に、このフォルダをどのアカウントでも書きかえられるようにしてもらってください。"));
    }
    return written == platform::WriteResult::Ok ? 0 : 1;
}

}  // namespace

// Each value runs from a quote to the next; the row is emptied first so a
// short line leaves no stale values.
void ParseCatalogueRecord(const QString& line, std::array<QString, kCatalogueColumns>& row) {
    for (QString& cell : row) cell.clear();
    qsizetype pos = 0;
    for (int column : kLineColumns) {
        const qsizetype open = line.indexOf(u'\'', pos);
        if (open < 0) return;
        const qsizetype close = line.indexOf(u'\'', open + 1);
        if (close < 0) {  // unclosed: the value runs to the end of the line
            row[column] = line.mid(open + 1);
            return;
        }
        row[column] = line.mid(open + 1, close - open - 1);
        pos = close + 1;
    }
}

QString CatalogueRecordLine(const std::array<QString, kCatalogueColumns>& row, int values) {
    QStringList out;
    for (int i = 0; i < values && i < int(kLineColumns.size()); ++i) out << CatalogueText(row[kLineColumns[i]]);
    return u'\'' + out.join(QStringLiteral("','")) + u'\'';
}

namespace {

// The count line: one number (blanks around it allowed) from 0 to 32767;
// false when the file has no first line or the line holds no such count.
// The count line: a whole number of rows (the old program may write "3.").
bool CountOf(const QString& first, int& count) {
    static const QRegularExpression number(QStringLiteral("^[+]?[0-9]+(\\.[0-9]*)?$"));
    if (!number.match(first.trimmed()).hasMatch()) return false;
    const int64_t n = platform::RoundHalfEven(platform::Val(first));
    if (n < 0 || n > std::numeric_limits<int16_t>::max()) return false;
    count = static_cast<int>(n);
    return true;
}

bool ReadCount(platform::TextReader& reader, int& count) {
    QString first;
    return reader.ReadLine(first) && CountOf(first, count);
}

bool HoldsNothing(const platform::TextReader& reader) {
    return std::all_of(reader.Lines().begin(), reader.Lines().end(),
                       [](const QString& line) { return line.trimmed().isEmpty(); });
}

// Something is there under the name (a file, a folder, a broken link).
bool EntryExists(const QString& path) {
    const QFileInfo entry(platform::LocalPath(path));
    return entry.exists() || entry.isSymLink();
}

// Reads a catalogue file into `table` and sets `count` to the number of
// records. The open and the count are tried a bounded number of times, a
// short pause apart, since a peer may be rewriting the file; when they never
// succeed `count` stays 0 and the answer says how the file stood.
CatalogueRead ReadCatalogue(const QString& path, CatalogueTable& table, int16_t& count,
                            int attempts = kCatalogueReadAttempts) {
    CatalogueRead failure = CatalogueRead::Missing;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        platform::TextReader reader(path);
        int announced = 0;
        if (reader.IsOpen() && ReadCount(reader, announced)) {
            int read = announced;
            for (int i = 1; i <= announced; ++i) {
                QString line;
                if (!reader.ReadLine(line)) {
                    read = i - 1;
                    break;
                }
                // Records beyond the table's capacity are read past, not stored.
                if (i <= kMaxCatalogueRows) ParseCatalogueRecord(line, table[i]);
                if (reader.AtEnd()) {
                    read = i;
                    break;
                }
            }
            count = static_cast<int16_t>(std::clamp(read, 0, kMaxCatalogueRows));
            return CatalogueRead::Read;
        }
        if (reader.IsOpen()) {
            failure = HoldsNothing(reader) ? CatalogueRead::Empty : CatalogueRead::Unreadable;
        } else {
            failure = EntryExists(path) ? CatalogueRead::Unreadable : CatalogueRead::Missing;
        }
        if (attempt < attempts) platform::Wait(kCatalogueRetryMs);
    }
    return failure;
}

void SetScrollMaximum() {
    // The maximum is 1, not 0, while all records fit the 17 rows.
    catalogue.VScroll2Max = catalogue.CatalogueCount >= kListRows ? catalogue.CatalogueCount - kListRows : 1;
}

// What a change run under a catalogue's lock (see FileLock::Run) comes to
// when the lock was not had: `done` when it was.
CatalogueChange LockCatalogue(platform::LockResult locked, CatalogueChange done) {
    switch (locked) {
    case platform::LockResult::Held:
        return done;
    case platform::LockResult::Busy:
        return CatalogueChange::Busy;
    case platform::LockResult::Failed:
        break;
    }
    return CatalogueChange::WriteFailed;
}

// A peer may be half-way through replacing the file: the spaced retries of
// the read are spent before its lock is taken. Under the lock no peer is
// rewriting it, so the read there is one look, and the lock is held briefly.
// Only the count line is read here: the rows are for the read under the lock.
void AwaitWholeCatalogue(const QString& path) {
    for (int attempt = 1; attempt <= kCatalogueReadAttempts; ++attempt) {
        QFile file;
        if (platform::OpenForRead(file, platform::LocalPath(path), platform::kLargestTextFile)) {
            // The count is ASCII: the first bytes up to the line's end are enough.
            QByteArray head = file.read(64);
            for (const char end : {'\r', '\n'})
                if (const qsizetype at = head.indexOf(end); at >= 0) head.truncate(at);
            int announced = 0;
            if (CountOf(QString::fromLatin1(head), announced)) return;
        }
        if (attempt < kCatalogueReadAttempts) platform::Wait(kCatalogueRetryMs);
    }
}

// Shown only once the catalogue's lock is let go: every other machine's
// change of the list waits on it while the pupil reads the box.
void ShowChangeFailure(CatalogueChange result, const WriteRefusal& why) {
    if (result == CatalogueChange::Busy) platform::MsgBox(platform::LockBusyMessage(kCatalogueBusyMessage));
    if (result != CatalogueChange::WriteFailed) return;
    if (why.inUse)
        platform::MsgBox(kCatalogueInUseMessage);
    else if (!why.refused.isEmpty())
        platform::MsgBox(kCatalogueWriteFailedMessage + u'\n' + why.refused);
    else
        platform::MsgBox(LockRefusedMessage(kCatalogueWriteFailedMessage, kListNotWrittenThere));
}

}  // namespace

int SaveCatalogue() {
    // Written under the lock, so that it never lands between another
    // program's reading and writing of the same catalogue.
    platform::FileLock lock(CurrentCataloguePath());
    CatalogueChange written = CatalogueChange::WriteFailed;
    WriteRefusal why;
    const platform::LockResult locked = lock.Run([&] {
        if (WriteCatalogue(CurrentCataloguePath(), catalogue.Catalogue, catalogue.CatalogueCount,
                           lock, &why) == 0)
            written = CatalogueChange::Written;
    });
    const CatalogueChange result = LockCatalogue(locked, written);
    if (result == CatalogueChange::Written) return 0;
    lock.Release();
    ShowChangeFailure(result, why);
    return 1;
}

int SaveCatalogueTo(const QString& path) {
    platform::FileLock lock(path);
    int written = 1;
    const platform::LockResult locked = lock.Run([&] {
        written =
            WriteCatalogue(path, catalogue.MergeCatalogue, catalogue.MergeCatalogueCount, lock);
    });
    return locked == platform::LockResult::Held ? written : 1;
}

CatalogueRead LoadCatalogue() { return LoadCatalogue(kCatalogueReadAttempts); }

CatalogueRead LoadCatalogue(int attempts) {
    catalogue.CatalogueCount = 0;
    const CatalogueRead read = ReadCatalogue(CurrentCataloguePath(), catalogue.Catalogue,
                                             catalogue.CatalogueCount, attempts);
    // A read that gives up leaves the scroll bar as it was.
    if (read == CatalogueRead::Read) SetScrollMaximum();
    return read;
}

CatalogueCopy ReadCatalogueCopy(const QString& folder) {
    CatalogueCopy copy;
    copy.read = ReadCatalogue(WithBackslash(folder) + kCatalogueFileName, *copy.rows, copy.count);
    return copy;
}

void TakeCatalogueCopy(const CatalogueCopy& copy) {
    catalogue.CatalogueCount = copy.count;
    std::copy_n(copy.rows->begin() + 1, copy.count, catalogue.Catalogue.begin() + 1);
    if (copy.read == CatalogueRead::Read) SetScrollMaximum();
}

CatalogueRead LoadCatalogueFrom(const QString& path, int attempts) {
    catalogue.MergeCatalogueCount = 0;
    return ReadCatalogue(path, catalogue.MergeCatalogue, catalogue.MergeCatalogueCount, attempts);
}

CatalogueChange ChangeCatalogue(const std::function<bool()>& change) {
    const QString path = CurrentCataloguePath();
    platform::FileLock lock(path);
    // Nothing is read where a link out of the drives leads: the lock
    // refuses such a folder.
    if (lock.Folder().Inside()) AwaitWholeCatalogue(path);
    CatalogueChange changed = CatalogueChange::WriteFailed;
    WriteRefusal why;
    const platform::LockResult locked = lock.Run([&] {
        // Rows other programs wrote since the list was read are kept.
        if (LoadCatalogue(1) == CatalogueRead::Unreadable) {
            changed = CatalogueChange::Unreadable;
        } else if (!change()) {
            changed = CatalogueChange::Unchanged;
        } else if (WriteCatalogue(path, catalogue.Catalogue, catalogue.CatalogueCount, lock,
                                  &why) == 0) {
            SetScrollMaximum();
            changed = CatalogueChange::Written;
        } else {
            changed = CatalogueChange::WriteFailed;
        }
    });
    const CatalogueChange result = LockCatalogue(locked, changed);
    lock.Release();
    ShowChangeFailure(result, why);
    return result;
}

CatalogueChange ChangeCatalogueAt(const QString& path, const std::function<bool()>& change,
                                  int64_t waitMs) {
    platform::FileLock lock(path);
    if (lock.Folder().Inside()) AwaitWholeCatalogue(path);
    CatalogueChange changed = CatalogueChange::WriteFailed;
    const platform::LockResult locked = lock.Run(
        [&] {
            if (LoadCatalogueFrom(path, 1) == CatalogueRead::Unreadable) {
                changed = CatalogueChange::Unreadable;
            } else if (!change()) {
                changed = CatalogueChange::Unchanged;
            } else {
                changed = WriteCatalogue(path, catalogue.MergeCatalogue,
                                         catalogue.MergeCatalogueCount, lock) == 0
                              ? CatalogueChange::Written
                              : CatalogueChange::WriteFailed;
            }
        },
        waitMs);
    return LockCatalogue(locked, changed);
}

CatalogueChange MakeCatalogueIfNone(const QString& path) {
    platform::FileLock lock(path);
    CatalogueChange made = CatalogueChange::WriteFailed;
    const platform::LockResult locked = lock.Run([&] {
        const auto scratch = std::make_unique<CatalogueTable>();  // large: not on the stack
        int16_t count = 0;
        // Under the lock no peer is half-way through writing it: one look is enough.
        const CatalogueRead read = ReadCatalogue(path, *scratch, count, 1);
        if (read == CatalogueRead::Read) {
            made = CatalogueChange::Unchanged;
        } else if (read == CatalogueRead::Unreadable) {
            made = CatalogueChange::Unreadable;
        } else {
            made = WriteCatalogue(path, *scratch, 0, lock) == 0 ? CatalogueChange::Written
                                                                : CatalogueChange::WriteFailed;
        }
    });
    return LockCatalogue(locked, made);
}

QString OwnerValue(const QString& userName, const QString& schoolClassName) {
    if (schoolClassName.isEmpty()) return userName;
    return userName + QStringLiteral(" ＜") + schoolClassName + QStringLiteral("＞");
}

QString CatalogueText(const QString& typed) {
    QString text = typed;
    text.replace(u'\'', QChar(0x2019));
    return text;
}

bool IsUsableCatalogueFolder(const QString& folder) {
    // "KIPO_" and the folder number, in any case, as this program names them;
    // on the class share "TKIPO_", the machine, the number and, for a file sent
    // to friends, its time code (with a count when one second saw two sends).
    static const QRegularExpression name(
        QStringLiteral("^(KIPO_[0-9]+|TKIPO_[0-9]{1,2}_[0-9]+(_[0-9A-Za-z]{3}(_[0-9]+)?)?)$"),
        QRegularExpression::CaseInsensitiveOption);
    return platform::IsPlainName(folder) && name.match(folder).hasMatch();
}

bool CatalogueRowUsable(int row) {
    if (row < 1 || row > catalogue.CatalogueCount || row > kMaxCatalogueRows) return false;
    return IsUsableCatalogueFolder(catalogue.Catalogue[row][2]);
}

QString CatalogueFileFolder(int row) {
    if (!CatalogueRowUsable(row)) return {};
    return WithBackslash(folders.CurrentFolder) + catalogue.Catalogue[row][2] + u'\\';
}

}  // namespace store
