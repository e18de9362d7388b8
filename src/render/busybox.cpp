#include "render/busybox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdint>

#include "platform/appear.h"
#include "platform/canvas.h"
#include "platform/forms.h"
#include "platform/picturebox.h"
#include "platform/stacking.h"

namespace render {

namespace {

// The box's place on the card panel.
constexpr int kLeft = 240, kTop = 170, kRight = 400, kBottom = 230;
// How often the sign looks whether a window of the program came over it.
constexpr int kKeepOnTopMs = 100;

// Draws the box on `c`, shifted by (dx, dy) from its place on the panel.
void DrawBox(platform::Canvas& c, int dx, int dy, const QString& heading, int headingX, int headingY) {
    c.Line(kLeft + dx, kTop + dy, kRight + dx, kBottom + dy, platform::RGB(255, 255, 96),
           platform::LineKind::FilledBox);
    c.Line(kLeft + dx, kTop + dy, kRight + dx, kBottom + dy, platform::RGB(0, 0, 0), platform::LineKind::Box);
    c.Line(kLeft + 3 + dx, kTop + 3 + dy, kRight - 3 + dx, kBottom - 3 + dy, platform::RGB(0, 0, 0),
           platform::LineKind::Box);
    c.CurrentX = headingX + dx;
    c.CurrentY = headingY + dy;
    c.Print(heading);
    c.CurrentX = 264 + dx;
    c.CurrentY = 210 + dy;
    c.Print(QStringLiteral("しばらくお待ちください。"));
}

// A bar along the foot of the box drawn on `c`, as long as `done` of `total`.
void DrawBar(platform::Canvas& c, int dx, int dy, int done, int total) {
    if (total <= 0) return;
    // Inside the inner frame, below the text.
    constexpr int left = kLeft + 6, right = kRight - 6, top = kBottom - 7, bottom = kBottom - 6;
    const int end = left + int(int64_t(right - left) * std::clamp(done, 0, total) / total);
    if (end > left)
        c.Line(left + dx, top + dy, end + dx, bottom + dy, platform::RGB(0, 0, 160),
               platform::LineKind::FilledBox);
}

QPointer<platform::PictureBox>& WaitBox() {
    static QPointer<platform::PictureBox> box;
    return box;
}

}  // namespace

void ShowBusyBox(const QString& heading, int headingX, int headingY) {
    // A window shown only now (a file opened at start) comes up first, so
    // that nothing it still had to draw covers the box.
    platform::LetShownFormAppear(QStringLiteral("Form1"));
    platform::Canvas& panel =
        platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture2"));
    DrawBox(panel, 0, 0, heading, headingX, headingY);
    panel.Refresh();
}

void ShowBusyProgress(int done, int total) {
    DrawBar(platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture2")), 0, 0, done, total);
}

void HideBusyBox() {
    platform::Canvas& panel =
        platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture2"));
    panel.Line(0, 0, 800, 600, panel.BackColor, platform::LineKind::FilledBox);
}

namespace {
// The wait's box with its heading centred, drawn over all of `canvas`.
void DrawWaitBox(platform::Canvas& canvas, const QString& heading) {
    constexpr int width = kRight - kLeft + 1;
    DrawBox(canvas, -kLeft, -kTop, heading, kLeft + (width - canvas.TextWidth(heading)) / 2, 188);
}
}  // namespace

void ShowWaitBox(const QString& heading) {
    // Over a window that holds the pupil (a modal one), else over the main
    // window rather than a tool window that happens to be active.
    QWidget* window = QApplication::activeModalWidget();
    QWidget* main = platform::FindBuiltForm(QStringLiteral("Form1"));
    if (!window && main && main->isVisible()) window = main;
    if (!window) window = QApplication::activeWindow();
    if (window && !window->isVisible()) window = nullptr;
    // A step that goes on to its next part changes the words of the box
    // standing over the same window: a box put up afresh leaves the screen
    // without any for a moment.
    if (platform::PictureBox* standing = WaitBox().data();
        standing && standing->canvas() && standing->parentWidget() == window) {
        DrawWaitBox(*standing->canvas(), heading);
        standing->update();
        return;
    }
    HideWaitBox();
    constexpr int width = kRight - kLeft + 1, height = kBottom - kTop + 1;
    // A window of its own, kept above every window of the program: the
    // toolbox stays on top of the window it belongs to and would hide a box
    // laid inside that window. It belongs to the window it stands over, so
    // that the window manager keeps it with this program, under the window
    // of any other program the pupil turns to. It takes neither the focus
    // nor a click: a click goes to what lies under it (in this program the
    // wait drops it). Before any window stands (a start that waits for the
    // share), it stands in the middle of the screen. It is a dialog over the
    // program's whole group of windows, so that the window a click brings
    // up comes up beneath it: a tool window is kept below dialogs, such as a
    // modal picker, and below a window its own parent is not.
    auto* box = new platform::PictureBox(window);
    box->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                        Qt::WindowTransparentForInput);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    auto* canvas = new platform::Canvas(width, height);
    canvas->setParent(box);
    // In the card panel's type, as the exports' box is.
    const platform::Canvas& panel = platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture2"));
    canvas->FontName = panel.FontName;
    canvas->FontSize = panel.FontSize;
    canvas->FontBold = panel.FontBold;
    DrawWaitBox(*canvas, heading);
    box->SetCanvas(canvas);
    const QRect over = window ? QRect(window->mapToGlobal(QPoint(0, 0)), window->size())
                       : QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, width, height);
    box->setGeometry(over.x() + (over.width() - width) / 2, over.y() + (over.height() - height) / 2,
                     width, height);
    box->show();
    platform::StandOverTheWholeProgram(box);
    // Under a window manager that keeps no dialog over its group, a window
    // of the program the pupil brings up meanwhile (a click on the toolbox)
    // goes under it again within a moment: the wait's painting turns run
    // the timer.
    platform::RaiseOverOwnWindows(box);
    auto* keepOnTop = new QTimer(box);
    QObject::connect(keepOnTop, &QTimer::timeout, box, [box] { platform::RaiseOverOwnWindows(box); });
    keepOnTop->start(kKeepOnTopMs);
    WaitBox() = box;
}

void ShowWaitProgress(int done, int total) {
    platform::PictureBox* box = WaitBox().data();
    if (!box || !box->canvas()) return;
    DrawBar(*box->canvas(), -kLeft, -kTop, done, total);
    box->update();
}

void HideWaitBox() {
    delete WaitBox().data();
}

}  // namespace render
