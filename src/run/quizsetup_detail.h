#pragma once
// Shared pieces of the quiz set-up: the check every menu item begins with,
// the choice panel's controls by name, the set-up colours and replies.
#include <QString>

#include "platform/colour.h"
#include "render/quiz_detail.h"

namespace run::setup {

using render::quiz::AnswerType;
using render::quiz::Caption;
using render::quiz::Element;
using render::quiz::Place;
using render::quiz::Show;

inline const QString kForm = QStringLiteral("Form1");
constexpr int kSlots = 5;  // places of the choice panel
inline constexpr platform::Colour kNormal = platform::RGB(255, 224, 192);
inline constexpr platform::Colour kEditing = platform::RGB(192, 255, 255);
inline constexpr platform::Colour kRight = platform::RGB(255, 192, 192);
inline constexpr platform::Colour kOther = platform::RGB(224, 224, 224);

inline QString Button(int i) { return render::quiz::Element(QStringLiteral("Command11"), i); }
inline QString TextBox(int i) { return render::quiz::Element(QStringLiteral("Text10"), i); }
inline QString TickBox(int i) { return render::quiz::Element(QStringLiteral("Check1"), i); }
QString Text(const QString& control);
// Answer line i (element i + 1) of the current card.
const QString& AnswerLine(int i);

// Count 0 and no type line.
void EmptyRecord();
// The check every set-up item begins with: a quiz of another type is given
// up only when the teacher says so. False when it is kept.
bool BeginSetUp(AnswerType type);

// Types 4, 5 and 7 (quizsetup_choices.cpp).
void SetUpWords(AnswerType type);
void FinishWords();
bool IsSentenceSetUp();
void StoreSentence();
void EditSentence(int row);
void FinishSentences();

// Types 2, 3 and 8 (quizsetup_canvas.cpp).
void SetUpOnCanvas(AnswerType type);

}  // namespace run::setup
