/*
 * Reads and builds the text lines of a card's answer record. The type line is matched by its first
 * four characters and its numbers are found by counting commas; answer texts are found by counting
 * apostrophes. The builder and the readers must therefore keep the same line form. Only appending
 * changes the current card.
 */
#include "render/quiz_record.h"

#include "platform/basic.h"
#include "platform/dialogs.h"
#include "store/card.h"

namespace render::quiz {

namespace {

// Entry t - 1 belongs to the AnswerType of value t, so the order must follow the enum.
const char16_t* const kTypeWords[] = {u"タイプ１", u"タイプ２", u"タイプ３", u"タイプ４",
                                      u"タイプ５", u"タイプ６", u"タイプ７", u"タイプ８"};

// The text between apostrophes `first` and `first` + 1 (0-based count).
QString BetweenApostrophes(const QString& line, int first) {
    int open = -1;
    // Stops at the opening apostrophe. In C'ab'<'ok'> with first = 2 the finds are at 1, 4 and 6,
    // the close is at 9, and "ok" is returned.
    for (int k = 0; k <= first; ++k) {
        open = line.indexOf(u'\'', open + 1);
        if (open < 0) return QString();
    }
    const int close = line.indexOf(u'\'', open + 1);
    return close < 0 ? QString() : line.mid(open + 1, close - open - 1);
}

}  // namespace

AnswerType TypeOf(const QString& typeLine) {
    const QString word = typeLine.left(4);
    for (int t = 1; t <= 8; ++t) {
        if (word == QString::fromUtf16(kTypeWords[t - 1])) return static_cast<AnswerType>(t);
    }
    return AnswerType::None;
}

QString TypeWord(AnswerType type) {
    const int t = static_cast<int>(type);
    return t >= 1 && t <= 8 ? QString::fromUtf16(kTypeWords[t - 1]) : QString();
}

AnswerMark MarkOf(const QString& line) {
    if (line.startsWith(u'C')) return AnswerMark::Correct;
    if (line.startsWith(u'W')) return AnswerMark::Wrong;
    return AnswerMark::None;
}

QString AnswerText(const QString& line) { return BetweenApostrophes(line, 0); }
QString AnswerReply(const QString& line) { return BetweenApostrophes(line, 2); }

QString TextAnswerLine(const QString& mark, const QString& text, const QString& reply) {
    return mark + u'\'' + text + QStringLiteral("'<'") + reply + QStringLiteral("'>");
}

bool FitsAnswerLine(const QString& typed) { return !typed.contains(u'\''); }

std::optional<int> NumberAfterComma(const QString& line, int n) {
    int at = -1;
    for (int k = 0; k < n; ++k) {
        at = line.indexOf(u',', at + 1);
        if (at < 0) return std::nullopt;
    }
    // For "タイプ１,20,30,3" and n = 2 the commas at 7 and 10 enclose "30". An empty field still gives
    // a number, not nullopt.
    const int next = line.indexOf(u',', at + 1);
    const QString field = next < 0 ? line.mid(at + 1, 10) : line.mid(at + 1, next - at - 1);
    return platform::CInt(platform::Val(field));
}

bool AppendAnswerLine(const QString& line) {
    auto& card = store::card;
    if (card.AnswerCount >= kMaxAnswers) {
        platform::Beep();
        return false;
    }
    if (card.AnswerCount < 0) card.AnswerCount = 0;
    ++card.AnswerCount;
    // Slot 1 is kept for the type line, so the first answer goes to slot 2 and the nineteenth to
    // slot 20.
    card.AnswerLines[card.AnswerCount + 1] = line;
    return true;
}

}  // namespace render::quiz
