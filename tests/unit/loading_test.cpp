#include "Fakes.h"

using LoadingScreen = FormTest;

TEST_F(LoadingScreen, HalvesPartAndParkByPosition) {
    tick(form.Timer6);
    EXPECT_TRUE(form.Timer4.Enabled.raw());
    EXPECT_TRUE(form.Timer5.Enabled.raw());
    EXPECT_FALSE(form.Timer6.Enabled.raw());

    tick(form.Timer4, 540);
    EXPECT_EQ(form.Picture4.Left.raw(), 10680);
    EXPECT_TRUE(form.Timer4.Enabled.raw());
    tick(form.Timer4);  // 541st
    EXPECT_EQ(form.Picture4.Left.raw(), -5535);
    EXPECT_FALSE(form.Timer4.Enabled.raw());

    float lowest = 0;
    for (int i = 0; i < 530; ++i) {
        tick(form.Timer5);
        lowest = std::min(lowest, form.Picture5.Left.raw());
    }
    EXPECT_EQ(form.Picture5.Left.raw(), -5300);
    tick(form.Timer5);  // 531st
    EXPECT_EQ(form.Picture5.Left.raw(), -5295);
    EXPECT_FALSE(form.Timer5.Enabled.raw());
    EXPECT_EQ(lowest, -5300);
}

TEST_F(LoadingScreen, TimelineOnTheClock) {
    // Driven by the timer queue: the one-shots fire once each at 6 s and 17 s.
    int t6 = 0, t8 = 0;
    auto h6 = form.Timer6.Tick, h8 = form.Timer8.Tick;
    form.Timer6.Tick = [&] { ++t6; h6(); };
    form.Timer8.Tick = [&] { ++t8; h8(); };
    form.timers.advanceTo(5'999'999);
    EXPECT_EQ(form.Picture4.Left.raw(), 5280);
    form.timers.advanceTo(6'000'000 + 100 * form::TimerQueue::PeriodUs);
    EXPECT_EQ(form.Picture4.Left.raw(), 5280 + 1000);
    EXPECT_EQ(form.Picture5.Left.raw(), -1000);
    form.timers.advanceTo(40'000'000);
    EXPECT_EQ(t6, 1);
    EXPECT_EQ(t8, 1);
    EXPECT_EQ(form.Picture4.Left.raw(), -5535);
    EXPECT_EQ(form.Picture5.Left.raw(), -5295);
    EXPECT_EQ(form.Image2.Left.raw(), 7440);
    EXPECT_FALSE(form.Timer7.Enabled.raw());
}

TEST_F(LoadingScreen, Image2SlidesInAndRestsAtExactly7440) {
    tick(form.Timer8);
    EXPECT_TRUE(form.Timer7.Enabled.raw());
    EXPECT_FALSE(form.Timer8.Enabled.raw());
    tick(form.Timer7, 4);
    EXPECT_GE(form.Image2.Left.raw(), form.Width.raw());  // still wholly outside
    tick(form.Timer7);
    EXPECT_EQ(form.Image2.Left.raw(), 10650);
    EXPECT_LT(form.Image2.Left.raw(), form.Width.raw());
    tick(form.Timer7, 107);  // 112 moves
    EXPECT_EQ(form.Image2.Left.raw(), 7440);
    EXPECT_TRUE(form.Timer7.Enabled.raw());
    tick(form.Timer7);  // 113th stops it where it is
    EXPECT_EQ(form.Image2.Left.raw(), 7440);
    EXPECT_FALSE(form.Timer7.Enabled.raw());
}

TEST_F(LoadingScreen, ClickOnImage2OpensTheLessonViewEvenDuringItsSlide) {
    tick(form.Timer8);
    tick(form.Timer7, 10);
    form.Image2.Click();
    EXPECT_FALSE(form.Picture2.Visible.raw());
    for (form::Control* c : std::initializer_list<form::Control*>{&form.Check1, &form.R1, &form.List1})
        EXPECT_TRUE(c->Visible.raw()) << c->name();
    EXPECT_FALSE(form.Label4.Visible.raw());
    EXPECT_FALSE(form.Label3.Visible.raw());
    EXPECT_TRUE(form.Timer2.Enabled.raw());
    EXPECT_TRUE(form.Timer7.Enabled.raw());  // runs on unseen
    EXPECT_EQ(runOut(form.Timer7), 103);
    EXPECT_EQ(form.Image2.Left.raw(), 7440);
    EXPECT_TRUE(fakes.player.calls.empty());
}

TEST_F(LoadingScreen, ClickStepsAreIndependent) {
    form.Picture2.failOn(form::Prop::Visible, form::Access::Write);
    form.R1.failOn(form::Prop::Visible, form::Access::Write);
    form.Image2.Click();
    EXPECT_TRUE(form.Picture2.Visible.raw());
    EXPECT_TRUE(form.List1.Visible.raw());
    EXPECT_TRUE(form.Check1.Visible.raw());
    EXPECT_TRUE(form.Timer2.Enabled.raw());
}

TEST_F(LoadingScreen, RearmedAfterLeavingCrossesTheHiddenPanel) {
    tick(form.Timer6);
    runOut(form.Timer4);
    runOut(form.Timer5);
    tick(form.Timer8);
    runOut(form.Timer7);
    form.Image2.Click();
    // The loading-screen command switches Timer6 on again.
    form.Timer6.Enabled = true;
    tick(form.Timer6);
    EXPECT_EQ(runOut(form.Timer4), 1623);  // 1622 moves to 10685, then parks
    EXPECT_EQ(form.Picture4.Left.raw(), -5535);
    EXPECT_EQ(runOut(form.Timer5), 1);
    EXPECT_EQ(form.Picture5.Left.raw(), -5295);
    EXPECT_FALSE(form.Timer7.Enabled.raw());
    EXPECT_EQ(form.Image2.Left.raw(), 7440);
    EXPECT_FALSE(form.Picture2.Visible.raw());
}

TEST_F(LoadingScreen, RightHalfRunsToTheWiderWindow) {
    form.Width = 12030;
    form.Picture4.Left = -5535;
    form.Timer4.Enabled = true;
    int moves = runOut(form.Timer4) - 1;
    EXPECT_EQ(moves, 1757);  // to 12035
    EXPECT_EQ(form.Picture4.Left.raw(), -5535);
}

TEST_F(LoadingScreen, SlideFailureRules) {
    form.Timer4.Enabled = true;
    // A failing read in the test goes on with the move.
    form.Picture4.Left = 20000;
    form.failOn(form::Prop::Width, form::Access::Read);
    tick(form.Timer4);
    EXPECT_EQ(form.Picture4.Left.raw(), 20010);
    form.clearFaults();
    // A failing park still stops the timer.
    form.Picture4.failOn(form::Prop::Left, form::Access::Write);
    tick(form.Timer4);
    EXPECT_EQ(form.Picture4.Left.raw(), 20010);
    EXPECT_FALSE(form.Timer4.Enabled.raw());
}
