#include "run/quizcontrols.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <vector>

#include "platform/canvas.h"
#include "platform/colour.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "platform/picturebox.h"
#include "render/quiz_detail.h"
#include "run/answertable.h"
#include "run/game.h"
#include "run/judging.h"
#include "run/mediaareas.h"
#include "run/quizsetup.h"

namespace run {

namespace {

using platform::ControlKind;
const QString kForm = QStringLiteral("Form1");

struct Key {
    int index;
    const char16_t* caption;
    int row, x;
};

// The keypad, in its three rows below the answer box.
const Key kKeys[] = {
    {0, u"０", 1, 0},      {1, u"１", 1, 36},     {2, u"２", 1, 72},     {3, u"３", 1, 108},
    {4, u"４", 1, 144},    {5, u"５", 1, 180},    {6, u"６", 1, 216},    {7, u"７", 1, 252},
    {8, u"８", 1, 288},    {9, u"９", 1, 324},    {30, u"．", 1, 360},   {10, u"こ", 2, 0},
    {11, u"人", 2, 36},    {12, u"円", 2, 72},    {20, u"まい", 2, 108}, {21, u"ひき", 2, 144},
    {39, u"たば", 2, 180}, {25, u"ばん", 2, 216}, {22, u"本", 2, 252},   {23, u"台", 2, 288},
    {24, u"組", 2, 324},   {13, u"時", 2, 360},   {14, u"分", 2, 396},   {41, u"間", 2, 432},
    {37, u"倍", 3, 0},     {38, u"日", 3, 36},    {15, u"秒", 3, 72},    {26, u"ﾘｯﾄﾙ", 3, 108},
    {16, u"ｃ", 3, 144},   {17, u"ｋ", 3, 180},   {18, u"ｍ", 3, 216},   {19, u"㎡", 3, 252},
    {27, u"ｇ", 3, 288},   {28, u"ｔ", 3, 324},   {29, u"％", 3, 360},   {40, u"割", 3, 396},
    {42, u"速", 3, 432},
};

std::vector<std::string>& KeyNames() {
    static std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Key& k : kKeys) n.push_back("Command44(" + std::to_string(k.index) + ")");
        return n;
    }();
    return names;
}

// The keypad and the row choice, on the main window's answer panel Picture21.
std::vector<platform::ControlSpec> KeypadSpecs() {
    std::vector<platform::ControlSpec> specs;
    for (size_t i = 0; i < std::size(kKeys); ++i) {
        const Key& k = kKeys[i];
        specs.push_back({ControlKind::Button, KeyNames()[i].c_str(), "Picture21", k.x, 36 * k.row,
                         37, 37, k.caption});
    }
    const platform::ControlSpec rest[] = {
        {ControlKind::Button, "Command45", "Picture21", 396, 0, 73, 37, u"チェック"},
        {ControlKind::Button, "Command46", "Picture21", 396, 36, 73, 37, u"消す"},
        {ControlKind::Option, "Option6(0)", "Picture21", 470, 4, 18, 18, u""},
        {ControlKind::Option, "Option6(1)", "Picture21", 470, 28, 18, 18, u""},
        {ControlKind::Option, "Option6(2)", "Picture21", 470, 52, 18, 18, u""},
    };
    specs.insert(specs.end(), std::begin(rest), std::end(rest));
    return specs;
}

// The answer table editor.
const platform::ControlSpec kTableSpecs[] = {
    {ControlKind::Picture, "Picture13", "", 0, 0, 673, 395, u"", false},
    {ControlKind::Button, "Command58", "Picture13", 4, 0, 175, 27, u"回答らん表示位置"},
    {ControlKind::Button, "Command12", "Picture13", 188, 0, 101, 27, u"消 す"},
    {ControlKind::Button, "Command59", "Picture13", 584, 0, 79, 27, u"終了"},
    {ControlKind::ComboBox, "Combo4", "Picture13", 32, 49, 49, 20, u"なし"},
};

struct MenuItem {
    const char* name;
    const char16_t* caption;
    void (*handler)();
};

// In the order they stand in the menu.
const MenuItem kMenuItems[] = {
    {"MNUKAITO06", u"回答１（○×もんだい）", MNUKAITO06_Click},
    {"MNUBUTTON2", u"回答２（がめんをえらぶ）", MNUBUTTON2_Click},
    {"MNUKAITO04", u"回答３（ことばをえらぶ１）ボタン", MNUKAITO04_Click},
    {"MNUKAITO05", u"回答４（ことばをえらぶ２）チェック", MNUKAITO05_Click},
    {"MNUKAITO07", u"回答５（文章をえらぶ）ボタン", MNUKAITO07_Click},
    {"MNUKAITO02", u"回答６（線でむすぶ）", MNUKAITO02_Click},
    {"MNUKAITO03", u"回答７（がめんの一部を移動する）", MNUKAITO03_Click},
    {"MNUKAITO01", u"回答８（答えをタイプする）", MNUKAITO01_Click},
    {"mnukaito_non", u"回答　（なし）", mnukaito_non_Click},
    {"MNUGAME", u"ゲーム(初期設定）", MNUGAME_Click},
    {"MNUGAMULINK", u"ゲーム（文、リンクの設定）", MNUGAMULINK_Click},
};

template <typename F>
void OnClick(QWidget* form, const QString& name, F handler) {
    if (auto* b = form->findChild<QAbstractButton*>(name))
        QObject::connect(b, &QAbstractButton::clicked, b, handler);
}

// KeyUp of the sentence edit box.
class Text10KeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            const int code = key->key() == Qt::Key_Up ? 38 : key->key() == Qt::Key_Down ? 40 : 0;
            if (code) Text10_KeyUp(0, code, 0);
        }
        return QObject::eventFilter(watched, event);
    }
};

QString Indexed(const char* control, int i) {
    return render::quiz::Element(QString::fromLatin1(control), i);
}

// The answer table editor and the reply list Combo2, which is the main
// window's own (its home screen keeps it hidden): it belongs on the table.
// Connects the answer table once it is made; its reply box moves into it.
void ConnectAnswerTable(QWidget* form) {
    auto* table = form->findChild<QWidget*>(QStringLiteral("Picture13"));
    if (auto* c = form->findChild<QComboBox*>(QStringLiteral("Combo2")); c && table) {
        c->setParent(table);
        c->setEditable(true);
        c->setGeometry(304, 49, 277, 21);
        platform::ApplyControlState(kForm, c);
    }
    if (auto* t = form->findChild<platform::PictureBox*>(QStringLiteral("Picture13"))) {
        QObject::connect(t, &platform::PictureBox::MouseDown, t,
                         [](int b, int s, int x, int y) { Picture13_MouseDown(b, s, x, y); });
    }
    OnClick(form, QStringLiteral("Command12"), [] { Command12_Click(); });
    OnClick(form, QStringLiteral("Command58"), [] { Command58_Click(); });
    OnClick(form, QStringLiteral("Command59"), [] { Command59_Click(); });
    if (auto* c = form->findChild<QComboBox*>(QStringLiteral("Combo4"))) {
        QObject::connect(c, &QComboBox::activated, c, [c](int i) { Combo4_Click(c->itemText(i)); });
    }
    if (auto* c = form->findChild<QComboBox*>(QStringLiteral("Combo2"))) {
        QObject::connect(c, &QComboBox::editTextChanged, c, [] { Combo2_Change(); });
    }
}

// Connects the quiz's buttons, keys and editors on the main window's quiz
// controls, which are made with the keypad.
void ConnectQuizControls(QWidget& window) {
    QWidget* form = &window;
    platform::BuildDeferred(kForm, QStringLiteral("Command60"));
    // The choice panel's label stands below its buttons, as a label does: the
    // "正解" beside the first sentence must not take that button's presses.
    if (auto* label = form->findChild<QWidget*>(QStringLiteral("Label4"))) {
        label->lower();
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    platform::SetControlBackColor(kForm, QStringLiteral("Picture8"), platform::RGB(255, 255, 192));
    // Its text boxes stay white on it.
    for (int i = 0; i < 5; ++i)
        platform::SetControlBackColor(kForm, Indexed("Text10", i), platform::RGB(255, 255, 255));
    for (int i = 0; i < 5; ++i) {
        OnClick(form, Indexed("Command11", i), [i] { Command11_Click(i); });
        if (auto* t = form->findChild<QLineEdit*>(Indexed("Text10", i))) {
            QObject::connect(t, &QLineEdit::textEdited, t, [i] { Text10_Change(i); });
        }
    }
    // Up and down move between the sentences being set up.
    if (auto* t = form->findChild<QLineEdit*>(QStringLiteral("Text10(0)")))
        t->installEventFilter(new Text10KeyFilter(t));
    for (const Key& k : kKeys)
        OnClick(form, Indexed("Command44", k.index), [i = k.index] { Command44_Click(i); });
    for (int i = 0; i < 2; ++i) OnClick(form, Indexed("Command63", i), [i] { Command63_Click(i); });
    for (int i = 0; i < 3; ++i) OnClick(form, Indexed("Option6", i), [i] { Option6_Click(i); });
    OnClick(form, QStringLiteral("Command9"), [] { Command9_Click(); });
    OnClick(form, QStringLiteral("Command45"), [] { Command45_Click(); });
    OnClick(form, QStringLiteral("Command46"), [] { Command46_Click(); });
    OnClick(form, QStringLiteral("Command60"), [] { Command60_Click(); });
    if (auto* t = form->findChild<QLineEdit*>(QStringLiteral("Text22"))) {
        QObject::connect(t, &QLineEdit::textEdited, t, [] { Text22_Change(); });
    }
    if (auto* video = form->findChild<platform::PictureBox*>(QStringLiteral("Picture12"))) {
        QObject::connect(video, &platform::PictureBox::MouseDown, video,
                         [](int b, int s, int x, int y) { Picture12_MouseDown(b, s, x, y); });
    }
}

}  // namespace

void DefineQuizControls() {
    for (const platform::ControlSpec& s : KeypadSpecs())
        platform::DefineControl(kForm, QString::fromLatin1(s.name));
    for (const platform::ControlSpec& s : kTableSpecs)
        platform::DefineControl(kForm, QString::fromLatin1(s.name));
    for (const MenuItem& m : kMenuItems)
        platform::DefineControl(kForm, QString::fromLatin1(m.name));
}

void BuildQuizControls(QWidget* form) {
    DefineQuizControls();
    if (!form) return;
    // The menu's items and the answer table are there from the start.
    if (QAction* menu = platform::FindMenuItem(kForm, QStringLiteral("mnuq_a"));
        menu && menu->menu()) {
        for (const MenuItem& m : kMenuItems) {
            auto* item = new QAction(QString::fromUtf16(m.caption), menu->menu());
            item->setObjectName(QString::fromLatin1(m.name));
            menu->menu()->addAction(item);
            platform::ApplyControlState(kForm, item);
            QObject::connect(item, &QAction::triggered, item, [h = m.handler] { h(); });
        }
    }
    // The keypad is made with the main window's quiz controls it sits on.
    const std::vector<platform::ControlSpec> keypad = KeypadSpecs();
    platform::DeferControls(form, kForm, keypad, ConnectQuizControls);
    for (const char* quizControl : {"Picture21", "Command60"})
        platform::WhenBuilt(kForm, QString::fromLatin1(quizControl),
                            [] { platform::BuildDeferred(kForm, QStringLiteral("Command45")); });
    // The answer table is made the first time it is needed; until then its
    // reply box (made with the main window) waits out of sight.
    if (auto* c = form->findChild<QComboBox*>(QStringLiteral("Combo2"))) {
        auto* waiting = new QWidget(form);
        waiting->hide();
        c->setParent(waiting);
    }
    platform::DeferControls(form, kForm, kTableSpecs, [](QWidget& f) { ConnectAnswerTable(&f); });
}

}  // namespace run
