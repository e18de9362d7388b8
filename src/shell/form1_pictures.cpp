// The items of the editor's "ツール" menu that take pictures in and turn the
// card into a picture. The pictures subsystem connects their handlers.
#include "platform/forms.h"
#include "shell/form1.h"
#include "shell/form1_cardpanel.h"

#include <QAction>
#include <QMenu>

namespace shell {

void BuildPictureMenuItems(Form1& form) {
    const QString kForm = QStringLiteral("Form1");
    QAction* tool = platform::FindMenuItem(kForm, QStringLiteral("MNUTOOL"));
    QMenu* menu = tool ? tool->menu() : nullptr;
    if (!menu) return;
    const std::pair<const char*, const char16_t*> items[] = {
        {"mnucapture", u"画面のキャプチャー"},
        {"mnuclip", u"クリップボードから取り込む"},
        {"MNUIMGSAVE2", u"全画面保存"},
        {"MNUIMGBSAVE", u"部分イメージ保存"},
        {"MNUIMGCOPY", u"画面をクリップボードにコピー"},
        {"MNUIMGCOPY2", u"画面をクリップボードにコピー（２分の１）"},
    };
    for (const auto& [name, caption] : items) {
        auto* item = new QAction(QString::fromUtf16(caption), menu);
        item->setObjectName(QString::fromLatin1(name));
        menu->addAction(item);
        platform::ApplyControlState(kForm, item);
    }
}

}  // namespace shell
