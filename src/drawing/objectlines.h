#pragma once
// Reading the command line in store::parser.ParseLine the way the hit tests,
// the handles and the block operations share: the shape word, the quoted
// name or text, the picture's size suffix and the box of placed characters.
#include <QSize>
#include <QString>

namespace drawing {

// "＞座標" lines: drops the keyword and the blanks after it from ParseLine,
// takes the word before the first comma and parses the numbers after it.
// False (nothing parsed) when the word has no comma after it.
bool ReadShapeWord(QString& word);

// Lines with a quoted name or text: the text between the first two single
// quotes from the 1-based position `from`, numbers after the first comma
// behind the closing quote. False when the closing quote is missing.
bool ReadQuotedLine(int from, QString& quoted);

// A drawn picture's size suffix " <w,h": w and h read, the line cut before
// its "<". False (line kept) when the line has no suffix.
bool CutPictureSuffix(float& w, float& h);

// Where picked characters lie, card-relative, unrounded: x2 left of x1 for
// vertical writing, as the characters run from the anchor leftward.
struct CharacterBox {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The box of the characters whose numbers ParseFields has just read and
// whose text is in render::rs.TypedText (its "<CR>" become line breaks).
// Sets the canvas font ("ＭＳ 明朝" for font code 0, and also for 10 when
// `minchoFor10`) and the extents. Needs six numbers.
CharacterBox MeasureCharacterBox(bool minchoFor10);

// The note icon "misc31.ico" of the program's folder put into the image
// plane Form1.Picture6: its size (empty when it cannot be read), also in the
// extents. The plane no longer holds the picture the loader remembers.
QSize LoadSoundIcon();

// Whether ParseFields read at least `count` numbers, all of them finite.
bool HasNumbers(int count);

}  // namespace drawing
