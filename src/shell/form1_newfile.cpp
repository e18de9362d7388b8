// The new-file panel Form1.Picture4 (661 x 481): the name, the file's type
// and screen size, the folder's files, make and cancel.
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "shell/form1.h"
#include "shell/form1_files.h"
#include "shell/newfile.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace shell {

namespace {

using platform::ControlKind;

// The panel has to stay the first entry, because the font loop skips entry 0. Positions count from
// the parent named in the third column: Option1 at 18, 28 inside Frame1 at 400, 62 lands at 418,
// 90 on the panel. The two frames keep the type and size choices in separate groups.
const platform::ControlSpec kNewFile[] = {
    {ControlKind::Panel, "Picture4", "", 0, 0, 661, 481, u"", false},
    {ControlKind::Label, "Label8", "Picture4", 0, 14, 661, 34, u"ファイルを新しく作る"},
    {ControlKind::Label, "Label10", "Picture4", 40, 62, 340, 24, u"ファイル名をタイプしてください。"},
    {ControlKind::TextBox, "Text2", "Picture4", 40, 90, 330, 34, u""},
    {ControlKind::ListBox, "List2", "Picture4", 40, 138, 330, 286, u""},
    {ControlKind::Frame, "Frame1", "Picture4", 400, 62, 220, 130, u"タイプ"},
    {ControlKind::Option, "Option1", "Frame1", 18, 28, 190, 28, u"カード"},
    {ControlKind::Option, "Option4", "Frame1", 18, 60, 190, 28, u"ノート"},
    {ControlKind::Option, "Option5", "Frame1", 18, 92, 190, 28, u"デ-タベ-ス"},
    {ControlKind::Frame, "Frame2", "Picture4", 400, 206, 220, 98, u"サイズ"},
    {ControlKind::Option, "Option2", "Frame2", 18, 28, 190, 28, u" 800×600"},
    {ControlKind::Option, "Option3", "Frame2", 18, 60, 190, 28, u"1024×768"},
    {ControlKind::Button, "Command2", "Picture4", 400, 326, 220, 44, u"作 成"},
    {ControlKind::Button, "Command4", "Picture4", 400, 380, 220, 44, u"キャンセル"},
    {ControlKind::Label, "Label14", "Picture4", 40, 438, 600, 24, u"フォルダ名="},
};

// Callers cast the result with qobject_cast or test it, so a control that is absent or of another
// class is passed over.
QWidget* Control(const char* name) { return platform::FindControl(QStringLiteral("Form1"), QString::fromLatin1(name)); }

// The panel hands the focus it gets on to the name box.
class PanelFocusFilter final : public QObject {
public:
    using QObject::QObject;
    // Show counts as well as FocusIn, so the handler also runs when the panel appears without
    // getting the focus itself. Returning false lets the panel go on to process the event.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::Show) Picture4_GotFocus();
        return false;
    }
};

// Needs the controls to exist already, and to run once per panel: a second call would make each
// handler fire twice.
void ConnectNewFilePanel() {
    if (auto* b = qobject_cast<QPushButton*>(Control("Command2"))) QObject::connect(b, &QPushButton::clicked, b, &Command2_Click);
    if (auto* b = qobject_cast<QPushButton*>(Control("Command4"))) QObject::connect(b, &QPushButton::clicked, b, &Command4_Click);
    // Only Enter is passed on, as key code 13 with no shift state.
    if (auto* name = qobject_cast<QLineEdit*>(Control("Text2")))
        QObject::connect(name, &QLineEdit::returnPressed, name, [] { Text2_KeyDown(13, 0); });
    // itemClicked comes from the mouse; moving through the list with the arrow keys does not call
    // List2_Click.
    if (auto* list = qobject_cast<QListWidget*>(Control("List2")))
        QObject::connect(list, &QListWidget::itemClicked, list, [] { List2_Click(); });
    // The five options share a handler that is not told which one was clicked.
    for (const char* o : {"Option1", "Option4", "Option5", "Option2", "Option3"}) {
        if (auto* option = qobject_cast<QRadioButton*>(Control(o)))
            QObject::connect(option, &QRadioButton::clicked, option, [] { Option_Click(); });
    }
    if (QWidget* panel = Control("Picture4")) panel->installEventFilter(new PanelFocusFilter(panel));
}

}  // namespace

// The panel Picture4 and its controls are made and connected when the panel is first needed.
void BuildNewFileControls(Form1& form) {
    const QString f = QStringLiteral("Form1");
    // The callback runs once the controls are made, so the defaults, fonts and connections go in
    // there.
    platform::DeferControls(&form, f, kNewFile, [](QWidget&) {
        // Declared again because the callback captures nothing and may run after the outer f is
        // gone.
        const QString f = QStringLiteral("Form1");
        // Chosen at design: a card file at 800×600.
        platform::SetControlValue(f, QStringLiteral("Option1"), 1);
        platform::SetControlValue(f, QStringLiteral("Option2"), 1);
        // Big enough for young readers.
        for (const platform::ControlSpec& c : std::span(kNewFile).subspan(1))
            platform::SetControlFontSize(f, QString::fromLatin1(c.name), 12);
        // Has to come after the loop, which sets this heading to 12 points too.
        platform::SetControlFontSize(f, QStringLiteral("Label8"), 18);
        if (auto* title = qobject_cast<QLabel*>(Control("Label8"))) title->setAlignment(Qt::AlignCenter);
        if (auto* name = qobject_cast<QLineEdit*>(Control("Text2"))) name->setMaxLength(15);
        ConnectNewFilePanel();
    });
    platform::SetControlBackColor(f, QStringLiteral("Picture4"), 0xC0C0FF);
}

}  // namespace shell
