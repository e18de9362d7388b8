/*
 * Puts strings that look like rich text into labels, lists, message boxes, input boxes and window
 * titles, and checks that they come out character for character. Beside that, the fixture saves a
 * picture, names it in some of the strings and watches its folder through inotify, so a widget
 * that took the text for HTML and loaded the image is caught by the opening. Modal boxes block
 * their caller, so their checks are queued before the box is opened.
 */
#include "platform/plaintext.h"
#include "support/testenv.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include "platform/dialogs.h"
#include "platform/formbuilder.h"
#include "platform/forms.h"

namespace {

const platform::ControlSpec kControls[] = {
    {platform::ControlKind::Label, "Label26", "", 0, 0, 300, 40},
    {platform::ControlKind::ListBox, "List1", "", 0, 40, 300, 100},
};

// Reports the files of a folder that anything opened while it watched.
class OpenWatch {
public:
    // Non-blocking, so that reading an empty queue fails and ends the loop in Opened instead of
    // waiting for an event.
    explicit OpenWatch(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS);
    }
    ~OpenWatch() { ::close(fd_); }
    // Reading takes the events off the queue: a second call would report only what was opened
    // since.
    QStringList Opened() const {
        QStringList names;
        alignas(inotify_event) char buf[4096];
        ssize_t n;
        while ((n = ::read(fd_, buf, sizeof buf)) > 0) {
            for (char* p = buf; p < buf + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                // An event on the folder itself has no name and a len of 0.
                if (e->len > 0) names << QFile::decodeName(e->name);
                // Records vary in length: len counts the name with its terminator and padding, so
                // the next header starts right after it.
                p += sizeof(inotify_event) + e->len;
            }
        }
        return names;
    }

private:
    int fd_;
};

class PlainText : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(PicturePath()));
        // Started last, or saving the picture would itself be reported as an opening.
        watch = std::make_unique<OpenWatch>(folder.path());
    }

    QString PicturePath() const { return folder.path() + QStringLiteral("/desk.png"); }

    // What classmates' files have held: each must show as typed.
    QStringList Hostile() const {
        // Only the two strings holding the picture's path can trip the watch; the others are
        // judged by the text and format shown.
        return {
            QStringLiteral("ためし<b>&\""),
            QStringLiteral("<img src=\"%1\">").arg(PicturePath()),
            QStringLiteral("<img src=\"file://%1\" width=50>").arg(PicturePath()),
            QStringLiteral("<img src=\"/dev/zero\">"),
            QStringLiteral("<font size=7>おおきい</font>"),
            QStringLiteral("<a href=\"file:///etc/passwd\">ここ</a>"),
        };
    }

    // Lays out and paints a widget as the screen would.
    static void Show(QWidget& w) {
        w.show();
        w.adjustSize();
        w.grab();
        QApplication::processEvents();
    }

    // Declared before the watch, so the watch is closed before the folder is removed.
    QTemporaryDir folder;
    std::unique_ptr<OpenWatch> watch;
    testenv::RealDialogs realDialogs;  // the boxes are opened to be looked at
};

// Checks the open modal box once the event loop runs, then closes it.
void WhenBoxShows(std::function<void(QDialog&)> check) {
    QTimer::singleShot(0, [check] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->grab();
        check(*box);
        // A failed ASSERT inside check returns from check alone, so the box is still closed here
        // and the blocked caller goes on.
        box->reject();
    });
}

}  // namespace

TEST_F(PlainText, ControlsShowTextAsTyped) {
    for (const QString& text : Hostile()) {
        SCOPED_TRACE(text.toStdString());
        platform::ResetForms();
        QWidget form;
        platform::RegisterForm("FormP", &form);
        platform::BuildControls(&form, "FormP", kControls);
        platform::SetControlText("FormP", "Label26", text);
        platform::AddControlItem("FormP", "List1", text);
        // A label made outside the tables, polished by the program's style.
        QLabel direct(text, &form);
        // The directly made label gets its plain format when it is polished, on being shown; until
        // then a QLabel guesses the format from its text. The checks therefore come after this.
        Show(form);

        auto* label = form.findChild<QLabel*>("Label26");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(platform::ControlText("FormP", "Label26"), text);
        EXPECT_EQ(direct.textFormat(), Qt::PlainText);
        EXPECT_EQ(form.findChild<QListWidget*>("List1")->item(0)->text(), text);
        // The registry was given the address of a form that dies at the end of this round.
        platform::UnregisterForm("FormP");
    }
    platform::ResetForms();
    EXPECT_EQ(watch->Opened(), QStringList());
}

TEST_F(PlainText, MessageAndInputBoxesShowTextAsTyped) {
    for (const QString& text : Hostile()) {
        SCOPED_TRACE(text.toStdString());
        WhenBoxShows([&](QDialog& box) {
            // The title is read from the native window, so it is what the toolkit passed on and
            // not just the string that was set.
            EXPECT_EQ(box.windowHandle()->title(), text);
            auto* label = box.findChild<QLabel*>("qt_msgbox_label");
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), text);
            for (QLabel* l : box.findChildren<QLabel*>()) EXPECT_EQ(l->textFormat(), Qt::PlainText);
        });
        platform::MsgBox(text, platform::MsgButtons::OkCancel, text);

        WhenBoxShows([&](QDialog& box) {
            EXPECT_EQ(box.windowHandle()->title(), text);
            const QList<QLabel*> labels = box.findChildren<QLabel*>();
            ASSERT_EQ(labels.size(), 1);
            EXPECT_EQ(labels[0]->text(), text);
            EXPECT_EQ(labels[0]->textFormat(), Qt::PlainText);
        });
        // The box was rejected, so the result is empty and not the default "x".
        EXPECT_EQ(platform::InputBox(text, text, QStringLiteral("x")), QString());
    }
    EXPECT_EQ(watch->Opened(), QStringList());
}

// The toolkit keeps "[*]" for its modified mark and drops it from a title.
TEST_F(PlainText, WindowTitlesKeepEveryCharacter) {
    // Qt shows a doubled mark as a single one and drops a lone one; the second title has both.
    for (const QString& title : {QStringLiteral("「ためし[*]」"), QStringLiteral("[*][*]x[*]")}) {
        QWidget window;
        platform::SetPlainWindowTitle(&window, title);
        // Asking for the id creates the native window without showing it; before that
        // windowHandle() is null.
        window.winId();
        EXPECT_EQ(window.windowHandle()->title(), title);
    }
}
