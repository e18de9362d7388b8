// The windows of the picture picker and the stamp picker, built from their
// tables of controls.
#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWidget>

#include "editor/form2.h"
#include "pictures/background.h"
#include "pictures/browser.h"
#include "pictures/capture.h"
#include "pictures/cardpictures.h"
#include "pictures/connect.h"
#include "pictures/floppyimport.h"
#include "pictures/picker.h"
#include "pictures/stamppicker.h"
#include "pictures/thumbcache.h"
#include "pictures/thumbmake.h"
#include "platform/fonts.h"
#include "platform/formbuilder.h"
#include "platform/onecopy.h"
#include "platform/forms.h"
#include "platform/canvas.h"
#include "platform/picturebox.h"
#include "platform/windowrules.h"
#include "render/drawcard.h"

namespace pictures {

namespace {

using platform::ControlKind;

// 11970 x 8340 twips.
const platform::ControlSpec kForm3Controls[] = {
    {ControlKind::Picture, "Picture2", "", 2, 2, 604, 554},
    {ControlKind::VScrollBar, "VScroll1", "", 606, 2, 17, 554},
    {ControlKind::Picture, "Picture1", "", 628, 2, 161, 161},
    {ControlKind::Frame, "Frame4", "", 626, 166, 170, 104, u"表示タイプ"},
    {ControlKind::Option, "Option3(0)", "Frame4", 4, 16, 162, 17, u"ふつう（静止表示）"},
    {ControlKind::Option, "Option3(1)", "Frame4", 4, 33, 162, 17, u"ボタン化"},
    {ControlKind::Option, "Option3(2)", "Frame4", 4, 50, 162, 17, u"動かせる"},
    {ControlKind::Option, "Option3(3)", "Frame4", 4, 67, 162, 17, u"平行移動"},
    {ControlKind::Option, "Option3(4)", "Frame4", 4, 84, 162, 17, u"自由移動"},
    {ControlKind::Frame, "Frame3", "", 626, 272, 170, 70, u"かたぬき"},
    {ControlKind::Option, "Option7(0)", "Frame3", 4, 16, 80, 17, u"円"},
    {ControlKind::Option, "Option7(1)", "Frame3", 86, 16, 80, 17, u"だ円"},
    {ControlKind::Option, "Option7(2)", "Frame3", 4, 33, 80, 17, u"角丸正方形"},
    {ControlKind::Option, "Option7(3)", "Frame3", 86, 33, 80, 17, u"角丸四角形"},
    {ControlKind::Option, "Option7(5)", "Frame3", 4, 50, 80, 17, u"　な　し"},
    {ControlKind::Frame, "Frame1", "", 626, 344, 170, 70, u"ﾌｧｲﾙﾀｲﾌﾟ"},
    {ControlKind::Option, "Option1", "Frame1", 4, 16, 162, 17, u"JPG  BMP　WMF PNG"},
    {ControlKind::Option, "Option5", "Frame1", 4, 33, 52, 17, u"JPG"},
    {ControlKind::Option, "Option2", "Frame1", 58, 33, 52, 17, u"BMP"},
    {ControlKind::Option, "Option6", "Frame1", 112, 33, 52, 17, u"PNG"},
    {ControlKind::Option, "Option11", "Frame1", 4, 50, 52, 17, u"WMF"},
    {ControlKind::Frame, "Frame2", "", 626, 416, 170, 38, u"ドライブ"},
    {ControlKind::Option, "Option9", "Frame2", 4, 16, 52, 17, u"専用1"},
    {ControlKind::Option, "Option10", "Frame2", 58, 16, 52, 17, u"専用2"},
    {ControlKind::Option, "Option4", "Frame2", 112, 16, 52, 17, u"共通"},
    {ControlKind::Button, "Command1", "", 626, 458, 84, 30, u"ＯＫ"},
    {ControlKind::Button, "Command2", "", 712, 458, 84, 30, u"キャンセル"},
    {ControlKind::Button, "Command3", "", 626, 490, 84, 30, u"他フォルダ"},
    {ControlKind::Button, "Command4", "", 712, 490, 84, 30, u"ｸﾘｯﾌﾟﾃﾞｰﾀ"},
    {ControlKind::Button, "Command6", "", 626, 522, 170, 30, u"ﾌﾛｯﾋﾟｰﾃﾞｨｽｸから取り込む"},
};

// 11955 x 9480 twips; places are the design's twips / 15.
const platform::ControlSpec kForm33Controls[] = {
    {ControlKind::Picture, "Picture1", "", 4, 4, 645, 525},
    {ControlKind::ListBox, "List1", "", 4, 532, 529, 99},
    {ControlKind::Button, "Command1", "", 668, 4, 113, 41, u"ＯＫ"},
    {ControlKind::Button, "Command2", "", 668, 48, 113, 41, u"キャンセル"},
    {ControlKind::Button, "Command3", "", 668, 92, 113, 41, u"ファイル選択画面へ"},
    {ControlKind::Button, "Command4", "", 680, 140, 89, 53, u"▲"},
    {ControlKind::Button, "Command5", "", 680, 196, 89, 53, u"▼"},
    {ControlKind::Button, "Command6(0)", "", 656, 260, 69, 29, u"人"},
    {ControlKind::Button, "Command6(1)", "", 728, 260, 69, 29, u"人 動作"},
    {ControlKind::Button, "Command6(2)", "", 656, 292, 69, 29, u"動物"},
    {ControlKind::Button, "Command6(3)", "", 728, 292, 69, 29, u"草花"},
    {ControlKind::Button, "Command6(4)", "", 656, 324, 69, 29, u"のり物"},
    {ControlKind::Button, "Command6(5)", "", 728, 324, 69, 29, u"たべ物"},
    {ControlKind::Button, "Command6(6)", "", 656, 356, 69, 29, u"道　具"},
    {ControlKind::Button, "Command6(7)", "", 728, 356, 69, 29, u"さん物"},
    {ControlKind::Button, "Command6(8)", "", 656, 388, 69, 29, u"たて物"},
    {ControlKind::Button, "Command6(9)", "", 728, 388, 69, 29, u"地図"},
    {ControlKind::Button, "Command6(10)", "", 656, 420, 69, 29, u"かざり"},
    {ControlKind::Button, "Command6(11)", "", 728, 420, 69, 29, u"歴史人物"},
    {ControlKind::Button, "Command7", "", 672, 468, 113, 41, u"最後"},
};

// Fifty swatches on a pitch of 88 pixels, so that neighbours share an edge.
struct SwatchPlace {
    // The index is the number in the control's name, Picture1(index), and not the position in the
    // list: the ninth swatch of the first row has index 9.
    int index, x, y, w, h;
};
// Lays out the swatches in three groups: four rows of nine, two rows of five below them, and four
// wide ones to the right of those five. That makes 36 + 10 + 4 = 50, with each index from 0 to 49
// used once.
std::vector<SwatchPlace> SwatchPlaces() {
    std::vector<SwatchPlace> places;
    const int columns[9] = {4, 92, 180, 268, 356, 444, 532, 620, 708};
    const int rows[4][9] = {{0, 1, 2, 3, 4, 5, 6, 7, 9},
                            {10, 11, 12, 13, 14, 8, 31, 32, 33},
                            {34, 35, 36, 29, 30, 37, 38, 39, 40},
                            {18, 19, 20, 21, 22, 23, 15, 16, 17}};
    // The rows start at 36, 124, 212 and 300. A swatch is 89 wide and high on the pitch of 88,
    // which gives the shared edge. Swatch 23 alone leaves its column, at 446 instead of 444.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 9; ++c)
            places.push_back({rows[r][c], rows[r][c] == 23 ? 446 : columns[c], 36 + 88 * r, 89, 89});
    // Both lower rows are filled in one pass, so the list alternates 45, 24, 46, 25 and so on.
    // Code that walks the list must go by the index and not expect the order of the screen.
    for (int c = 0; c < 5; ++c) {
        places.push_back({45 + c, columns[c], 388, 89, 89});
        places.push_back({24 + c, columns[c], 476, 89, 88});
    }
    // The wide swatches take the space of the last four columns: 444 + 353 = 797, which is also
    // the right edge of the column at 708. Their tops are 388, 432, 476 and 520, one pixel apart
    // from each other.
    for (int k = 0; k < 4; ++k) places.push_back({41 + k, 444, 388 + 44 * k, 353, 43});
    return places;
}

// 12000 x 8670 twips.
const platform::ControlSpec kForm40Controls[] = {
    {ControlKind::Picture, "Picture1", "", 2, 2, 604, 554},
    {ControlKind::VScrollBar, "VScroll1", "", 606, 2, 17, 554},
    {ControlKind::ComboBox, "Drive1", "", 628, 4, 166, 24},
    {ControlKind::ListBox, "Dir1", "", 628, 32, 166, 440},
    {ControlKind::Button, "Command1", "", 628, 480, 166, 36, u"画像コピー"},
    {ControlKind::Button, "Command2", "", 628, 520, 166, 36, u"キャンセル"},
};

// The buttons are 49 wide on a pitch of 48, so neighbours overlap by one pixel. The first caption
// is only a start: BuildForm34 sets it again with a line break.
const platform::ControlSpec kForm34Controls[] = {
    {ControlKind::Button, "Command1", "", 0, 0, 49, 37, u"画面  コピー"},
    {ControlKind::Button, "Command2", "", 48, 0, 49, 37, u"クリップ"},
    {ControlKind::Button, "Command3", "", 96, 0, 49, 37, u"終了"},
};

// The band is 4000 wide although the window starts at 800, because BuildForm41 lifts the size
// limits and the band has to reach across a larger window too.
const platform::ControlSpec kForm41Controls[] = {
    {ControlKind::Panel, "Band", "", 0, 0, 4000, 17},
    {ControlKind::Label, "Label1", "", 6, 2, 350, 15, u"キャプチャ画面の保存　 （マウスで保存はんいを指定してください。）"},
    {ControlKind::TextBox, "Text1", "", 362, 0, 155, 17},
    {ControlKind::Button, "Command3", "", 520, 0, 51, 17, u"専用１"},
    {ControlKind::Button, "Command2", "", 572, 0, 117, 17, u"保存"},
    {ControlKind::Button, "Command1", "", 742, 0, 57, 17, u"終了"},
    {ControlKind::Picture, "Picture1", "", 2, 20, 1, 1},
    {ControlKind::Picture, "Picture2", "", 0, 0, 1, 1, u"", false},
};

QFont Font(const char16_t* face, double points) {
    return platform::FontFor(QString::fromUtf16(face), points, false).qfont();
}

// A tool window; a close box a window manager draws on it acts as its キャンセル.
class PickerWindow : public QWidget {
public:
    // Registers the form and builds its controls from the table, but connects nothing; the builder
    // that makes the window does that afterwards. CustomizeWindowHint drops the window's default
    // decorations, so that just the title bar is asked for.
    PickerWindow(const QString& name, const QString& title, int w, int h,
                 std::span<const platform::ControlSpec> specs)
        : QWidget(platform::FindForm(QStringLiteral("Form1")),
                  Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
          name_(name) {
        setObjectName(name);
        setWindowTitle(title);
        // This sets the smallest and the largest size alike. A window that is to change its size
        // later must have both lifted again, as BuildForm41 does.
        setFixedSize(w, h);
        setFont(Font(u"ＭＳ Ｐゴシック", 9));
        // The name is registered before BuildControls is given it. The dialogs built by hand below
        // keep the same order.
        platform::RegisterForm(name, this);
        platform::BuildControls(this, name, specs);
        // findChildren reaches only controls that exist already, so this has to follow
        // BuildControls.
        for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    }
    // Takes the name out of the register with the window, so that a later lookup is not handed a
    // deleted widget.
    ~PickerWindow() override { platform::UnregisterForm(name_); }

    // Looks for any QAbstractButton, so it serves push buttons and radio buttons alike. A name
    // that is not in the window is passed over silently. The handler is copied into the
    // connection, which ends with the window.
    template <typename F>
    void OnClick(const QString& control, F handler) {
        if (auto* b = findChild<QAbstractButton*>(control))
            connect(b, &QAbstractButton::clicked, this, [handler] { handler(); });
    }
    // Hands on the mouse button and the position, turned to float as the handlers take it; the
    // second argument of MouseDown is dropped. As with OnClick, a missing control is passed over
    // silently.
    template <typename F>
    void OnPress(const QString& control, F handler) {
        if (auto* p = findChild<platform::PictureBox*>(control))
            connect(p, &platform::PictureBox::MouseDown, this,
                    [handler](int b, int, int x, int y) { handler(b, float(x), float(y)); });
    }
    // Run each time the window becomes the active one, not just at its first showing. Left empty,
    // it does nothing; BuildForm33 is the builder that sets it.
    std::function<void()> activated;

protected:
    // The callback runs before QWidget handles the activation, and the event is still passed on,
    // so the usual handling by Qt is not lost.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::WindowActivate && activated) activated();
        return QWidget::event(e);
    }

private:
    QString name_;
};

// "ＯＫ" of the stamp picker acts on the press of any mouse button.
class PressFilter : public QObject {
public:
    using QObject::QObject;
    // The handler is given 1 whichever button was pressed. The event goes on to the button, which
    // still draws itself pressed. The second press of a double click arrives as
    // MouseButtonDblClick, so a double click acts once.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress) Form33_Command1_MouseDown(1);
        return QObject::eventFilter(watched, e);
    }
};

// Declared ahead because BuildForm3 connects it to a button, while its body needs BuildForm40,
// which comes later.
void OpenBrowser();

// Builds the picker once and leaves it hidden. A second call finds the registered form and
// returns, so no handler is connected twice.
void BuildForm3() {
    if (platform::FindForm(kForm3)) return;
    auto* w = new PickerWindow(kForm3, QStringLiteral("イメージファイル読み込み"), 798, 558, kForm3Controls);
    platform::SetControlBackColor(kForm3, QStringLiteral("Picture2"), 0xC0E0FF);
    w->OnPress(QStringLiteral("Picture2"), Form3_Picture2_MouseDown);
    // The preview box redraws the picture already loaded.
    w->OnPress(QStringLiteral("Picture1"), [](int, float, float) { DrawCutOutPreview(); });
    // valueChanged comes for the user's scrolling and also when code sets a different value, so a
    // handler that moves the bar itself is called again. Setting the value it already has gives no
    // call.
    if (auto* bar = w->findChild<QScrollBar*>(QStringLiteral("VScroll1"))) {
        bar->setPageStep(5);
        QObject::connect(bar, &QScrollBar::valueChanged, w, [](int v) { Form3_VScroll1_Change(v); });
    }
    // The position in this list is the number the handler gets, and it does not follow the
    // control's name: Option5 reports 1, Option2 reports 2 and Option11 reports 4. Reordering the
    // list changes what a click selects.
    const char* types[5] = {"Option1", "Option5", "Option2", "Option6", "Option11"};
    for (int i = 0; i < 5; ++i) w->OnClick(QString::fromLatin1(types[i]), [i] { Form3_TypeOption_Click(i); });
    // Here too the position counts: Option9 reports 0, Option10 reports 1 and Option4 reports 2.
    const char* folders[3] = {"Option9", "Option10", "Option4"};
    for (int i = 0; i < 3; ++i) w->OnClick(QString::fromLatin1(folders[i]), [i] { Form3_FolderOption_Click(i); });
    // The table has no Option7(4), so the numbers skip from 3 to 5. The handler gets the number of
    // the name, not a position.
    for (int i : {0, 1, 2, 3, 5})
        w->OnClick(QStringLiteral("Option7(%1)").arg(i), [i] { Form3_Option7_Click(i); });
    for (int i = 0; i <= 4; ++i) w->OnClick(QStringLiteral("Option3(%1)").arg(i), [i] { Form3_Option3_Click(i); });
    w->OnClick(QStringLiteral("Command1"), Form3_Command1_Click);
    w->OnClick(QStringLiteral("Command2"), Form3_Command2_Click);
    // OpenBrowser and not Form3_Command3_Click is connected here, because the form kForm40 has to
    // be made before that handler runs and deleted after it.
    w->OnClick(QStringLiteral("Command3"), OpenBrowser);
    w->OnClick(QStringLiteral("Command6"), Form3_Command6_Click);
    // The picker starts with Option1 chosen, the option that reports type 0 in the list above.
    platform::SetControlValue(kForm3, QStringLiteral("Option1"), 1);
    w->move(0, 0);
    w->hide();
}

// Builds the stamp picker once and leaves it hidden, as BuildForm3 does for the picture picker.
// Besides connecting the controls it gives many of them larger fonts than the 9 points the window
// sets.
void BuildForm33() {
    if (platform::FindForm(kForm33)) return;
    auto* w = new PickerWindow(kForm33, QStringLiteral("スタンプ選択"), 797, 634, kForm33Controls);
    // Set while the window is still hidden, so the first activation already finds it.
    w->activated = Form33_Activate;
    w->OnPress(QStringLiteral("Picture1"), Form33_Picture1_MouseDown);
    // The filter is a child of the button and is deleted with it. The button has no clicked
    // handler beside it, since that would act a second time on release.
    if (auto* ok = w->findChild<QPushButton*>(QStringLiteral("Command1"))) ok->installEventFilter(new PressFilter(ok));
    w->OnClick(QStringLiteral("Command2"), Form33_Command2_Click);
    w->OnClick(QStringLiteral("Command3"), Form33_Command3_Click);
    w->OnClick(QStringLiteral("Command4"), Form33_Command4_Click);
    w->OnClick(QStringLiteral("Command5"), Form33_Command5_Click);
    w->OnClick(QStringLiteral("Command7"), Form33_Command7_Click);
    // The twelve buttons share one handler, told apart by their number. The number is captured by
    // value because the loop is long over when a click comes. Button 0 carries a single character
    // and gets the larger font.
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("Command6(%1)").arg(i);
        w->OnClick(name, [i] { Form33_Command6_Click(i); });
        if (auto* b = w->findChild<QPushButton*>(name)) b->setFont(Font(u"ＭＳ Ｐゴシック", i == 0 ? 15.75 : 11.25));
    }
    for (const char* n : {"Command4", "Command5", "Command7"})
        if (auto* b = w->findChild<QPushButton*>(QString::fromLatin1(n))) b->setFont(Font(u"ＭＳ Ｐゴシック", 15.75));
    for (const char* n : {"Command1", "Command2"})
        if (auto* b = w->findChild<QPushButton*>(QString::fromLatin1(n))) b->setFont(Font(u"ＭＳ ゴシック", 14.25));
    // The caption is wider than its button: it wraps onto two lines, as the
    // button shows it on the machines the layout was made for.
    if (auto* b = w->findChild<QPushButton*>(QStringLiteral("Command3"))) {
        b->setFont(Font(u"ＭＳ ゴシック", 12));
        // A QPushButton does not wrap its text by itself, so the break is put into the caption,
        // replacing the one from the table.
        b->setText(QStringLiteral("ファイル選択\n画面へ"));
    }
    // itemClicked answers the user's click even on the row that is already current, and is silent
    // when code changes the row. The handler wants a row number, which the list works out from the
    // item.
    if (auto* list = w->findChild<QListWidget*>(QStringLiteral("List1"))) {
        list->setFont(Font(u"ＭＳ ゴシック", 14.25));
        QObject::connect(list, &QListWidget::itemClicked, w,
                         [list](QListWidgetItem* item) { Form33_List1_Click(list->row(item)); });
    }
    w->move(0, 0);
    w->hide();
}

// Made when the picker opens it; its close box drops the marks and copies nothing.
QDialog* BuildForm40() {
    // The dialog is returned hidden, and the caller has to unregister and delete it: unlike
    // PickerWindow, a plain QDialog does not take its own name out of the register. Being a child
    // of the picker's form, it stays above it.
    auto* d = new QDialog(platform::FindForm(kForm3), Qt::Dialog);
    d->setObjectName(kForm40);
    d->setWindowTitle(QStringLiteral("画像選択画面"));
    d->setFixedSize(800, 578);
    QPalette p = d->palette();
    p.setColor(QPalette::Window, QColor(255, 255, 192));
    d->setPalette(p);
    d->setAutoFillBackground(true);
    d->setFont(Font(u"ＭＳ Ｐゴシック", 9));
    platform::RegisterForm(kForm40, d);
    // Closed otherwise than by its buttons it drops the marks and copies nothing.
    platform::SetFormCancel(kForm40, [d] { d->reject(); });
    platform::BuildControls(d, kForm40, kForm40Controls);
    // Push buttons in a QDialog are auto-default from the start, so Enter would press one of them.
    // With that off, Enter typed in a list does not set off a button.
    for (QPushButton* b : d->findChildren<QPushButton*>()) b->setAutoDefault(false);
    platform::SetControlBackColor(kForm40, QStringLiteral("Picture1"), 0xC0FFC0);
    if (auto* box = d->findChild<platform::PictureBox*>(QStringLiteral("Picture1")))
        QObject::connect(box, &platform::PictureBox::MouseDown, d,
                         [](int b, int, int x, int y) { Form40_Picture1_MouseDown(b, float(x), float(y)); });
    // The bar works as the picker's does: a page is five steps, and a value changed by code
    // reaches the handler as well.
    if (auto* bar = d->findChild<QScrollBar*>(QStringLiteral("VScroll1"))) {
        bar->setPageStep(5);
        QObject::connect(bar, &QScrollBar::valueChanged, d, [](int v) { Form40_VScroll1_Change(v); });
    }
    // activated comes only from a choice of the user, also when the same entry is chosen again.
    // Filling the box or setting its entry from code does not call the handler.
    if (auto* drives = d->findChild<QComboBox*>(QStringLiteral("Drive1")))
        QObject::connect(drives, &QComboBox::activated, d, [](int i) { Form40_Drive1_Change(i); });
    // A single click only marks a folder; the double click opens it. The handler gets the text of
    // the entry and not its row, so what the list shows is also what the handler works with.
    if (auto* dirs = d->findChild<QListWidget*>(QStringLiteral("Dir1")))
        QObject::connect(dirs, &QListWidget::itemDoubleClicked, d,
                         [](QListWidgetItem* item) { Form40_Dir1_Change(item->text()); });
    if (auto* b = d->findChild<QPushButton*>(QStringLiteral("Command1")))
        QObject::connect(b, &QPushButton::clicked, d, [] { Form40_Command1_Click(); });
    if (auto* b = d->findChild<QPushButton*>(QStringLiteral("Command2")))
        QObject::connect(b, &QPushButton::clicked, d, [] { Form40_Command2_Click(); });
    return d;
}

// Wraps one use of the browser: the dialog is made and registered first, then the picker's handler
// runs, then the dialog is deleted. The handler must therefore not return while the dialog is
// still in use.
void OpenBrowser() {
    QDialog* d = BuildForm40();
    Form3_Command3_Click();
    // The name goes before the object does, so that no lookup by name can reach a deleted dialog.
    platform::UnregisterForm(kForm40);
    delete d;
    // The keys go back to the picker it was opened from, not to the main window.
    if (QWidget* picker = platform::FindBuiltForm(kForm3); picker && picker->isVisible()) {
        // raise() only changes the stacking order; activateWindow() is what asks for the keyboard.
        picker->raise();
        picker->activateWindow();
    }
}

// Loaded afresh for every opening.
QDialog* BuildForm29() {
    // As with BuildForm40, the dialog comes back hidden and registered, and the caller has to
    // unregister and delete it. It is a child of Form1 and asks for a title bar only.
    auto* d = new QDialog(platform::FindForm(QStringLiteral("Form1")),
                          Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    d->setObjectName(kForm29);
    d->setWindowTitle(QStringLiteral("背景選択"));
    d->setFixedSize(800, 586);
    QPalette p = d->palette();
    p.setColor(QPalette::Window, QColor(255, 192, 192));
    d->setPalette(p);
    d->setAutoFillBackground(true);
    d->setFont(Font(u"ＭＳ Ｐゴシック", 9));
    platform::RegisterForm(kForm29, d);
    static std::vector<QByteArray> names;  // the specs keep pointers to their names
    // Three fixed buttons come first, and the swatches are added behind them. The list may be
    // local because the controls are built before the function returns.
    std::vector<platform::ControlSpec> specs = {
        {ControlKind::Button, "Command1", "", 4, 4, 205, 29, u"その他のファイル"},
        {ControlKind::Button, "Command3", "", 252, 4, 185, 29, u"背景なし"},
        {ControlKind::Button, "Command2", "", 464, 4, 181, 29, u"キャンセル"},
    };
    const std::vector<SwatchPlace> places = SwatchPlaces();
    // Filled at the first opening and not changed after it, so the pointers taken below stay
    // valid. SwatchPlaces gives the same order at every call, which keeps names[i] matched to
    // places[i] at later openings.
    if (names.empty())
        for (const SwatchPlace& s : places) names.push_back(QStringLiteral("Picture1(%1)").arg(s.index).toLatin1());
    for (size_t i = 0; i < places.size(); ++i)
        specs.push_back({ControlKind::Picture, names[i].constData(), "", places[i].x, places[i].y, places[i].w, places[i].h});
    platform::BuildControls(d, kForm29, specs);
    for (QPushButton* b : d->findChildren<QPushButton*>()) b->setAutoDefault(false);
    // The handler gets the swatch's own number, not its position in the list. The number is copied
    // into the connection, since the list of places is gone once the function returns.
    for (const SwatchPlace& s : places) {
        if (auto* box = d->findChild<platform::PictureBox*>(QStringLiteral("Picture1(%1)").arg(s.index)))
            QObject::connect(box, &platform::PictureBox::Click, d, [i = s.index] { Form29_Picture1_Click(i); });
    }
    // The pointers to the handlers are copied into the connections below, because this table ends
    // with the function.
    const std::pair<const char*, void (*)()> buttons[] = {
        {"Command1", Form29_Command1_Click}, {"Command2", Form29_Command2_Click}, {"Command3", Form29_Command3_Click}};
    for (const auto& [name, handler] : buttons)
        if (auto* b = d->findChild<QPushButton*>(QString::fromLatin1(name)))
            QObject::connect(b, &QPushButton::clicked, d, [h = handler] { h(); });
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centres the window by the size fixed above: on a screen of 1920 x 1080 it goes to (560,
        // 247). Whoever changes the fixed size must change these two numbers as well.
        d->move((area.width() - 800) / 2, (area.height() - 586) / 2);
    }
    return d;
}

// Replaces what a toolbox button did with a handler of ours.
void Rewire(const char* control, void (*handler)()) {
    // The name and the handler are captured by value, because WhenBuilt may run the function after
    // Rewire has returned. A control that is missing or is no push button is left as it is.
    const QString name = QString::fromLatin1(control);
    platform::WhenBuilt(editor::kForm2, name, [name, handler] {
        auto* b = qobject_cast<QPushButton*>(platform::FindControl(editor::kForm2, name));
        if (!b) return;
        // This removes every connection of the button's clicked signal, whoever made it. It has to
        // come before the new connection, which would otherwise be removed too.
        QObject::disconnect(b, &QPushButton::clicked, nullptr, nullptr);
        QObject::connect(b, &QPushButton::clicked, b, [handler] { handler(); });
    });
}

}  // namespace

// Runs the background window from start to end: build, draw the swatches, wait for the user,
// delete, and draw the card again. The card is redrawn after a cancel as well as after a choice.
void mnubackcolor_Click() {
    QDialog* d = BuildForm29();
    // exec() does not return until the window ends, so the swatches have to be drawn before it,
    // and after the boxes they are drawn into have been built.
    DrawSwatches();
    // Its own buttons accept the window; its close box and Escape end it as
    // キャンセル does, with the tool strip and the toolbox back.
    if (d->exec() != QDialog::Accepted) Form29_Command2_Click();
    // Unregistered only after the cancel handler above has run, so that handler can still find the
    // form by its name.
    platform::UnregisterForm(kForm29);
    delete d;
    render::DrawCard();
}

namespace {

// The capture bar: the only window left while the screen is arranged.
void BuildForm34() {
    // Builds the bar once and leaves it hidden. It starts as a PickerWindow like the others and is
    // then given other flags and taken from its parent.
    if (platform::FindForm(kForm34)) return;
    auto* w = new PickerWindow(kForm34, QStringLiteral("きぽりん"), 152, 37, kForm34Controls);
    // Staying on top keeps the bar within reach while other windows are arranged for the capture.
    w->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // A tool window goes from the screen together with its parent, so the bar is cut loose from
    // Form1. It then has no parent to delete it either. The flags are passed again because
    // setParent would otherwise reset them.
    w->setParent(nullptr, w->windowFlags());
    // The narrow button shows its caption on two lines, broken at the blanks.
    if (auto* copy = w->findChild<QPushButton*>(QStringLiteral("Command1")))
        copy->setText(QStringLiteral("画面\nコピー"));
    w->OnClick(QStringLiteral("Command1"), Form34_Command1_Click);
    w->OnClick(QStringLiteral("Command2"), Form34_Command2_Click);
    w->OnClick(QStringLiteral("Command3"), Form34_Command3_Click);
    // Its close box ends the capture as "終了" does.
    platform::SetFormCancel(kForm34, Form34_Command3_Click);
    // Puts the bar at the left edge, 90 pixels above the bottom: at y = 990 on a screen 1080 high.
    // The 90 pixels have to hold the title bar and the 37 pixels of buttons.
    if (QScreen* screen = QGuiApplication::primaryScreen()) w->move(0, screen->geometry().height() - 90);
    w->hide();
}

void BuildForm41() {
    if (platform::FindForm(kForm41)) return;
    auto* w = new PickerWindow(kForm41, QString(), 800, 600, kForm41Controls);
    // Undoes the fixed size from the PickerWindow constructor, so that the window can take another
    // size later. 800 x 600 remains as the size it starts with.
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (QWidget* band = w->findChild<QWidget*>(QStringLiteral("Band"))) {
        // A plain child widget does not paint its background by itself; without this the colour
        // set below would not show.
        band->setAutoFillBackground(true);
        QPalette p = band->palette();
        p.setColor(QPalette::Window, QColor(128, 128, 255));
        band->setPalette(p);
    }
    // Connected here directly and not through OnPress, because the movement is needed as well as
    // the press. The move handler gets the position only, without the state of the buttons.
    if (auto* box = w->findChild<platform::PictureBox*>(QStringLiteral("Picture1"))) {
        QObject::connect(box, &platform::PictureBox::MouseDown, w,
                         [](int b, int, int x, int y) { Form41_Picture1_MouseDown(b, float(x), float(y)); });
        QObject::connect(box, &platform::PictureBox::MouseMove, w,
                         [](int, int, int x, int y) { Form41_Picture1_MouseMove(float(x), float(y)); });
    }
    w->OnClick(QStringLiteral("Command1"), Form41_Command1_Click);
    w->OnClick(QStringLiteral("Command2"), Form41_Command2_Click);
    w->OnClick(QStringLiteral("Command3"), Form41_Command3_Click);
    platform::SetFormCancel(kForm41, Form41_Command1_Click);  // "終了"
    w->hide();
}

}  // namespace

// Made when first needed.
void BuildPictureWindows() {
    // A form that is already built is left alone, so calling this again does not replace a living
    // window. The table goes to DeferForm and is used again by the builder, so both must name the
    // same one.
    const auto defer = [](const QString& form, std::span<const platform::ControlSpec> table, void (*build)()) {
        if (!platform::FindBuiltForm(form)) platform::DeferForm(form, {table}, build);
    };
    // The forms kForm29 and kForm40 are not in this list: they are made anew at each opening and
    // deleted after it.
    defer(kForm3, kForm3Controls, BuildForm3);
    defer(kForm33, kForm33Controls, BuildForm33);
    defer(kForm34, kForm34Controls, BuildForm34);
    defer(kForm41, kForm41Controls, BuildForm41);
}


// Connects the picture windows and their handlers to the main program. To be called once: a second
// call would connect the menu items again, and one choice would then run its handler twice.
void ConnectPictures() {
    BuildPictureWindows();
    // Thumbnails of photos are kept between runs, in the account's own folder.
    const QString own = platform::OwnFolderOfThisAccount();
    // Without a folder of its own an empty name is passed on. Adding the ending to an empty name
    // would give /thumbnails, a folder at the root of the disk.
    SetThumbnailCacheFolder(own.isEmpty() ? QString() : own + QStringLiteral("/thumbnails"));
    // aboutToQuit comes while the application object still exists, so the thumbnail work is
    // finished before Qt is taken down.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { FinishThumbnailWork(); });
    Rewire("Command9", PictureButton_Click);
    Rewire("Command17", StampButton_Click);
    const std::pair<const char*, void (*)()> items[] = {{"mnucapture", mnucapture_Click},
                                                         {"mnuclip", mnuclip_Click},
                                                         {"MNUIMGCOPY", MNUIMGCOPY_Click},
                                                         {"MNUIMGCOPY2", MNUIMGCOPY2_Click},
                                                         {"MNUIMGSAVE2", MNUIMGSAVE2_Click},
                                                         {"MNUIMGBSAVE", MNUIMGBSAVE_Click}};
    // An item that the menu does not have is passed over. The item is also the context of its
    // connection, which therefore ends with it.
    for (const auto& [name, handler] : items)
        if (QAction* item = platform::FindMenuItem(QStringLiteral("Form1"), QString::fromLatin1(name)))
            QObject::connect(item, &QAction::triggered, item, [h = handler] { h(); });
    // "背景選択" stands on the menu bar without items: opening it is its click.
    if (QAction* item = platform::FindMenuItem(QStringLiteral("Form1"), QStringLiteral("mnubackcolor"))) {
        if (QMenu* menu = item->menu()) {
            // aboutToShow comes before the menu is on the screen, when there is nothing to close
            // yet. The timer of 0 puts the work off until the event loop runs again, and is
            // dropped if the menu is deleted first.
            QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
                QTimer::singleShot(0, menu, [menu] {
                    // The menu has to be closed first: mnubackcolor_Click waits in exec() until
                    // its window ends, and the menu would stand open all that time.
                    menu->close();
                    mnubackcolor_Click();
                });
            });
        } else {
            // An item without a menu sends triggered when it is chosen, so here no detour through
            // the timer is needed.
            QObject::connect(item, &QAction::triggered, item, [] { mnubackcolor_Click(); });
        }
    }
}

}  // namespace pictures
