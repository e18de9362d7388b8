// The window of the login dialog; its handlers are in login.cpp.
#include "platform/colour.h"
#include "platform/fonts.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "shell/form1.h"
#include "shell/login.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <vector>

namespace shell {

namespace {

// Class buttons stand in six columns by school year and five rows by class,
// inside the frame drawn from (18, 50) to (615, 300); the shared accounts and
// the teacher take a row below them.
constexpr int kColumnLeft = 30, kColumnStep = 96, kButtonWidth = 90;
constexpr int kRowTop = 58, kRowStep = 40, kButtonHeight = 34;

QRect ClassButtonRect(int k) {
    int column = 0, row = 0;
    if (k < 30) {
        column = k / 5;
        row = k % 5;
    } else {
        row = 5;
        column = k == 30 ? 5 : k - 31;
    }
    return QRect(kColumnLeft + column * kColumnStep, kRowTop + row * kRowStep, kButtonWidth, kButtonHeight);
}

struct ControlTable {
    std::vector<QByteArray> names;
    std::vector<QString> captions;
    std::vector<platform::ControlSpec> specs;
};

const ControlTable& Form38Controls() {
    static const ControlTable table = [] {
        ControlTable t;
        t.names.reserve(kClassButtons);
        t.captions.reserve(kClassButtons);
        t.specs.push_back({platform::ControlKind::Picture, "Picture20", "", 0, 0, kForm38Width, kForm38Height});
        for (int k = 0; k < kClassButtons; ++k) {
            t.names.push_back(QStringLiteral("Command9(%1)").arg(k).toLatin1());
            t.captions.push_back(LoginClassFor(k).caption);
        }
        for (int k = 0; k < kClassButtons; ++k) {
            const QRect r = ClassButtonRect(k);
            t.specs.push_back({platform::ControlKind::Button, t.names[k].constData(), "Picture20", r.x(), r.y(),
                               r.width(), r.height(), reinterpret_cast<const char16_t*>(t.captions[k].utf16())});
        }
        t.specs.push_back({platform::ControlKind::TextBox, "Text10", "Picture20", 345, 369, 150, 37});
        return t;
    }();
    return table;
}

class Form38Window final : public QDialog {
public:
    explicit Form38Window(QWidget* parent) : QDialog(parent) {
        setObjectName(kForm38);
        setWindowTitle(QStringLiteral("きぽりん　　クラスを選ぶ"));
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        setFixedSize(kForm38Width, kForm38Height);
        QPalette p = palette();
        p.setColor(QPalette::Window, platform::ToQColor(0xFFFFC0));
        setPalette(p);
        setAutoFillBackground(true);
        platform::RegisterForm(kForm38, this);
        platform::BuildControls(this, kForm38, Form38Controls().specs);
        const QFont buttonFont = platform::FontFor(QStringLiteral("ＭＳ 明朝"), 12, false).qfont();
        for (int k = 0; k < kClassButtons; ++k) {
            auto* b = findChild<QPushButton*>(QString::fromLatin1(Form38Controls().names[k]));
            if (!b) continue;
            b->setFont(buttonFont);
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, [this, k] {
                if (Form38_Command9_Click(k) == LoginOutcome::LoggedIn) accept();
            });
        }
        if (QWidget* name = findChild<QWidget*>(QStringLiteral("Text10"))) {
            name->setFont(platform::FontFor(QStringLiteral("ＭＳ 明朝"), 18, false).qfont());
            name->setFocus();
        }
        // Centred on the screen.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect s = screen->geometry();
            move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
        }
    }
    ~Form38Window() override { platform::UnregisterForm(kForm38); }
};

}  // namespace

void ShowForm38Modal() {
    Form38Window window(Form1::instance());
    window.exec();
}

}  // namespace shell
