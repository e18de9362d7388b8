// The database record panel Form1.Picture14 beside a database card, the memo
// box Text18 beside database and note cards, and the note title box Text20.
// All hidden at design: opening or running a card places and shows them
// (cardsidepanels.cpp); the card store fills and reads them by name.
#include "platform/canvas.h"
#include "platform/colour.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "shell/form1.h"
#include "shell/form1_cardpanel.h"

#include <QLineEdit>

namespace shell {

namespace {

using platform::ControlKind;

constexpr int kPanelWidth = 245, kPanelHeight = 510;  // above the title strip at 513
constexpr int kBoxLeft = 62, kBoxWidth = 176, kRowHeight = 22;
constexpr int kFrameLeft = 4, kFrameWidth = 237, kFrameHeight = 130;
constexpr int kTagFrameTop = 242, kItemFrameTop = 376;
constexpr int kNameLeft = 8, kNameWidth = 76, kFrameBoxLeft = 86, kFrameBoxWidth = 148;

const platform::ControlSpec kRecordPanel[] = {
    {ControlKind::Picture, "Picture14", "", 550, 0, kPanelWidth, kPanelHeight, u"", false},
    {ControlKind::TextBox, "Text1", "Picture14", kBoxLeft, 4, kBoxWidth, 21, u""},
    {ControlKind::TextBox, "Text17", "Picture14", kBoxLeft, 4 + kRowHeight, kBoxWidth, 21, u""},
    {ControlKind::TextBox, "Text4", "Picture14", kBoxLeft, 4 + 2 * kRowHeight, kBoxWidth, 21, u""},
    {ControlKind::TextBox, "Text5", "Picture14", kBoxLeft, 4 + 3 * kRowHeight, kBoxWidth, 21, u""},
    {ControlKind::TextBox, "Text6", "Picture14", kBoxLeft, 4 + 4 * kRowHeight, kBoxWidth, 21, u""},
    {ControlKind::TextBox, "Text7", "Picture14", kBoxLeft, 4 + 5 * kRowHeight, kBoxWidth, 21, u""},
    {ControlKind::TextBox, "Text8", "Picture14", kBoxLeft, 4 + 6 * kRowHeight, kBoxWidth, 21, u""},
    {ControlKind::TextArea, "Text9", "Picture14", 4, 180, 237, 56, u""},
    {ControlKind::Label, "Label30(0)", "Picture14", kFrameLeft + kNameLeft, kTagFrameTop + 20, kNameWidth, 18, u""},
    {ControlKind::Label, "Label30(1)", "Picture14", kFrameLeft + kNameLeft, kTagFrameTop + 46, kNameWidth, 18, u""},
    {ControlKind::Label, "Label30(2)", "Picture14", kFrameLeft + kNameLeft, kTagFrameTop + 72, kNameWidth, 18, u""},
    {ControlKind::Label, "Label30(3)", "Picture14", kFrameLeft + kNameLeft, kTagFrameTop + 98, kNameWidth, 18, u""},
    {ControlKind::ComboBox, "Combo1(0)", "Picture14", kFrameBoxLeft, kTagFrameTop + 18, kFrameBoxWidth, 22, u""},
    {ControlKind::ComboBox, "Combo1(1)", "Picture14", kFrameBoxLeft, kTagFrameTop + 44, kFrameBoxWidth, 22, u""},
    {ControlKind::ComboBox, "Combo1(2)", "Picture14", kFrameBoxLeft, kTagFrameTop + 70, kFrameBoxWidth, 22, u""},
    {ControlKind::ComboBox, "Combo1(3)", "Picture14", kFrameBoxLeft, kTagFrameTop + 96, kFrameBoxWidth, 22, u""},
    {ControlKind::Label, "Label5(0)", "Picture14", kFrameLeft + kNameLeft, kItemFrameTop + 20, kNameWidth, 18, u""},
    {ControlKind::Label, "Label5(1)", "Picture14", kFrameLeft + kNameLeft, kItemFrameTop + 46, kNameWidth, 18, u""},
    {ControlKind::Label, "Label5(2)", "Picture14", kFrameLeft + kNameLeft, kItemFrameTop + 72, kNameWidth, 18, u""},
    {ControlKind::Label, "Label5(3)", "Picture14", kFrameLeft + kNameLeft, kItemFrameTop + 98, kNameWidth, 18, u""},
    {ControlKind::TextBox, "Text19(0)", "Picture14", kFrameBoxLeft, kItemFrameTop + 18, kFrameBoxWidth, 22, u""},
    {ControlKind::TextBox, "Text19(1)", "Picture14", kFrameBoxLeft, kItemFrameTop + 44, kFrameBoxWidth, 22, u""},
    {ControlKind::TextBox, "Text19(2)", "Picture14", kFrameBoxLeft, kItemFrameTop + 70, kFrameBoxWidth, 22, u""},
    {ControlKind::TextBox, "Text19(3)", "Picture14", kFrameBoxLeft, kItemFrameTop + 96, kFrameBoxWidth, 22, u""},
    {ControlKind::TextArea, "Text18", "", 462, 42, 328, 470, u"", false},
    {ControlKind::TextBox, "Text20", "", 462, 4, 328, 24, u"", false},
};

// The captions of the boxes and the two frames have no design names: the
// panel draws them.
void DrawPanelCaptions() {
    platform::Canvas& c = platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture14"));
    c.BackColor = platform::RGB(212, 208, 200);
    c.Resize(kPanelWidth, kPanelHeight);
    c.Cls();
    c.FontName = QStringLiteral("ＭＳ ゴシック");
    c.FontSize = 9;
    c.ForeColor = platform::RGB(0, 0, 0);
    const auto print = [&c](int x, int y, const char16_t* text) {
        c.CurrentX = x;
        c.CurrentY = y;
        c.Print(QString::fromUtf16(text));
    };
    print(6, 8, u"作成日");
    print(6, 8 + kRowHeight, u"更新日");
    print(6, 8 + 2 * kRowHeight, u"作成者");
    print(6, 8 + 3 * kRowHeight, u"資料");
    print(6, 164, u"コメント");
    for (auto [top, caption] : {std::pair{kTagFrameTop, u"タブ"}, std::pair{kItemFrameTop, u"項目"}}) {
        c.Line(kFrameLeft, top + 6, kFrameLeft + kFrameWidth - 1, top + kFrameHeight - 1, platform::RGB(128, 128, 128),
               platform::LineKind::Box);
        c.FontTransparent = false;  // the caption interrupts the frame's top line
        print(kFrameLeft + 8, top, caption);
        c.FontTransparent = true;
    }
}

}  // namespace

// Made when first needed: a database or note card opened or run.
void BuildRecordPanelControls(Form1& form) {
    platform::DeferControls(&form, QStringLiteral("Form1"), kRecordPanel, [](QWidget&) {
        DrawPanelCaptions();
        // The note title is the twin of the card title box: 15 characters at most.
        if (auto* title =
                qobject_cast<QLineEdit*>(platform::FindControl(QStringLiteral("Form1"), QStringLiteral("Text20")))) {
            title->setMaxLength(15);
        }
    });
}

}  // namespace shell
