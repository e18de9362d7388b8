#pragma once
// The run canvas's press and movement: every press goes to exactly one kind
// of the card's elements in a fixed order; every movement gives the feedback
// of what is under way.
#include <functional>

namespace run {

void Picture11_MouseDown(int button, int shift, double x, double y);
void Picture11_MouseMove(int button, int shift, double x, double y);

// The quiz answers of types 2 and 3 come with the quizzes.
struct QuizHooks {
    std::function<void(int button, double x, double y)> MovePiecesMouseDown;  // "タイプ３"
    std::function<void(int button, double x, double y)> ConnectMouseDown;     // "タイプ２"
    std::function<void(double x, double y)> ConnectMouseMove;  // the line that follows the pointer
    // Answer type 3: true when the pointer is over a piece (or a piece is carried).
    std::function<bool(double x, double y)> MovePiecesMouseMove;
};
extern QuizHooks quizHooks;

}  // namespace run
