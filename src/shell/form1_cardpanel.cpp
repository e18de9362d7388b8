#include "store/state.h"
#include "shell/form1_cardpanel.h"

#include "platform/fonts.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "shell/cardgrid.h"
#include "shell/form1.h"

#include <QLabel>
#include <QScrollBar>

namespace shell {

namespace {

using platform::ControlKind;

const platform::ControlSpec kCardPanel[] = {
    {ControlKind::Button, "Command5", "Picture2", 8, 2, 93, 33, u"作　る"},
    {ControlKind::Button, "Command6", "Picture2", 108, 2, 93, 33, u"実　行"},
    {ControlKind::Button, "Command21", "Picture2", 208, 2, 93, 33, u"編　集"},
    {ControlKind::Button, "Command16", "Picture2", 308, 2, 93, 33, u"ﾌｧｲﾙ選択"},
    {ControlKind::Button, "Command20", "Picture2", 408, 2, 93, 33, u"終わり"},
    {ControlKind::Label, "Label13", "Picture2", 48, 8, 329, 25, u" リンク先を　指定してください。", false},
    {ControlKind::Label, "Label24", "Picture2", 504, 12, 180, 20, u""},
    {ControlKind::Picture, "Picture6", "Picture2", 662, 8, 84, 54, u"", false},
    {ControlKind::VScrollBar, "VScroll1", "Picture2", 692, 60, 25, 317, u""},
    // The open file's title and author, set when a file is opened or made.
    {ControlKind::Label, "Label26", "Picture2", 8, 37, 650, 16, u""},
    // No Part places or fills it; emptied when going back to the list.
    {ControlKind::Label, "Label25", "Picture2", 0, 0, 0, 0, u""},
    // The scrapbook strip's buttons over its band.
    {ControlKind::Button, "Command30", "Picture2", 140, 392, 93, 33, u"記録する"},
    {ControlKind::Button, "Command3", "Picture2", 234, 392, 119, 33, u"ﾌｧｲﾙに加える"},
    {ControlKind::Button, "Command54", "Picture2", 354, 392, 119, 33, u"すべてﾌｧｲﾙへ"},
    {ControlKind::Button, "Command53", "Picture2", 474, 392, 65, 33, u"消す"},
    {ControlKind::Button, "Command39", "Picture2", 540, 392, 107, 33, u"すべて消す"},
    {ControlKind::Button, "Command55", "Picture2", 662, 392, 40, 33, u"ＨＤ"},
    {ControlKind::Button, "Command56", "Picture2", 704, 392, 40, 33, u"ＦＤ"},
    // The editor's selection label; opening a file places it under the card.
    {ControlKind::Label, "Label7", "", 200, 420, 400, 20, u"", false},
};

void SetFace(const QString& control, const QString& fontName) {
    if (QWidget* w = platform::FindControl(QStringLiteral("Form1"), control)) {
        QFont f = w->font();
        f.setFamily(platform::MapFontName(fontName).family);
        w->setFont(f);
    }
}

}  // namespace

void BuildCardPanelControls(Form1& form) {
    const QString f1 = QStringLiteral("Form1");
    platform::BuildControls(&form, f1, kCardPanel);
    CardPanelCanvas();
    for (const char* b : {"Command5", "Command6", "Command21", "Command16", "Command20"}) {
        const QString name = QString::fromLatin1(b);
        SetFace(name, QStringLiteral("ＭＳ 明朝"));
        platform::SetControlFontSize(f1, name, 12);
        platform::SetControlBackColor(f1, name, name == QStringLiteral("Command20") ? 0xC0FFC0 : 0xC0FFFF);
    }
    for (const char* b : {"Command30", "Command3", "Command54", "Command53", "Command39"}) {
        platform::SetControlBackColor(f1, QString::fromLatin1(b), 0xFFFFC0);
    }
    // At start the hard disk is the chosen scrapbook.
    platform::SetControlBackColor(f1, QStringLiteral("Command55"), 0xFF0000);
    platform::SetControlBackColor(f1, QStringLiteral("Command56"), 0xFFC0C0);
    SetFace(QStringLiteral("Label13"), QStringLiteral("ＭＳ 明朝"));
    platform::SetControlFontSize(f1, QStringLiteral("Label13"), 15.75);
    if (auto* label = qobject_cast<QLabel*>(platform::FindControl(f1, QStringLiteral("Label13")))) {
        label->setStyleSheet(QStringLiteral("color: #0000FF; background: transparent;"));
    }
    if (auto* bar = qobject_cast<QScrollBar*>(platform::FindControl(f1, QStringLiteral("VScroll1")))) {
        // A range of 0 to 100 would leave the last rows of a large file out of
        // reach; 122 lets the new-card slot of a 1000-card file come up.
        bar->setRange(0, store::kMaxCards / 8 - 3);
        bar->setPageStep(4);
    }
}

}  // namespace shell
