#include "store/catalogue.h"

#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "store/state.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <limits>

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

int WriteCatalogue(const QString& path, const CatalogueTable& table, int count) {
    return platform::WriteTextFile(path, CatalogueLines(table, count)) == platform::WriteResult::Ok ? 0 : 1;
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

// The count line: a 16-bit number; false when the file has no first line or
// the number does not fit.
bool ReadCount(platform::TextReader& reader, int& count) {
    QString first;
    if (!reader.ReadLine(first)) return false;
    const int64_t n = platform::RoundHalfEven(platform::Val(first));
    if (n < std::numeric_limits<int16_t>::min() || n > std::numeric_limits<int16_t>::max()) return false;
    count = static_cast<int>(n);
    return true;
}

// Reads a catalogue file into `table` and sets `count` to the number of
// records. The open and the count are tried a bounded number of times, a
// short pause apart, since a peer may be rewriting the file; false when they
// never succeeded (`count` stays 0).
bool ReadCatalogue(const QString& path, CatalogueTable& table, int16_t& count) {
    for (int attempt = 1; attempt <= kCatalogueReadAttempts; ++attempt) {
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
            return true;
        }
        if (attempt < kCatalogueReadAttempts) platform::Wait(kCatalogueRetryMs);
    }
    return false;
}

}  // namespace

int SaveCatalogue() {
    if (WriteCatalogue(CurrentCataloguePath(), catalogue.Catalogue, catalogue.CatalogueCount) == 0) return 0;
    platform::MsgBox(kCatalogueWriteFailedMessage);
    return 1;
}

int SaveCatalogueTo(const QString& path) {
    return WriteCatalogue(path, catalogue.MergeCatalogue, catalogue.MergeCatalogueCount);
}

void LoadCatalogue() {
    catalogue.CatalogueCount = 0;
    // A read that gives up leaves the scroll bar as it was.
    if (!ReadCatalogue(CurrentCataloguePath(), catalogue.Catalogue, catalogue.CatalogueCount)) return;
    // The maximum is 1, not 0, while all records fit the 17 rows.
    catalogue.VScroll2Max = catalogue.CatalogueCount >= kListRows ? catalogue.CatalogueCount - kListRows : 1;
}

void LoadCatalogueFrom(const QString& path) {
    catalogue.MergeCatalogueCount = 0;
    ReadCatalogue(path, catalogue.MergeCatalogue, catalogue.MergeCatalogueCount);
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
