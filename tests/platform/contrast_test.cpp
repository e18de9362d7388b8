#include <gtest/gtest.h>

#include <QColor>
#include <QPushButton>
#include <QWidget>

#include "platform/formbuilder.h"
#include "platform/forms.h"
#include "platform/style.h"

namespace {

const platform::ControlSpec kScreen[] = {
    {platform::ControlKind::Picture, "Picture1", "", 0, 0, 300, 200},
    {platform::ControlKind::Button, "Command14", "Picture1", 10, 10, 80, 30, u"終わり"},
    {platform::ControlKind::Button, "Command61", "Picture1", 100, 10, 80, 30, u"ギャラリー"},
};

// A colour as the forms give it: &HBBGGRR.
QColor FromBgr(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

}  // namespace

TEST(Contrast, RatiosOfKnownPairs) {
    EXPECT_NEAR(platform::ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(platform::ContrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    // Black on the gallery's dark teal is hard to read.
    EXPECT_LT(platform::ContrastRatio(Qt::black, FromBgr(0x404000)), 4.5);
}

// Whatever back colour a screen gets, the text on it and on the buttons that
// take their colours from it reads at 4.5:1 or better; a button with its own
// colour keeps text that reads on that.
TEST(Contrast, TextOnAColouredScreenReads) {
    platform::ResetForms();
    QWidget form;
    platform::RegisterForm("FormC", &form);
    platform::BuildControls(&form, "FormC", kScreen);
    auto* end = form.findChild<QPushButton*>("Command14");
    auto* tab = form.findChild<QPushButton*>("Command61");
    ASSERT_NE(end, nullptr);
    ASSERT_NE(tab, nullptr);
    // The home screen's four colours and a black and a white one.
    for (int screen : {0x8080FF, 0xFF8080, 0x00F000, 0x404000, 0x000000, 0xFFFFFF}) {
        SCOPED_TRACE(screen);
        platform::SetControlBackColor("FormC", "Picture1", screen);
        platform::SetControlBackColor("FormC", "Command61", 0xFFC0C0);
        const QPalette inherited = end->palette();
        EXPECT_GE(platform::ContrastRatio(inherited.color(QPalette::ButtonText),
                                          inherited.color(QPalette::Button)),
                  4.5);
        EXPECT_GE(platform::ContrastRatio(inherited.color(QPalette::WindowText), FromBgr(screen)),
                  4.5);
        const QPalette own = tab->palette();
        EXPECT_GE(
            platform::ContrastRatio(own.color(QPalette::ButtonText), own.color(QPalette::Button)),
            4.5);
    }
    platform::UnregisterForm("FormC");
    platform::ResetForms();
}

// A coloured button that is not offered (disabled) looked as offered: its
// text kept the colour of an enabled one. It is greyed, and still shows on
// its colour.
TEST(Contrast, AColouredButtonNotOfferedIsGreyed) {
    platform::ResetForms();
    QWidget form;
    platform::RegisterForm("FormC", &form);
    platform::BuildControls(&form, "FormC", kScreen);
    auto* tab = form.findChild<QPushButton*>("Command61");
    ASSERT_NE(tab, nullptr);
    for (int colour : {0xFFFFC0, 0xFFC0C0, 0x404000}) {
        SCOPED_TRACE(colour);
        platform::SetControlBackColor("FormC", "Command61", colour);
        platform::SetControlEnabled("FormC", "Command61", false);
        const QPalette p = tab->palette();
        const QColor offered = p.color(QPalette::Active, QPalette::ButtonText);
        const QColor greyed = p.color(QPalette::Disabled, QPalette::ButtonText);
        EXPECT_NE(greyed, offered);
        EXPECT_GE(platform::ContrastRatio(greyed, FromBgr(colour)), 1.5);
        EXPECT_LT(platform::ContrastRatio(greyed, FromBgr(colour)),
                  platform::ContrastRatio(offered, FromBgr(colour)));
    }
    platform::UnregisterForm("FormC");
    platform::ResetForms();
}
