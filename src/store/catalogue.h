#pragma once
// The catalogue of a folder of files: KIPOMENU2.DAT (CP932, CR LF), a count
// line " n " and one record per file, newest first:
//   'title','folder','owner','created','type','remark','number'
// In memory the owner is column 0, title 1, folder 2, created 3, type 4,
// remark 5, number 6. The home list (DrawCatalogue) shows `Catalogue`.
#include "platform/filelock.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace store {

constexpr int kMaxCatalogueRows = 1000;
constexpr int kCatalogueColumns = 10;  // 0..6 stored, 7..9 unused
constexpr int kListRows = 17;          // visible rows of the home list
// Attempts to open a catalogue and read its count, and the pause between
// them: a peer may be rewriting the file on the class share.
constexpr int kCatalogueReadAttempts = 10;
constexpr int kCatalogueRetryMs = 30;

inline const QString kCatalogueFileName = QStringLiteral("KIPOMENU2.DAT");

// Rows 0..1000, columns 0..9; row 0 is unused.
using CatalogueTable = std::array<std::array<QString, kCatalogueColumns>, kMaxCatalogueRows + 1>;

struct CatalogueState {
    CatalogueTable Catalogue;           // catalogue of CurrentFolder, rows 1..CatalogueCount
    int16_t CatalogueCount = 0;         // 0..1000
    CatalogueTable MergeCatalogue;      // another folder's catalogue, for the network's merges
    int16_t MergeCatalogueCount = 0;    // 0..1000
    int16_t CatalogueTopRow = 0;        // records above the first visible row; the scroll handler sets it
    int16_t SelectedListRow = 0;        // selected visible row 1..17, 0 after a new listing; list handlers set it
    std::array<int16_t, 26> ListRowMap{};  // Catalogue row shown on visible row r, 0 for none; DrawCatalogue writes it
    // Form1.VScroll2 until the shell's widget exists: LoadCatalogue sets the
    // maximum, the shell's change handler reads and writes the value.
    int VScroll2Max = 1;
    int VScroll2Value = 0;
};

extern CatalogueState catalogue;

// Tests start from a fresh catalogue.
void ResetCatalogueState();

// How a catalogue file stood when it was read.
enum class CatalogueRead {
    Read,        // its count and records were read
    Missing,     // there is no such file
    Empty,       // the file holds nothing (an empty catalogue of an older drive dialog)
    Unreadable,  // the file is there but cannot be opened, or its count line holds no count
};

// Writes Catalogue to CurrentFolder's KIPOMENU2.DAT, replacing it whole. A
// failure is shown to the user; returns 0 written, 1 not.
int SaveCatalogue();
// Writes MergeCatalogue to `path`, replacing it whole. Shows nothing (the
// network's merges run on a timer); returns 0 written, 1 not.
int SaveCatalogueTo(const QString& path);
// Reads CurrentFolder's KIPOMENU2.DAT into Catalogue and sets VScroll2Max
// (not when the file could not be read).
CatalogueRead LoadCatalogue();
// The same with `attempts` reads at most (a bounded, spaced retry while a
// peer may be rewriting the file; one under the file's lock).
CatalogueRead LoadCatalogue(int attempts);
// A read of a folder's catalogue kept apart from Catalogue: made off the
// window's thread (it touches no shared state), then taken in on it.
struct CatalogueCopy {
    std::unique_ptr<CatalogueTable> rows = std::make_unique<CatalogueTable>();
    int16_t count = 0;
    CatalogueRead read = CatalogueRead::Missing;
};
// Reads the catalogue of `folder` (a Windows folder path) as LoadCatalogue does.
CatalogueCopy ReadCatalogueCopy(const QString& folder);
// Puts a copy into Catalogue as LoadCatalogue would have.
void TakeCatalogueCopy(const CatalogueCopy& copy);
// Reads the catalogue at `path` into MergeCatalogue (at most `attempts`
// reads, as LoadCatalogue); touches no control.
CatalogueRead LoadCatalogueFrom(const QString& path, int attempts = kCatalogueReadAttempts);

enum class CatalogueChange {
    Written,     // the change is in the file
    Unchanged,   // the change was not made (the change said so, or nothing was needed)
    Unreadable,  // the file is there but cannot be read: it was left as it is
    Busy,        // another program kept the catalogue locked for the whole wait
    WriteFailed, // the file could not be written (or locked); it is as it was
};

// The read-modify-write of CurrentFolder's catalogue, which other machines
// and windows may change at the same time: under the catalogue's lock the
// file is read again into Catalogue (as LoadCatalogue does), `change` alters
// Catalogue and answers whether to write, and Catalogue is written back.
// A missing or empty file is an empty catalogue; an unreadable one is never
// written over (the caller says so in its own words). Busy and a failed write
// are shown to the user; after a failed write Catalogue still holds the
// change, which the caller takes back.
CatalogueChange ChangeCatalogue(const std::function<bool()>& change);
// The same for the catalogue at `path` in MergeCatalogue (another folder's,
// such as the class share's), waiting at most `waitMs` for its lock. Shows
// nothing: the network's merges run on a timer.
CatalogueChange ChangeCatalogueAt(const QString& path, const std::function<bool()>& change,
                                  int64_t waitMs = platform::kLockTimingWait);
// Writes an empty catalogue (" 0 ") at `path` when there is none there (no
// file, or an empty one), under its lock. A catalogue that is there is left
// as it is, readable or not. Shows nothing.
CatalogueChange MakeCatalogueIfNone(const QString& path);

// Message shown when a catalogue cannot be written.
inline const QString kCatalogueWriteFailedMessage = QStringLiteral("ファイルの一覧を書き出しできません。");
// Message shown when the share refused to replace the catalogue because
// other computers held it open.
inline const QString kCatalogueInUseMessage = QStringLiteral(
    "ほかのコンピュータがファイルの一覧を開いているため、書きかえできませんでした。"
    "しばらくしてから、もう一度やってください。");
// Message shown when another program keeps the catalogue locked.
inline const QString kCatalogueBusyMessage =
    QStringLiteral("ほかのコンピュータがファイルの一覧を書きかえています。しばらくしてから、もう一度やってください。");

// The owner value of a record made by the user: the user name, followed by
// " ＜" + class + "＞" when the class is not empty.
QString OwnerValue(const QString& userName, const QString& schoolClassName);
// A typed text made fit for a catalogue value: a "'" would end the value.
QString CatalogueText(const QString& typed);

// Cuts a record line into a row: the quoted values in the order of the file
// go to columns 1, 2, 0, 3, 4, 5, 6; a value whose quote is missing stays empty.
void ParseCatalogueRecord(const QString& line, std::array<QString, kCatalogueColumns>& row);
// The record line of a row with its first `values` values (7 for a
// catalogue, 6 for a fragment).
QString CatalogueRecordLine(const std::array<QString, kCatalogueColumns>& row, int values = 7);

// A folder column names a path only when it is a file folder's name, KIPO_<n>
// (or, on the class share, TKIPO_<machine>_<n> with an optional time code);
// rows whose folder is anything else cannot be opened, copied or deleted.
bool IsUsableCatalogueFolder(const QString& folder);
// The same for row `row` of Catalogue (1..CatalogueCount).
bool CatalogueRowUsable(int row);
// The folder of row `row`'s file: CurrentFolder + folder + "\"; empty when
// the row is not usable.
QString CatalogueFileFolder(int row);

}  // namespace store
