/*
 * Ties the editor's procedures to the controls of the main window, which are looked up by name;
 * one that isn't found is skipped without an error. ConnectEditor runs at start-up and wires what
 * already exists, while the text bar and the record panel are wired by callbacks that wait until
 * their controls are built. It also fills the drawing module's hooks, through which drawing code
 * reaches the editor's dialogs and canvas focus. For each card, OnCardOpened clears the shared
 * editing state, and OnEditorReady follows once the card is drawn.
 */
#include "editor/connect.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>

#include "drawing/feedback.h"
#include "drawing/hooks.h"
#include "drawing/state.h"
#include "drawing/toolstatus.h"
#include "editor/canvas.h"
#include "editor/edit.h"
#include "editor/form2.h"
#include "editor/reedit.h"
#include "editor/reload.h"
#include "editor/smalldialogs.h"
#include "editor/state.h"
#include "editor/textbar.h"
#include "editor/titleboxes.h"
#include "platform/forms.h"
#include "platform/picturebox.h"
#include "render/canvases.h"
#include "render/state.h"
#include "store/state.h"

namespace editor {

namespace {

const QString kForm1 = QStringLiteral("Form1");

// The button is also the connection's context object, so the connection ends when the button is
// destroyed. The lambda drops the checked flag that `clicked` carries, as the handlers take no
// arguments.
void OnClick(const char* control, void (*handler)()) {
    if (auto* b = qobject_cast<QAbstractButton*>(
            platform::FindControl(kForm1, QString::fromLatin1(control))))
        QObject::connect(b, &QAbstractButton::clicked, b, [handler] { handler(); });
}

void AddMenuItem(QMenu* menu, const char* name, const QString& caption, void (*handler)()) {
    auto* item = new QAction(caption, menu);
    // The name is set before ApplyControlState is called, because that call is given just the
    // form's name and the action, and no separate item name.
    item->setObjectName(QString::fromLatin1(name));
    QObject::connect(item, &QAction::triggered, item, [handler] { handler(); });
    menu->addAction(item);
    platform::ApplyControlState(kForm1, item);
}

// Appends its items without looking for earlier ones, so a second call would list each of them
// twice.
void BuildEditMenu(QWidget* form) {
    QMenu* menu = nullptr;
    if (QAction* existing = platform::FindMenuItem(kForm1, QStringLiteral("mnuedit")))
        menu = existing->menu();
    if (!menu) {
        // The window holds the menu; without it the items go into a menu of their own.
        auto* bar = form->findChild<QMenuBar*>(QStringLiteral("MenuBar"));
        if (!bar) return;
        menu = bar->addMenu(QStringLiteral("編集(&E)"));
        menu->menuAction()->setObjectName(QStringLiteral("mnuedit"));
        // A menu made here starts hidden; ApplyControlState comes after this, so a state recorded
        // for "mnuedit" isn't overwritten by the default.
        menu->menuAction()->setVisible(false);
        platform::ApplyControlState(kForm1, menu->menuAction());
    }
    AddMenuItem(menu, "mnuundo", QStringLiteral("もどす"), mnuundo_Click);
    AddMenuItem(menu, "mnuback", QStringLiteral("消す"), mnuback_Click);
    menu->addSeparator();
    AddMenuItem(menu, "MNUALLDEL", QStringLiteral("全削除"), MNUALLDEL_Click);
    AddMenuItem(menu, "mnureload", QStringLiteral("最初からやり直し"), mnureload_Click);
    menu->addSeparator();
    AddMenuItem(menu, "mnustepedit", QStringLiteral("図形命令ステップ編集"), mnustepedit_Click);
    AddMenuItem(menu, "mnubrockedit", QStringLiteral("図形命令ブロック編集"), mnubrockedit_Click);
}

// A null handler means that the event is not connected at all. Positions arrive as whole pixels
// and are widened to float for the procedures.
void ConnectCanvas(const char* name, void (*down)(int, int, float, float),
                   void (*move)(int, int, float, float), void (*up)(int, int, float, float)) {
    auto* box = qobject_cast<platform::PictureBox*>(
        platform::FindControl(kForm1, QString::fromLatin1(name)));
    if (!box) return;
    if (down)
        QObject::connect(box, &platform::PictureBox::MouseDown, box,
                         [down](int b, int s, int x, int y) { down(b, s, float(x), float(y)); });
    if (move)
        QObject::connect(box, &platform::PictureBox::MouseMove, box,
                         [move](int b, int s, int x, int y) { move(b, s, float(x), float(y)); });
    if (up)
        QObject::connect(box, &platform::PictureBox::MouseUp, box,
                         [up](int b, int s, int x, int y) { up(b, s, float(x), float(y)); });
}

// Key releases of the text bar's box, as the procedure takes them.
class KeyUpFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(event);
            // 0 stands for a key the procedure isn't told about. The arrows become 37 to 40,
            // clockwise from Left.
            int code = 0;
            switch (k->key()) {
                case Qt::Key_Left:
                    code = 37;
                    break;
                case Qt::Key_Up:
                    code = 38;
                    break;
                case Qt::Key_Right:
                    code = 39;
                    break;
                case Qt::Key_Down:
                    code = 40;
                    break;
                default:
                    break;
            }
            if (code != 0) Text21_KeyUp(code, 0);
        }
        // The event is passed on whether or not it was reported, so the box still gets its own key
        // handling.
        return QObject::eventFilter(watched, event);
    }
};

// Up, Down and Enter in an item field, as the procedure takes them.
class ItemKeyFilter final : public QObject {
public:
    ItemKeyFilter(int index, QObject* parent) : QObject(parent), index_(index) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Both Enter keys, the main one and the keypad's, give 13; other keys give 0 and reach
            // the field as usual.
            const int code = key == Qt::Key_Up                               ? 38
                             : key == Qt::Key_Down                           ? 40
                             : key == Qt::Key_Return || key == Qt::Key_Enter ? 13
                                                                             : 0;
            if (code != 0) {
                Text19_KeyDown(index_, code, 0);
                // Consumes the key, so the field itself never acts on Up, Down or Enter after
                // Text19_KeyDown has had it.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Which of the Text19 boxes this filter belongs to, since one filter is made for each box.
    int index_;
};

void ConnectTitleBoxes() {
    auto onChange = [](const char* name, void (*changed)(), void (*edited)()) {
        if (auto* box = qobject_cast<QLineEdit*>(
                platform::FindControl(kForm1, QString::fromLatin1(name)))) {
            // textChanged fires for text set by the program as well as for typing, while
            // textEdited fires for the user's changes alone. That is why each box has two
            // procedures.
            QObject::connect(box, &QLineEdit::textChanged, box, [changed] { changed(); });
            QObject::connect(box, &QLineEdit::textEdited, box, [edited] { edited(); });
        }
    };
    onChange("Text3", Text3_Change, Text3_Edited);
    // The record panel's boxes are made the first time a note card needs them.
    platform::WhenBuilt(kForm1, QStringLiteral("Text20"), [onChange] {
        // `onChange` is captured by copy because this may run long after ConnectTitleBoxes has
        // returned.
        onChange("Text20", Text20_Change, Text20_Edited);
        for (int i = 0; i <= 3; ++i)
            if (QWidget* box = platform::FindControl(kForm1, QStringLiteral("Text19(%1)").arg(i)))
                box->installEventFilter(new ItemKeyFilter(i, box));
    });
}

void ConnectTextBar() {
    // The text bar is made the first time the characters tool needs it.
    platform::WhenBuilt(kForm1, QStringLiteral("Text21"), [] {
        if (auto* box = qobject_cast<QPlainTextEdit*>(
                platform::FindControl(kForm1, QStringLiteral("Text21")))) {
            // The caret as the preview counts it: a line break is two characters.
            QObject::connect(box, &QPlainTextEdit::cursorPositionChanged, box, [box] {
                // Qt counts a line break as one position, so the breaks before the caret are added
                // once more. In "ab\ncd" with the caret before "c", the position is 3, one break
                // precedes it, and 4 is passed on.
                const int position = box->textCursor().position();
                const QString before = box->toPlainText().left(position);
                SetText21Caret(position + static_cast<int>(before.count(u'\n')));
            });
            QObject::connect(box, &QPlainTextEdit::textChanged, box, [] { Text21_Change(); });
            box->installEventFilter(new KeyUpFilter(box));
        }
        if (auto* bar = qobject_cast<QScrollBar*>(
                platform::FindControl(kForm1, QStringLiteral("HScroll1")))) {
            // A click in the bar's trough moves the value by 10.
            bar->setPageStep(10);
            QObject::connect(bar, &QScrollBar::valueChanged, bar, [] { HScroll1_Change(); });
        }
        // `activated` reports a choice by the user, including the same entry again, but not an
        // index set from code, so the program can fill or set the box without running the
        // procedure.
        if (auto* combo =
                qobject_cast<QComboBox*>(platform::FindControl(kForm1, QStringLiteral("Combo3"))))
            QObject::connect(combo, &QComboBox::activated, combo, [] { Combo3_Click(); });
        ConnectCanvas("Picture15", nullptr, nullptr, Picture15_MouseUp);
        OnClick("Command41", Command41_Click);
        OnClick("Command42", Command42_Click);
        OnClick("Command57", Command57_Click);
        OnClick("Command7", Command7_Click);
        OnClick("Command43", Command43_Click);
    });
}

}  // namespace

// Meant to run once: connections add up, so after a second call one click would run its handler
// twice.
void ConnectEditor() {
    // This and the hooks come before the check for the form, so they are in place even if the main
    // window isn't found.
    InstallToolLeaving();
    drawing::drawingHooks.ShowLineStyleDialog = ShowForm4;
    drawing::drawingHooks.ShowColourDialog = ShowForm7;
    drawing::drawingHooks.TypedTextAt = [](float x, float y) { DrawTypedTextAt(x, y, true); };
    // The canvas is looked up at each call and not held, so there is no pointer to go stale. The
    // window is activated first because a widget in an inactive window doesn't get the keyboard
    // until its window becomes active.
    drawing::drawingHooks.FocusCanvas = [] {
        if (QWidget* w = platform::FindControl(kForm1, QStringLiteral("Picture5"))) {
            // The main window takes the keyboard back from the toolbox or a picker.
            w->activateWindow();
            w->setFocus();
        }
    };
    QWidget* form = platform::FindForm(kForm1);
    if (!form) return;
    BuildEditMenu(form);
    ConnectCanvas("Picture5", Picture5_MouseDown, Picture5_MouseMove, Picture5_MouseUp);
    if (auto* box = qobject_cast<platform::PictureBox*>(
            platform::FindControl(kForm1, QStringLiteral("Picture5"))))
        QObject::connect(box, &platform::PictureBox::KeyDown, box, &Picture5_KeyDown);
    ConnectCanvas("Picture10", drawing::Picture10_MouseDown, drawing::Picture10_MouseMove, nullptr);
    OnClick("Command28", Command28_Click);
    OnClick("Command33", Command33_Click);
    OnClick("Command17", Command17_Click);
    OnClick("Command18", Command18_Click);
    OnClick("Command19", Command19_Click);
    OnClick("Command10", Command10_Click);
    ConnectTextBar();
    ConnectTitleBoxes();
    BuildForm2Window();
}

// These values live in objects shared by the whole editor, so without the reset whatever the last
// card left in them would carry over to this one.
void OnCardOpened() {
    drawing::feedback.LastX = -1;
    drawing::feedback.LastY = -1;
    state.EraseModeFlag = 0;
    state.CurrentBlockMode = 0;
    state.TextBoxColour = -1;
}

void OnEditorReady() {
    // The flag and the caption of Command28 are set together, so that the button shows the
    // snapping state that is in force.
    drawing::feedback.GridSnapFlag = 1;
    platform::SetControlText(kForm1, QStringLiteral("Command28"), QStringLiteral("固"));
    drawing::DrawToolStatus();
    // Has to wait until the card is drawn, since it copies whatever Picture5 shows at this moment.
    render::CopyPicture5ToPicture11();
    // 0, 0 counts as not placed yet. A position with either number nonzero is kept, so this runs
    // once and later cards leave the toolbox where it is.
    if (state.ToolboxLeft == 0 && state.ToolboxTop == 0) {
        // First shown beside the main window, clear of the card.
        if (QWidget* f = platform::FindForm(kForm1)) {
            state.ToolboxLeft = f->x() + f->width() + 8;
            state.ToolboxTop = f->y() + 40;
            // On a screen no wider than the window it stands inside the window's right edge.
            if (QScreen* screen = f->screen()) {
                const QRect s = screen->availableGeometry();
                // With a window at x 100 and 800 wide, the toolbox would stand at 908. On a screen
                // 1024 wide starting at 0, right() is 1023, so the limit is 823 and that is taken.
                state.ToolboxLeft = std::min(state.ToolboxLeft, s.right() - 200);
            }
        }
    }
    // Comes last, so that the position worked out above is in `state` before the toolbox is shown.
    ShowToolbox();
}

}  // namespace editor
