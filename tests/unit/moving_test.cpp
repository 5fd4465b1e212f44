#include "Fakes.h"

using Moving = FormTest;

namespace {
std::vector<int> frames(Form1& f) {
    return {f.Image2.BorderStyle.raw(), f.Image3.BorderStyle.raw(), f.Image5.BorderStyle.raw(),
            f.Image6.BorderStyle.raw()};
}
} // namespace

TEST_F(Moving, WhichSurfacesDragAndWhichClear) {
    struct Case {
        form::Control* control;
        bool drags, clears;
    } cases[] = {
        {&form.Image1, true, false},   {&form.Picture2, true, true}, {&form.Picture4, true, false},
        {&form.Picture5, true, false}, {&form.Picture3, false, true}, {&form.Picture6, false, true},
        {&form.Image7, false, false},
    };
    for (const auto& c : cases) {
        for (form::Image* i : {&form.Image2, &form.Image3, &form.Image5, &form.Image6}) i->BorderStyle = 1;
        fakes.windowSystem.calls.clear();
        c.control->MouseMove();
        const std::vector<std::string> drag{"release", "drag:42"};
        EXPECT_EQ(fakes.windowSystem.calls, c.drags ? drag : std::vector<std::string>{}) << c.control->name();
        EXPECT_EQ(frames(form), std::vector<int>(4, c.clears ? 0 : 1)) << c.control->name();
    }
    // Surfaces with no handler at all.
    EXPECT_FALSE(form.Picture7.MouseMove);
    EXPECT_FALSE(form.Image8.MouseMove);
}

TEST_F(Moving, LoadingScreenClearsBeforeItDrags) {
    // One log for frame changes and window-system calls shows their order.
    struct Spy : form::ControlObserver {
        std::vector<std::string>& log;
        explicit Spy(std::vector<std::string>& l) : log(l) {}
        void controlChanged(form::Control& c, form::Prop) override { log.push_back(c.name()); }
    } spy(fakes.windowSystem.calls);
    form.Image2.BorderStyle = 1;
    form.Image2.setObserver(&spy);
    fakes.windowSystem.calls.clear();
    form.Picture2.MouseMove();
    EXPECT_EQ(fakes.windowSystem.calls, (std::vector<std::string>{"Image2", "release", "drag:42"}));
    // When clearing one frame fails, the others clear and the drag follows all the same.
    form.Image2.BorderStyle = 1;
    form.Image2.failOn(form::Prop::BorderStyle, form::Access::Write);
    form.Image3.BorderStyle = 1;
    fakes.windowSystem.calls.clear();
    form.Picture2.MouseMove();
    EXPECT_EQ(form.Image2.BorderStyle.raw(), 1);
    EXPECT_EQ(form.Image3.BorderStyle.raw(), 0);
    EXPECT_EQ(fakes.windowSystem.calls, (std::vector<std::string>{"release", "drag:42"}));
}

TEST_F(Moving, NoHandleNoDragMessage) {
    form.failOn(form::Prop::Handle, form::Access::Read);
    fakes.windowSystem.calls.clear();
    form.Image1.MouseMove();
    EXPECT_EQ(fakes.windowSystem.calls, std::vector<std::string>{"release"});
}

TEST_F(Moving, FramesStackAndSurviveHidingAndMinimising) {
    form.Image2.MouseMove();
    form.Image3.MouseMove();
    form.Picture6.Visible = true;
    form.Image5.MouseMove();
    form.Image6.MouseMove();
    form.Image6.MouseMove();
    EXPECT_EQ(frames(form), (std::vector<int>{1, 1, 1, 1}));
    form.Image6.Click();
    form.Image3.Click();
    EXPECT_EQ(form.WindowState.raw(), 1);
    form.WindowState = 0;  // the window system restores it
    EXPECT_EQ(frames(form), (std::vector<int>{1, 1, 1, 1}));
    form.Picture3.MouseMove();
    EXPECT_EQ(frames(form), (std::vector<int>{0, 0, 0, 0}));
    // Minimising stops nothing.
    EXPECT_TRUE(form.Timer1.Enabled.raw());
}
