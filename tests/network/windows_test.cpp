#include "network/connect.h"
#include "network/mailwindow.h"
#include "network_fixture.h"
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
    void TearDown() override { network::DestroyNetworkWindows(); }
};

TEST_F(NetworkWindowsTest, HidingAWindowNeverMadeMakesNothing) {
    for (const char* form : {"Form18", "Form17", "Form28", "Form27"}) {
        network::windowHooks.Hide(QString::fromLatin1(form));
        EXPECT_EQ(platform::FindBuiltForm(QString::fromLatin1(form)), nullptr) << form;
    }
    network::windowHooks.HideScreenLock();
    EXPECT_EQ(platform::FindBuiltForm("Form13"), nullptr);
}

TEST_F(NetworkWindowsTest, WhatWasSetBeforeTheWindowWasMadeIsShownInIt) {
    platform::SetControlText(network::kForm18, "Label2", "見出し");
    EXPECT_EQ(platform::FindBuiltForm(network::kForm18), nullptr);
    QWidget* window = platform::FindForm(network::kForm18);
    ASSERT_NE(window, nullptr);
    auto* label = window->findChild<QLabel*>("Label2");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("見出し"));
    network::windowHooks.Hide(network::kForm18);
    EXPECT_TRUE(window->isHidden());
}

}  // namespace
