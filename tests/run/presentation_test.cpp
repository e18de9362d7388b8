/*
 * Plays card effects and media on small card files, under a fake clock and a media backend that
 * logs its calls. The fixture counts frames through run::presentationHooks.StepShown, and a test
 * reads and clears the count with Steps(). Cards and media files are written first, then StartAt
 * shows a card and click handlers move the run on. The tests then compare the frame count, the two
 * canvases, the run state and the media log.
 */
#include <QCoreApplication>
#include <QKeyEvent>

#include "platform/dialogs.h"
#include "platform/paths.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "run/navigation.h"
#include "run/transitions.h"
#include "run_fixture.h"
#include "store/card.h"

using namespace run_test;

namespace {

class PresentationTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // Has to follow RunTest::SetUp, which empties presentationHooks; a hook set earlier would
        // be lost and the count would stay 0.
        run::presentationHooks.StepShown = [this] {
            ++steps;
            // The count is raised first, so onStep gets 1 for the first frame.
            if (onStep) onStep(steps);
        };
        store::folders.MediaFolder = QStringLiteral("C:\\DATA\\MMDRV\\");
        platform::MakeFolder(store::folders.MediaFolder);
    }
    // Steps of the presentations since the last call.
    int Steps() { return std::exchange(steps, 0); }
    static bool RunCanvasShowsTheCard() {
        const QImage& n = render::Picture5().image();
        return render::Picture11().image().copy(0, 0, n.width(), n.height()) == n;
    }
    void MediaFile(const QString& name) {
        drives.WriteBytes(store::folders.MediaFolder + name, QByteArray(64, 'x'));
    }

    int steps = 0;
    std::function<void(int)> onStep;
};

}  // namespace

TEST_F(PresentationTest, ForwardPlaysTheNewCardsEffectAndBackItsMirror) {
    MakeCardCount(3);
    WriteCard(1, QStringLiteral("ブラインド"));
    WriteCard(2, QStringLiteral("右へワイプ"));
    WriteCard(3, QString());
    StartAt(1);
    EXPECT_EQ(Steps(), 10);  // the first card's blinds over the banner
    EXPECT_TRUE(RunCanvasShowsTheCard());
    const int64_t before = clock.now;
    run::Command24_Click();
    // 792 pixels wide: strips at 0, 15, ... 780.
    EXPECT_EQ(Steps(), 53);
    EXPECT_GE(clock.now - before, 53 * run::kFrameMs);
    EXPECT_TRUE(RunCanvasShowsTheCard());
    EXPECT_EQ(run::state.ShownTransition, QStringLiteral("右へワイプ"));
    run::Command24_Click();  // card 3 has none
    EXPECT_EQ(Steps(), 0);
    run::Command22_Click();  // back from card 3: nothing to mirror
    EXPECT_EQ(Steps(), 0);
    // The mirror is that of the card being left, not of the one arrived at: card 1's blinds would
    // give 10 frames, card 2's wipe gives 53.
    run::Command22_Click();  // back from card 2: "左へワイプ"
    EXPECT_EQ(Steps(), 53);
    EXPECT_EQ(render::view.LastNavigation, -1);
    // "先頭" keeps the direction of the last move: after "←" the mirror of
    // the card it leaves.
    run::Command24_Click();
    run::Command24_Click();
    run::Command22_Click();
    // The moves went from card 1 to 2, 3 and back to 2. Dropping their frames here leaves the 53
    // below to Command25_Click alone.
    Steps();
    run::Command25_Click();
    EXPECT_EQ(Steps(), 53);
    EXPECT_EQ(store::openFile.CardPosition, 1);
    // "再表示" plays nothing.
    run::Command27_Click();
    EXPECT_EQ(Steps(), 0);
    EXPECT_TRUE(RunCanvasShowsTheCard());
}

TEST_F(PresentationTest, AKeyDuringAnEffectEndsItAtItsLastFrame) {
    MakeCardCount(2);
    WriteCard(1, QString());
    WriteCard(2, QStringLiteral("画面分割"));
    StartAt(1);
    QObject target;
    // The key is posted, so it waits until events are processed during the effect. postEvent takes
    // ownership of the event, which therefore has to be on the heap.
    onStep = [&target](int step) {
        if (step == 3)
            QCoreApplication::postEvent(
                &target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
    };
    run::Command24_Click();
    EXPECT_EQ(Steps(), 3);
    EXPECT_TRUE(RunCanvasShowsTheCard());
    // The next card plays its effect whole again.
    onStep = {};
    // This effect has no mirror, so going back adds no frames and the 200 come from the forward
    // move alone.
    run::Command22_Click();
    run::Command24_Click();
    EXPECT_EQ(Steps(), 200);
}

TEST_F(PresentationTest, TheSameCardAgainCopiesAndRestartsItsMedia) {
    MakeCardCount(2);
    MediaFile(QStringLiteral("v.avi"));
    MediaFile(QStringLiteral("s.wav"));
    WriteCard(1, QStringLiteral("左へ押す"),
              {QStringLiteral("＞ビデオ 'v.avi',10,20,320,240,1"),
               QStringLiteral("＞サウンド 's.wav',400,20,0,2,30,30")});
    WriteCard(2, QString());
    StartAt(1);
    EXPECT_EQ(Steps(), 19);
    EXPECT_EQ(media.log,
              (QStringList{"MMControl1 CLOSE", "MMControl2 CLOSE", "MMControl1 CLOSE",
                           "MMControl1 OPEN v.avi", "MMControl1 FROM 0", "MMControl1 PLAY",
                           "MMControl1 PAUSE", "MMControl2 CLOSE", "MMControl2 OPEN s.wav",
                           "MMControl2 PAUSE", "MMControl2 PLAY"}));
    EXPECT_EQ(run::state.MediaPausedFlag, 1);
    EXPECT_TRUE(platform::ControlVisible("Form1", "Picture12"));
    // The card's offset of 8 is added to the position and 1 to the size: 10 + 8 = 18, 20 + 8 = 28,
    // 320 + 1 = 321, 240 + 1 = 241.
    EXPECT_EQ(platform::ControlGeometry("Form1", "Picture12"), QRect(18, 28, 321, 241));
    media.log.clear();
    // A direction is set on purpose: even then an unchanged card plays no frames, yet its media
    // are opened again.
    render::view.LastNavigation = 1;
    run::ShowCardWithEffect();
    EXPECT_EQ(Steps(), 0);
    EXPECT_TRUE(media.log.contains("MMControl1 OPEN v.avi"));
    EXPECT_TRUE(media.log.contains("MMControl2 OPEN s.wav"));
    // "→" closes both players before the next card.
    media.log.clear();
    run::Command24_Click();
    EXPECT_EQ(media.log.mid(0, 2), (QStringList{"MMControl1 CLOSE", "MMControl2 CLOSE"}));
    EXPECT_FALSE(platform::ControlVisible("Form1", "Picture12"));
}

TEST_F(PresentationTest, AChangedCardWithoutDirectionIsAPlainCopy) {
    MakeCardCount(2);
    MediaFile(QStringLiteral("s.wav"));
    WriteCard(1, QStringLiteral("上へワイプ"));
    WriteCard(2, QStringLiteral("下へワイプ"),
              {QStringLiteral("＞サウンド 's.wav',400,20,0,2,30,30")});
    StartAt(1);
    Steps();
    store::openFile.CardPosition = 2;
    store::LoadCard();
    render::DrawCard();
    media.log.clear();
    render::view.LastNavigation = 0;
    run::ShowCardWithEffect();
    EXPECT_EQ(Steps(), 0);
    EXPECT_TRUE(RunCanvasShowsTheCard());
    // The plain copy leaves ShownTransition at card 1's effect, and card 2's sound is not touched.
    EXPECT_EQ(run::state.ShownTransition, QStringLiteral("上へワイプ"));
    EXPECT_TRUE(media.log.isEmpty());
}

TEST_F(PresentationTest, MediaThatCannotPlayLeaveTheCardShownQuietly) {
    MakeCardCount(3);
    MediaFile(QStringLiteral("a.wav"));
    MediaFile(QStringLiteral("b.wav"));
    WriteCard(1, QString(),
              {QStringLiteral("＞ビデオ 'missing.avi',10,20,320,240,0"),
               QStringLiteral("＞サウンド '..\\..\\etc\\passwd',400,20,0,2,30,30")});
    // Two sounds: neither starts by itself. Two videos: neither opens.
    WriteCard(2, QString(),
              {QStringLiteral("＞サウンド 'a.wav',400,20,0,2,30,30"),
               QStringLiteral("＞サウンド 'b.wav',400,80,0,2,30,30"),
               QStringLiteral("＞ビデオ 'a.wav',10,20,320,240,0"),
               QStringLiteral("＞ビデオ 'b.wav',10,20,320,240,0")});
    WriteCard(3, QString());
    platform::ScriptedDialogs dialogs;
    StartAt(1);
    EXPECT_FALSE(media.log.join(u' ').contains("OPEN"));
    EXPECT_FALSE(media.log.join(u' ').contains("PLAY"));
    // Cleared so that the next check sees card 2 alone. Its files exist, so a missing file cannot
    // be what keeps them from opening.
    media.log.clear();
    run::Command24_Click();
    EXPECT_FALSE(media.log.join(u' ').contains("OPEN"));
    EXPECT_TRUE(dialogs->seen.empty());
    EXPECT_TRUE(RunCanvasShowsTheCard());
}

TEST_F(PresentationTest, AnEffectIsNeverEnteredTwiceAndEndsWhenTheRunStops) {
    MakeCardCount(2);
    WriteCard(1, QString());
    WriteCard(2, QStringLiteral("下へワイプ"));
    StartAt(1);
    // Both actions run inside the effect. Step 2 calls ShowCardWithEffect while it is already at
    // work; step 5 sets CurrentRunMode to 0, which makes the fifth frame the last.
    onStep = [](int step) {
        if (step == 2) run::ShowCardWithEffect();  // an event handled while the frame is held
        if (step == 5) render::view.CurrentRunMode = 0;
    };
    run::Command24_Click();
    EXPECT_EQ(Steps(), 5);
    EXPECT_TRUE(RunCanvasShowsTheCard());
    EXPECT_EQ(run::state.EffectPlaying, 0);
}

namespace {

// A machine without a sound device: everything opens, nothing sounds.
class SilentMachine final : public platform::MediaBackend {
public:
    bool Open(const QString&, const QString&, QWidget*) override { return true; }
    void Play(const QString&) override {}
    void Pause(const QString&) override {}
    void Rewind(const QString&) override {}
    void Close(const QString&) override {}
    bool SoundOutputFound() override { return false; }
};

}  // namespace

// The words that no sound device was found and that the film cannot be
// played go with the card that played: the next card or the end of the run closes them.
TEST_F(PresentationTest, TheMediaWordsGoWithTheirCard) {
    // The ways are plain function pointers, so the lambda can capture nothing and sets up its own
    // dialogs, with one Ok ready for Command23_Click.
    const struct {
        const char* name;
        void (*leave)();
    } ways[] = {
        {"next card", run::Command24_Click},
        {"end of the run", [] {
             platform::ScriptedDialogs dialogs;
             dialogs->answers = {platform::MsgAnswer::Ok};
             run::Command23_Click();
         }},
    };
    SilentMachine silent;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        platform::ResetMediaPlayers();  // the word is said once per program
        platform::InstallMediaBackend(&silent);
        MakeCardCount(2);
        MediaFile(QStringLiteral("s.wav"));
        WriteCard(1, QString(), {QStringLiteral("＞サウンド 's.wav',400,20,0,2,30,30")});
        WriteCard(2, QString());
        StartAt(1);
        // Reported by hand, as card 1 has a sound but no film. Both notices are then up before the
        // card is left.
        silent.filmFailed(QStringLiteral("MMControl1"));
        EXPECT_TRUE(platform::NoSoundNoticeShown());
        EXPECT_TRUE(platform::FilmFailedNoticeShown());
        way.leave();
        EXPECT_FALSE(platform::NoSoundNoticeShown());
        EXPECT_FALSE(platform::FilmFailedNoticeShown());
    }
    // silent is destroyed when this body ends, but TearDown still calls ResetMediaPlayers before
    // it removes the backend, so the fixture's own one is put back.
    platform::InstallMediaBackend(&media);
}
