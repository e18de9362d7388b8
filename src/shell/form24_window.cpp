// The window of the drive and environment dialog; its handlers are in form24.cpp.
#include "platform/fonts.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "shell/form24.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>

namespace shell {

namespace {

using platform::ControlKind;

const platform::ControlSpec kForm24Controls[] = {
    {ControlKind::Label, "Label1", "", 12, 12, 150, 18, u"使用機保存ドライブ名"},
    {ControlKind::TextBox, "Text1", "", 166, 9, 36, 24},
    {ControlKind::Button, "Command1", "", 12, 40, 30, 28, u"Ａ"},
    {ControlKind::Button, "Command2", "", 44, 40, 30, 28, u"Ｂ"},
    {ControlKind::Button, "Command3", "", 76, 40, 30, 28, u"Ｃ"},
    {ControlKind::Button, "Command4", "", 108, 40, 30, 28, u"Ｄ"},
    {ControlKind::Button, "Command5", "", 140, 40, 30, 28, u"Ｅ"},
    {ControlKind::Button, "Command6", "", 172, 40, 30, 28, u"Ｆ"},
    {ControlKind::Button, "Command10", "", 204, 40, 30, 28, u"Ｇ"},
    {ControlKind::Button, "Command11", "", 236, 40, 30, 28, u"Ｈ"},
    {ControlKind::Button, "Command12", "", 268, 40, 30, 28, u"I"},
    {ControlKind::Button, "Command13", "", 300, 40, 30, 28, u"Ｊ"},
    {ControlKind::Label, "Label2", "", 12, 84, 70, 18, u"登録ﾌｫﾙﾀﾞ"},
    {ControlKind::ComboBox, "Combo1", "", 84, 80, 118, 26},
    {ControlKind::Frame, "Frame1", "", 214, 74, 116, 52, u"利用方法"},
    {ControlKind::CheckBox, "Check1", "Frame1", 10, 22, 100, 22, u"ネットワーク"},
    {ControlKind::Frame, "Frame2", "", 344, 6, 144, 120, u"コンピュータ番号"},
    {ControlKind::TextBox, "Text2", "Frame2", 10, 24, 50, 24},
    {ControlKind::Label, "Label3", "Frame2", 8, 60, 134, 18, u"範囲は、０～９９です。"},
    {ControlKind::Label, "Label4", "Frame2", 8, 84, 134, 18, u"（０番は親機です）"},
    {ControlKind::Label, "Label5", "", 12, 146, 120, 18, u"サーバードライブ名"},
    {ControlKind::TextBox, "Text3", "", 136, 142, 36, 24},
    {ControlKind::Label, "Label6", "", 12, 182, 60, 18, u"学校名"},
    {ControlKind::TextBox, "Text4", "", 76, 178, 254, 24},
    {ControlKind::Button, "Command7", "", 344, 140, 144, 30, u"ＯＫ"},
    {ControlKind::Button, "Command8", "", 344, 176, 144, 30, u"ｷｬﾝｾﾙ"},
    {ControlKind::Label, "Label7", "", 12, 214, 476, 36, u"", false},
};

const char* const kDriveButtons[10] = {"Command1", "Command2", "Command3",  "Command4",  "Command5",
                                       "Command6", "Command10", "Command11", "Command12", "Command13"};

class Form24Window final : public QDialog {
public:
    Form24Window() {
        setObjectName(kForm24);
        setWindowTitle(QStringLiteral("ドライブ・環境設定"));
        // Fixed size and no close box of its own; a window manager's close box
        // and Escape act as its Cancel.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        // Taller by the line that tells a machine new to the program folder why it is asked.
        const bool told = platform::ControlVisible(kForm24, QStringLiteral("Label7"));
        setFixedSize(497, told ? 256 : 214);
        setFont(platform::FontFor(QStringLiteral("ＭＳ ゴシック"), 9, false).qfont());
        platform::RegisterForm(kForm24, this);
        platform::BuildControls(this, kForm24, kForm24Controls);
        if (auto* combo = findChild<QComboBox*>(QStringLiteral("Combo1"))) {
            // A drop-down list: a name is chosen, not typed.
            combo->setEditable(false);
            platform::ApplyControlState(kForm24, combo);
        }
        // Enter in a box presses no button, as on the original dialog.
        for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
        for (int i = 0; i < 10; ++i) {
            if (auto* b = findChild<QPushButton*>(QString::fromLatin1(kDriveButtons[i]))) {
                connect(b, &QPushButton::clicked, this, [i] { Form24_DriveButton_Click(i); });
            }
        }
        Connect("Command7", [this] { Finish(Form24_Command7_Click()); });
        Connect("Command8", [this] { Finish(Form24_Command8_Click()); });
    }
    ~Form24Window() override { platform::UnregisterForm(kForm24); }

    bool ended = false;

private:
    template <typename F>
    void Connect(const char* name, F f) {
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name))) connect(b, &QPushButton::clicked, this, f);
    }
    void Finish(Form24Outcome outcome) {
        if (outcome == Form24Outcome::StayOpen) return;
        ended = outcome == Form24Outcome::Ended;
        done(ended ? QDialog::Accepted : QDialog::Rejected);
    }
};

}  // namespace

bool ShowForm24Modal() {
    Form24_Load();
    Form24Window window;
    window.exec();
    return window.ended;
}

}  // namespace shell
