/*
 * Gives quiz tests two ways to a card: EditCard fills store::card directly for the set-up, while
 * QuizCards and WriteQuizCard write card files for a run. The remaining helpers read back the quiz
 * record, the controls of Form1 and the judging marks on a canvas. It builds on RunTest, whose
 * SetUp has to run before the quiz controls are defined.
 */
#pragma once
// Cards with a quiz or a game, run as the pupil runs them.
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/canvases.h"
#include "render/state.h"
#include "run/quizcontrols.h"
#include "run/state.h"
#include "run_fixture.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"

namespace quiz_test {

using run_test::kFileFolder;

inline const QString kForm = QStringLiteral("Form1");

// The lines of a card file with its quiz and game sections.
inline QStringList QuizCardLines(int n, const QStringList& answers, const QStringList& game = {},
                                 const QStringList& commands = {}) {
    QStringList all{
        QStringLiteral("！カード %1").arg(n), QStringLiteral("＞カードタイトル 'カード%1'").arg(n),
        QStringLiteral("！テキスト"),         QStringLiteral("！表"),
        QStringLiteral("！ボタン"),           QStringLiteral("！提示")};
    all << commands << QStringLiteral("！回答") << answers << QStringLiteral("！ゲーム") << game;
    return all;
}

class QuizTest : public run_test::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        run::DefineQuizControls();
        run::state.AnswerRow = 0;
    }
    // The current card, edited: its quiz as given.
    static void EditCard(const QStringList& answers = {}) {
        store::ClearCard();
        render::view.CurrentRunMode = 0;
        store::openFile.CurrentCardNumber = 1;
        // AnswerLines is filled from 1, with the type line first, and AnswerCount leaves that line
        // out: a type line and two words give 2. An empty list gives -1, for which Record returns
        // no lines.
        for (int i = 0; i < answers.size(); ++i) store::card.AnswerLines[i + 1] = answers[i];
        store::card.AnswerCount = static_cast<int16_t>(answers.size() - 1);
    }
    static QStringList Record() {
        QStringList lines;
        for (int i = 1; i <= store::card.AnswerCount + 1; ++i) lines << store::card.AnswerLines[i];
        return lines;
    }
    static void SetText(const QString& control, const QString& text) {
        platform::SetControlText(kForm, control, text);
    }
    // Cards 1..count; card `n` carries the quiz (and game) given.
    void QuizCards(int count, int n, const QStringList& answers, const QStringList& game = {},
                   const QStringList& commands = {}) {
        MakeCardCount(count);
        WriteQuizCard(n, answers, game, commands);
    }
    void WriteQuizCard(int n, const QStringList& answers, const QStringList& game = {},
                       const QStringList& commands = {}) {
        // The same file name as in WriteCard, but without a transition or button lines, so a card
        // written here brings no effect.
        drives.WriteBytes(kFileFolder + QStringLiteral("N_%1.DAT").arg(n),
                          testenv::Cp932Lines(QuizCardLines(n, answers, game, commands)));
    }
    static int Position() { return store::openFile.CardPosition; }
    static QString Text(const QString& control) { return platform::ControlText(kForm, control); }
    static bool Shown(const QString& control) { return platform::ControlVisible(kForm, control); }
    static platform::Canvas& RunCanvas() { return render::Picture11(); }
    // The centre of the judging marks on the run canvas.
    static QPoint MarkCentre() {
        // For the fixture's card of 776 by 492 at (8, 8) this is (396, 254).
        const auto& g = store::geometry;
        return {g.CardWidth / 2 + g.CardLeft, g.CardHeight / 2 + g.CardTop};
    }
    static platform::Colour Red() { return static_cast<platform::Colour>(store::PaletteColour(2)); }
    // Where the circle's pen passes and where the cross's lines meet.
    static bool CircleShown(const platform::Canvas& c) {
        const QPoint m = MarkCentre();
        // Two points stand for the circle, its rightmost and its topmost at radius 200: (595, 253)
        // and (395, 53) with the fixture's card.
        return c.Point(m.x() - 1 + 200, m.y() - 1) == Red() &&
               c.Point(m.x() - 1, m.y() - 1 - 200) == Red();
    }
    static bool CrossShown(const platform::Canvas& c) {
        const QPoint m = MarkCentre();
        // The centre and one point on each diagonal: (396, 254), (546, 404) and (246, 404).
        return c.Point(m.x(), m.y()) == Red() && c.Point(m.x() + 150, m.y() + 150) == Red() &&
               c.Point(m.x() - 150, m.y() + 150) == Red();
    }
};

}  // namespace quiz_test
