/*
 * Checks the elapsed time in Label1, the moving credits line Label5 and the status bar's panels.
 * Load fixes the start time, and a Timer1 tick shows the time since then. Timer2 moves Label5 step
 * by step, parks it and switches itself off; Timer3 sets it going again. Ticks are fired by hand
 * or by advancing the form's timers, so no test waits for real time.
 */
#include "Fakes.h"

namespace {
int hms(int h, int m, int s) { return h * 3600 + m * 60 + s; }
} // namespace

// A time earlier than the start counts as past midnight: 10:16:04 after 10:16:05 is -1 second, and
// 86400 more gives 86399, shown as 23:59:59.
TEST(Clock, ElapsedTimeWithinADay) {
    struct Case {
        int start, now;
        const char* shown;
    } cases[] = {
        {hms(10, 16, 5), hms(10, 16, 6), "00:00:01"},  {hms(10, 16, 5), hms(11, 16, 5), "01:00:00"},
        {hms(10, 16, 5), hms(10, 16, 4), "23:59:59"},  {hms(10, 16, 5), hms(10, 16, 5), "00:00:00"},
        {hms(23, 59, 50), hms(0, 0, 5), "00:00:15"},   {0, hms(23, 59, 59), "23:59:59"},
    };
    for (const auto& c : cases) {
        Fakes f;
        f.clock.now = c.start;
        Form1 form(f.services);
        form.Load();
        EXPECT_EQ(form.Label1.Caption.raw(), "00 : 00 : 00");
        f.clock.now = c.now;
        form.Timer1.Tick();
        EXPECT_EQ(form.Label1.Caption.raw(), c.shown) << c.start << " " << c.now;
    }
}

TEST(Clock, LocaleSeparatorAndFailure) {
    Fakes f;
    f.clock.now = hms(8, 0, 0);
    f.clock.sep = ".";
    Form1 form(f.services);
    form.Load();
    f.clock.now = hms(9, 2, 3);
    form.Timer1.Tick();
    EXPECT_EQ(form.Label1.Caption.raw(), "01.02.03");
    // A failed clock read leaves the last shown time standing.
    f.clock.fail = true;
    form.Timer1.Tick();
    EXPECT_EQ(form.Label1.Caption.raw(), "01.02.03");
}

using Credits = FormTest;

TEST_F(Credits, FirstPassFromTheDesignPosition) {
    form.Image2.Click();
    // From -8880, 1922 moves of 10 twips reach 10340; the 1923rd tick parks the line at minus its
    // width and stops.
    EXPECT_EQ(runOut(form.Timer2), 1923);
    EXPECT_EQ(form.Label5.Left.raw(), -form.Label5.Width.raw());
    // The 1922nd move reached 10340.
    form.Label5.Left = -8880;
    form.Timer2.Enabled = true;
    tick(form.Timer2, 1922);
    EXPECT_EQ(form.Label5.Left.raw(), 10340);
}

TEST_F(Credits, RestartsEachMinuteAndARestartDuringAPassChangesNothing) {
    // No click: the first pass starts at the first minute, behind the loading screen.
    form.timers.advanceTo(59'990'000);
    EXPECT_FALSE(form.Timer2.Enabled.raw());
    form.timers.advanceTo(60'000'000);
    EXPECT_TRUE(form.Timer2.Enabled.raw());
    tick(form.Timer2, 100);
    const float mid = form.Label5.Left.raw();
    form.Timer3.Tick();
    EXPECT_EQ(form.Label5.Left.raw(), mid);
    EXPECT_TRUE(form.Timer2.Enabled.raw());
    runOut(form.Timer2);
    // The next pass starts from the parked place.
    form.Timer3.Tick();
    tick(form.Timer2);
    EXPECT_EQ(form.Label5.Left.raw(), -form.Label5.Width.raw() + 10);
}

TEST_F(Credits, FailedParkStillStops) {
    form.Label5.Left = 20000;
    form.Timer2.Enabled = true;
    // Parking needs the width, so the failed read leaves Label5 where it was, yet the step that
    // switches Timer2 off still runs.
    form.Label5.failOn(form::Prop::Width, form::Access::Read);
    tick(form.Timer2);
    EXPECT_EQ(form.Label5.Left.raw(), 20000);
    EXPECT_FALSE(form.Timer2.Enabled.raw());
}

TEST_F(Credits, StatusBarPanelsAsDesigned) {
    const auto& p = form.StatusBar1.panels;
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].Style, form::PanelStyle::Time);
    EXPECT_EQ(p[3].Text, "برنامج Olvarin ");
    EXPECT_EQ(p[3].ToolTipText, p[3].Text);
    EXPECT_EQ(p[2].Width, 3855);
    for (const auto& panel : p) EXPECT_EQ(panel.MinWidth, 1440);
}
