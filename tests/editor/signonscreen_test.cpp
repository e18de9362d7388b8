// The wait's sign on a real screen, among the windows of this program and of
// another: an X server with a window manager, the program and another
// program as processes of their own, clicked as a hand clicks.
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRect>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "editor_fixture.h"
#include "platform/waiting.h"
#include "shell/form1.h"
#include "shell/program.h"
#include "support/realdisplay.h"
#include "support/waitprobe.h"
#include "toolboxover.h"

using namespace editor_test;

namespace {

const char* const kPeerVariable = "KIPORIN_SIGN_PEER";  // "waiting" or "other"

// The sign's yellow, as the screen shows it.
constexpr long kSignYellow = 0xFFFF60;

void Say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

QString Rect(const QRect& r) { return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// Says which window each press reaches: the sign, or the window's name.
class Presses : public QObject {
public:
    explicit Presses(QWidget* sign) : sign_(sign) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && event->spontaneous()) {
            if (auto* window = qobject_cast<QWindow*>(watched))
                Say(QStringLiteral("press ") +
                    (sign_ && window == sign_->windowHandle() ? QStringLiteral("sign") : window->objectName()));
        }
        return false;
    }

private:
    QWidget* sign_;
};

// A program of the tests under way on the real screen, and what it said.
struct Peer {
    QProcess process;
    QStringList lines;

    Peer(const testenv::RealDisplay& display, const char* role, const QString& filter) {
        QProcessEnvironment env = display.Environment();
        env.insert(QString::fromLatin1(kPeerVariable), QString::fromLatin1(role));
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    }
    ~Peer() {
        process.kill();
        process.waitForFinished(10000);
    }
    void Read() {
        process.waitForReadyRead(20);
        while (process.canReadLine()) lines << QString::fromUtf8(process.readLine()).trimmed();
    }
    // The first line said that begins with `head`, waited for a while; empty when none came.
    QString Said(const QString& head) {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            Read();
            for (const QString& l : lines)
                if (l.startsWith(head)) return l;
            if (waited.elapsed() > 60000 || process.state() == QProcess::NotRunning) return {};
        }
    }
    int Presses() {
        Read();
        return int(lines.filter(QRegularExpression(QStringLiteral("^press "))).size());
    }
    bool SaidAny(const QString& head) {
        Read();
        for (const QString& l : lines)
            if (l.startsWith(head)) return true;
        return false;
    }
};

QRect RectSaid(const QString& line) {
    const QStringList n = line.split(u' ');
    if (n.size() < 5) return {};
    return QRect(n[1].toInt(), n[2].toInt(), n[3].toInt(), n[4].toInt());
}

// Whether the screen shows the sign at its place: two points of its yellow
// inside its frame, above its heading.
bool SignShows(const testenv::RealDisplay& display, const QRect& sign) {
    return display.Pixel(sign.topLeft() + QPoint(8, 8)) == kSignYellow &&
           display.Pixel(sign.topRight() + QPoint(-8, 8)) == kSignYellow;
}

// Whether `holds` comes to hold within a generous while.
bool Eventually(const std::function<bool()>& holds) {
    for (int i = 0; i < 300; ++i) {
        if (holds()) return true;
        QThread::msleep(50);
    }
    return false;
}

// Whether the screen shows the sign all the while a hand clicks at `at`,
// and for a second after: the window manager brings the clicked window up.
bool SignStandsThroughAClick(const testenv::RealDisplay& display, const QRect& sign, QPoint at) {
    QProcess hand;
    hand.setProcessEnvironment(display.Environment());
    hand.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                           QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    bool stood = true;
    while (hand.state() != QProcess::NotRunning && stood) {
        stood = SignShows(display, sign);
        hand.waitForFinished(0);
    }
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 1000 && stood) stood = SignShows(display, sign);
    hand.waitForFinished(30000);
    return stood;
}

class SignPeer : public EditorTest {};

}  // namespace

// Waits with the sign shown over `over`, until the program is ended; says
// where the sign and each of `told` stand, and which window each press reaches.
void WaitWithTheSign(QWidget* over, const std::vector<std::pair<QString, QWidget*>>& told) {
    shell::InstallWaitSign();
    const platform::Waiting wait;
    QWidget* sign = nullptr;
    std::unique_ptr<Presses> presses;
    for (int turn = 0;; ++turn) {
        platform::KeepWindowPainting();
        QThread::msleep(5);
        if (!sign && (sign = testenv::WaitBoxOver(over))) {
            turn = 0;
            presses = std::make_unique<Presses>(sign);
            QCoreApplication::instance()->installEventFilter(presses.get());
        }
        // Told once the window manager has placed them.
        if (sign && turn == 100) {
            Say(QStringLiteral("sign ") + Rect(sign->geometry()));
            for (const auto& [name, window] : told) Say(name + u' ' + Rect(window->geometry()));
        }
    }
}

// The program, as a peer: its main window with the toolbox over the middle,
// waiting with its sign shown.
TEST_F(SignPeer, WaitsWithItsSignWhenStartedAsThePeer) {
    if (qEnvironmentVariable(kPeerVariable) != QStringLiteral("waiting")) return;
    shell::Form1 form;
    QWidget* toolbox = ShowToolboxOverTheMiddle(form);
    ASSERT_NE(toolbox, nullptr);
    WaitWithTheSign(&form, {{QStringLiteral("toolbox"), toolbox}});
}

// The same with a modal window over the main window, as a picker that
// copies a picture stands while it waits.
TEST_F(SignPeer, WaitsOverAModalWindowWhenStartedAsThePeer) {
    if (qEnvironmentVariable(kPeerVariable) != QStringLiteral("modal")) return;
    shell::Form1 form;
    form.resize(800, 600);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QDialog picker(&form);
    picker.setObjectName(QStringLiteral("Picker"));
    picker.resize(700, 500);
    picker.setWindowModality(Qt::ApplicationModal);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    WaitWithTheSign(&picker, {{QStringLiteral("picker"), &picker}, {QStringLiteral("main"), &form}});
}

// Another program, as a peer: a window over most of the screen that says
// when it stands and when it is clicked.
TEST(SignOtherPeer, StandsAsAnotherProgramWhenStartedAsThePeer) {
    if (qEnvironmentVariable(kPeerVariable) != QStringLiteral("other")) return;
    QPushButton window(QStringLiteral("ほかのプログラム"));
    QObject::connect(&window, &QPushButton::clicked, [] { Say(QStringLiteral("clicked")); });
    window.setGeometry(40, 40, 1200, 940);
    window.show();
    window.raise();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Say(QStringLiteral("shown"));
    for (;;) QTest::qWait(50);
}

// The wait's sign stands above the program's own windows, the toolbox too,
// also after the toolbox is clicked; a click on it goes to what lies under
// it; it never stands above another program's window brought up over the
// waiting one, and a click there, where the sign lies beneath, reaches that
// program. On a screen of the test's own, where one can be made.
TEST(SignOnScreen, TheSignStandsOverItsOwnProgramOnlyAndTakesNoClick) {
    testenv::RealDisplay display;
    if (!display.there()) GTEST_SKIP() << "no screen with a window manager here: " << display.missing().toStdString();
    Peer waiting(display, "waiting", QStringLiteral("SignPeer.*"));
    const QRect sign = RectSaid(waiting.Said(QStringLiteral("sign ")));
    const QRect toolbox = RectSaid(waiting.Said(QStringLiteral("toolbox ")));
    ASSERT_FALSE(sign.isEmpty()) << waiting.lines.join(u'\n').toStdString();
    ASSERT_FALSE(toolbox.isEmpty());
    ASSERT_TRUE(toolbox.intersects(sign));
    EXPECT_TRUE(Eventually([&] { return SignShows(display, sign); })) << "the sign is not above the toolbox";

    // The pupil clicks the toolbox beside the sign: the window manager
    // brings the toolbox up, and the sign stands over it all the while.
    const QPoint besideTheSign = toolbox.topLeft() + QPoint(4, 4);
    ASSERT_FALSE(sign.contains(besideTheSign));
    EXPECT_TRUE(SignStandsThroughAClick(display, sign, besideTheSign)) << "the toolbox came over the sign";
    EXPECT_TRUE(waiting.Said(QStringLiteral("press Form2")).size() > 0);

    // A click on the sign goes to the window beneath it.
    ASSERT_TRUE(display.Click(sign.center()));
    EXPECT_TRUE(Eventually([&] { return waiting.Presses() == 2; })) << waiting.lines.join(u'\n').toStdString();
    EXPECT_FALSE(waiting.SaidAny(QStringLiteral("press sign"))) << "the sign took a click";

    // Another program comes up over the waiting one: the sign stays under
    // it, and a click where the sign lies beneath reaches that program.
    Peer other(display, "other", QStringLiteral("SignOtherPeer.*"));
    ASSERT_FALSE(other.Said(QStringLiteral("shown")).isEmpty());
    EXPECT_TRUE(Eventually([&] { return !SignShows(display, sign); })) << "the sign stands over another program";
    // A while for the sign to come up again, if it would.
    QThread::msleep(1000);
    EXPECT_FALSE(SignShows(display, sign)) << "the sign came over another program";
    ASSERT_TRUE(display.Click(sign.center()));
    EXPECT_FALSE(other.Said(QStringLiteral("clicked")).isEmpty()) << "the other program's window did not take the click";
    EXPECT_FALSE(waiting.SaidAny(QStringLiteral("press sign")));
}

// Over a modal window (a picker copying a picture), the sign stands all the
// while the pupil clicks that window or the main window beneath it, which
// the window manager brings up with the modal window over it.
TEST(SignOnScreen, TheSignStandsThroughClicksOnTheWindowsBeneathIt) {
    testenv::RealDisplay display;
    if (!display.there()) GTEST_SKIP() << "no screen with a window manager here: " << display.missing().toStdString();
    Peer waiting(display, "modal", QStringLiteral("SignPeer.WaitsOverAModal*"));
    const QRect sign = RectSaid(waiting.Said(QStringLiteral("sign ")));
    const QRect picker = RectSaid(waiting.Said(QStringLiteral("picker ")));
    const QRect main = RectSaid(waiting.Said(QStringLiteral("main ")));
    ASSERT_FALSE(sign.isEmpty()) << waiting.lines.join(u'\n').toStdString();
    ASSERT_TRUE(picker.contains(sign));
    EXPECT_TRUE(Eventually([&] { return SignShows(display, sign); })) << "the sign is not above the picker";
    const QPoint onThePicker = picker.topLeft() + QPoint(30, 60);
    const QPoint onTheMain = main.bottomRight() - QPoint(20, 20);
    ASSERT_FALSE(picker.contains(onTheMain));
    for (const QPoint at : {onThePicker, onTheMain, onThePicker})
        EXPECT_TRUE(SignStandsThroughAClick(display, sign, at)) << "clicked at " << at.x() << ", " << at.y();
}
