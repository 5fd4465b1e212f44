#include "Fakes.h"

#include <cmath>

namespace {
const form::ToolbarButton& button(Form1& f, const char* key) {
    for (const auto& b : f.Toolbar1.buttons)
        if (b.Key == key) return b;
    throw std::logic_error(key);
}
} // namespace

class Help : public FormTest {
protected:
    void open() { form.Toolbar1.ButtonClick(button(form, "مساعدة")); }
};

TEST_F(Help, OpensWidensInFortyFiveTicksAndClosesInFortyFive) {
    open();
    EXPECT_TRUE(form.Picture7.Visible.raw());
    EXPECT_TRUE(form.Timer9.Enabled.raw());
    tick(form.Timer10, 45);
    EXPECT_EQ(form.Width.raw(), 12030);
    EXPECT_TRUE(form.Timer10.Enabled.raw());
    tick(form.Timer10);
    EXPECT_FALSE(form.Timer10.Enabled.raw());
    EXPECT_EQ(form.Width.raw(), 12030);
    EXPECT_EQ(form.Toolbar1.Width.raw(), 12030);  // docked bars follow

    tick(form.Timer9, 100);
    form.Cmnd2.Press();
    EXPECT_TRUE(form.Timer11.Enabled.raw());
    form.Cmnd2.Press();  // a second press changes nothing
    tick(form.Timer11, 45);
    EXPECT_EQ(form.Width.raw(), 10680);
    EXPECT_TRUE(form.Picture7.Visible.raw());
    EXPECT_EQ(form.Image7.Top.raw(), -1000);
    tick(form.Timer11);
    EXPECT_FALSE(form.Timer11.Enabled.raw());
    EXPECT_FALSE(form.Picture7.Visible.raw());
    EXPECT_EQ(form.Image7.Top.raw(), 0);
    // The scroll runs on while hidden, from the top again.
    EXPECT_TRUE(form.Timer9.Enabled.raw());
    tick(form.Timer9, 3);
    EXPECT_EQ(form.Image7.Top.raw(), -30);
}

TEST_F(Help, StopResumeFollowsTheButtonTextNotTheTimer) {
    open();
    tick(form.Timer9, 5);
    form.Cmnd1.Press();
    EXPECT_EQ(form.Cmnd1.Text.raw(), "تشغيل");
    EXPECT_FALSE(form.Timer9.Enabled.raw());
    form.Cmnd1.Press();
    EXPECT_EQ(form.Cmnd1.Text.raw(), "إيقاف");
    EXPECT_TRUE(form.Timer9.Enabled.raw());
    tick(form.Timer9);
    EXPECT_EQ(form.Image7.Top.raw(), -60);  // goes on from where it stopped

    // Stop, close, reopen: runs from the top while the button still reads "تشغيل".
    form.Cmnd1.Press();
    runOut(form.Timer10);
    form.Cmnd2.Press();
    runOut(form.Timer11);
    EXPECT_EQ(form.Image7.Top.raw(), 0);
    open();
    EXPECT_TRUE(form.Timer9.Enabled.raw());
    EXPECT_EQ(form.Cmnd1.Text.raw(), "تشغيل");
    form.Cmnd1.Press();
    EXPECT_EQ(form.Cmnd1.Text.raw(), "إيقاف");
    EXPECT_TRUE(form.Timer9.Enabled.raw());
    form.Cmnd1.Press();
    EXPECT_FALSE(form.Timer9.Enabled.raw());

    // An unreadable text stops the scroll.
    form.Cmnd1.Press();
    form.Cmnd1.failOn(form::Prop::Text, form::Access::Read);
    form.Cmnd1.Press();
    EXPECT_FALSE(form.Timer9.Enabled.raw());
    EXPECT_EQ(form.Cmnd1.Text.raw(), "تشغيل");
}

TEST_F(Help, CloseDuringWideningEndsTheWideningAndCloses) {
    open();
    tick(form.Timer10, 10);  // 10980
    form.Cmnd2.Press();
    EXPECT_FALSE(form.Timer10.Enabled.raw());
    EXPECT_TRUE(form.Timer11.Enabled.raw());
    // Ten narrowing steps back to 10680, the eleventh closes.
    tick(form.Timer11, 10);
    EXPECT_EQ(form.Width.raw(), 10680);
    EXPECT_TRUE(form.Picture7.Visible.raw());
    tick(form.Timer11);
    EXPECT_FALSE(form.Timer11.Enabled.raw());
    EXPECT_FALSE(form.Picture7.Visible.raw());
    EXPECT_EQ(form.Image7.Top.raw(), 0);

    // The very first tick of the widening is no different.
    open();
    tick(form.Timer10);
    form.Cmnd2.Press();
    EXPECT_EQ(runOut(form.Timer11), 2);
    EXPECT_EQ(form.Width.raw(), 10680);
    EXPECT_FALSE(form.Picture7.Visible.raw());
    EXPECT_FALSE(form.Timer10.Enabled.raw());
}

TEST_F(Help, ScrollComesRoundOnceWhollyOutAndStaysBounded) {
    open();
    tick(form.Timer9, 10550);
    EXPECT_EQ(form.Image7.Top.raw(), -105500);  // wholly above the panel
    tick(form.Timer9);
    EXPECT_EQ(form.Image7.Top.raw(), 12120);  // in again from the bottom edge
    tick(form.Timer9, 1212 + 10550);
    EXPECT_EQ(form.Image7.Top.raw(), -105500);
    // Days of ticks stay within the round and exact.
    for (int i = 0; i < 64 * 3600 * 2; ++i) {
        tick(form.Timer9);
        ASSERT_GE(form.Image7.Top.raw(), -105500);
        ASSERT_LE(form.Image7.Top.raw(), 12120);
    }
    EXPECT_EQ(std::fmod(form.Image7.Top.raw(), 10.0f), 0.0f);
}

TEST_F(Help, FailedWidthReadTakesTheStep) {
    open();
    form.Width = 12030;
    form.failOn(form::Prop::Width, form::Access::Read);
    tick(form.Timer10);
    EXPECT_TRUE(form.Timer10.Enabled.raw());  // tried the (failing) widening step instead of stopping
    form.Timer11.Enabled = true;
    tick(form.Timer11);
    EXPECT_TRUE(form.Timer11.Enabled.raw());
    EXPECT_TRUE(form.Picture7.Visible.raw());
}
