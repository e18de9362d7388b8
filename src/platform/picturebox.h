#pragma once
// The widget of a picture box: shows a canvas and reports the mouse and the
// keys with the arguments the event procedures take (button 1 left, 2 right,
// 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt; x, y in pixels; Windows key codes).
#include <QPointer>
#include <QWidget>

namespace platform {

class Canvas;

// The button code of one button, and of the buttons held (for moves).
int ButtonCode(Qt::MouseButton button);
int ButtonsCode(Qt::MouseButtons buttons);
// The shift state of keyboard modifiers.
int ShiftCode(Qt::KeyboardModifiers modifiers);
// The Windows virtual-key code of a Qt key (65 for A, 13 for Enter, 37 for
// Left, 112 for F1, ...); 0 when there is none.
int WindowsKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr, Canvas* canvas = nullptr);

    void SetCanvas(Canvas* canvas);
    Canvas* canvas() const { return canvas_; }

signals:
    void MouseDown(int button, int shift, int x, int y);
    void MouseMove(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);
    void Click();
    void DblClick();
    void KeyDown(int keyCode, int shift);
    void KeyUp(int keyCode, int shift);
    void KeyPress(int keyAscii);  // the typed character's code

protected:
    void paintEvent(QPaintEvent* event) override;
    // A painting the canvas left for later is done here, before the first
    // paint: done inside a paint, its own refresh could not repaint the box.
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void ShowDamage();

    QPointer<Canvas> canvas_;
    bool damageQueued_ = false;
    // Buttons whose press came to this box: a release without one began on
    // another window (one that closed under the press) and is not reported.
    Qt::MouseButtons pressed_;
};

}  // namespace platform
