#include "editor/titleboxes.h"

#include <QWidget>

#include "editor/entrycheck.h"
#include "editor/textbar.h"
#include "platform/forms.h"

namespace editor {

namespace {

const QString kForm1 = QStringLiteral("Form1");

// Copying the same text again changes nothing, so the two boxes do not echo.
void Mirror(const char* from, const char* to) {
    const QString text = platform::ControlText(kForm1, QString::fromLatin1(from));
    if (platform::ControlText(kForm1, QString::fromLatin1(to)) != text)
        platform::SetControlText(kForm1, QString::fromLatin1(to), text);
}

// What the user typed into one box passes the text bar's entry check: a
// character the card file cannot hold is refused (the box gets the twin's
// text, the last accepted), "'" becomes "’" (the title is written quoted)
// and the title keeps to its 15 characters.
void Typed(const char* box, const char* twin) {
    const QString text = platform::ControlText(kForm1, QString::fromLatin1(box));
    QString accepted = platform::ControlText(kForm1, QString::fromLatin1(twin));
    if (!RefuseUnsavedText(text, kUnwritableCharacterTitle))
        accepted = QuoteSafe(text).left(kMaxTitleLength);
    if (accepted != text) platform::SetControlText(kForm1, QString::fromLatin1(box), accepted);
    Mirror(box, twin);
}

}  // namespace

void Text3_Change() { Mirror("Text3", "Text20"); }
void Text20_Change() { Mirror("Text20", "Text3"); }
void Text3_Edited() { Typed("Text3", "Text20"); }
void Text20_Edited() { Typed("Text20", "Text3"); }

QString Text19_FocusTarget(int index, int keyCode) {
    constexpr int kEnter = 13, kUp = 38, kDown = 40;
    if (index < 0 || index > 3) return {};
    if (keyCode == kDown || keyCode == kEnter)
        return index < 3 ? QStringLiteral("Text19(%1)").arg(index + 1)
                         : QStringLiteral("Combo1(0)");
    if (keyCode == kUp)
        return index > 0 ? QStringLiteral("Text19(%1)").arg(index - 1)
                         : QStringLiteral("Combo1(3)");
    return {};
}

void Text19_KeyDown(int index, int keyCode, int) {
    const QString target = Text19_FocusTarget(index, keyCode);
    if (target.isEmpty()) return;
    if (QWidget* w = platform::FindControl(kForm1, target)) w->setFocus();
}

}  // namespace editor
