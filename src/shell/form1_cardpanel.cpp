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
