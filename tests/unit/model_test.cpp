#include "runtime/form/Controls.h"
#include "runtime/form/ResumeNext.h"
#include "runtime/form/TimerQueue.h"

#include <gtest/gtest.h>

using namespace form;

TEST(Model, GeometryIsKeptExactlyAsWritten) {
    Window w("W");
    PictureBox p("P", &w);
    for (float v : {2340.0f, 1582.5f, -5535.0f, 10685.0f, 0.5f, -105500.0f}) {
        p.Left = v;
        p.Top = v;
        EXPECT_EQ(float(p.Left), v);
        EXPECT_EQ(float(p.Top), v);
    }
    // Thirds of a pixel add up exactly over a long slide.
    p.Left = 5280;
    for (int i = 0; i < 540; ++i) p.Left = p.Left + 10;
    EXPECT_EQ(float(p.Left), 10680.0f);
}

namespace {
struct Tree {
    Window w{"W"};
    Image top{"Top", &w};          // windowless, first in tree order
    PictureBox box{"Box", &w};      // a child window: above every windowless control
    Image inBox{"InBox", &box};
    PictureBox inner{"Inner", &box};
    Image under{"Under", &w};
    Tree() {
        for (Control* c : std::initializer_list<Control*>{&w, &top, &box, &inBox, &inner, &under}) {
            c->Left.init(0);
            c->Top.init(0);
            c->Width.init(1000);
            c->Height.init(1000);
        }
        inner.Left.init(500);
        w.Width.init(5000);
        w.Height.init(5000);
        under.Width.init(3000);
    }
};
} // namespace

TEST(Model, HitTestFollowsStacking) {
    Tree t;
    // Child window over windowless; inside it, its child window over its image.
    EXPECT_EQ(t.w.hitTest(100, 100), &t.inBox);
    EXPECT_EQ(t.w.hitTest(600, 100), &t.inner);
    EXPECT_EQ(t.w.hitTest(2000, 100), &t.under);
    EXPECT_EQ(t.w.hitTest(4000, 100), &t.w);
    // A hidden image falls through to its container's surface.
    t.inBox.Visible = false;
    EXPECT_EQ(t.w.hitTest(100, 100), &t.box);
    // A hidden container hides its subtree, whatever the children say.
    t.box.Visible = false;
    EXPECT_TRUE(t.inner.Visible.raw());
    EXPECT_FALSE(t.inner.shownOnScreen());
    EXPECT_EQ(t.w.hitTest(600, 100), &t.top);
    t.top.Visible = false;
    EXPECT_EQ(t.w.hitTest(600, 100), &t.under);
    EXPECT_EQ(t.w.hitTest(4000, 4000), &t.w);
    EXPECT_EQ(t.w.hitTest(5000, 100), nullptr);  // beyond the window
    // A sunken frame is the box's own; its children stand inside it and end at it.
    t.box.Visible = true;
    t.inBox.Visible = true;
    t.box.BorderStyle = 1;
    t.inner.Left = 900;
    EXPECT_EQ(t.w.hitTest(10, 500), &t.box);
    EXPECT_EQ(t.w.hitTest(40, 500), &t.inBox);
    EXPECT_EQ(t.w.hitTest(950, 500), &t.inner);
    EXPECT_EQ(t.w.hitTest(980, 500), &t.box);
}

TEST(Model, FailingAccessIsSkippedAndTestTakesTrueSide) {
    Window w("W");
    PictureBox p("P", &w);
    p.Left = 10;
    p.failOn(Prop::Left, Access::Read);
    step([&] { p.Left = p.Left + 10; });
    EXPECT_EQ(p.Left.raw(), 10);
    EXPECT_TRUE(test([&] { return p.Left > 1e9f; }));
    p.clearFaults();
    p.failOn(Prop::Left, Access::Write);
    step([&] { p.Left = 99; });
    EXPECT_EQ(p.Left.raw(), 10);
}

namespace {
struct Recorder : ControlObserver {
    std::vector<std::pair<std::string, Prop>> seen;
    void controlChanged(Control& c, Prop p) override { seen.emplace_back(c.name(), p); }
};
} // namespace

TEST(Model, ObserverHearsRealChangesOnly) {
    Window w("W");
    PictureBox p("P", &w);
    Recorder r;
    w.setObserverAll(&r);
    p.Left = 0;  // unchanged
    p.Left = 15;
    p.Visible = false;
    ASSERT_EQ(r.seen.size(), 2u);
    EXPECT_EQ(r.seen[0], std::make_pair(std::string("P"), Prop::Left));
    EXPECT_EQ(r.seen[1], std::make_pair(std::string("P"), Prop::Visible));
}

TEST(Timers, ShortIntervalsFireOncePerPeriod) {
    Window w("W");
    TimerQueue q;
    Timer fast("Fast", &w, q), second("Second", &w, q);
    int fastTicks = 0, secondTicks = 0;
    fast.Tick = [&] { ++fastTicks; };
    second.Tick = [&] { ++secondTicks; };
    fast.Interval = 1;
    second.Interval = 1000;
    fast.Enabled = true;
    second.Enabled = true;
    q.advanceBy(10'000'000);
    EXPECT_EQ(fastTicks, 640);
    EXPECT_EQ(secondTicks, 10);
}

TEST(Timers, ShortTimersStartedApartShareEveryTick) {
    Window w("W");
    TimerQueue q;
    Timer a("A", &w, q), b("B", &w, q);
    std::vector<std::int64_t> atA, atB;
    a.Tick = [&] { atA.push_back(q.now()); };
    b.Tick = [&] { atB.push_back(q.now()); };
    a.Interval = 1;
    b.Interval = 1;
    a.Enabled = true;
    q.setNow(5'000);  // b starts a third of a period later
    b.Enabled = true;
    q.advanceTo(10 * TimerQueue::PeriodUs);
    std::vector<std::int64_t> grid;
    for (int i = 1; i <= 10; ++i) grid.push_back(i * TimerQueue::PeriodUs);
    EXPECT_EQ(atA, grid);
    EXPECT_EQ(atB, grid);
}

TEST(Timers, SwitchingOnARunningTimerChangesNothingAndOffDropsTheCount) {
    Window w("W");
    TimerQueue q;
    Timer t("T", &w, q);
    std::vector<std::int64_t> at;
    t.Tick = [&] { at.push_back(q.now()); };
    t.Interval = 6000;
    t.Enabled = true;
    q.advanceBy(4'000'000);
    t.Enabled = true;  // already on: the count goes on
    q.advanceBy(2'000'000);
    ASSERT_EQ(at, std::vector<std::int64_t>{6'000'000});
    q.advanceBy(1'000'000);
    t.Enabled = false;
    t.Enabled = true;  // a fresh count from now
    q.advanceBy(5'999'999);
    EXPECT_EQ(at.size(), 1u);
    q.advanceBy(1);
    EXPECT_EQ(at.back(), 13'000'000);
    // A tick that switches its own timer off is its last.
    t.Tick = [&] { at.push_back(q.now()); t.Enabled = false; };
    q.advanceBy(60'000'000);
    EXPECT_EQ(at.size(), 3u);
}

TEST(Timers, DueTimersFireInDueOrderAndCoalesceWhenBehind) {
    Window w("W");
    TimerQueue q;
    Timer a("A", &w, q), b("B", &w, q);
    std::string order;
    a.Tick = [&] { order += 'a'; };
    b.Tick = [&] { order += 'b'; };
    a.Interval = 30;
    b.Interval = 20;
    a.Enabled = true;
    b.Enabled = true;
    q.advanceBy(60'000);
    EXPECT_EQ(order, "babab");  // b@20 a@30 b@40 a@60 b@60 (ties in creation order: a first)
    order.clear();
    q.advanceTo(q.now() + 1'000'000, true);  // a long stall: each fires once
    EXPECT_EQ(order, "ba");
}
