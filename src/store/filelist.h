#pragma once
// The home screen's file list on Form1.Picture16: a header and 17 rows of 25
// pixels, one coloured band per file of `Catalogue` from CatalogueTopRow on,
// the user's own files in black, other users' in blue, the selected row
// inverted.
#include <QString>

namespace store {

constexpr int kFileListWidth = 785;   // Form1.Picture16
constexpr int kFileListHeight = 448;

// Redraws the whole list; sets ListRowMap and brings SelectedListRow into
// 1..CatalogueCount when there is a file.
void DrawCatalogue();

// An owner value cut into the maker and the class: "name ＜class＞" gives
// "name" and "class"; without " ＜" the whole owner is the maker.
struct OwnerParts {
    QString maker;
    QString schoolClass;
};
OwnerParts SplitOwner(const QString& owner);

// True when a record's owner is exactly UserName + " ＜" + SchoolClassName + "＞".
bool IsOwnFile(const QString& owner);

// A row's number as the list shows it: right-aligned in three characters, a
// four-digit number showing its last three.
QString ListNumberText(int number);

}  // namespace store
