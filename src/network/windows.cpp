// The network's windows: the mail window Form18, the send dialog Form17 and
// the screen cover Form13.
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include "network/connect.h"
#include "network/friends.h"
#include "network/gallery.h"
#include "network/mailwindow.h"
#include "network/polling.h"
#include "network/state.h"
#include "network/transfer.h"
#include "platform/canvas.h"
#include "platform/fonts.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "platform/picturebox.h"
#include "platform/windowrules.h"

namespace network {

namespace {

using platform::ControlKind;

// Places and sizes from the design's twips, at 15 twips a pixel.
const platform::ControlSpec kForm18Controls[] = {
    {ControlKind::Button, "Command1", "", 4, 4, 157, 41, u"来たメールを読む"},
    {ControlKind::Button, "Command7", "", 164, 4, 177, 41, u"送ったメールを読む"},
    {ControlKind::Button, "Command4", "", 368, 4, 125, 41, u"メールを書く"},
    {ControlKind::Button, "Command2", "", 496, 4, 125, 41, u"へんじを書く"},
    {ControlKind::Button, "Command3", "", 644, 4, 125, 41, u"もどる"},
    {ControlKind::ListBox, "List2", "", 4, 48, 121, 517},
    {ControlKind::Label, "Label2", "", 128, 52, 641, 20,
     u"！　　　もらった日時　　　　　　出した人　　　　　　タイトル"},
    {ControlKind::ListBox, "List1", "", 128, 76, 641, 196},
    {ControlKind::Label, "Label1", "", 164, 296, 60, 20, u"タイトル"},
    {ControlKind::TextBox, "Text2", "", 228, 292, 225, 25},
    {ControlKind::Button, "Command5", "", 464, 284, 73, 37, u"送る", false},
    {ControlKind::Button, "Command6", "", 540, 284, 77, 37, u"やめる", false},
    {ControlKind::TextArea, "Text1", "", 160, 324, 579, 237},
};

const platform::ControlSpec kForm17Controls[] = {
    {ControlKind::Label, "Label1", "", 8, 12, 110, 20, u"送るファイル名"},
    {ControlKind::Label, "Label2", "", 124, 8, 340, 24},
    {ControlKind::ListBox, "List1", "", 12, 36, 125, 212},
    {ControlKind::CheckBox, "Check1", "", 184, 64, 249, 33, u"送ったことをメールで知らせる"},
    {ControlKind::Button, "Command1", "", 168, 136, 133, 89, u"送　る"},
    {ControlKind::Button, "Command2", "", 320, 136, 133, 89, u"やめる"},
};

const platform::ControlSpec kForm28Controls[] = {
    {ControlKind::Picture, "Picture1", "", 4, 4, 740, 400},
    {ControlKind::VScrollBar, "VScroll1", "", 746, 4, 17, 400},
    {ControlKind::Button, "Command1", "", 200, 412, 140, 36, u"Ｏ　Ｋ"},
    {ControlKind::Button, "Command2", "", 420, 412, 140, 36, u"キャンセル"},
};

const platform::ControlSpec kForm27Controls[] = {
    {ControlKind::Label, "Label1", "", 8, 12, 90, 24, u"ドライブ名＝"},
    {ControlKind::TextBox, "Text1", "", 100, 8, 40, 28},
    {ControlKind::Button, "Command9", "", 150, 6, 45, 32, u"ＯＫ"},
    {ControlKind::Button, "Command10", "", 150, 40, 45, 32, u"ｷｬﾝｾﾙ"},
    {ControlKind::Button, "Command1", "", 4, 80, 38, 32, u"Ａ"},
    {ControlKind::Button, "Command2", "", 42, 80, 38, 32, u"Ｂ"},
    {ControlKind::Button, "Command3", "", 80, 80, 38, 32, u"Ｃ"},
    {ControlKind::Button, "Command4", "", 118, 80, 38, 32, u"Ｄ"},
    {ControlKind::Button, "Command5", "", 156, 80, 38, 32, u"Ｅ"},
    {ControlKind::Button, "Command6", "", 4, 112, 38, 32, u"Ｆ"},
    {ControlKind::Button, "Command7", "", 42, 112, 38, 32, u"Ｇ"},
    {ControlKind::Button, "Command8", "", 80, 112, 38, 32, u"Ｈ"},
    {ControlKind::Button, "Command12", "", 118, 112, 38, 32, u"I"},
    {ControlKind::Button, "Command13", "", 156, 112, 38, 32, u"J"},
    {ControlKind::ListBox, "List1", "", 4, 150, 190, 160},
};

class NetworkDialog : public QDialog {
public:
    NetworkDialog(const QString& name, const QString& caption, int w, int h) : name_(name) {
        setObjectName(name);
        setWindowTitle(caption);
        // No control box: the window is left through its own buttons.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setFixedSize(w, h);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
        setPalette(p);
        platform::RegisterForm(name, this);
    }
    ~NetworkDialog() override { platform::UnregisterForm(name_); }

    void Connect(const char* button, void (*handler)()) {
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(button))) {
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, handler);
        }
    }
    // A list where a click toggles an item; the selection is kept in the network's state.
    void MultiSelect(const char* list) {
        if (auto* l = findChild<QListWidget*>(QString::fromLatin1(list))) {
            l->setSelectionMode(QAbstractItemView::MultiSelection);
            connect(l, &QListWidget::itemSelectionChanged, this, [l] {
                net.ParticipantSelected.fill(false);
                for (QListWidgetItem* item : l->selectedItems()) {
                    const int row = l->row(item);
                    if (row >= 0 && row <= kMaxParticipants) net.ParticipantSelected[row] = true;
                }
            });
        }
    }

private:
    QString name_;
};

// Letter keys in Form27's drive box choose the drive; nothing is typed.
class Form27KeyFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        Form27_Text1_KeyDown(static_cast<QKeyEvent*>(event)->key());
        return true;
    }
};

NetworkDialog* g_form18 = nullptr;
NetworkDialog* g_form17 = nullptr;
NetworkDialog* g_form28 = nullptr;
NetworkDialog* g_form27 = nullptr;
QWidget* g_form13 = nullptr;
bool g_windowsDeferred = false;  // BuildNetworkWindows ran since the last DestroyNetworkWindows

class Form13Window final : public QWidget {
public:
    Form13Window()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
        setObjectName(QStringLiteral("Form13"));
        platform::RegisterForm(QStringLiteral("Form13"), this);
        // The screen lock: only a click lifts it, as the teacher's machine expects.
        platform::KeepOwnClose(QStringLiteral("Form13"));
    }
    ~Form13Window() override { platform::UnregisterForm(QStringLiteral("Form13")); }

protected:
    void mousePressEvent(QMouseEvent*) override { Form13_Click(); }
};

}  // namespace

namespace {

void BuildForm18() {
    g_form18 = new NetworkDialog(kForm18, QStringLiteral("メール"), 773, 571);
    // Leaving it otherwise stops the letter being written, else goes back.
    platform::SetFormCancelButtons(kForm18, {QStringLiteral("Command6"), QStringLiteral("Command3")});
    g_form18->setFont(platform::FontFor(QStringLiteral("ＭＳ ゴシック"), 10, false).qfont());
    platform::BuildControls(g_form18, kForm18, kForm18Controls);
    if (auto* list = g_form18->findChild<QListWidget*>(QStringLiteral("List1"))) {
        list->setFont(platform::FontFor(QStringLiteral("ＭＳ ゴシック"), 12, false).qfont());
        QObject::connect(list, &QListWidget::itemClicked, g_form18, [list](QListWidgetItem* item) {
            Form18_List1_Click(list->row(item));
            list->clearSelection();
        });
    }
    g_form18->MultiSelect("List2");
    g_form18->Connect("Command1", &Form18_Command1_Click);
    g_form18->Connect("Command7", &Form18_Command7_Click);
    g_form18->Connect("Command4", &Form18_Command4_Click);
    g_form18->Connect("Command2", &Form18_Command2_Click);
    g_form18->Connect("Command5", &Form18_Command5_Click);
    g_form18->Connect("Command6", &Form18_Command6_Click);
    g_form18->Connect("Command3", &Form18_Command3_Click);
    ResetMailWindow();
}

void BuildForm17() {
    g_form17 = new NetworkDialog(kForm17, QStringLiteral("友だちに送る"), 477, 255);
    platform::SetFormCancelButtons(kForm17, {QStringLiteral("Command2")});  // "やめる"
    g_form17->setFont(platform::FontFor(QStringLiteral("ＭＳ ゴシック"), 12, false).qfont());
    platform::BuildControls(g_form17, kForm17, kForm17Controls);
    platform::SetControlFontSize(kForm17, QStringLiteral("Label2"), 15.75);
    platform::SetControlBackColor(kForm17, QStringLiteral("Label2"), 0xFFFFC0);
    platform::SetControlBackColor(kForm17, QStringLiteral("Check1"), 0xC0E0FF);
    platform::SetControlBackColor(kForm17, QStringLiteral("Command1"), 0xC0FFC0);
    platform::SetControlBackColor(kForm17, QStringLiteral("Command2"), 0xFFC0FF);
    for (const char* b : {"Command1", "Command2"})
        platform::SetControlFontSize(kForm17, QString::fromLatin1(b), 18);
    g_form17->MultiSelect("List1");
    g_form17->Connect("Command1", &Form17_Command1_Click);
    g_form17->Connect("Command2", &Form17_Command2_Click);
}

void BuildForm28() {
    g_form28 = new NetworkDialog(kForm28, QStringLiteral("転送時のコース名設定"), 774, 459);
    platform::BuildControls(g_form28, kForm28, kForm28Controls);
    {
        platform::Canvas& list = platform::CanvasOf(kForm28, QStringLiteral("Picture1"));
        list.Resize(800, 560);
        list.FontName = QStringLiteral("ＭＳ 明朝");
        list.FontSize = 12;
    }
    if (auto* list = g_form28->findChild<platform::PictureBox*>(QStringLiteral("Picture1")))
        QObject::connect(list, &platform::PictureBox::MouseDown, g_form28,
                         [](int button, int shift, int x, int y) {
                             Form28_Picture1_MouseDown(button, shift, x, y);
                         });
    if (auto* bar = g_form28->findChild<QScrollBar*>(QStringLiteral("VScroll1")))
        QObject::connect(bar, &QScrollBar::valueChanged, g_form28, &Form28_VScroll1_Change);
    g_form28->Connect("Command1", &Form28_Command1_Click);
    g_form28->Connect("Command2", &Form28_Command2_Click);
}

void BuildForm27() {
    g_form27 = new NetworkDialog(kForm27, QStringLiteral("転送ドライブ設定"), 205, 318);
    platform::BuildControls(g_form27, kForm27, kForm27Controls);
    for (const char* name : {"Label1", "Text1", "Command9", "Command10"}) {
        platform::SetControlFontSize(kForm27, QString::fromLatin1(name), 15.75);
        platform::SetControlFontBold(kForm27, QString::fromLatin1(name), true);
    }
    {
        static const std::pair<const char*, char> kDrives[] = {
            {"Command1", 'A'},  {"Command2", 'B'}, {"Command3", 'C'}, {"Command4", 'D'},
            {"Command5", 'E'},  {"Command6", 'F'}, {"Command7", 'G'}, {"Command8", 'H'},
            {"Command12", 'I'}, {"Command13", 'J'}};
        for (const auto& [name, letter] : kDrives) {
            if (auto* b = g_form27->findChild<QPushButton*>(QString::fromLatin1(name))) {
                b->setAutoDefault(false);
                const QChar l = QChar::fromLatin1(letter);
                QObject::connect(b, &QPushButton::clicked, g_form27, [l] { Form27_DriveClick(l); });
            }
        }
        if (QWidget* box = platform::FindControl(kForm27, QStringLiteral("Text1")))
            box->installEventFilter(new Form27KeyFilter(g_form27));
    }
    g_form27->Connect("Command9", &Form27_Command9_Click);
    g_form27->Connect("Command10", &Form27_Command10_Click);
}

void BuildForm13() { g_form13 = new Form13Window(); }

}  // namespace

// The windows are made when first needed; the hooks that show them are there from the start.
void BuildNetworkWindows() {
    if (g_windowsDeferred) return;
    g_windowsDeferred = true;
    platform::DeferForm(kForm18, {kForm18Controls}, BuildForm18);
    platform::DeferForm(kForm17, {kForm17Controls}, BuildForm17);
    platform::DeferForm(kForm28, {kForm28Controls}, BuildForm28);
    platform::DeferForm(kForm27, {kForm27Controls}, BuildForm27);
    platform::DeferForm(QStringLiteral("Form13"), {}, BuildForm13);

    windowHooks.ShowModal = [](const QString& form) {
        if (form != kForm18 && form != kForm17 && form != kForm28 && form != kForm27) return;
        auto* d = qobject_cast<QDialog*>(platform::FindForm(form));
        if (!d) return;
        if (form == kForm18) {
            // Centred, 100 twips above the middle.
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            d->move((screen.width() - d->width()) / 2, (screen.height() - d->height()) / 2 - 7);
        }
        d->exec();
    };
    windowHooks.Hide = [](const QString& form) {
        if (QWidget* w = platform::FindBuiltForm(form)) w->hide();
    };
    windowHooks.ShowScreenLock = [] {
        QWidget* cover = platform::FindForm(QStringLiteral("Form13"));
        if (!cover) return;
        // Sized to the screen itself: without a window manager a full-screen
        // request alone leaves the window at its first size.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            cover->setGeometry(screen->geometry());
        cover->showFullScreen();
        cover->raise();
        cover->activateWindow();
    };
    windowHooks.HideScreenLock = [] {
        if (QWidget* cover = platform::FindBuiltForm(QStringLiteral("Form13"))) cover->hide();
    };
}

void DestroyNetworkWindows() {
    for (const QString& form : {kForm18, kForm17, kForm28, kForm27, QStringLiteral("Form13")})
        platform::CancelDeferred(form);
    for (QWidget** w :
         {reinterpret_cast<QWidget**>(&g_form18), reinterpret_cast<QWidget**>(&g_form17),
          reinterpret_cast<QWidget**>(&g_form28), reinterpret_cast<QWidget**>(&g_form27),
          &g_form13}) {
        delete *w;
        *w = nullptr;
    }
    windowHooks = WindowHooks{};
    g_windowsDeferred = false;
}

}  // namespace network
