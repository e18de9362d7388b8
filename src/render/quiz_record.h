#pragma once
// The card's quiz as its "！回答" lines hold it: the type words, the forms of
// the answer lines and how every reader splits them. Texts stand between
// apostrophes without escapes, so a text may not hold one.
#include <QString>
#include <optional>

namespace render::quiz {

// The answer type named by the first four characters of the type line.
enum class AnswerType {
    None = 0,  // no quiz, or a word no type has
    Typed = 1,
    Lines = 2,
    MovePieces = 3,
    WordButtons = 4,
    WordChecks = 5,
    TrueFalse = 6,
    Sentence = 7,
    ScreenRegions = 8,
};
AnswerType TypeOf(const QString& typeLine);
// "タイプ１" .. "タイプ８".
QString TypeWord(AnswerType type);

// The first character of a text answer line.
enum class AnswerMark { Correct, Wrong, None };
AnswerMark MarkOf(const QString& line);

// The text between the first two apostrophes; empty when either is missing.
QString AnswerText(const QString& line);
// The reply between the third and fourth apostrophes; empty when one is missing.
QString AnswerReply(const QString& line);
// mark, "'", text, "'<'", reply, "'>"; mark "C", "W" or empty.
QString TextAnswerLine(const QString& mark, const QString& text, const QString& reply);
// Whether typed text can stand in an answer line as typed: the line form has
// no escape for an apostrophe.
bool FitsAnswerLine(const QString& typed);

// The number of the field after the n-th comma (1-based), up to the next
// comma; the last field is read from at most 10 characters. Rounded half to
// even. nullopt when the line has fewer commas.
std::optional<int> NumberAfterComma(const QString& line, int n);

// Appends an answer line to the current card's record. The record holds the
// type line and at most 19 answers: a further one is refused with a beep.
bool AppendAnswerLine(const QString& line);
constexpr int kMaxAnswers = 19;

}  // namespace render::quiz
