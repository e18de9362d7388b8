/*
 * Turns Qt events into signals with integer codes and shows a canvas it does not own. Drawing
 * reaches the screen two ways: changed repaints its area at once, while damaged queues one
 * ShowDamage that collects the area later. Input takes the other direction: each handler
 * translates button, modifiers and position or key, then emits. The press, double-click and
 * release handlers share pressed_, so a release is reported only after a press seen here. The
 * canvas may be null or deleted at any time, so it is checked before use.
 */
#include "platform/picturebox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <cmath>
#include <utility>

#include "platform/canvas.h"

namespace platform {

// Callers take 0 as a button to ignore and emit nothing for it.
int ButtonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton: return 1;
        case Qt::RightButton: return 2;
        case Qt::MiddleButton: return 4;
        default: return 0;
    }
}

// The codes are bits and add up: left and right held together give 1 | 2 = 3.
int ButtonsCode(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

int ShiftCode(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

// The keypad modifier separates keys that Qt gives the same value: 5 is 53 in the main row but 96
// + 5 = 101 on the keypad. F5 gives 112 + 4 = 116. Some signs share a code because they sit on one
// key of a Japanese keyboard, such as ; and + at 187.
int WindowsKeyCode(int key, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return keypad ? 96 + (key - Qt::Key_0) : key;
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;  // same codes as the letters
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Backspace: return 8;
        case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
        case Qt::Key_Clear: return 12;
        case Qt::Key_Return: case Qt::Key_Enter: return 13;
        case Qt::Key_Shift: return 16;
        case Qt::Key_Control: return 17;
        case Qt::Key_Alt: return 18;
        case Qt::Key_Pause: return 19;
        case Qt::Key_CapsLock: return 20;
        case Qt::Key_Escape: return 27;
        case Qt::Key_Space: return 32;
        case Qt::Key_PageUp: return 33;
        case Qt::Key_PageDown: return 34;
        case Qt::Key_End: return 35;
        case Qt::Key_Home: return 36;
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        case Qt::Key_Insert: return 45;
        case Qt::Key_Delete: return 46;
        case Qt::Key_Asterisk: return keypad ? 106 : 186;
        case Qt::Key_Plus: return keypad ? 107 : 187;
        case Qt::Key_Minus: return keypad ? 109 : 189;
        case Qt::Key_Period: return keypad ? 110 : 190;
        case Qt::Key_Slash: return keypad ? 111 : 191;
        case Qt::Key_Comma: return 188;
        case Qt::Key_Semicolon: return 187;
        case Qt::Key_Colon: return 186;
        case Qt::Key_At: return 192;
        case Qt::Key_BracketLeft: return 219;
        case Qt::Key_Backslash: case Qt::Key_yen: return 220;
        case Qt::Key_BracketRight: return 221;
        case Qt::Key_AsciiCircum: return 222;
        case Qt::Key_NumLock: return 144;
        case Qt::Key_ScrollLock: return 145;
        default: return 0;
    }
}

PictureBox::PictureBox(QWidget* parent, Canvas* canvas) : QWidget(parent) {
    // Qt no longer clears the background, so paintEvent must fill every pixel of the area it is
    // given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);  // moves are reported without a button too
    SetCanvas(canvas);
}

void PictureBox::SetCanvas(Canvas* canvas) {
    // Without this a former canvas would go on repainting the box, and setting the same canvas
    // twice would connect it twice.
    if (canvas_) disconnect(canvas_, nullptr, this, nullptr);
    canvas_ = canvas;
    if (canvas_) {
        // A synchronous refresh paints now; other drawing is shown when the
        // event loop next runs.
        connect(canvas_, &Canvas::changed, this, [this](QRect area) { repaint(area); });
        connect(canvas_, &Canvas::damaged, this, [this] {
            // A burst of damage queues a single call; the canvas keeps the area until ShowDamage
            // takes it.
            if (damageQueued_) return;
            damageQueued_ = true;
            QMetaObject::invokeMethod(this, &PictureBox::ShowDamage, Qt::QueuedConnection);
        });
    }
    update();
}

void PictureBox::ShowDamage() {
    // Cleared before the early return too: left set, it would stop damage from ever being queued
    // again.
    damageQueued_ = false;
    if (!canvas_) return;
    const QRect area = canvas_->TakeDamage();
    if (!area.isEmpty()) update(area);
}

void PictureBox::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Called for its effect, not its result; as_const makes it the same const image() that
    // paintEvent uses.
    if (canvas_) std::as_const(*canvas_).image();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect area = event->rect();
    if (!canvas_) {
        p.fillRect(area, Qt::white);
        return;
    }
    const QImage& image = std::as_const(*canvas_).image();
    // Box and image share their origin, so one rectangle serves as both target and source.
    const QRect shown = area.intersected(image.rect());
    if (!shown.isEmpty()) p.drawImage(shown.topLeft(), image, shown);
    // Beyond the drawing the box shows its back colour.
    const QRegion rest = QRegion(area).subtracted(QRegion(image.rect()));
    // For a box 200 wide and an image 150 wide, a full repaint fills the 50 columns on the right.
    for (const QRect& r : rest) p.fillRect(r, ToQColor(canvas_->BackColor));
}

namespace {
// A cast alone would round toward zero: a drag to -0.5, left of the box, must give -1 and not 0.
int PixelOf(double v) { return int(std::floor(v)); }
}  // namespace

void PictureBox::mousePressEvent(QMouseEvent* event) {
    const int button = ButtonCode(event->button());
    if (!button) return;
    // Noted before the signal, as a slot that runs an event loop may let the release in before
    // emit returns.
    pressed_ |= event->button();
    emit MouseDown(button, ShiftCode(event->modifiers()), PixelOf(event->position().x()),
                   PixelOf(event->position().y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    // A move has no button of its own, so the held ones are reported, 0 when there are none.
    emit MouseMove(ButtonsCode(event->buttons()), ShiftCode(event->modifiers()), PixelOf(event->position().x()),
                   PixelOf(event->position().y()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    const int button = ButtonCode(event->button());
    if (!button || !(pressed_ & event->button())) return;
    pressed_ &= ~event->button();
    emit MouseUp(button, ShiftCode(event->modifiers()), PixelOf(event->position().x()),
                 PixelOf(event->position().y()));
    // Click follows MouseUp, for any of the three buttons; a release outside the box gives MouseUp
    // alone.
    if (rect().contains(event->position().toPoint())) emit Click();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is reported as the double click
    // only; its release still comes as MouseUp.
    if (!ButtonCode(event->button())) return;
    // Without this mouseReleaseEvent would drop the release that follows.
    pressed_ |= event->button();
    emit DblClick();
}

void PictureBox::keyPressEvent(QKeyEvent* event) {
    const int code = WindowsKeyCode(event->key(), event->modifiers());
    if (code) emit KeyDown(code, ShiftCode(event->modifiers()));
    const QString text = event->text();
    // Only the first UTF-16 unit is sent. Keys without text, such as the arrows, give KeyDown
    // alone.
    if (!text.isEmpty()) emit KeyPress(text[0].unicode());
}

void PictureBox::keyReleaseEvent(QKeyEvent* event) {
    // A held key repeats KeyDown but gives one KeyUp, at the real release.
    if (event->isAutoRepeat()) return;
    const int code = WindowsKeyCode(event->key(), event->modifiers());
    if (code) emit KeyUp(code, ShiftCode(event->modifiers()));
}

}  // namespace platform
