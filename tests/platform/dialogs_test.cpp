#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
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

// A question whose はい throws work away answers no plain letter: a pupil who
// types on after a stray Escape (やぎ: y a g i) leaves it standing, and Enter
// and Escape then keep the work; Alt with the letter answers. Any other
// question still takes its button's letter.
TEST(Dialogs, PlainLettersAnswerOnlyQuestionsThatThrowNothingAway) {
    testenv::RealDialogs realDialogs;
    struct Case {
        MsgLetters letters;
        const char* typed;  // plain letters first
        Qt::Key key;        // then this key, when not Key_unknown
        Qt::KeyboardModifiers modifiers;
        bool standing;  // after the letters: no button answered
        MsgAnswer answer;
    };
    const Case cases[] = {
        {MsgLetters::Ignore, "yagi", Qt::Key_Return, Qt::NoModifier, true, MsgAnswer::No},
        {MsgLetters::Ignore, "yuki", Qt::Key_Escape, Qt::NoModifier, true, MsgAnswer::No},
        {MsgLetters::Ignore, "YORU", Qt::Key_Return, Qt::NoModifier, true, MsgAnswer::No},
        {MsgLetters::Ignore, "nami", Qt::Key_Return, Qt::NoModifier, true, MsgAnswer::No},
        {MsgLetters::Ignore, "yoru", Qt::Key_Y, Qt::AltModifier, true, MsgAnswer::Yes},
        {MsgLetters::Ignore, "", Qt::Key_N, Qt::AltModifier, true, MsgAnswer::No},
        {MsgLetters::Answer, "y", Qt::Key_unknown, Qt::NoModifier, false, MsgAnswer::Yes},
        {MsgLetters::Answer, "n", Qt::Key_unknown, Qt::NoModifier, false, MsgAnswer::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) +
                     (c.letters == MsgLetters::Ignore ? " ignored" : " answering") + " then " +
                     std::to_string(int(c.key)));
        bool standing = false;
        testenv::ModalSteps steps({[&](QWidget* box) {
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
            // A button that a key answers is shown pressed until its click comes.
            standing = box->isVisible();
            for (const QAbstractButton* b : box->findChildren<QAbstractButton*>())
                standing &= !b->isDown();
            if (c.key != Qt::Key_unknown) QTest::keyClick(box, c.key, c.modifiers);
        }});
        const MsgDefault enter =
            c.letters == MsgLetters::Ignore ? MsgDefault::Second : MsgDefault::First;
        EXPECT_EQ(MsgBox(QStringLiteral("表に書いたことを取り消して、とじますか。"),
                         MsgButtons::YesNo, QString(), MsgIcon::None, enter, c.letters),
                  c.answer);
        EXPECT_EQ(steps.Done(), 1);
        EXPECT_EQ(standing, c.standing);
    }
}

// The input box asks before its typed text goes; a word typed on into that
// question answers nothing, and the text comes back for OK.
TEST(Dialogs, TypingOnIntoTheInputBoxQuestionKeepsTheText) {
    testenv::RealDialogs realDialogs;
    QString asked;
    bool standing = false;
    testenv::ModalSteps steps({
        [](QWidget* input) {
            QTest::keyClicks(input->focusWidget(), QStringLiteral("ame"));
            QTest::keyClick(input->focusWidget(), Qt::Key_Escape);
        },
        [&](QWidget* question) {
            if (auto* label = question->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                asked = label->text();
            QTest::keyClicks(question, QStringLiteral("yagi"));
            standing = question->isVisible() &&
                       !testenv::BoxButton(question, QStringLiteral("はい"))->isDown();
            QTest::keyClick(question, Qt::Key_Return);
        },
        [](QWidget* input) { QTest::keyClick(input->focusWidget(), Qt::Key_Return); },
    });
    EXPECT_EQ(InputBox(QStringLiteral("ことばを入れてください。")), QStringLiteral("ame"));
    EXPECT_EQ(steps.Done(), 3);
    EXPECT_EQ(asked, kDiscardInputQuestion);
    EXPECT_TRUE(standing);
}

// A refusal names each character once, and no more of them than leave its
// box on the screen: a pasted line of characters no font draws, each with
// its code, is cut with "…", and the box with its OK stands inside the screen.
TEST(Dialogs, NamedCharactersLeaveTheBoxOnTheScreen) {
    const testenv::ScreenSize screen({800, 600});
    const QString lead = QStringLiteral("この文字は保存できません：");
    const auto unseen = [](char32_t code) { return QString::fromUcs4(&code, 1); };  // no font has them
    EXPECT_EQ(ShownCharacters(lead, unseen(0x10FFFD) + u'¥' + unseen(0x10FFFD) + u'¥'),
              unseen(0x10FFFD) + QStringLiteral("（U+10FFFD）¥"));

    QString pasted;
    for (char32_t code = 0x100000; code < 0x100000 + 300; ++code) pasted += unseen(code);
    const QString shown = ShownCharacters(lead, pasted);
    EXPECT_TRUE(shown.startsWith(unseen(0x100000) + QStringLiteral("（U+100000）") + unseen(0x100001) +
                                 QStringLiteral("（U+100001）")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("）…")));
    const qsizetype named = shown.count(QStringLiteral("（U+"));
    EXPECT_GT(named, 10);
    EXPECT_LT(named, 300);
    // Fewer than one would: the first cut away is not named.
    EXPECT_FALSE(shown.contains(QStringLiteral("（U+%1）").arg(0x100000 + named, 4, 16).toUpper()));

    EXPECT_TRUE(testenv::ShowMessageBox(lead + shown + QStringLiteral("\nほかの文字で書いてください。"),
                                        QStringLiteral("文字の入力"), MsgIcon::Exclamation)
                    .OnScreen());
}

// A list of names in a box: a name with no place to break made the box
// thousands of pixels wide; a first name too long for the box's room left
// only "…" and named no file; a list cut short did not say how many it
// left out. Each box stands on its screen with its OK, the first name at
// least shown, cut inside with "…", and "ほか N 個" counts those left out.
TEST(Dialogs, ListedNamesLeaveTheBoxOnTheScreenNamingTheFirst) {
    const QString unbreakable = QStringLiteral("IMG_") + QString(600, u'x') + QStringLiteral("_END.BMP");
    const QString tooLong = QStringLiteral("うんどうかいの") + QStringLiteral("しゃしん").repeated(400) + QStringLiteral("です.BMP");
    QStringList many;
    for (int i = 1; i <= 200; ++i) many << QStringLiteral("PIC%1.BMP").arg(i, 3, 10, QChar(u'0'));
    const struct Case {
        const char* what;
        QStringList names;
        QString separator;
        bool firstCut;       // the first name is shown cut inside
        bool countsLeftOut;  // "ほか N 個" follows
    } cases[] = {
        {"one long name with no break", {unbreakable}, QStringLiteral("、"), true, false},
        {"a first name too long, then more", {tooLong, QStringLiteral("A.BMP"), QStringLiteral("B.BMP")},
         QStringLiteral("\n"), true, true},
        {"an unbreakable first name, then many", QStringList{unbreakable} + many, QStringLiteral("、"), true, true},
        {"many short names", many, QStringLiteral("\n"), false, true},
        {"a few short names", {QStringLiteral("A.BMP"), QStringLiteral("B.BMP")}, QStringLiteral("、"), false, false},
    };
    for (const QSize size : {QSize(800, 600), QSize(640, 480)}) {
        const testenv::ScreenSize screen(size);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " on " + std::to_string(size.width()));
            const QString shown = ShownNames(c.names, c.separator);
            const QStringList listed = shown.split(c.separator);
            const QString& first = c.names.first();
            // Its beginning and its end, the middle cut where it had to be.
            EXPECT_TRUE(listed.first().startsWith(first.left(4))) << listed.first().toStdString();
            EXPECT_TRUE(listed.first().endsWith(first.right(4))) << listed.first().toStdString();
            EXPECT_EQ(listed.first() != first, c.firstCut);
            EXPECT_EQ(listed.first().contains(QStringLiteral("…")), c.firstCut);
            const QString more = listed.last();
            if (c.countsLeftOut) {
                const qsizetype named = listed.size() - 1;
                EXPECT_GE(named, 1);
                EXPECT_EQ(more, QStringLiteral("ほか %1 個").arg(c.names.size() - named));
                for (qsizetype i = 1; i < named; ++i) EXPECT_EQ(listed[i], c.names[i]);
            } else {
                EXPECT_EQ(listed.size(), c.names.size());
            }
            const testenv::ShownBox box =
                testenv::ShowMessageBox(QStringLiteral("次のファイルは、コピーしませんでした。\n") + shown +
                                            QStringLiteral("\nもう一度えらんでください。"),
                                        QString(), MsgIcon::Exclamation);
            EXPECT_TRUE(box.OnScreen()) << box.box.width() << "x" << box.box.height();
        }
    }
}
