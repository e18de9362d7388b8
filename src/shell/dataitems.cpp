/*
 * Fills the definitions dialog for the file selected in the home list, and writes what was typed
 * back as the lines of FILEINF.DAT. Command32_Click turns the selected row into a path prefix,
 * loads the stored definitions, puts them in the boxes and runs the dialog. Form37_Command11_Click
 * later reads the same boxes and writes under that prefix, so it relies on
 * store::folders.FilePrefix still being the one set at opening. Between the two, boxes are reached
 * by form and control name rather than by pointers, and choice lists change between the "{a}{b}"
 * form and one choice per line.
 */
#include "shell/dataitems.h"

#include "platform/dialogs.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "platform/textfile.h"
#include "shell/form1.h"
#include "shell/openfile.h"
#include "shell/state.h"
#include "store/catalogue.h"
#include "store/fileinfo.h"
#include "store/state.h"
#include "store/unsaved.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace shell {

std::function<void()> form37Window;

namespace {

const QString kForm37 = QStringLiteral("Form37");
const QString kForm1 = QStringLiteral("Form1");

// Named("Text12", 0) gives "Text12(0)", which must match the spelling in kForm37Controls, since
// controls are looked up by this text.
QString Named(const char* name, int k) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(k); }

// Plain braces delimit the stored choices, so a typed "a}b" is kept as "a｝b" and remains one
// choice.
QString Value(const QString& typed) {
    QString v = store::CatalogueText(typed);
    v.replace(u'{', QChar(0xFF5B));
    v.replace(u'}', QChar(0xFF5D));
    return v;
}

using platform::ControlKind;

// Positions of controls with a parent name count from that frame: Text12(3) starts at 392 and is
// 120 wide, so it ends at 512, inside the 520 of Frame1. Index k is one column, with the tag name
// Text12(k) above its choices in Text14(k).
const platform::ControlSpec kForm37Controls[] = {
    {ControlKind::Label, "Label1", "", 12, 14, 90, 20, u"ファイル名"},
    {ControlKind::TextBox, "Text15", "", 104, 10, 420, 26},
    {ControlKind::Label, "Label2", "", 12, 46, 90, 20, u"サブタイトル"},
    {ControlKind::TextBox, "Text16", "", 104, 42, 420, 26},
    {ControlKind::Frame, "Frame1", "", 8, 78, 520, 200, u"タブ"},
    {ControlKind::TextBox, "Text12(0)", "Frame1", 8, 22, 120, 26},
    {ControlKind::TextBox, "Text12(1)", "Frame1", 136, 22, 120, 26},
    {ControlKind::TextBox, "Text12(2)", "Frame1", 264, 22, 120, 26},
    {ControlKind::TextBox, "Text12(3)", "Frame1", 392, 22, 120, 26},
    {ControlKind::TextArea, "Text14(0)", "Frame1", 8, 52, 120, 140},
    {ControlKind::TextArea, "Text14(1)", "Frame1", 136, 52, 120, 140},
    {ControlKind::TextArea, "Text14(2)", "Frame1", 264, 52, 120, 140},
    {ControlKind::TextArea, "Text14(3)", "Frame1", 392, 52, 120, 140},
    {ControlKind::Frame, "Frame2", "", 8, 284, 520, 60, u"項目"},
    {ControlKind::TextBox, "Text13(0)", "Frame2", 8, 24, 120, 26},
    {ControlKind::TextBox, "Text13(1)", "Frame2", 136, 24, 120, 26},
    {ControlKind::TextBox, "Text13(2)", "Frame2", 264, 24, 120, 26},
    {ControlKind::TextBox, "Text13(3)", "Frame2", 392, 24, 120, 26},
    {ControlKind::Button, "Command11", "", 300, 352, 110, 34, u"ＯＫ"},
    {ControlKind::Button, "Command12", "", 418, 352, 110, 34, u"ｷｬﾝｾﾙ"},
};

constexpr int kEnter = 13;
constexpr int kUp = 38;
constexpr int kDown = 40;

// Moves the focus from box to box on Enter, Down and Up.
class Form37Keys final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Other keys become 0, for which Form37_NextBox returns "", so they reach the box as
        // usual.
        const int code = key == Qt::Key_Return || key == Qt::Key_Enter ? kEnter
                         : key == Qt::Key_Down                         ? kDown
                         : key == Qt::Key_Up                           ? kUp
                                                                       : 0;
        const QString next = Form37_NextBox(watched->objectName(), code);
        if (next.isEmpty()) return false;
        if (QWidget* box = platform::FindControl(kForm37, next)) box->setFocus(Qt::TabFocusReason);
        // The key is swallowed once a target is named; an Enter passed on could press the dialog's
        // default button.
        return true;
    }
};

}  // namespace

// The chain is Text16, Text12(0) to Text12(3), then Text14(0). Up walks it backwards and stops at
// Text16, because the title box above is disabled.
QString Form37_NextBox(const QString& box, int keyCode) {
    if (keyCode != kEnter && keyCode != kDown && keyCode != kUp) return {};
    const bool forward = keyCode != kUp;
    if (box == QStringLiteral("Text16")) return forward ? Named("Text12", 0) : QString();
    for (int k = 0; k < 4; ++k) {
        if (box != Named("Text12", k)) continue;
        if (forward) return k < 3 ? Named("Text12", k + 1) : Named("Text14", 0);
        return k > 0 ? Named("Text12", k - 1) : QStringLiteral("Text16");
    }
    return {};
}

QString ChoicesToBox(const QString& list) { return SplitTagChoices(list).join(QStringLiteral("\r\n")); }

QString BoxToChoices(const QString& box) {
    QString text = box;
    // Both kinds of line break are reduced to one first, otherwise a "\r" would stay at the end of
    // a choice.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Empty lines are kept as empty choices: an empty box gives "{}", and "a" followed by a line
    // break gives "{a}{}".
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) line = Value(line);
    return u'{' + lines.join(QStringLiteral("}{")) + u'}';
}

QStringList FileInfoLines(const FileDefinitions& d) {
    QStringList lines{QStringLiteral("ファイル名 ='") + Value(d.title) + u'\'',
                      QStringLiteral("サブタイトル='") + Value(d.subtitle) + u'\''};
    // The label counts from 1 and the arrays from 0. A tag "T" with choices a and b gives
    // タグ(1)='T','{a}{b}'. Value is not applied to the finished list, as it would turn the
    // delimiting braces full-width too.
    for (int k = 1; k <= 4; ++k)
        lines << QStringLiteral("タグ(%1)='").arg(k) + Value(d.tagNames[k - 1]) + QStringLiteral("','") +
                     BoxToChoices(d.choiceBoxes[k - 1]) + u'\'';
    for (int k = 1; k <= 4; ++k) lines << QStringLiteral("項目(%1)='").arg(k) + Value(d.itemNames[k - 1]) + u'\'';
    return lines;
}

bool Form37_Command11_Click() {
    FileDefinitions d;
    d.title = platform::ControlText(kForm37, QStringLiteral("Text15"));
    d.subtitle = platform::ControlText(kForm37, QStringLiteral("Text16"));
    for (int k = 0; k < 4; ++k) {
        d.tagNames[k] = platform::ControlText(kForm37, Named("Text12", k));
        d.choiceBoxes[k] = platform::ControlText(kForm37, Named("Text14", k));
        d.itemNames[k] = platform::ControlText(kForm37, Named("Text13", k));
    }
    // The title is a name: kept as the file will give it back.
    if (store::RefuseUnsavedName(d.title)) return false;
    const QStringList lines = FileInfoLines(d);
    // All lines are checked as one string before the file is touched, so refused text leaves the
    // stored definitions as they were.
    if (store::RefuseUnsavedText(lines.join(QString()))) return false;
    const platform::WriteResult written =
        platform::WriteTextFile(store::folders.FilePrefix + QStringLiteral("FILEINF.DAT"), lines);
    if (written != platform::WriteResult::Ok) {
        platform::MsgBox(platform::WriteFailureMessage(written, kFileInfoNotWrittenMessage));
        return false;
    }
    state.CurrentScreen = int16_t(ScreenCode::Home);
    return true;
}

void Command32_Click() {
    // Hidden before any check, so the button also goes away when the click ends early.
    platform::SetControlVisible(kForm1, QStringLiteral("Command32"), false);
    auto& cat = store::catalogue;
    const int visible = cat.SelectedListRow;
    // ListRowMap leads from the visible row to the catalogue row, both counted from 1; 0 stands
    // for no file and is turned away by the next test.
    const int row = (visible >= 1 && visible <= store::kListRows) ? cat.ListRowMap[visible] : 0;
    if (row < 1 || row > cat.CatalogueCount) return;
    state.SelectedCatalogueRow = int16_t(row);
    if (!state.CommandLineArchive.isEmpty()) {
        store::folders.FilePrefix = store::folders.CurrentFolder + QStringLiteral("\\N");
    } else {
        // Only a file folder's own name becomes a path.
        const QString folder = store::CatalogueFileFolder(row);
        if (folder.isEmpty()) return;
        // The folder comes with its closing "\", so "C:\A\" gives the prefix "C:\A\N" and the file
        // "C:\A\NFILEINF.DAT". The archive branch has to add the "\" itself.
        store::folders.FilePrefix = folder + u'N';
    }
    store::LoadFileInfo();
    const auto& info = store::fileInfo;
    // The title is taken from the catalogue, not from the loaded information, and its box is
    // locked: ＯＫ writes the catalogue's title into the file.
    platform::SetControlText(kForm37, QStringLiteral("Text15"), cat.Catalogue[row][1]);
    platform::SetControlEnabled(kForm37, QStringLiteral("Text15"), false);
    platform::SetControlText(kForm37, QStringLiteral("Text16"), info.FileSubtitle);
    // The store keeps the tag names in TagChoices, the choice lists in
    // ItemNames and the item names in TagCategories.
    for (int k = 1; k <= 4; ++k) {
        platform::SetControlText(kForm37, Named("Text12", k - 1), info.TagChoices[k]);
        platform::SetControlText(kForm37, Named("Text14", k - 1), ChoicesToBox(info.ItemNames[k]));
        platform::SetControlText(kForm37, Named("Text13", k - 1), info.TagCategories[k]);
    }
    // The boxes are filled by now, so a replacement finds the same values; no dialog is built or
    // registered on this path.
    if (form37Window) {
        form37Window();
        return;
    }
    // exec() blocks until the dialog closes, so the reference to this local captured by the ＯＫ
    // handler stays valid, and the key filter is destroyed with its parent.
    QDialog form(Form1::instance());
    form.setWindowTitle(QStringLiteral("データ項目の登録"));
    form.setFixedSize(536, 396);
    platform::BuildControls(&form, kForm37, kForm37Controls);
    platform::RegisterForm(kForm37, &form);
    auto* keys = new Form37Keys(&form);
    // The Text14 and Text13 boxes are left out and keep their own keys; in a choice list Enter has
    // to start a new line.
    for (const QString& box : {QStringLiteral("Text16"), Named("Text12", 0), Named("Text12", 1),
                               Named("Text12", 2), Named("Text12", 3)})
        if (QWidget* w = platform::FindControl(kForm37, box)) w->installEventFilter(keys);
    if (auto* ok = qobject_cast<QPushButton*>(platform::FindControl(kForm37, QStringLiteral("Command11"))))
        QObject::connect(ok, &QPushButton::clicked, &form, [&form] {
            if (Form37_Command11_Click()) form.accept();
        });
    if (auto* cancel = qobject_cast<QPushButton*>(platform::FindControl(kForm37, QStringLiteral("Command12"))))
        QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
    form.exec();
    // Done while the dialog still exists, so that its name does not stay registered for a
    // destroyed window.
    platform::UnregisterForm(kForm37);
}

void ConnectDataItems() {
    // The main window's controls must already exist, as a button that is not found is passed over
    // without a message.
    if (auto* b = qobject_cast<QPushButton*>(platform::FindControl(kForm1, QStringLiteral("Command32"))))
        QObject::connect(b, &QPushButton::clicked, b, &Command32_Click);
}

}  // namespace shell
