#pragma once
// Printing the marked cards of the open file in four sheet layouts, and the
// card being edited, through the printer layer.

namespace output {

enum class SheetLayout { One, Two, Four, Eight };

// MNUCARDPRINT2, MNUCARDPRINT3, MNUCARDPRINT, MNUCARDPRINT1.
void PrintMarkedCards(SheetLayout layout);
void MNUCARDPRINT2_Click();
void MNUCARDPRINT3_Click();
void MNUCARDPRINT_Click();
void MNUCARDPRINT1_Click();
// The card being edited, with the editor's unsaved changes.
void MNUPRINT_Click();
// "プリンタの設定" of both menus.
void mnusetprinter_Click();

}  // namespace output
