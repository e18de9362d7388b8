#pragma once
// The information file of a file of cards, N + FILEINF.DAT: its subtitle,
// four tag categories with their choices and four data item names.
#include <QString>
#include <array>

namespace store {

// The names are kept as the rest of the program uses them, although they do
// not say what they hold: TagChoices holds the category names, ItemNames the
// choice lists and TagCategories the item names.
struct FileInfo {
    QString FileSubtitle;                // the file's subtitle
    std::array<QString, 6> TagChoices;   // 1..4: name of tag category i
    std::array<QString, 6> ItemNames;    // 1..4: choices of tag category i, as "{a}{b}{c}"
    std::array<QString, 6> TagCategories;  // 1..4: name of data item i
};

extern FileInfo fileInfo;

// Reads FilePrefix + "FILEINF.DAT" into fileInfo. A missing or unreadable file
// leaves the lists empty and the subtitle as it was; nothing is shown.
void LoadFileInfo();

}  // namespace store
