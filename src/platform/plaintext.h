#pragma once
// Text on the screen is shown as it is, never read as markup. Titles, replies,
// names and messages come from cards, files and the class share: a label
// left to guess would take "<img src=…>" for a picture file to load and
// "<a href=…>" for a link to follow. Every label the program makes, and every
// one the toolkit makes for a message or input box, shows plain text.
class QLabel;
class QString;
class QWidget;

namespace platform {

// Sets a label's text as plain text.
void SetPlainText(QLabel* label, const QString& text);
// A new label that shows its text as plain text.
QLabel* PlainLabel(const QString& text, QWidget* parent);
// Makes the labels among a widget and its children show plain text (for the
// boxes the toolkit builds).
void MakeLabelsPlain(QWidget* root);
// A window title shown literally: the toolkit would drop a "[*]" in it.
void SetPlainWindowTitle(QWidget* window, const QString& title);

}  // namespace platform
