// The windows of the small dialogs, each built from its table of controls.
#include <QDialog>
#include <QFontMetrics>
#include <QPushButton>

#include "editor/dialogwindow.h"
#include "editor/modal.h"
#include "editor/smalldialogs.h"
#include "platform/canvas.h"
#include "platform/fonts.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "platform/picturebox.h"
#include "store/tables.h"

namespace editor {

namespace {

using platform::ControlKind;

// The colour and line-style dialogs stand at 5000 twips from the screen's corner.
constexpr int kDialogCorner = 5000 / 15;

// The picture spans the full height of 210 and the buttons stand on its lowest 30 pixels, so it is
// listed before them. The buttons overlap by one pixel: the first covers x 0 to 80 and the second
// starts at 80.
const platform::ControlSpec kForm7Line[] = {
    {ControlKind::Picture, "Form7", "", 0, 0, 160, 210},
    {ControlKind::Button, "Command2", "", 0, 180, 81, 29, u"ＯＫ"},
    {ControlKind::Button, "Command1", "", 80, 180, 81, 29, u"ｷｬﾝｾﾙ"},
};
// Differs from the line table in the width of the picture alone, 194 instead of 160; the buttons
// keep their places at the left.
const platform::ControlSpec kForm7Fill[] = {
    {ControlKind::Picture, "Form7", "", 0, 0, 194, 210},
    {ControlKind::Button, "Command2", "", 0, 180, 81, 29, u"ＯＫ"},
    {ControlKind::Button, "Command1", "", 80, 180, 81, 29, u"ｷｬﾝｾﾙ"},
};

// The numbers in the button names run on from the upper row into the lower one. MakeForm4Window
// builds the same names in a loop, so a renamed button would lose its handler.
const platform::ControlSpec kForm4Controls[] = {
    {ControlKind::Label, "Label1", "", 8, 4, 60, 16, u"細い"},
    {ControlKind::Button, "Command1", "", 8, 22, 56, 32, u"実線"},
    {ControlKind::Button, "Command2", "", 66, 22, 56, 32, u"点線"},
    {ControlKind::Button, "Command3", "", 124, 22, 56, 32, u"一点鎖線"},
    {ControlKind::Button, "Command4", "", 182, 22, 56, 32, u"二点鎖線"},
    {ControlKind::Label, "Label2", "", 8, 66, 60, 16, u"実線"},
    {ControlKind::Button, "Command5", "", 8, 84, 56, 32, u"やや細い"},
    {ControlKind::Button, "Command6", "", 66, 84, 56, 32, u"中太"},
    {ControlKind::Button, "Command7", "", 124, 84, 56, 32, u"太い"},
    {ControlKind::Button, "Command8", "", 182, 84, 56, 32, u"極太"},
};

const platform::ControlSpec kForm32Controls[] = {
    {ControlKind::Button, "Command1", "", 200, 2, 80, 26, u"キャンセル"},
    {ControlKind::Picture, "Picture1", "", 1, 32, 280, 30},
};

// The number in brackets is what the click handler receives, not the caption: "0.5" reports 1 and
// "3" reports 4.
const platform::ControlSpec kForm23Controls[] = {
    {ControlKind::Button, "Command1(0)", "", 4, 8, 44, 44, u"0.1"},
    {ControlKind::Button, "Command1(1)", "", 51, 8, 44, 44, u"0.5"},
    {ControlKind::Button, "Command1(2)", "", 98, 8, 44, 44, u"1"},
    {ControlKind::Button, "Command1(3)", "", 145, 8, 44, 44, u"2"},
    {ControlKind::Button, "Command1(4)", "", 192, 8, 44, 44, u"3"},
    {ControlKind::Button, "Command2", "", 80, 64, 80, 30, u"キャンセル"},
};

// The caption at its size, or smaller where it would run into the button's
// edges (the installed faces set "0.1" wider than the narrow buttons).
void FitCaption(QPushButton* b, double points) {
    constexpr int kPadding = 6;  // a side, inside the button's frame
    // A button 44 wide leaves 44 - 12 = 32 pixels for its caption. The width has to be final
    // before this is called, as the fit isn't worked out again later.
    const int room = b->width() - 2 * kPadding;
    int pixels = platform::FontFor(QStringLiteral("ＭＳ Ｐゴシック"), points, false).pixels();
    // Goes down one pixel at a time and stops at the first size that fits. 8 is the floor: it is
    // used without being measured, even if the caption is still too wide, and a size that starts
    // at 8 or less is left alone.
    for (; pixels > 8; --pixels) {
        const QFont& f =
            platform::FontForPixels(QStringLiteral("ＭＳ Ｐゴシック"), pixels, false).qfont();
        if (QFontMetrics(f).horizontalAdvance(b->text()) <= room) break;
    }
    b->setFont(platform::FontForPixels(QStringLiteral("ＭＳ Ｐゴシック"), pixels, false).qfont());
}

}  // namespace

// Serves both colour dialogs. The caption decides which table and width are used, so it has to be
// set before this is called; any caption other than the one for the fill colour gives the line
// table.
QDialog* MakeForm7Window() {
    const bool fill = Form7Caption() == QStringLiteral("中の色設定");
    auto* w = new DialogWindow(QStringLiteral("Form7"), Form7Caption(), Form7Width(fill), 210,
                               fill ? std::span<const platform::ControlSpec>(kForm7Fill)
                                    : std::span<const platform::ControlSpec>(kForm7Line));
    // The window is as wide as its title needs; the grid and its buttons
    // stand in its middle, on the grid's own grey.
    w->CentreAcross();
    // Starts from a copy of the window's own palette, so just the background role changes and the
    // other colours stay as they were.
    QPalette grey = w->palette();
    grey.setColor(QPalette::Window,
                  platform::ToQColor(static_cast<platform::Colour>(store::PaletteColour(7))));
    w->setPalette(grey);
    // 5000 / 15 is a whole-number division, so the corner lies at 333, 333.
    w->move(kDialogCorner, kDialogCorner);
    // "Form7" here is the picture in the table, which shares the dialog's name; presses on the
    // colour grid arrive through it.
    w->OnPress("Form7", Form7_MouseDown);
    w->OnClick("Command2", Form7_Command2_Click);
    w->OnClick("Command1", Form7_Command1_Click);
    return w;
}

QDialog* MakeForm4Window() {
    auto* w = new DialogWindow(QStringLiteral("Form4"), QStringLiteral("線種設定"), 245, 126,
                               kForm4Controls);
    w->move(kDialogCorner, kDialogCorner);
    for (int i = 1; i <= 8; ++i) {
        const QByteArray name = QByteArray("Command") + QByteArray::number(i);
        // `i` is captured by value, so each button keeps its own number. A reference would be left
        // pointing at a loop variable that no longer exists when the button is clicked.
        w->OnClick(name.constData(), [i] { Form4_Command_Click(i); });
    }
    return w;
}

QDialog* MakeForm32Window() {
    auto* w = new DialogWindow(QStringLiteral("Form32"), QStringLiteral("点の大きさ選択"), 283, 64,
                               kForm32Controls);
    // The sizes are picked by a press on the picture, so the one button in this dialog is for
    // cancelling.
    w->OnPress("Picture1", Form32_Picture1_MouseDown);
    w->OnClick("Command1", Form32_Command1_Click);
    return w;
}

QDialog* MakeForm23Window() {
    auto* w = new DialogWindow(QStringLiteral("Form23"), QStringLiteral("停止"), 240, 100,
                               kForm23Controls);
    for (int i = 0; i <= 4; ++i) {
        // Gives "Command1(0)" to "Command1(4)", spelled exactly as in the table, brackets
        // included.
        const QByteArray name = QByteArray("Command1(") + QByteArray::number(i) + ')';
        w->OnClick(name.constData(), [i] { Form23_Command1_Click(i); });
        // Each caption is fitted on its own, so a wide "0.1" may end up smaller than "1" beside
        // it.
        if (auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name))) FitCaption(b, 20.25);
    }
    w->OnClick("Command2", Form23_Command2_Click);
    return w;
}

}  // namespace editor
