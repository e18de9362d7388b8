/*
 * Feeds synthetic Qt mouse and key events to a PictureBox laid over a Canvas, and checks what its
 * signals report and what of the canvas it shows. QSignalSpy keeps each emission as a list of the
 * signal's arguments, so a test compares whole lists. Painting is judged by grabbing the box, or
 * by asking the canvas whether its damage is still waiting. Each canvas is declared before the box
 * that is given its address, so the box is destroyed first.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QMouseEvent>
#include <QTest>

#include "platform/canvas.h"
#include "platform/picturebox.h"

using namespace platform;

TEST(PictureBox, MouseEventsCarryButtonShiftAndPixels) {
    Canvas canvas(100, 80);
    PictureBox box(nullptr, &canvas);
    box.resize(100, 80);
    QSignalSpy down(&box, &PictureBox::MouseDown), up(&box, &PictureBox::MouseUp), click(&box, &PictureBox::Click);
    // The codes add up like bits: Shift alone is 1, and Control with Alt makes 6. The middle
    // button is 4, which leaves 3 free for left and right together.
    struct Case { Qt::MouseButton button; Qt::KeyboardModifiers mods; int code; int shift; };
    const Case cases[] = {{Qt::LeftButton, Qt::NoModifier, 1, 0},
                          {Qt::RightButton, Qt::ShiftModifier, 2, 1},
                          {Qt::MiddleButton, Qt::ControlModifier | Qt::AltModifier, 4, 6}};
    for (const Case& k : cases) {
        // down and up are emptied for each case so that index 0 is this case's event. click is
        // left to collect, which is why it must hold 3 at the end, one for each button.
        down.clear();
        up.clear();
        QTest::mousePress(&box, k.button, k.mods, QPoint(12, 34));
        // Released one pixel away from the press, so a MouseUp that repeated the press position
        // would fail.
        QTest::mouseRelease(&box, k.button, k.mods, QPoint(13, 35));
        ASSERT_EQ(down.size(), 1);
        EXPECT_EQ(down[0], (QVariantList{k.code, k.shift, 12, 34}));
        ASSERT_EQ(up.size(), 1);
        EXPECT_EQ(up[0], (QVariantList{k.code, k.shift, 13, 35}));
    }
    EXPECT_EQ(click.size(), 3);
}

// A release whose press came to another window (one that closed under the
// press, as a colour window does) is not the box's: no MouseUp, no Click.
// The second press of a double click is its own.
TEST(PictureBox, AReleaseWithoutItsPressIsNotReported) {
    Canvas canvas(50, 50);
    PictureBox box(nullptr, &canvas);
    box.resize(50, 50);
    QSignalSpy up(&box, &PictureBox::MouseUp), click(&box, &PictureBox::Click);
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The left button is now down and the right one is released: a release is matched to its own
    // button, not to any held button. The left press must survive this and still give its MouseUp
    // below.
    QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(&box, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(up.size(), 0);
    EXPECT_EQ(click.size(), 0);
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    EXPECT_EQ(up.size(), 1);
    // Qt delivers the second press of a double click as a double-click event, not as a plain
    // press. A box that noted only plain presses would lose the release that follows, and the
    // count would stay at 1.
    QTest::mouseDClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));  // its presses
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    EXPECT_EQ(up.size(), 2);
    // The release before this one used up the press, so another adds nothing.
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    EXPECT_EQ(up.size(), 2);
}

TEST(PictureBox, MovesReportTheButtonsHeld) {
    EXPECT_EQ(ButtonsCode(Qt::NoButton), 0);
    EXPECT_EQ(ButtonsCode(Qt::LeftButton | Qt::RightButton), 3);
    EXPECT_EQ(ButtonsCode(Qt::MiddleButton), 4);
    Canvas canvas(50, 50);
    PictureBox box(nullptr, &canvas);
    box.resize(50, 50);
    QSignalSpy move(&box, &PictureBox::MouseMove);
    QMouseEvent plain(QEvent::MouseMove, QPointF(7, 9), box.mapToGlobal(QPointF(7, 9)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&box, &plain);
    // On a move the held buttons are in the second button argument, here left and right: 1 + 2 =
    // 3. The event is sent straight to the box, so a point outside its 50 by 50 pixels still
    // arrives, and its position must not be clamped.
    QMouseEvent dragging(QEvent::MouseMove, QPointF(-3, 60), box.mapToGlobal(QPointF(-3, 60)), Qt::NoButton,
                         Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&box, &dragging);
    ASSERT_EQ(move.size(), 2);
    EXPECT_EQ(move[0], (QVariantList{0, 0, 7, 9}));
    EXPECT_EQ(move[1], (QVariantList{3, 1, -3, 60}));  // outside the box while dragging
}

TEST(PictureBox, KeysUseWindowsCodes) {
    struct Case { int key; Qt::KeyboardModifiers mods; int code; };
    // The modifiers are part of the lookup: key 5 is 53 on the main row but 101 with the keypad
    // modifier, while Return and keypad Enter share 13. The function keys run on from 112, so F12
    // is 112 + 11 = 123.
    const Case cases[] = {{Qt::Key_A, Qt::NoModifier, 65},      {Qt::Key_Z, Qt::ShiftModifier, 90},
                          {Qt::Key_5, Qt::NoModifier, 53},      {Qt::Key_5, Qt::KeypadModifier, 101},
                          {Qt::Key_Return, Qt::NoModifier, 13}, {Qt::Key_Enter, Qt::KeypadModifier, 13},
                          {Qt::Key_Escape, Qt::NoModifier, 27}, {Qt::Key_Space, Qt::NoModifier, 32},
                          {Qt::Key_Left, Qt::NoModifier, 37},   {Qt::Key_Up, Qt::NoModifier, 38},
                          {Qt::Key_Right, Qt::NoModifier, 39},  {Qt::Key_Down, Qt::NoModifier, 40},
                          {Qt::Key_Delete, Qt::NoModifier, 46}, {Qt::Key_F1, Qt::NoModifier, 112},
                          {Qt::Key_F12, Qt::NoModifier, 123},   {Qt::Key_Backspace, Qt::NoModifier, 8}};
    for (const Case& k : cases) EXPECT_EQ(WindowsKeyCode(k.key, k.mods), k.code) << k.key;

    Canvas canvas(50, 50);
    PictureBox box(nullptr, &canvas);
    QSignalSpy down(&box, &PictureBox::KeyDown), press(&box, &PictureBox::KeyPress), up(&box, &PictureBox::KeyUp);
    QTest::keyClick(&box, 'A', Qt::ShiftModifier);
    // The Shift key itself comes first, as code 16.
    ASSERT_EQ(down.size(), 2);
    EXPECT_EQ(down[0], (QVariantList{16, 1}));
    EXPECT_EQ(down[1], (QVariantList{65, 1}));
    // Shift types no character, so two KeyDowns give one KeyPress.
    ASSERT_EQ(press.size(), 1);
    EXPECT_EQ(press[0][0].toInt(), int('A'));
    // Only the first KeyUp is checked, that of the A; the release of Shift may follow it.
    ASSERT_GE(up.size(), 1);
    EXPECT_EQ(up[0], (QVariantList{65, 1}));
}

TEST(PictureBox, ShowsTheCanvasAndBackColourBeyondIt) {
    Canvas canvas(40, 30);
    canvas.BackColor = RGB(0, 0, 255);
    canvas.Cls();
    canvas.Line(5, 5, 20, 20, RGB(255, 0, 0), LineKind::FilledBox);
    PictureBox box(nullptr, &canvas);
    // Ten pixels wider than the canvas: columns 40 to 49 have no canvas under them, and x = 45 is
    // sampled there.
    box.resize(50, 30);
    // QImage's comparison also fails on differing formats, so the grab is converted before it is
    // compared.
    const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.copy(0, 0, 40, 30), canvas.image());
    EXPECT_EQ(shown.pixel(45, 10), ToQRgb(RGB(0, 0, 255)));
}

TEST(PictureBox, DrawingIsShownWhenTheEventLoopRuns) {
    Canvas canvas(40, 30);
    PictureBox box(nullptr, &canvas);
    canvas.PSet(3, 3);
    // This call takes the first point's damage itself. The second point leaves new damage, so
    // finding none after the event loop has run means the box took it, though it was never shown.
    EXPECT_FALSE(canvas.TakeDamage().isEmpty());
    canvas.PSet(4, 4);
    QCoreApplication::processEvents();
    EXPECT_TRUE(canvas.TakeDamage().isEmpty());  // the widget took it
}

namespace {
// A Qt message handler is a plain function without context, so what it keeps has to be global.
QStringList g_warnings;
void KeepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) g_warnings << text;
}
}  // namespace

// A painting left for when the box is first needed, refreshing the box at its
// end, is done as the box is shown: never inside its paint.
TEST(PictureBox, APaintingLeftForLaterIsDoneWhenTheBoxIsShown) {
    QWidget window;
    window.resize(60, 40);
    Canvas canvas(40, 30);
    PictureBox box(&window, &canvas);
    box.resize(40, 30);
    // Hidden explicitly, because a child that is not would appear together with its window, before
    // the painting is left.
    box.hide();
    window.show();
    canvas.PaintWhenNeeded([](Canvas& c) {
        c.Line(0, 0, 39, 29, RGB(255, 0, 0), LineKind::FilledBox);
        c.Refresh();
    });
    g_warnings.clear();
    // Qt warns when a widget is repainted from within its own paint, which is how a painting done
    // too late would show. The handler stays in place over the grab too, since that paints as
    // well.
    const QtMessageHandler before = qInstallMessageHandler(KeepWarning);
    box.show();
    QCoreApplication::processEvents();
    const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    qInstallMessageHandler(before);
    EXPECT_EQ(shown.pixel(20, 15), ToQRgb(RGB(255, 0, 0)));
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(u'\n').toStdString();
}
