/*
 * Moves one text block between the editor's state and the card's text lines, which are counted
 * from 1. PutTextBlock writes the head from point 2 and the current values; TakeTextBlock reads it
 * back into point 1, the mark and the saved values, then closes the gap. Both work at
 * TextBlockIndex and leave it unchanged.
 */
#include "store/textblock.h"

#include "platform/basic.h"
#include "platform/dialogs.h"
#include "store/card.h"
#include "store/parser.h"

#include <QStringList>

namespace store {

EditPoints editPoints;
TextBlockState textBlock;

namespace {

const QString kHead = QStringLiteral("＞設定情報");

// A CR ends a line (which may be empty); other control characters are
// dropped; a last line is kept only when it is not empty.
QStringList SplitPendingText(const QString& text) {
    // The LF of a CR LF pair is dropped as a control character, so a, CR LF, CR LF, b gives three
    // lines: a, an empty one and b.
    QStringList lines;
    QString current;
    for (QChar c : text) {
        if (c == u'\r') {
            lines.append(current);
            current.clear();
        } else if (c.unicode() >= 0x20) {
            current += c;
        }
    }
    if (!current.isEmpty()) lines.append(current);
    return lines;
}

}  // namespace

int PutTextBlock() {
    QStringList record;
    record.append(kHead + platform::NumTextSingle(editPoints.PointsX[2]) + u',' +
                  platform::NumTextSingle(editPoints.PointsY[2]) + u',' + QString::number(editPoints.LineColour) +
                  u',' + QString::number(textBlock.TextBlockLength) + u',' +
                  QString::number(textBlock.TextBlockFontSize) + u',' + QString::number(textBlock.TextBlockEffect) +
                  u',' + QString::number(textBlock.TextBlockVertical));
    record.append(SplitPendingText(card.PendingText));
    const int n = record.size();
    const int count = card.TextLineCount;
    if (count + n > kMaxTextLines) {
        platform::Beep();
        return 1;
    }
    int at = textBlock.TextBlockIndex;
    if (count == 0 || at < 1 || at > count + 1) at = count + 1;
    for (int i = count; i >= at; --i) card.TextLines[i + n] = card.TextLines[i];
    for (int k = 0; k < n; ++k) card.TextLines[at + k] = record[k];
    card.TextLineCount = static_cast<int16_t>(count + n);
    return 0;
}

QString TakeTextBlock() {
    QString text;
    const int at = textBlock.TextBlockIndex;
    const int count = card.TextLineCount;
    if (at < 1 || at > count) return text;

    // The head word is five characters long, so the fields begin at 1-based position 6.
    ParseFieldsOf(card.TextLines[at], 6);
    // Beyond ParsedCount the table still holds numbers of earlier lines, so a field missing from
    // the head must read as 0.
    auto value = [](int k) { return k <= parser.ParsedCount ? parser.ParsedValues[k] : 0.0f; };
    editPoints.PointsX[1] = editPoints.MarkX = value(1);
    editPoints.PointsY[1] = editPoints.MarkY = value(2);
    textBlock.SavedTextBlockColour = platform::CInt(value(3));
    textBlock.SavedTextBlockLength = platform::CInt(value(4));
    textBlock.SavedTextBlockFontSize = platform::CInt(value(5));
    textBlock.SavedTextBlockEffect = platform::CInt(value(6));
    textBlock.SavedTextBlockVertical = platform::CInt(value(7));

    int end = at + 1;
    for (; end <= count && !card.TextLines[end].startsWith(kHead); ++end) text += card.TextLines[end] + QStringLiteral("\r\n");

    // With count 10, at 3 and end 6, three lines go: 6..10 move to 3..7 and everything from 8 on
    // is cleared.
    const int removed = end - at;
    for (int i = end; i <= count; ++i) card.TextLines[i - removed] = card.TextLines[i];
    card.TextLineCount = static_cast<int16_t>(count - removed);
    for (int i = card.TextLineCount + 1; i <= kMaxTextLines; ++i) card.TextLines[i].clear();
    return text;
}

}  // namespace store
