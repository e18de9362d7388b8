#pragma once
// The other file of a gallery send: the destination catalogue dialog Form28
// and the sending of the open file's marked cards into a gallery file.
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

#include "store/catalogue.h"

namespace network {

inline const QString kForm28 = QStringLiteral("Form28");
constexpr int kTargetListRows = 23;

struct TargetListState {
    std::unique_ptr<store::CatalogueTable> TargetCatalogue =
        std::make_unique<store::CatalogueTable>();  // rows 1..count
    int16_t TargetCatalogueCount = 0;
    int16_t TargetCatalogueTopRow = 0;           // rows scrolled away above the first line
    std::array<int16_t, 26> TargetListRowMap{};  // row shown on line k (1..23), 0 none
    int16_t TargetSelectedListRow = 0;           // highlighted line, 0 none
    int16_t TargetSelectedRow = 0;               // its row
};
extern TargetListState targetList;
void ResetTargetList();

// Reads TargetFolder's KIPOMENU2.DAT into TargetCatalogue; false when it
// cannot be read (the caller ends its command).
bool ReadTargetCatalogue();
// Draws the list on Form28.Picture1 and fills TargetListRowMap.
void DrawTargetCatalogue();
void Form28_Picture1_MouseDown(int button, int shift, double x, double y);
void Form28_VScroll1_Change(int value);
void Form28_Command1_Click();  // OK
void Form28_Command2_Click();  // cancel

// "ｷﾞｬﾗﾘｰへ送る": appends the marked cards of the open file to a gallery file.
void mnusendgal_Click();

}  // namespace network
