// The home screen Form1.Picture1 (793 x 555): tabs, the button strips of the
// tabs, the open, database-design and exit buttons, and the file list.
#include "platform/canvas.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "platform/picturebox.h"
#include "shell/cardpanel.h"
#include "shell/form1.h"
#include "shell/form1_files.h"
#include "shell/home.h"
#include "shell/newfile.h"
#include "shell/openfile.h"
#include "store/catalogue.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace shell {

namespace {

using platform::ControlKind;

const platform::ControlSpec kHome[] = {
    {ControlKind::Label, "Label28", "Picture1", 16, 6, 650, 20, u""},
    {ControlKind::Button, "Command48", "Picture1", 16, 28, 120, 28, u"私のファイル"},
    {ControlKind::Button, "Command50", "Picture1", 138, 28, 180, 28, u"友だちから来たファイル"},
    {ControlKind::Button, "Command49", "Picture1", 320, 28, 100, 28, u"けいじ板"},
    {ControlKind::Button, "Command61", "Picture1", 422, 28, 100, 28, u"ギャラリー"},
    {ControlKind::Button, "Command51", "Picture1", 524, 28, 80, 28, u"メール"},
    {ControlKind::Button, "Command14", "Picture1", 680, 4, 105, 26, u"終わり"},
    {ControlKind::Button, "Command32", "Picture1", 680, 32, 105, 26, u"ﾃﾞｰﾀﾍﾞｰｽ設計", false},
    {ControlKind::Button, "Command1", "Picture1", 680, 60, 105, 36, u"ﾌｧｲﾙを見る"},
    // One strip per tab, all at (16, 60); the login prints their titles at (8, 9).
    {ControlKind::Picture, "Picture25", "Picture1", 16, 60, 656, 36, u""},
    {ControlKind::Button, "Command13", "Picture25", 96, 2, 80, 32, u"作る"},
    {ControlKind::Button, "Command52", "Picture25", 178, 2, 80, 32, u"コピー"},
    {ControlKind::Button, "Command15", "Picture25", 260, 2, 80, 32, u"消す"},
    {ControlKind::Button, "Command29", "Picture25", 342, 2, 100, 32, u"名前を変える"},
    {ControlKind::Button, "Command36", "Picture25", 444, 2, 100, 32, u"友だちに送る", false},
    {ControlKind::Button, "Command37", "Picture25", 546, 2, 100, 32, u"けいじする"},
    {ControlKind::Picture, "Picture24", "Picture1", 16, 60, 656, 36, u"", false},
    {ControlKind::Button, "Command40", "Picture24", 120, 2, 150, 32, u"私のﾌｧｲﾙに加える", false},
    // Start-up shows it, but no Part places or fills it.
    {ControlKind::ComboBox, "Combo2", "Picture1", 0, 0, 0, 0, u"", false},
    {ControlKind::Picture, "Picture23", "Picture1", 16, 60, 656, 36, u"", false},
    {ControlKind::Picture, "Picture20", "Picture1", 16, 60, 656, 36, u"", false},
    {ControlKind::Button, "Command62", "Picture20", 96, 2, 80, 32, u"作る"},
    // The list's picture is narrower than its drawing: the remark column is clipped.
    {ControlKind::Picture, "Picture16", "Picture1", 4, 102, 768, 448, u""},
    {ControlKind::VScrollBar, "VScroll2", "Picture1", 772, 102, 17, 448, u""},
};

QWidget* Control(const char* name) { return platform::FindControl(QStringLiteral("Form1"), QString::fromLatin1(name)); }

void OnClick(const char* name, void (*handler)()) {
    if (auto* b = qobject_cast<QPushButton*>(Control(name))) QObject::connect(b, &QPushButton::clicked, b, handler);
}

// The list's scroll bar takes its range from the catalogue, which the list's
// readers set, whenever the user is about to use it.
class ScrollRangeFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Enter:
            case QEvent::MouseButtonPress:
            case QEvent::Wheel:
            case QEvent::KeyPress:
                if (auto* bar = qobject_cast<QScrollBar*>(watched)) bar->setRange(0, store::catalogue.VScroll2Max);
                break;
            default: break;
        }
        return false;
    }
};

// A caption that only answers a click.
class LabelClickFilter final : public QObject {
public:
    LabelClickFilter(QObject* parent, void (*handler)()) : QObject(parent), handler_(handler) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) handler_();
        return false;
    }

private:
    void (*handler_)();
};

}  // namespace

void BuildHomeControls(Form1& form) {
    platform::BuildControls(&form, QStringLiteral("Form1"), kHome);
    for (const platform::ControlSpec& c : kHome) {
        if (c.kind == platform::ControlKind::Button || c.kind == platform::ControlKind::Label)
            platform::SetControlFontSize(QStringLiteral("Form1"), QString::fromLatin1(c.name), 10.5);
    }
    // The strips keep their drawing (the title the login prints) at their own size.
    for (const char* strip : {"Picture25", "Picture24", "Picture23", "Picture20"}) {
        platform::Canvas& c = platform::CanvasOf(QStringLiteral("Form1"), QString::fromLatin1(strip));
        c.BackColor = platform::RGB(255, 255, 192);
        c.Resize(656, 36);
        c.Cls();
        c.FontName = QStringLiteral("ＭＳ 明朝");
        c.FontSize = 12;
    }
}

void ConnectHomeScreen() {
    if (auto* list = qobject_cast<platform::PictureBox*>(Control("Picture16"))) {
        QObject::connect(list, &platform::PictureBox::MouseDown, list,
                         [](int button, int shift, int x, int y) { Picture16_MouseDown(button, shift, x, y); });
        QObject::connect(list, &platform::PictureBox::KeyDown, list, &Picture16_KeyDown);
        QObject::connect(list, &platform::PictureBox::DblClick, list, &Picture16_DblClick);
    }
    if (auto* bar = qobject_cast<QScrollBar*>(Control("VScroll2"))) {
        // A list that fits in its rows has nothing to scroll: its range of one
        // step would show a thumb filling nearly all the bar and the rest of
        // the groove below it, which reads as a thumb at the bottom.
        QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar](int, int max) {
            if (max > 0 && store::catalogue.CatalogueCount <= store::kListRows) bar->setMaximum(0);
        });
        bar->setRange(0, store::catalogue.VScroll2Max);
        bar->installEventFilter(new ScrollRangeFilter(bar));
        QObject::connect(bar, &QScrollBar::valueChanged, bar, [](int value) {
            store::catalogue.VScroll2Value = value;
            VScroll2_Change();
        });
    }
    OnClick("Command1", &Command1_Click);
    OnClick("Command13", &Command13_Click);
    OnClick("Command62", &Command62_Click);
    // "ﾌｧｲﾙ選択" is a button of the card panel, which hands its click over.
    cardPanelHooks.ReturnToFileList = &ReturnToFileList;
    for (auto [name, handler] : {std::pair{"Label24", &Label24_Click}, std::pair{"Label26", &Label26_Click}}) {
        if (QWidget* label = Control(name)) label->installEventFilter(new LabelClickFilter(label, handler));
    }
}

}  // namespace shell
