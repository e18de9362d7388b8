#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "support/testenv.h"

using namespace platform;

TEST(Dialogs, ScriptAnswersAndRecords) {
    ScriptedDialogs dialogs;
    dialogs->answers = {MsgAnswer::No};
    EXPECT_EQ(MsgBox(QStringLiteral("上書きします。"), MsgButtons::YesNo), MsgAnswer::No);
    EXPECT_EQ(MsgBox(QStringLiteral("余計"), MsgButtons::YesNo), MsgAnswer::Cancel);
    Beep();
    EXPECT_EQ(dialogs->unexpected, 1);
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(dialogs->Texts(), (QStringList{"上書きします。", "余計"}));
}

// A short message keeps its whole title in a window manager's title bar: the
// box is as wide as its title needs, and a long message is not narrowed.
TEST(Dialogs, MessageBoxesAreWideEnoughForTheirTitles) {
    testenv::RealDialogs realDialogs;  // the boxes are opened to be measured
    struct Case {
        const char16_t* text;
        const char16_t* title;  // empty: the program's name
        MsgButtons buttons;
    };
    const Case cases[] = {
        {u"せいかいです。", u"", MsgButtons::Ok},
        {u"○", u"", MsgButtons::Ok},
        {u"はい", u"透明ボタンメッセージ", MsgButtons::OkCancel},
        {u"ざんねん、次はがんばろう。このカードをもう一度やってみましょう。とても長い文です。", u"",
         MsgButtons::YesNo},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        int width = 0, textWidth = 0;
        QString title;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            width = box->width();
            title = box->windowTitle();
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                textWidth = label->sizeHint().width();
            box->reject();
        });
        MsgBox(text, c.buttons, QString::fromUtf16(c.title));
        EXPECT_EQ(title, c.title[0] ? QString::fromUtf16(c.title) : QStringLiteral("きぽりん"));
        EXPECT_GE(width, TitleFitWidth(title));
        EXPECT_GT(width, textWidth);
    }
}

// Enter presses the box's default button: the first unless the question asks
// for the second (いいえ, where はい would throw work away). Escape is いいえ either way.
TEST(Dialogs, EnterPressesTheDefaultButton) {
    testenv::RealDialogs realDialogs;
    struct Case {
        MsgButtons buttons;
        MsgDefault chosen;
        Qt::Key key;
        MsgAnswer answer;
    };
    const Case cases[] = {
        {MsgButtons::YesNo, MsgDefault::First, Qt::Key_Return, MsgAnswer::Yes},
        {MsgButtons::YesNo, MsgDefault::Second, Qt::Key_Return, MsgAnswer::No},
        {MsgButtons::YesNo, MsgDefault::Second, Qt::Key_Enter, MsgAnswer::No},
        {MsgButtons::YesNo, MsgDefault::First, Qt::Key_Escape, MsgAnswer::No},
        {MsgButtons::OkCancel, MsgDefault::Second, Qt::Key_Return, MsgAnswer::Cancel},
        {MsgButtons::OkCancel, MsgDefault::First, Qt::Key_Return, MsgAnswer::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        testenv::ModalSteps steps({[&](QWidget* box) { QTest::keyClick(box, c.key); }});
        EXPECT_EQ(
            MsgBox(QStringLiteral("とじますか。"), c.buttons, QString(), MsgIcon::None, c.chosen),
            c.answer);
        EXPECT_EQ(steps.Done(), 1);
    }
}
