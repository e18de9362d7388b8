/*
 * Turns the stamp library's text files into the state the stamp picker draws from. ReadStampMaster
 * fills the category table and the form's list together; ReadStampNames looks a category up in
 * that table, so the master has to be read first. File names found in the table become paths
 * through StampLibraryPath, which answers with an empty path for a name that is not plain.
 */
#include "pictures/stamplib.h"

#include "pictures/state.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "store/state.h"

namespace pictures {

std::optional<StampCategoryLine> ParseStampMasterLine(const QString& line) {
    // The first character opens field 1 whatever it is; each later field
    // opens at the next quote after the previous field's closing quote.
    QString fields[3];
    qsizetype open = 0;
    for (int f = 0; f < 3; ++f) {
        // In "a.txt","b.bmp","Cap" the first field closes at 6, so the search starts at 7 and
        // finds the next quote at 8.
        if (f > 0) open = line.indexOf(u'"', open);
        // A line with only two fields in quotes has an empty caption.
        if (f == 2 && open < 0) break;
        // An empty line fails here on its first field, a line with one field on its second.
        if (open < 0 || open >= line.size()) return std::nullopt;
        const qsizetype close = line.indexOf(u'"', open + 1);
        if (close < 0) return std::nullopt;
        fields[f] = line.mid(open + 1, close - open - 1);
        open = close + 1;
    }
    return StampCategoryLine{fields[0], fields[1], fields[2]};
}

QString StampLibraryPath(const QString& name) {
    // Names come from the library's own files: only plain names become paths.
    if (!platform::IsPlainName(name)) return {};
    return store::folders.ProgramFolder + QStringLiteral("IMG\\") + name;
}

bool ReadStampMaster() {
    auto& s = state;
    const QString form = QStringLiteral("Form33"), list = QStringLiteral("List1");
    platform::ClearControlItems(form, list);
    // Emptied before the file is opened, so a failed open leaves 0, the count at which
    // StampButton_Click reads the master again.
    s.StampCategoryCount = 0;
    platform::TextReader reader(store::folders.ProgramFolder + QStringLiteral("img\\stpmst.txt"));
    if (!reader.IsOpen()) return false;
    QString line;
    while (reader.ReadLine(line)) {
        if (s.StampCategoryCount >= kMaxStampCategories) break;
        const std::optional<StampCategoryLine> parsed = ParseStampMasterLine(line);
        if (!parsed) return false;
        // Categories count from 1 and list items from 0: category k is item k - 1, which
        // Form33_List1_Click relies on.
        const int k = ++s.StampCategoryCount;
        s.StampCategories[k][1] = parsed->listFile;
        s.StampCategories[k][2] = parsed->stripPicture;
        s.StampCategories[k][3] = parsed->caption;
        platform::AddControlItem(form, list, parsed->caption);
    }
    return true;
}

std::optional<QStringList> ReadStampNames(int category) {
    // A page always asks for five categories, so a library with fewer gets here with numbers past
    // its last.
    if (category < 1 || category > state.StampCategoryCount) return std::nullopt;
    const QString path = StampLibraryPath(state.StampCategories[category][1]);
    if (path.isEmpty()) return std::nullopt;
    platform::TextReader reader(path);
    if (!reader.IsOpen()) return std::nullopt;
    QStringList names;
    QString line;
    while (names.size() < kStampsPerCategory && reader.ReadLine(line)) names << line;
    return names;
}

// "a.b.bmp" gives "a"; a name without a dot gives an empty caption.
QString StampCaption(const QString& name) {
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? QString() : name.left(dot);
}

}  // namespace pictures
