/*
 * Checks that the network's windows come into being only when something needs them, and that hooks
 * and control values work before that. FindBuiltForm looks without making a window, while FindForm
 * makes it, so the tests use the first to prove absence and the second to bring a window up. The
 * last test opens the destination list through its hook and reads the drawn pixels back.
 */
#include "network/connect.h"
#include "network/gallery.h"
#include "network/mailwindow.h"
#include "network_fixture.h"
#include "platform/canvas.h"
#include "platform/forms.h"

#include <QLabel>

using namespace netfixture;

namespace {

// The network's windows are made when first needed; their hooks work before.
class NetworkWindowsTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        network::BuildNetworkWindows();
    }
    // The windows go before the base fixture takes down what they were built on.
    void TearDown() override {
        network::DestroyNetworkWindows();
        NetworkTest::TearDown();
    }
};

TEST_F(NetworkWindowsTest, HidingAWindowNeverMadeMakesNothing) {
    for (const char* form : {"Form18", "Form17", "Form28", "Form27"}) {
        network::windowHooks.Hide(QString::fromLatin1(form));
        EXPECT_EQ(platform::FindBuiltForm(QString::fromLatin1(form)), nullptr) << form;
    }
    // The screen lock has a hook of its own, and it too must not make its window just to hide it.
    network::windowHooks.HideScreenLock();
    EXPECT_EQ(platform::FindBuiltForm("Form13"), nullptr);
}

TEST_F(NetworkWindowsTest, WhatWasSetBeforeTheWindowWasMadeIsShownInIt) {
    platform::SetControlText(network::kForm18, "Label2", "見出し");
    EXPECT_EQ(platform::FindBuiltForm(network::kForm18), nullptr);
    // This call makes the window, and the text set beforehand has to be carried into its label.
    QWidget* window = platform::FindForm(network::kForm18);
    ASSERT_NE(window, nullptr);
    auto* label = window->findChild<QLabel*>("Label2");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("見出し"));
    network::windowHooks.Hide(network::kForm18);
    EXPECT_TRUE(window->isHidden());
}

// The destination list is drawn in the window the first time it opens, each
// text within its column.
TEST_F(NetworkWindowsTest, TheDestinationListIsDrawnTheFirstTime) {
    auto& t = network::targetList;
    network::ResetTargetList();
    (*t.TargetCatalogue)[1] = {QStringLiteral("はなこ ＜ひかり小3-1＞"), QStringLiteral("さいしょ"),
                               QStringLiteral("KIPO_1"), QStringLiteral("2026/12/14"), QStringLiteral("カード")};
    (*t.TargetCatalogue)[2] = {QStringLiteral("ながいながいながいながいなまえのひと"), QStringLiteral("にばんめ"),
                               QStringLiteral("KIPO_2"), QStringLiteral("2026/12/14"), QStringLiteral("カード")};
    // The count has to be set by hand, since filling the entries does not change it.
    t.TargetCatalogueCount = 2;
    bool shown = false;
    // Replaces the real modal display, which would wait for the user, and notes that the list got
    // as far as being shown.
    network::windowHooks.ShowModal = [&shown](const QString&) { shown = true; };
    EXPECT_EQ(platform::FindBuiltForm(network::kForm28), nullptr);
    network::ShowTargetCatalogue();
    ASSERT_TRUE(shown);
    ASSERT_NE(platform::FindBuiltForm(network::kForm28), nullptr);
    const platform::Canvas& list = platform::CanvasOf(network::kForm28, "Picture1");
    EXPECT_EQ(list.Width(), 800);
    // Line 2 (another user's file) in its band colour, the long name cut
    // before the class column, which it leaves empty.
    const platform::Colour band = platform::RGB(128, 255, 255);
    EXPECT_EQ(list.Point(10, 17 * 2 + 8), band);
    int ink = 0;
    // Counts pixels that differ from the band at y = 36 to 49: some ink here proves the name was
    // drawn, so the empty column checked next is not just a blank line.
    for (int x = 290; x < 360; ++x)
        for (int y = 17 * 2 + 2; y < 17 * 2 + 16; ++y) ink += list.Point(x, y) != band;
    EXPECT_GT(ink, 0);
    for (int x = 366; x < 505; ++x)
        for (int y = 17 * 2 + 2; y < 17 * 2 + 16; ++y) ASSERT_EQ(list.Point(x, y), band) << x << "," << y;
}

}  // namespace
