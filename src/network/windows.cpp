// The network's windows: the mail window Form18, the send dialog Form17 and
// the screen cover Form13.
#include <QDialog>
#include <QGuiApplication>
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
#include "platform/canvas.h"
#include "platform/fonts.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "platform/picturebox.h"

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

protected:
    void reject() override {}  // Escape does not close it

private:
    QString name_;
};

NetworkDialog* g_form18 = nullptr;
NetworkDialog* g_form17 = nullptr;
NetworkDialog* g_form28 = nullptr;
QWidget* g_form13 = nullptr;

class Form13Window final : public QWidget {
public:
    Form13Window()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
        setObjectName(QStringLiteral("Form13"));
        platform::RegisterForm(QStringLiteral("Form13"), this);
    }
    ~Form13Window() override { platform::UnregisterForm(QStringLiteral("Form13")); }

protected:
    void mousePressEvent(QMouseEvent*) override { Form13_Click(); }
};

}  // namespace

void BuildNetworkWindows() {
    if (g_form18) return;
    g_form18 = new NetworkDialog(kForm18, QStringLiteral("メール"), 773, 571);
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

    g_form17 = new NetworkDialog(kForm17, QStringLiteral("友だちに送る"), 477, 255);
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

    g_form13 = new Form13Window();

    windowHooks.ShowModal = [](const QString& form) {
        NetworkDialog* d = form == kForm18   ? g_form18
                           : form == kForm17 ? g_form17
                           : form == kForm28 ? g_form28
                                             : nullptr;
        if (!d) return;
        if (form == kForm18) {
            // Centred, 100 twips above the middle.
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            d->move((screen.width() - d->width()) / 2, (screen.height() - d->height()) / 2 - 7);
        }
        d->exec();
    };
    windowHooks.Hide = [](const QString& form) {
        if (QWidget* w = platform::FindForm(form)) w->hide();
    };
    windowHooks.ShowScreenLock = [] {
        // Sized to the screen itself: without a window manager a full-screen
        // request alone leaves the window at its first size.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            g_form13->setGeometry(screen->geometry());
        g_form13->showFullScreen();
        g_form13->raise();
        g_form13->activateWindow();
    };
    windowHooks.HideScreenLock = [] { g_form13->hide(); };
}

}  // namespace network
