// The toolbox window: built from its table of controls, a tool window that
// stays beside the main window and never takes the place of a dialog.
#include <QCloseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include "editor/form2.h"
#include "editor/textbar.h"
#include "platform/colour.h"
#include "platform/fonts.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "platform/windowrules.h"

namespace editor {

namespace {

using platform::ControlKind;

// Read the four numbers as left, top, width and height. Neighbours overlap by one pixel so that
// their borders share a line: the first button covers 0 to 32 and the second starts at 32. The
// table reaches 160 + 33 = 193 across and 196 + 37 = 233 down, so a button placed beyond that
// needs a larger fixed window. The names are the keys by which the constructor finds the buttons
// again, and the three empty captions leave room for a drawn icon.
const platform::ControlSpec kForm2Controls[] = {
    {ControlKind::Button, "Command1", "", 0, 0, 33, 33, u"・"},
    {ControlKind::Button, "Command2", "", 32, 0, 33, 33, u"／"},
    {ControlKind::Button, "Command3", "", 64, 0, 33, 33, u"□"},
    {ControlKind::Button, "Command6", "", 96, 0, 33, 33, u"○"},
    {ControlKind::Button, "Command20", "", 128, 0, 33, 33, u"０"},
    {ControlKind::Button, "Command21", "", 160, 0, 33, 33, u"（"},
    {ControlKind::Button, "Command22", "", 0, 32, 33, 33, u"⊃"},
    {ControlKind::Button, "Command23", "", 32, 32, 33, 33, u"∩"},
    {ControlKind::Button, "Command24", "", 64, 32, 33, 33, u""},
    {ControlKind::Button, "Command26", "", 96, 32, 33, 33, u""},
    {ControlKind::Button, "Command9", "", 128, 32, 33, 33, u"写"},
    {ControlKind::Button, "Command17", "", 160, 32, 33, 33, u""},
    {ControlKind::Button, "Command10", "", 0, 64, 33, 31, u"矢印"},
    {ControlKind::Button, "Command25", "", 32, 64, 49, 31, u"自由線"},
    {ControlKind::Button, "Command12", "", 80, 64, 49, 31, u"マス目"},
    {ControlKind::Button, "Command18", "", 128, 64, 33, 31, u"字"},
    {ControlKind::Button, "Command19", "", 160, 64, 33, 31, u"文"},
    {ControlKind::Button, "Command28", "", 0, 94, 33, 33, u"音"},
    {ControlKind::Button, "Command7", "", 32, 94, 49, 33, u"ビデオ"},
    {ControlKind::Button, "Command29", "", 80, 94, 49, 33, u"停止"},
    {ControlKind::Button, "Command13", "", 128, 94, 65, 33, u"表作成"},
    {ControlKind::Button, "Command31", "", 0, 126, 65, 33, u"外部ﾌﾟﾛｸﾞﾗﾑ"},
    {ControlKind::Button, "Command32", "", 64, 126, 65, 33, u"ﾃｷｽﾄｳｨﾝﾄﾞ"},
    {ControlKind::Button, "Command11", "", 128, 126, 65, 33, u"機能ボタン"},
    {ControlKind::Button, "Command4", "", 0, 164, 65, 33, u"消す"},
    {ControlKind::Button, "Command5", "", 64, 164, 65, 33, u"もどす"},
    {ControlKind::Button, "Command8", "", 128, 164, 65, 33, u"図形編集"},
    {ControlKind::Button, "Command15", "", 0, 196, 65, 37, u"範囲削除"},
    {ControlKind::Button, "Command16", "", 64, 196, 65, 37, u"ﾎﾞﾀﾝ編集"},
    {ControlKind::Button, "Command14", "", 128, 196, 65, 37, u"全削除"},
};

// The look of one button. The name must match one in kForm2Controls, or the constructor passes
// over the entry silently. The tip may be empty, which means no tooltip, but not null, since its
// first character is read.
struct ButtonLook {
    const char* name;
    platform::Colour colour;
    const char16_t* tip;
};

// The colours group the buttons by purpose: green for drawing, pale yellow for pictures, cyan for
// writing, orange for sound and video, and full yellow for erasing, taking back and editing.
constexpr platform::Colour kGreen = platform::RGB(192, 255, 192);
constexpr platform::Colour kYellowish = platform::RGB(255, 255, 192);
constexpr platform::Colour kCyan = platform::RGB(192, 255, 255);
constexpr platform::Colour kOrange = platform::RGB(255, 192, 128);
constexpr platform::Colour kPink = platform::RGB(255, 192, 192);
constexpr platform::Colour kYellow = platform::RGB(255, 255, 0);

const ButtonLook kLooks[] = {
    {"Command1", kGreen, u"点を描く"},
    {"Command2", kGreen, u"直線を描く"},
    {"Command3", kGreen, u"正方形や長方形を描く"},
    {"Command6", kGreen, u"円を描く"},
    {"Command20", kGreen, u"楕円を描く"},
    {"Command21", kGreen, u"円こを描く"},
    {"Command22", kGreen, u"半だ円（横方向）を描く"},
    {"Command23", kGreen, u"半だ円（たて方向）を描く"},
    {"Command24", kGreen, u"かどの丸い長方形を描く"},
    {"Command26", kGreen, u"色をぬる"},
    {"Command9", kYellowish, u"写真や画像ﾌｧｲﾙ"},
    {"Command17", kYellowish, u"スタンプ"},
    {"Command10", kGreen, u"矢印を描く"},
    {"Command25", kGreen, u"自由線を描く"},
    {"Command12", kGreen, u""},
    {"Command18", kCyan, u"文字を書く"},
    {"Command19", kCyan, u"文を書く"},
    {"Command28", kOrange, u"音ファイル"},
    {"Command7", kOrange, u"動画ファイル"},
    {"Command29", kPink, u""},
    {"Command13", kPink, u""},
    {"Command31", kPink, u""},
    {"Command32", kPink, u""},
    {"Command11", kPink, u""},
    {"Command4", kYellow, u""},
    {"Command5", kYellow, u""},
    {"Command8", kYellow, u""},
    {"Command15", kYellow, u""},
    {"Command16", kYellow, u""},
    {"Command14", kYellow, u""},
};

// Ties a button's name to a free function without arguments, so a handler must get whatever it
// needs from shared state.
struct Handler {
    const char* name;
    void (*click)();
};

const Handler kHandlers[] = {
    {"Command1", Form2_Command1_Click},
    {"Command2", Form2_Command2_Click},
    {"Command3", Form2_Command3_Click},
    {"Command6", Form2_Command6_Click},
    {"Command20", Form2_Command20_Click},
    {"Command21", Form2_Command21_Click},
    {"Command22", Form2_Command22_Click},
    {"Command23", Form2_Command23_Click},
    {"Command24", Form2_Command24_Click},
    {"Command25", Form2_Command25_Click},
    {"Command26", Form2_Command26_Click},
    {"Command8", Form2_Command8_Click},
    {"Command29", Form2_Command29_Click},
    {"Command4", Form2_Command4_Click},
    {"Command5", Form2_Command5_Click},
    {"Command14", Form2_Command14_Click},
    {"Command16", Form2_Command16_Click},
    // The picture and stamp pickers wire themselves here; without them the buttons beep.
    {"Command9", Form2_NotYet_Click},
    {"Command17", Form2_NotYet_Click},
    {"Command10", Form2_Command10_Click},
    {"Command12", Form2_Command12_Click},
    {"Command18", Form2_Command18_Click},
    {"Command19", Form2_Command19_Click},
    {"Command28", Form2_Command28_Click},
    {"Command7", Form2_Command7_Click},
    {"Command13", Form2_Command13_Click},
    {"Command31", Form2_Command31_Click},
    {"Command15", Form2_Command15_Click},
};

// The pictures of the three picture buttons.
QPixmap ButtonPicture(const char* name) {
    QPixmap p(22, 22);
    // A new pixmap starts with undefined pixels; the transparent fill also lets the button's
    // colour show around the drawing.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QPen(Qt::black, 2));
    if (qstrcmp(name, "Command24") == 0) {
        // No brush is set yet, so only the outline appears.
        g.drawRoundedRect(QRectF(2, 5, 18, 12), 5, 5);
    } else if (qstrcmp(name, "Command26") == 0) {
        g.setBrush(QColor(230, 40, 40));
        g.drawRect(QRectF(3, 8, 12, 11));
        g.drawLine(QPointF(15, 9), QPointF(19, 4));
    } else {
        // Any name not tested above gets the star; among the names the constructor passes, that is
        // Command17.
        g.setBrush(QColor(250, 200, 40));
        // Tips and inner corners alternate, and drawPolygon joins the last point to the first. The
        // coordinates stay within 1 to 21, which leaves the 2-pixel pen its one pixel on each side
        // of the 22-pixel picture.
        const QPointF star[] = {{11, 1},  {14, 8}, {21, 8}, {15, 13}, {17, 21},
                                {11, 16}, {5, 21}, {7, 13}, {1, 8},   {8, 8}};
        g.drawPolygon(star, 10);
    }
    return p;
}

// Closing only hides this window, so its buttons and connections are made once and last until it
// is destroyed. It is registered under kForm2 for that whole time.
class Form2Window final : public QWidget {
public:
    // Works in passes over the finished buttons: colours and tips, then larger fonts, then icons,
    // then click handlers. CustomizeWindowHint drops the default window decorations, so just the
    // title and the close box asked for here remain.
    explicit Form2Window(QWidget* owner)
        : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint) {
        setObjectName(kForm2);
        setWindowTitle(QStringLiteral("作図ボックス"));
        // 2895 x 3495 twips outside: the inside holds the seven rows of buttons.
        setFixedSize(kToolboxWidth, kToolboxHeight);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(224, 224, 224));
        setPalette(pal);
        setAutoFillBackground(true);
        // The buttons inherit this 9 point font unless a later pass gives them a larger one.
        setFont(platform::FontFor(QStringLiteral("ＭＳ Ｐゴシック"), 9, false).qfont());
        platform::RegisterForm(kForm2, this);
        // Its close box hides it (below); Escape is the canvas's, not the toolbox's.
        platform::KeepOwnClose(kForm2);
        // Has to come before the loops below: they look the buttons up by name and skip what they
        // don't find, so run earlier they would change nothing and report nothing.
        platform::BuildControls(this, kForm2, kForm2Controls);
        for (const ButtonLook& look : kLooks) {
            auto* b = findChild<QPushButton*>(QString::fromLatin1(look.name));
            if (!b) continue;
            // The style sheet needs the colour as text: kGreen, 192, 255, 192, becomes #c0ffc0. It
            // names no font, so the setFont calls below still take effect.
            b->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #808080;")
                                 .arg(platform::ToQColor(look.colour).name()));
            if (*look.tip) b->setToolTip(QString::fromUtf16(look.tip));
            // A focused push button takes Space as a click, while the canvas uses Space to toggle
            // snapping. Without focus, a clicked tool button doesn't draw the keys to itself.
            b->setFocusPolicy(Qt::NoFocus);
        }
        // Captions of a single symbol are set larger to fill their 33-pixel squares: 15.75 points
        // are 21 pixels at 96 dots per inch, against 12 pixels for the 9 point font.
        for (const char* name : {"Command1", "Command2", "Command3", "Command6", "Command20",
                                 "Command21", "Command22", "Command23"}) {
            if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name)))
                b->setFont(
                    platform::FontFor(QStringLiteral("ＭＳ Ｐゴシック"), 15.75, false).qfont());
        }
        for (const char* name : {"Command9", "Command18", "Command19"}) {
            if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name)))
                b->setFont(
                    platform::FontFor(QStringLiteral("ＭＳ Ｐゴシック"), 14.25, false).qfont());
        }
        if (auto* b = findChild<QPushButton*>(QStringLiteral("Command28")))
            b->setFont(platform::FontFor(QStringLiteral("ＭＳ ゴシック"), 14.25, false).qfont());
        for (const char* name : {"Command24", "Command26", "Command17"}) {
            if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name))) {
                b->setIcon(QIcon(ButtonPicture(name)));
                // The same size as the pixmap, so the icon isn't scaled.
                b->setIconSize(QSize(22, 22));
            }
        }
        for (const Handler& h : kHandlers) {
            if (auto* b = findChild<QPushButton*>(QString::fromLatin1(h.name)))
                connect(b, &QPushButton::clicked, this, [click = h.click] { click(); });
        }
    }
    // Takes the name off the register, so that a later lookup of kForm2 can't return a destroyed
    // window.
    ~Form2Window() override { platform::UnregisterForm(kForm2); }

protected:
    // Its close box hides it, as the tool buttons do; a right press brings it back.
    void closeEvent(QCloseEvent* event) override {
        // An ignored close leaves the window object alive, so the toolbox can be shown again
        // without being rebuilt.
        event->ignore();
        HideToolbox();
    }
};

}  // namespace

// Returns at once when the window is already built; otherwise it hands over the control table and
// the function that will make the window.
void BuildForm2Window() {
    if (platform::FindBuiltForm(kForm2)) return;
    // Made the first time the toolbox is needed, not at start-up.
    platform::DeferForm(kForm2, {kForm2Controls}, [] {
        QWidget* owner = platform::FindForm(QStringLiteral("Form1"));
        // The pointer needn't be kept here: the constructor registers the window, and Form1, as
        // its Qt parent, deletes it.
        auto* w = new Form2Window(owner);
        // Building must not itself bring the toolbox up; showing it is a separate step.
        w->hide();
    });
}

}  // namespace editor
