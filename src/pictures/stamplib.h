#pragma once
// The stamp library in ProgramFolder's "IMG\": the master STPMST.TXT (one
// category a line: "list","strip","caption"), each category's list of at
// most eight stamp names, its strip of 80-pixel thumbnails, and the stamps.
#include <QString>
#include <QStringList>
#include <optional>

namespace pictures {

inline constexpr int kStampsPerCategory = 8;

struct StampCategoryLine {
    QString listFile;
    QString stripPicture;
    QString caption;
};

// The three quoted fields of a master line; nothing when a field is not closed.
std::optional<StampCategoryLine> ParseStampMasterLine(const QString& line);

// Path of a library file (a name from the master or a list file); empty when
// the name is not one plain file name.
QString StampLibraryPath(const QString& name);

// Reads the master into StampCategories and the category list Form33.List1.
// Reading ends at a line with an unclosed field and after 300 lines. False
// when the master could not be opened or a line ended the reading early.
bool ReadStampMaster();

// The names of a category's list file, at most eight; nothing when it cannot
// be opened (or the category is outside the table).
std::optional<QStringList> ReadStampNames(int category);

// The caption under a stamp: its name before the first ".".
QString StampCaption(const QString& name);

}  // namespace pictures
