// Two days on the fake clock: the lesson view with the help panel scrolling,
// the credits line passing each minute and the clock going past midnight twice.
#include "Fakes.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr std::int64_t Second = 1'000'000;
constexpr int StartOfDay = 23 * 3600;

std::string elapsed(std::int64_t s) {
    s %= 86400;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(s / 3600), int(s / 60 % 60), int(s % 60));
    return buf;
}

// Where the help picture stands after n scroll steps from the top: up by 10
// a step until wholly above the panel, then in again from its bottom edge.
float scrolledTop(std::int64_t n) {
    constexpr std::int64_t down = 10550, round = 11763;  // steps to -105500; one round from 12120
    if (n <= down) return float(-10 * n);
    return float(12120 - 10 * ((n - down - 1) % round));
}
} // namespace

class LongRun : public FormTest {
protected:
    void SetUp() override {
        fakes.clock.now = StartOfDay;
        FormTest::SetUp();
    }
    // The queue and the time of day move on together, a second at a time.
    void runTo(std::int64_t s) {
        fakes.clock.now = int((StartOfDay + s) % 86400);
        form.timers.advanceTo(s * Second);
    }
};

TEST_F(LongRun, TwoDaysStayInBoundsAndOnTime) {
    constexpr std::int64_t opened = 20, end = 48 * 3600 + 5;
    runTo(opened);
    form.Image2.Click();  // the loading screen is done with by now
    for (const auto& b : form.Toolbar1.buttons)
        if (b.Key == "مساعدة") form.Toolbar1.ButtonClick(b);
    ASSERT_TRUE(form.Timer9.Enabled.raw());

    const float creditsWidth = form.Label5.Width.raw();
    float creditsMidway = 0;
    for (std::int64_t s = opened + 1; s <= end; ++s) {
        runTo(s);
        ASSERT_EQ(form.Label1.Caption.raw(), elapsed(s)) << "at " << s << " s";
        ASSERT_EQ(form.Width.raw(), 12030);  // widened within its first second
        ASSERT_GE(form.Image7.Top.raw(), -105500);
        ASSERT_LE(form.Image7.Top.raw(), 12120);
        ASSERT_GE(form.Label5.Left.raw(), std::min(-8880.0f, -creditsWidth));
        ASSERT_LE(form.Label5.Left.raw(), 10345);
        ASSERT_TRUE(form.Picture7.Visible.raw());
        ASSERT_FALSE(form.Picture6.Visible.raw());
        ASSERT_FALSE(form.Picture2.Visible.raw());
        // Every minute the credits line makes the same pass and is parked
        // again well before the next one.
        if (s >= 70 && s % 60 == 10) {
            ASSERT_GT(form.Label5.Left.raw(), -creditsWidth) << "at " << s << " s";
            if (s >= 130) {
                ASSERT_EQ(form.Label5.Left.raw(), creditsMidway) << "at " << s << " s";
            }
            creditsMidway = form.Label5.Left.raw();
        }
        if (s >= 60 && s % 60 == 59) {
            ASSERT_EQ(form.Label5.Left.raw(), -creditsWidth) << "at " << s << " s";
            ASSERT_FALSE(form.Timer2.Enabled.raw());
        }
    }
    EXPECT_EQ(form.Label1.Caption.raw(), "00:00:05");
    // Not one scroll step lost or added in two days.
    EXPECT_EQ(form.Image7.Top.raw(), scrolledTop((end - opened) * Second / form::TimerQueue::PeriodUs));
    // The loading screen's slides rest where they parked.
    EXPECT_EQ(form.Picture4.Left.raw(), -5535);
    EXPECT_EQ(form.Picture5.Left.raw(), -5295);
    EXPECT_EQ(form.Image2.Left.raw(), 7440);
}
