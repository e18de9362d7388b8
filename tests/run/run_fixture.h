#pragma once
// A run of a small file: the card panel's fixture with run mode's hooks,
// the test clock and the recording media players.
#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/media.h"
#include "run/connect.h"
#include "run/presentation.h"
#include "run/state.h"
#include "shell/cardpanel.h"
#include "shell/cardpanel_fixture.h"
#include "store/textblock.h"

namespace run_test {

using cardpanel_test::kFileFolder;

class RunTest : public cardpanel_test::CardPanelTest {
protected:
    void SetUp() override {
        CardPanelTest::SetUp();
        run::ResetRunState();
        run::presentationHooks = {};
        store::editPoints = {};
        platform::InstallFakeClock(&clock);
        platform::InstallMediaBackend(&media);
        platform::ResetMediaPlayers();
        media.log.clear();
        run::InstallRunHooks();
        store::geometry = {800, 600, 8, 8, 776, 492};
        platform::Randomize(1);
    }
    void TearDown() override {
        platform::ResetMediaPlayers();
        platform::InstallMediaBackend(nullptr);
        platform::InstallFakeClock(nullptr);
        CardPanelTest::TearDown();
    }

    // Card n with its transition and command lines.
    void WriteCard(int n, const QString& transition, const QStringList& lines = {},
                   const QStringList& buttons = {}) {
        QStringList all{
            transition.isEmpty() ? QStringLiteral("！カード %1").arg(n)
                                 : QStringLiteral("！カード %1,%2").arg(n).arg(transition),
            QStringLiteral("＞カードタイトル 'カード%1'").arg(n), QStringLiteral("！テキスト"),
            QStringLiteral("！表"), QStringLiteral("！ボタン")};
        all << buttons << QStringLiteral("！提示") << lines << QStringLiteral("！回答")
            << QStringLiteral("！ゲーム");
        drives.WriteBytes(kFileFolder + QStringLiteral("N_%1.DAT").arg(n),
                          testenv::Cp932Lines(all));
    }

    // Starts the run at a position as a click on the card panel in run mode does.
    void StartAt(int position) {
        shell::state.CurrentPanelMode = 2;
        render::view.ShownCardNumber = 0;
        store::openFile.CardPosition = static_cast<int16_t>(position);
        shell::StartRunFromPanel();
    }

    platform::FakeClock clock;
    platform::RecordingMediaBackend media;
};

}  // namespace run_test
