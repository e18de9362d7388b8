#pragma once
// Two small neighbours of the text bar: the card title boxes Text3 (title
// strip) and Text20 (beside note cards), which always hold the same text,
// and the keys that move between the item fields Text19 of the record panel.
#include <QString>

namespace editor {

void Text3_Change();
void Text20_Change();
// A title typed (not set by the program): checked as the text bar checks its
// text, then copied to the twin.
constexpr int kMaxTitleLength = 15;
void Text3_Edited();
void Text20_Edited();

// The control the focus goes to from Text19(index) for a key (Down and Enter
// onward, Up back, past the ends to the tag boxes Combo1); empty for other keys.
QString Text19_FocusTarget(int index, int keyCode);
void Text19_KeyDown(int index, int keyCode, int shift);

}  // namespace editor
