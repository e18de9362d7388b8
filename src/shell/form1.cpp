#include "shell/form1.h"

#include "platform/colour.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "platform/plaintext.h"
#include "platform/windowrules.h"
#include "shell/form1_controls.h"
#include "shell/form1_files.h"
#include "shell/layout.h"

#include <QCloseEvent>
#include <QAction>
#include <QMenuBar>

namespace shell {

std::function<bool()> onCloseRequested;

namespace {
Form1* g_form1 = nullptr;

// The panels and canvases every screen needs; the controls on them come from
// the concern that owns each screen.
const platform::ControlSpec kPanels[] = {
    {platform::ControlKind::Panel, "Picture1", "", 0, 0, 793, 555, u"", false},
    {platform::ControlKind::Picture, "Picture2", "", 0, 0, 757, 513, u"", false},
    {platform::ControlKind::Picture, "Picture5", "", 0, 0, 800, 600, u"", false},
    {platform::ControlKind::Picture, "Picture11", "", 0, 0, 800, 600, u"", false},
    // Never shown: the picture loader's mask plane and the two kept copies of a card.
    {platform::ControlKind::Picture, "Picture9", "", 0, 0, 84, 54, u"", false},
    {platform::ControlKind::Picture, "Picture17", "", 0, 0, 800, 600, u"", false},
    {platform::ControlKind::Picture, "Picture18", "", 0, 0, 800, 600, u"", false},
};
}  // namespace

QString CaptionWithFile(const QString& title) { return kWindowCaption + QStringLiteral("  「") + title + u'」'; }

namespace {
QString& Caption() {
    static QString caption = kWindowCaption;
    return caption;
}
}  // namespace

void SetWindowCaption(const QString& caption) {
    Caption() = caption;
    if (g_form1) platform::SetPlainWindowTitle(g_form1, caption);
}

QString WindowCaption() { return Caption(); }

Form1::Form1(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    g_form1 = this;
    setObjectName(QStringLiteral("Form1"));
    platform::SetPlainWindowTitle(this, Caption());
    QPalette p = palette();
    p.setColor(QPalette::Window, platform::ToQColor(0xC0FFC0));
    setPalette(p);
    setAutoFillBackground(true);
    platform::RegisterForm(QStringLiteral("Form1"), this);
    // Closing the main window asks whether to end the program, as its own handler says.
    platform::KeepOwnClose(QStringLiteral("Form1"));
    client_ = new QWidget(this);
    client_->setObjectName(QString::fromLatin1(platform::kClientAreaName));
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("MenuBar"));
    menuBar_->setVisible(false);
    menuBar_->installEventFilter(this);  // a menu shown or hidden shows or hides the bar
    // The new-file panel Picture4 keeps its place between Picture2 and Picture5.
    const std::span<const platform::ControlSpec> panels(kPanels);
    platform::BuildControls(this, QStringLiteral("Form1"), panels.first(2));
    BuildNewFileControls(*this);
    platform::BuildControls(this, QStringLiteral("Form1"), panels.subspan(2));
    BuildForm1Controls(*this);
    UpdateMenuBar();
}

// Judged from the menus themselves, not from the bar, which follows them only
// when the queued update has run: a panel centred in between would otherwise
// be centred for the bar that is about to go or come.
int Form1::MenuBarHeight() const {
    bool any = false;
    for (QAction* a : menuBar_->actions()) any = any || a->isVisible();
    return any ? menuBar_->sizeHint().height() : 0;
}

void Form1::UpdateMenuBar() {
    const int h = MenuBarHeight();
    menuBar_->setVisible(h > 0);
    menuBar_->setGeometry(0, 0, width(), h);
    client_->setGeometry(0, h, width(), height() - h);
    // The bar came or went: the shown panel keeps the middle of what is left.
    if (h != laidOutMenuHeight_) {
        laidOutMenuHeight_ = h;
        RecentrePanel();
    }
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menuBar_ && (event->type() == QEvent::ActionChanged || event->type() == QEvent::ActionAdded ||
                                event->type() == QEvent::ActionRemoved)) {
        QMetaObject::invokeMethod(this, [this] { UpdateMenuBar(); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateMenuBar();
}

Form1::~Form1() {
    platform::UnregisterForm(QStringLiteral("Form1"));
    if (g_form1 == this) g_form1 = nullptr;
}

Form1* Form1::instance() { return g_form1; }

void Form1::closeEvent(QCloseEvent* event) {
    if (onCloseRequested && !onCloseRequested()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace shell
