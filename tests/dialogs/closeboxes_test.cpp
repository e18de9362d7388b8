// Every window of the program, opened by the program's own call, is left by
// Escape and by its close box as its キャンセル leaves it: the window goes and
// what キャンセル keeps is kept.
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <functional>

#include "dialogs/editmenu.h"
#include "dialogs/linkbuttons.h"
#include "dialogs/soundpicker.h"
#include "dialogs/state.h"
#include "dialogs/tableeditor.h"
#include "dialogs/textentry.h"
#include "dialogs/videopicker.h"
#include "editor/modal.h"
#include "editor/smalldialogs.h"
#include "media_fixture.h"
#include "network/connect.h"
#include "network/mailwindow.h"
#include "network/polling.h"
#include "pictures/background.h"
#include "pictures/capture.h"
#include "pictures/connect.h"
#include "pictures/picker.h"
#include "pictures/stamppicker.h"
#include "platform/picturebox.h"
#include "platform/windowrules.h"
#include "run/popupwindow.h"
#include "shell/form1.h"
#include "shell/form24.h"
#include "shell/login.h"
#include "shell/search.h"
#include "store/card.h"
#include "support/testenv.h"

namespace dialogs {
void Form2_Command31_Click();
void Form2_Command19_Click();
void Form1_mnustepedit_Click();
void Form1_MNUBUTTON_Click();
}  // namespace dialogs

using namespace dialogs_test;

namespace {

enum class Way { Escape, CloseBox };

// A placed button with the caption "mae ", selected for its caption editor.
const QString kCaptionButton = QStringLiteral("'mae ',1, 2,40,60,80,30,2,0");
void OpenCaptionEditor() {
    store::card.LinkButtonCount = 1;
    store::card.LinkButtons[1] = kCaptionButton;
    auto& l = dialogs::linkButton;
    l.SelectedLinkButton = 1;
    l.LinkKind = 1;
    l.LinkTarget = 2;
    l.LinkTextSize = 2;
    l.LinkButtonCaption = QStringLiteral("mae ");
    dialogs::Form10_Command1_Click();
}

struct Case {
    const char* form;
    const char* title;                 // as the user sees it
    std::function<void()> open;        // the program's own call
    std::function<void()> check = {};  // what its キャンセル leaves
};

class CloseBoxesTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        pictures::ConnectPictures();
        pictures::BuildPictureWindows();
        network::BuildNetworkWindows();
        editor::modalForms.showWindows = true;
        // A stamp library of one stamp, for the stamp picker to open.
        const QString img = kProgram + QStringLiteral("IMG\\");
        platform::MakeFolder(img);
        Put(img + QStringLiteral("STPMST.TXT"), testenv::Cp932Lines({QStringLiteral("\"L.TXT\",\"S.PNG\",\"one\"")}));
        Put(img + QStringLiteral("L.TXT"), testenv::Cp932Lines({QStringLiteral("a.png")}));
        QImage stamp(80, 80, QImage::Format_RGB32);
        stamp.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        stamp.save(&buffer, "PNG");
        Put(img + QStringLiteral("S.PNG"), png);
    }
    void TearDown() override {
        editor::modalForms.showWindows = false;
        MediaTest::TearDown();
    }

    // Escape or the close box on the form's window, as the window manager sends them.
    static void Leave(const QString& form, Way way) {
        QWidget* w = platform::FindBuiltForm(form);
        ASSERT_NE(w, nullptr) << "not open";
        ASSERT_TRUE(w->isVisible()) << "not shown";
        if (way == Way::Escape) {
            QWidget* target = w->focusWidget() ? w->focusWidget() : w;
            QTest::keyClick(target, Qt::Key_Escape);
        } else {
            testenv::PressCloseBox(w);
        }
        QWidget* still = platform::FindBuiltForm(form);
        if (still && still->isVisible()) {
            ADD_FAILURE() << "still shown";
            // Ended here, so that the test goes on.
            if (auto* d = qobject_cast<QDialog*>(still)) d->done(0);
            else still->hide();
        }
    }

    // Opens the form and leaves it the given way, whether the opening waits or not.
    static void OpenAndLeave(const Case& c, Way way) {
        const QString form = QString::fromLatin1(c.form);
        bool left = false;
        int ticks = 0;
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* w = platform::FindBuiltForm(form);
            if (w && w->isVisible()) {
                timer.stop();
                left = true;
                Leave(form, way);
            } else if (++ticks > 200) {
                // Never shown: whatever waits instead is ended, so that the test goes on.
                timer.stop();
                if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->done(0);
            }
        });
        timer.start();
        c.open();
        for (int i = 0; i < 300 && timer.isActive(); ++i) QCoreApplication::processEvents();
        timer.stop();
        EXPECT_TRUE(left) << "never shown";
        EXPECT_TRUE(editor::OpenModalForm().isEmpty());
        QWidget* w = platform::FindBuiltForm(form);
        EXPECT_TRUE(!w || !w->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
};

TEST_F(CloseBoxesTest, EscapeAndTheCloseBoxActAsCancelOnEveryWindow) {
    auto& points = store::editPoints;
    const auto same = [](auto before, auto& now) { return [before, &now] { EXPECT_EQ(now, before); }; };
    // The main window the program's windows stand over.
    shell::Form1 main;
    Put(kShared + QStringLiteral("v.avi"));
    Put(kOwn + QStringLiteral("v.avi"));
    store::card.LinkButtonCount = 1;
    store::card.LinkButtons[1] = QStringLiteral("'1:P.PNG',5,-2,100,100,15,10,1,0");
    store::card.CardLineCount = 1;
    store::card.CardLines[1] = QStringLiteral("＞停止 1");
    render::view.LineStyle = 2;
    render::view.LineWidth = 1;
    points.LineColour = 4;
    render::view.FillColour = 6;
    const Case cases[] = {
        {"Form7", "線や縁の色設定", [] { editor::ShowForm7(QStringLiteral("線や縁の色設定")); },
         same(points.LineColour, points.LineColour)},
        {"Form7", "中の色設定", [] { editor::ShowForm7(QStringLiteral("中の色設定")); },
         same(render::view.FillColour, render::view.FillColour)},
        {"Form4", "線種設定", editor::ShowForm4,
         [] {
             EXPECT_EQ(render::view.LineStyle, 2);
             EXPECT_EQ(render::view.LineWidth, 1);
         }},
        {"Form32", "点の大きさ選択", editor::ShowForm32},
        {"Form23", "停止", editor::ShowForm23, same(1, store::card.CardLineCount)},
        {"Form11", "外部プログラム選択", dialogs::Form2_Command31_Click, same(1, store::card.CardLineCount)},
        {"Form8", "音　ファイル選択", dialogs::ShowForm8, same(1, store::card.CardLineCount)},
        {"Form21", "ビデオ　ファイル選択", dialogs::ShowForm21, same(1, store::card.CardLineCount)},
        {"Form31", "文書入力", dialogs::Form2_Command19_Click, same(1, store::card.CardLineCount)},
        {"Form14", "文章入力", dialogs::ShowForm14, same(1, store::card.CardLineCount)},
        {"Form25", "編集メニュー", dialogs::ShowForm25, same(1, store::card.CardLineCount)},
        {"Form5", "ステップ編集", dialogs::Form1_mnustepedit_Click, same(1, store::card.CardLineCount)},
        {"Form16", "リンクの設定", dialogs::Form1_MNUBUTTON_Click, same(1, store::card.LinkButtonCount)},
        {"Form30", "表作成", dialogs::ShowForm30, same(0, store::card.TableLineCount)},
        {"Form3", "イメージファイル読み込み", pictures::PictureButton_Click,
         [] { EXPECT_NE(render::view.CurrentTool, drawing::Code(drawing::ToolCode::Picture)); }},
        {"Form33", "スタンプ選択", pictures::StampButton_Click,
         [] { EXPECT_NE(render::view.CurrentTool, drawing::Code(drawing::ToolCode::Picture)); }},
        {"Form29", "背景選択", pictures::mnubackcolor_Click, same(QString(), store::card.CardBackground)},
        {"Form6", "", run::ShowPopupWindow},
        {"Form27", "転送ドライブ設定", [] { network::windowHooks.ShowModal(QStringLiteral("Form27")); }},
        {"Form28", "転送時のコース名設定", [] { network::windowHooks.ShowModal(QStringLiteral("Form28")); }},
        {"Form17", "友だちに送る", [] { network::windowHooks.ShowModal(QStringLiteral("Form17")); }},
        {"Form18", "メール", [] { network::windowHooks.ShowModal(QStringLiteral("Form18")); }},
        {"Form38", "きぽりん　　クラスを選ぶ", shell::ShowForm38Modal},
        {"Form24", "ドライブ・環境設定", [] { shell::ShowForm24Modal(); }},
        {"Form19", "調べる", shell::MNUKENSAKU_Click},
        {"Form35", "ファイル転送エラー", [] { EXPECT_EQ(dialogs::AskSameName(QStringLiteral("a.wav")), QString()); }},
        {"Form10", "リンクボタン編集", dialogs::ShowForm10},
        {"Form34", "きぽりん", pictures::mnucapture_Click},
        {"Form41", "", [] {
             pictures::mnucapture_Click();
             pictures::Form34_Command1_Click();
         },
         [] { pictures::Form34_Command3_Click(); }},
        {"Form40", "画像選択画面", [] {
             pictures::PictureButton_Click();
             qobject_cast<QPushButton*>(platform::FindControl(pictures::kForm3, QStringLiteral("Command3")))->click();
             pictures::Form3_Command2_Click();
         }},
        {"Form15", "リンクボタン（テキスト編集）", dialogs::Form10_Command1_Click},
        {"Form22", "ボタン削除", dialogs::Form1_MNUBUTTONEDIT_Click, same(1, store::card.LinkButtonCount)},
        {"Form20", "ビデオ再生", [] {
             platform::SetControlText(QStringLiteral("Form21"), QStringLiteral("Text1"), QStringLiteral("v.avi"));
             dialogs::Form21_Command4_Click();
         }},
    };
    // The messages the procedures give after their window: none is about the window.
    platform::ScriptedDialogs dialogs;
    for (Way way : {Way::Escape, Way::CloseBox}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.form) + " " + c.title + (way == Way::Escape ? " Escape" : " close box"));
            OpenAndLeave(c, way);
            if (c.check) c.check();
        }
    }
    // The table holds every form the program defines; those left out keep
    // their own close box: the main window (it asks whether to end), the
    // toolbox (its close box hides it) and the screen lock.
    QStringList listed = {QStringLiteral("Form1"), QStringLiteral("Form2"), QStringLiteral("Form13")};
    for (const Case& c : cases) listed << QString::fromLatin1(c.form);
    for (const QString& form : platform::DefinedForms()) EXPECT_TRUE(listed.contains(form)) << qPrintable(form);
}

// Where キャンセル would throw away what the pupil typed, Escape and the close
// box ask first: いいえ (as Escape on the question answers) keeps the window
// and the text, はい is キャンセル. Where nothing typed would be lost they
// stay キャンセル without a word.
TEST_F(CloseBoxesTest, EscapeAndTheCloseBoxAskBeforeTypedTextIsLost) {
    shell::Form1 main;
    // A new block's entry, as the toolbox's 文 leaves it.
    const auto newEntry = [] {
        platform::SetControlText(dialogs::kForm14, "Text1", {});
        dialogs::ShowForm14();
    };
    struct Typed {
        const char* what;
        const char* form;
        std::function<void()> open;                               // the program's own call
        std::vector<std::pair<const char*, const char*>> typing;  // control, keys
        const char* focus;           // the control Escape is pressed in
        QString question;            // "" when nothing typed is lost
        std::function<void()> kept;  // after いいえ: the typed text is still there
        std::function<void()> gone;  // after はい (or at once): what キャンセル leaves
    };
    const auto cells = [] { return dialogs::tableEditor.TableCells[1][0]; };
    const Typed cases[] = {
        {"a typed paragraph",
         "Form14",
         newEntry,
         {{"Text1", "hana ga saita"}},
         "Text1",
         dialogs::kDiscardTextQuestion,
         [] { EXPECT_EQ(platform::ControlText(dialogs::kForm14, "Text1"), "hana ga saita"); },
         [] { EXPECT_EQ(store::card.TextLineCount, 0); }},
        {"a re-edited paragraph left as it was",
         "Form14",
         [] {
             // As the edit menu's 訂正 leaves a block taken out of the card.
             dialogs::textEntry.TextBlockReeditFlag = 1;
             store::card.PendingText = QStringLiteral("えお\r\nか");
             platform::SetControlText(dialogs::kForm14, "Text1", store::card.PendingText);
             dialogs::ShowForm14();
         },
         {},
         "Text1",
         QString(),
         {},
         [] {
             // The old block is back in the card.
             EXPECT_EQ(store::card.TextLineCount, 3);
             store::card.TextLineCount = 0;
             dialogs::textEntry.TextBlockReeditFlag = 0;
         }},
        {"a paragraph left empty",
         "Form14",
         newEntry,
         {},
         "Text1",
         QString(),
         {},
         [] { EXPECT_EQ(store::card.TextLineCount, 0); }},
        {"typed cells and a title",
         "Form30",
         dialogs::ShowForm30,
         {{"Text1", "kion"}, {"Text2", "tenki"}},
         "Text2",
         dialogs::kDiscardTableQuestion,
         [cells] {
             EXPECT_EQ(cells(), "kion");
             EXPECT_EQ(platform::ControlText(dialogs::kForm30, "Text2"), "tenki");
         },
         [] { EXPECT_EQ(store::card.TableLineCount, 0); }},
        {"typed cells, Escape in the size box",
         "Form30",
         dialogs::ShowForm30,
         {{"Text1", "kion"}},
         "Combo1",
         dialogs::kDiscardTableQuestion,
         [cells] { EXPECT_EQ(cells(), "kion"); },
         [] { EXPECT_EQ(store::card.TableLineCount, 0); }},
        {"an untouched table",
         "Form30",
         dialogs::ShowForm30,
         {},
         "Text1",
         QString(),
         {},
         [] { EXPECT_EQ(store::card.TableLineCount, 0); }},
        {"a typed caption",
         "Form16",
         dialogs::Form1_MNUBUTTON_Click,
         {{"Text1", "tugi"}},
         "Text1",
         dialogs::kDiscardCaptionQuestion,
         [] { EXPECT_EQ(platform::ControlText(dialogs::kForm16, "Text1"), "tugi"); },
         [] { EXPECT_EQ(store::card.LinkButtonCount, 0); }},
        {"no caption",
         "Form16",
         dialogs::Form1_MNUBUTTON_Click,
         {},
         "Text1",
         QString(),
         {},
         [] { EXPECT_EQ(store::card.LinkButtonCount, 0); }},
        {"a retyped button caption",
         "Form15",
         OpenCaptionEditor,
         {{"Text1", "ni"}},
         "Text1",
         dialogs::kDiscardCaptionQuestion,
         [] { EXPECT_EQ(platform::ControlText(dialogs::kForm15, "Text1"), "mae ni"); },
         [] {
             EXPECT_EQ(store::card.LinkButtons[1], kCaptionButton);
             store::card.LinkButtonCount = 0;
         }},
        {"a button caption left as it was",
         "Form15",
         OpenCaptionEditor,
         {},
         "Text1",
         QString(),
         {},
         [] {
             EXPECT_EQ(store::card.LinkButtons[1], kCaptionButton);
             store::card.LinkButtonCount = 0;
         }},
    };
    for (Way way : {Way::Escape, Way::CloseBox}) {
        for (const Typed& c : cases) {
            SCOPED_TRACE(std::string(c.form) + " " + c.what +
                         (way == Way::Escape ? " Escape" : " close box"));
            const QString form = QString::fromLatin1(c.form);
            platform::ScriptedDialogs dialogs;
            bool shown = false;
            QStringList asked;
            QTimer timer;
            timer.setInterval(0);
            QObject::connect(&timer, &QTimer::timeout, [&] {
                QWidget* w = platform::FindBuiltForm(form);
                if (!w || !w->isVisible()) return;
                timer.stop();
                shown = true;
                for (const auto& [control, keys] : c.typing)
                    QTest::keyClicks(platform::FindControl(form, QString::fromLatin1(control)),
                                     QString::fromLatin1(keys));
                QWidget* focus = platform::FindControl(form, QString::fromLatin1(c.focus));
                const auto leave = [&] {
                    if (way == Way::Escape)
                        QTest::keyClick(focus, Qt::Key_Escape);
                    else
                        testenv::PressCloseBox(w);
                };
                if (!c.question.isEmpty()) {
                    dialogs->answers = {platform::MsgAnswer::No};
                    leave();
                    EXPECT_TRUE(w->isVisible()) << "closed without asking";
                    if (c.kept) c.kept();
                    dialogs->answers = {platform::MsgAnswer::Yes};
                }
                leave();
                asked = dialogs->Texts();
                // Enter on the question keeps the work: only a deliberate はい throws it away.
                for (const platform::DialogRecord& r : dialogs->seen) {
                    EXPECT_EQ(r.defaultButton, platform::MsgDefault::Second) << qPrintable(r.text);
                    EXPECT_EQ(r.letters, platform::MsgLetters::Ignore) << qPrintable(r.text);
                }
                if (w->isVisible()) {
                    ADD_FAILURE() << "still shown";
                    if (auto* d = qobject_cast<QDialog*>(w)) d->done(0);
                }
            });
            timer.start();
            c.open();
            timer.stop();
            ASSERT_TRUE(shown);
            const QStringList expected =
                c.question.isEmpty() ? QStringList{} : QStringList{c.question, c.question};
            EXPECT_EQ(asked, expected);
            c.gone();
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        }
    }
}

}  // namespace

namespace {

const QString kPhrase = QStringLiteral("きょうははれ");

// The windows whose キャンセル would throw away typing, each opened by the
// program's own call, with the box typed in and what it holds.
struct TypingWindow {
    const char* form;
    std::function<void()> open;
    const char* control;
    QString question;
    std::function<QString()> typed;  // what the pupil's typing left
    std::function<void()> gone;      // after はい: nothing of it stored
};

std::vector<TypingWindow> TypingWindows() {
    return {
        {"Form14",
         [] {
             platform::SetControlText(dialogs::kForm14, "Text1", {});
             dialogs::ShowForm14();
         },
         "Text1", dialogs::kDiscardTextQuestion,
         [] { return platform::ControlText(dialogs::kForm14, "Text1"); },
         [] { EXPECT_EQ(store::card.TextLineCount, 0); }},
        {"Form30", dialogs::ShowForm30, "Text1", dialogs::kDiscardTableQuestion,
         [] { return dialogs::tableEditor.TableCells[1][0]; },
         [] { EXPECT_EQ(store::card.TableLineCount, 0); }},
        {"Form16", dialogs::Form1_MNUBUTTON_Click, "Text1", dialogs::kDiscardCaptionQuestion,
         [] { return platform::ControlText(dialogs::kForm16, "Text1"); },
         [] { EXPECT_EQ(store::card.LinkButtonCount, 0); }},
        {"Form15", OpenCaptionEditor, "Text1", dialogs::kDiscardCaptionQuestion,
         [] { return platform::ControlText(dialogs::kForm15, "Text1"); },
         [] {
             EXPECT_EQ(store::card.LinkButtons[1], kCaptionButton);
             store::card.LinkButtonCount = 0;
         }},
    };
}

// The input method shows `text` underlined in the box, not yet confirmed.
void Compose(QWidget* box, const QString& text) {
    box->setFocus();
    QInputMethodEvent composing(text, {});
    QApplication::sendEvent(box, &composing);
}

}  // namespace

// A phrase still being composed in the input method is typed text: the close
// box confirms it into the box and asks, so いいえ keeps it; Escape ends only
// the composition and leaves the window open.
TEST_F(CloseBoxesTest, TextBeingComposedCountsAsTyped) {
    shell::Form1 main;
    for (const TypingWindow& c : TypingWindows()) {
        SCOPED_TRACE(c.form);
        platform::ScriptedDialogs dialogs;
        QString before, afterEscape, kept;
        bool openAfterEscape = false, openAfterNo = false;
        QStringList askedAfterEscape;
        testenv::ModalSteps steps({[&](QWidget* w) {
            QWidget* box = platform::FindControl(QString::fromLatin1(c.form), QString::fromLatin1(c.control));
            before = c.typed();
            Compose(box, kPhrase);
            QTest::keyClick(box, Qt::Key_Escape);
            openAfterEscape = w->isVisible();
            askedAfterEscape = dialogs->Texts();
            afterEscape = c.typed();
            Compose(box, kPhrase);
            dialogs->answers = {platform::MsgAnswer::No};
            testenv::PressCloseBox(w);
            openAfterNo = w->isVisible();
            kept = c.typed();
            dialogs->answers = {platform::MsgAnswer::Yes};
            testenv::PressCloseBox(w);
            if (w->isVisible()) {
                ADD_FAILURE() << "still shown";
                qobject_cast<QDialog*>(w)->done(0);
            }
        }});
        c.open();
        ASSERT_EQ(steps.Done(), 1);
        EXPECT_TRUE(openAfterEscape);
        EXPECT_TRUE(askedAfterEscape.isEmpty());
        EXPECT_EQ(afterEscape, before);
        EXPECT_TRUE(openAfterNo) << "closed without asking";
        EXPECT_EQ(kept, before + kPhrase);
        EXPECT_EQ(dialogs->Texts(), (QStringList{c.question, c.question}));
        c.gone();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

namespace {

// On the real question: "ame" typed and a stray Escape; the pupil types
// `typedOn` into the question and presses Enter, and the window stands with
// every character. Then its close box and `yes` on the question throw the
// typing away.
void TypeOnAfterAStrayEscape(const TypingWindow& c, const QString& typedOn,
                             const std::function<void(QWidget*)>& yes) {
    const QString form = QString::fromLatin1(c.form);
    QString question, kept;
    bool standing = false, openAfterEnter = false;
    const auto box = [&] { return platform::FindControl(form, QString::fromLatin1(c.control)); };
    testenv::ModalSteps steps({
        [&](QWidget*) {
            QTest::keyClicks(box(), QStringLiteral("ame"));
            QTest::keyClick(box(), Qt::Key_Escape);
        },
        [&](QWidget* q) {
            if (auto* label = q->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                question = label->text();
            QTest::keyClicks(q, typedOn);
            // A button a key answers stays pressed until its click comes.
            standing = q->isVisible() && !testenv::BoxButton(q, QStringLiteral("はい"))->isDown() &&
                       !testenv::BoxButton(q, QStringLiteral("いいえ"))->isDown();
            QTest::keyClick(q, Qt::Key_Return);
        },
        [&](QWidget* w) {
            openAfterEnter = w->isVisible();
            kept = c.typed();
            testenv::PressCloseBox(w);
        },
        yes,
    });
    c.open();
    EXPECT_EQ(steps.Done(), 4);
    EXPECT_EQ(question, c.question);
    EXPECT_TRUE(standing);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_TRUE(kept.endsWith(QStringLiteral("ame"))) << qPrintable(kept);
    c.gone();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace

// On the real question, Enter is いいえ: a stray Escape followed by the
// pupil's usual Enter keeps every character.
TEST_F(CloseBoxesTest, EnterOnTheQuestionKeepsTheTyping) {
    shell::Form1 main;
    testenv::RealDialogs realDialogs;
    for (const TypingWindow& c : TypingWindows()) {
        SCOPED_TRACE(c.form);
        TypeOnAfterAStrayEscape(c, QString(), [](QWidget* q) {
            testenv::BoxButton(q, QStringLiteral("はい"))->click();
        });
    }
}

// A pupil who, after a stray Escape, types on the next word (やぎ, ゆき, よる:
// the input method composes nothing on a button) answers nothing with its
// first letter: the question stands, Enter keeps every character, and only
// Alt+Y throws the typing away.
TEST_F(CloseBoxesTest, TypingOnIntoTheQuestionKeepsTheTyping) {
    shell::Form1 main;
    testenv::RealDialogs realDialogs;
    for (const char* word : {"yagi", "yuki", "yoru"}) {
        for (const TypingWindow& c : TypingWindows()) {
            SCOPED_TRACE(std::string(c.form) + " " + word);
            TypeOnAfterAStrayEscape(c, QString::fromLatin1(word), [](QWidget* q) {
                QTest::keyClick(q, Qt::Key_Y, Qt::AltModifier);
            });
        }
    }
}

namespace {

// A click as the window system delivers it, with its own time.
void DeliveredClick(QWidget* to, QPoint global, quint64 time) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(to->mapFromGlobal(global)), QPointF(global), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        e.setTimestamp(time);
        QSpontaneKeyEvent::setSpontaneous(&e);
        QApplication::instance()->notify(to, &e);
        time += 8;
    }
}

// The card's canvas of the main window; `presses` counts the presses it takes.
platform::PictureBox* CountedCanvas(int& presses) {
    auto* canvas = qobject_cast<platform::PictureBox*>(
        platform::FindControl(QStringLiteral("Form1"), QStringLiteral("Picture5")));
    if (canvas)
        QObject::connect(canvas, &platform::PictureBox::MouseDown,
                         [&presses](int, int, int, int) { ++presses; });
    return canvas;
}

// A typed table thrown away by its close box and はい clicked at `time`;
// returns where はい stood.
QPoint ThrowTableAwayByAClick(quint64 time) {
    QPoint yes;
    testenv::RealDialogs realDialogs;
    testenv::ModalSteps steps({
        [&](QWidget* w) {
            QTest::keyClicks(platform::FindControl(dialogs::kForm30, QStringLiteral("Text1")),
                             QStringLiteral("kion"));
            testenv::PressCloseBox(w);
        },
        [&](QWidget* q) {
            QAbstractButton* button = testenv::BoxButton(q, QStringLiteral("はい"));
            yes = button->mapToGlobal(button->rect().center());
            DeliveredClick(button, yes, time);
        },
    });
    dialogs::ShowForm30();
    EXPECT_EQ(steps.Done(), 2);
    EXPECT_EQ(store::card.TableLineCount, 0);
    return yes;
}

}  // namespace

// はい clicked five times fast: the first click answers and the question and
// the table close; the later clicks, meant for the question, are taken by
// nobody, not by the card's canvas beneath. A pupil who goes on clicking
// there loses only the clicks within a double-click's time of the one that
// answered, however fast they click; a click after a pause reaches the canvas.
TEST_F(CloseBoxesTest, QuickClicksOnAQuestionNeverReachTheCanvasBeneath) {
    struct Rhythm {
        int period;  // ms between the clicks on the canvas
        int clicks;
        int reached;  // how many the canvas takes
    };
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(400);
    const Rhythm rhythms[] = {{60, 4, 0}, {300, 12, 11}, {150, 8, 6}, {100, 3, 0}, {500, 4, 4}};
    for (const Rhythm& r : rhythms) {
        SCOPED_TRACE(r.period);
        shell::Form1 main;
        int presses = 0;
        platform::PictureBox* canvas = CountedCanvas(presses);
        ASSERT_NE(canvas, nullptr);
        const quint64 start = 1'000'000;
        const QPoint yes = ThrowTableAwayByAClick(start);
        platform::ScriptedDialogs dialogs;
        dialogs->fallback = platform::MsgAnswer::Cancel;
        for (int k = 1; k <= r.clicks; ++k)
            DeliveredClick(canvas, yes, start + quint64(r.period * k));
        EXPECT_EQ(presses, r.reached);
        DeliveredClick(canvas, yes, start + quint64(r.period * r.clicks) + 2000);
        EXPECT_EQ(presses, r.reached + 1);
    }
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(interval);
}

// The screen lock the teacher lifts is a window the program closes by itself:
// a click where it stood, just after an unrelated click, reaches the canvas.
TEST_F(CloseBoxesTest, AWindowTheProgramClosesByItselfGuardsNoClick) {
    shell::Form1 main;
    int presses = 0;
    platform::PictureBox* canvas = CountedCanvas(presses);
    ASSERT_NE(canvas, nullptr);
    const QPoint at = canvas->mapToGlobal(canvas->rect().center());
    const quint64 start = 1'000'000;
    platform::ScriptedDialogs dialogs;
    DeliveredClick(canvas, at, start);
    ASSERT_EQ(presses, 1);
    network::LockScreen();
    QWidget* cover = platform::FindBuiltForm(QStringLiteral("Form13"));
    ASSERT_TRUE(cover && cover->isVisible());
    ASSERT_TRUE(cover->frameGeometry().contains(at));
    // The lock is lifted at a later turn of the event loop (the class share's poll).
    QEventLoop poll;
    QTimer::singleShot(0, &poll, [&poll] {
        network::UnlockScreen();
        poll.quit();
    });
    poll.exec();
    EXPECT_FALSE(cover->isVisible());
    DeliveredClick(canvas, at, start + 300);
    EXPECT_EQ(presses, 2);
}
