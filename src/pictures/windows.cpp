// The windows of the picture picker and the stamp picker, built from their
// tables of controls.
#include <QEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWidget>

#include "editor/form2.h"
#include "pictures/connect.h"
#include "pictures/picker.h"
#include "pictures/stamppicker.h"
#include "platform/fonts.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "platform/canvas.h"
#include "platform/picturebox.h"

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

QFont Font(const char16_t* face, double points) {
    return platform::FontFor(QString::fromUtf16(face), points, false).qfont();
}

// A tool window without a close box: it closes only through its own buttons.
class PickerWindow : public QWidget {
public:
    PickerWindow(const QString& name, const QString& title, int w, int h,
                 std::span<const platform::ControlSpec> specs)
        : QWidget(platform::FindForm(QStringLiteral("Form1")),
                  Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
          name_(name) {
        setObjectName(name);
        setWindowTitle(title);
        setFixedSize(w, h);
        setFont(Font(u"ＭＳ Ｐゴシック", 9));
        platform::RegisterForm(name, this);
        platform::BuildControls(this, name, specs);
        for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    }
    ~PickerWindow() override { platform::UnregisterForm(name_); }

    template <typename F>
    void OnClick(const QString& control, F handler) {
        if (auto* b = findChild<QAbstractButton*>(control))
            connect(b, &QAbstractButton::clicked, this, [handler] { handler(); });
    }
    template <typename F>
    void OnPress(const QString& control, F handler) {
        if (auto* p = findChild<platform::PictureBox*>(control))
            connect(p, &platform::PictureBox::MouseDown, this,
                    [handler](int b, int, int x, int y) { handler(b, float(x), float(y)); });
    }
    std::function<void()> activated;

protected:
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
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress) Form33_Command1_MouseDown(1);
        return QObject::eventFilter(watched, e);
    }
};

void BuildForm3() {
    if (platform::FindForm(kForm3)) return;
    auto* w = new PickerWindow(kForm3, QStringLiteral("イメージファイル読み込み"), 798, 558, kForm3Controls);
    platform::SetControlBackColor(kForm3, QStringLiteral("Picture2"), 0xC0E0FF);
    w->OnPress(QStringLiteral("Picture2"), Form3_Picture2_MouseDown);
    // The preview box redraws the picture already loaded.
    w->OnPress(QStringLiteral("Picture1"), [](int, float, float) { DrawCutOutPreview(); });
    if (auto* bar = w->findChild<QScrollBar*>(QStringLiteral("VScroll1"))) {
        bar->setPageStep(5);
        QObject::connect(bar, &QScrollBar::valueChanged, w, [](int v) { Form3_VScroll1_Change(v); });
    }
    const char* types[5] = {"Option1", "Option5", "Option2", "Option6", "Option11"};
    for (int i = 0; i < 5; ++i) w->OnClick(QString::fromLatin1(types[i]), [i] { Form3_TypeOption_Click(i); });
    const char* folders[3] = {"Option9", "Option10", "Option4"};
    for (int i = 0; i < 3; ++i) w->OnClick(QString::fromLatin1(folders[i]), [i] { Form3_FolderOption_Click(i); });
    for (int i : {0, 1, 2, 3, 5})
        w->OnClick(QStringLiteral("Option7(%1)").arg(i), [i] { Form3_Option7_Click(i); });
    for (int i = 0; i <= 4; ++i) w->OnClick(QStringLiteral("Option3(%1)").arg(i), [i] { Form3_Option3_Click(i); });
    w->OnClick(QStringLiteral("Command1"), Form3_Command1_Click);
    w->OnClick(QStringLiteral("Command2"), Form3_Command2_Click);
    platform::SetControlValue(kForm3, QStringLiteral("Option1"), 1);
    w->move(0, 0);
    w->hide();
}

void BuildForm33() {
    if (platform::FindForm(kForm33)) return;
    auto* w = new PickerWindow(kForm33, QStringLiteral("スタンプ選択"), 797, 634, kForm33Controls);
    w->activated = Form33_Activate;
    w->OnPress(QStringLiteral("Picture1"), Form33_Picture1_MouseDown);
    if (auto* ok = w->findChild<QPushButton*>(QStringLiteral("Command1"))) ok->installEventFilter(new PressFilter(ok));
    w->OnClick(QStringLiteral("Command2"), Form33_Command2_Click);
    w->OnClick(QStringLiteral("Command3"), Form33_Command3_Click);
    w->OnClick(QStringLiteral("Command4"), Form33_Command4_Click);
    w->OnClick(QStringLiteral("Command5"), Form33_Command5_Click);
    w->OnClick(QStringLiteral("Command7"), Form33_Command7_Click);
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("Command6(%1)").arg(i);
        w->OnClick(name, [i] { Form33_Command6_Click(i); });
        if (auto* b = w->findChild<QPushButton*>(name)) b->setFont(Font(u"ＭＳ Ｐゴシック", i == 0 ? 15.75 : 11.25));
    }
    for (const char* n : {"Command4", "Command5", "Command7"})
        if (auto* b = w->findChild<QPushButton*>(QString::fromLatin1(n))) b->setFont(Font(u"ＭＳ Ｐゴシック", 15.75));
    for (const char* n : {"Command1", "Command2"})
        if (auto* b = w->findChild<QPushButton*>(QString::fromLatin1(n))) b->setFont(Font(u"ＭＳ ゴシック", 14.25));
    if (auto* b = w->findChild<QPushButton*>(QStringLiteral("Command3"))) b->setFont(Font(u"ＭＳ ゴシック", 12));
    if (auto* list = w->findChild<QListWidget*>(QStringLiteral("List1"))) {
        list->setFont(Font(u"ＭＳ ゴシック", 14.25));
        QObject::connect(list, &QListWidget::itemClicked, w,
                         [list](QListWidgetItem* item) { Form33_List1_Click(list->row(item)); });
    }
    w->move(0, 0);
    w->hide();
}

// Replaces what a toolbox button did with a handler of ours.
void Rewire(const char* control, void (*handler)()) {
    auto* b = qobject_cast<QPushButton*>(platform::FindControl(editor::kForm2, QString::fromLatin1(control)));
    if (!b) return;
    QObject::disconnect(b, &QPushButton::clicked, nullptr, nullptr);
    QObject::connect(b, &QPushButton::clicked, b, [handler] { handler(); });
}

}  // namespace

void BuildPictureWindows() {
    BuildForm3();
    BuildForm33();
}

void ConnectPictures() {
    BuildPictureWindows();
    Rewire("Command9", PictureButton_Click);
    Rewire("Command17", StampButton_Click);
}

}  // namespace pictures
