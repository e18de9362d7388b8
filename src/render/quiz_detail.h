#pragma once
// Shared pieces of the quiz step: the main window's quiz controls by design
// name, and the readings of the answer record's lines.
#include <QString>
#include <optional>

#include "platform/colour.h"
#include "render/quiz_record.h"

namespace render::quiz {

// "Command11(2)": an element of a control array.
QString Element(const QString& control, int index);

// Sets a control's place: what is not given stays. A control the window has
// not placed yet starts from its design size at (0, 0).
void Place(const QString& control, std::optional<int> left, std::optional<int> top,
           std::optional<int> width = {}, std::optional<int> height = {});

void Show(const QString& control, bool visible);
void Enable(const QString& control, bool enabled);
void Caption(const QString& control, const QString& text);
void Tick(const QString& control, bool ticked);
void BackColour(const QString& control, platform::Colour colour);
void FontSize(const QString& control, double points);

// Whether any mode but editing is on.
bool RunMode();

// Hides the word quiz's text and tick boxes, which only its set-up shows.
void HideWordEntries();

// The answer types that draw on the card.
void DrawKeypadQuiz();   // "タイプ１"
void DrawLineQuiz();     // "タイプ２"
void DrawPiecesQuiz();   // "タイプ３"

}  // namespace render::quiz
