#include "Fakes.h"

#include "app/lessons/Lessons.h"

TEST(Startup, LoadCallsThePlayerAndFillsTheListInOrder) {
    Fakes f;
    f.windowSystem.folder = "/opt/olvarin";
    Form1 form(f.services);
    form.Load();
    EXPECT_EQ(f.player.calls, (std::vector<std::string>{"source:/opt/olvarin\\المقدمة.amr", "play"}));
    const auto& items = form.List1.items();
    ASSERT_EQ(items.size(), 23u);
    EXPECT_EQ(items.front(), "Olvarin");
    EXPECT_EQ(items.back(), "وفاة النبى صلى الله عليه وسلم ");
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i], lessons::catalogue()[i].title);
    EXPECT_EQ(form.List1.ListIndex.raw(), -1);
    EXPECT_TRUE(form.loaded());
}

TEST(Startup, StateAfterLoad) {
    Fakes f;
    Form1 form(f.services);
    form.Load();
    for (form::Control* c : std::initializer_list<form::Control*>{
             &form.Picture6, &form.Picture7, &form.R1, &form.Check1, &form.List1, &form.Label4, &form.Label3})
        EXPECT_FALSE(c->Visible.raw()) << c->name();
    for (form::Control* c : form.allControls()) {
        if (c->kind() == form::Kind::Timer) continue;
        bool hiddenByLoad = false;
        for (const char* n : {"Picture6", "Picture7", "R1", "Check1", "List1", "Label4", "Label3"})
            hiddenByLoad |= c->name() == n;
        if (!hiddenByLoad) {
            EXPECT_TRUE(c->Visible.raw()) << c->name();
        }
    }
    EXPECT_EQ(form.allControls().size(), 41u);
    // Timers on at start.
    for (form::Timer* t : {&form.Timer1, &form.Timer3, &form.Timer6, &form.Timer8}) EXPECT_TRUE(t->Enabled.raw());
    for (form::Timer* t : {&form.Timer2, &form.Timer4, &form.Timer5, &form.Timer7, &form.Timer9, &form.Timer10,
                           &form.Timer11})
        EXPECT_FALSE(t->Enabled.raw());
    // The loading screen covers the window, halves closed, Image2 beyond the right edge.
    EXPECT_EQ(form.Picture5.Left.raw(), 0);
    EXPECT_EQ(form.Picture4.Left.raw(), 5280);
    EXPECT_EQ(form.Image2.Left.raw(), 10800);
    EXPECT_EQ(form.Width.raw(), 10680);
    EXPECT_EQ(form.Height.raw(), 8355);
    EXPECT_EQ(form.Label1.Caption.raw(), "00 : 00 : 00");
    EXPECT_EQ(form.Label3.Caption.raw(), "إعادة الدرس");
    EXPECT_EQ(form.Cmnd1.Text.raw(), "إيقاف");
    EXPECT_EQ(form.Image7.Top.raw(), 0);
    // The stacking the panels rely on: about, help, then the lesson view, then the loading screen, toolbar last of these.
    std::vector<std::string> windows;
    for (form::Control* c : form.children())
        if (!form::isWindowless(c->kind()) && c->kind() != form::Kind::Timer && c->kind() != form::Kind::ImageList)
            windows.push_back(c->name());
    EXPECT_EQ(windows, (std::vector<std::string>{"Picture6", "Picture7", "R1", "Check1", "List1", "Picture2",
                                                 "Picture1", "Toolbar1", "StatusBar1"}));
}

TEST(Startup, CentringTable) {
    struct Case {
        int pxW, pxH;
        float left, top;
    } cases[] = {{1024, 768, 2340, 1582.5f}, {640, 480, -540, -577.5f}, {1920, 1080, 9060, 3922.5f}};
    for (const auto& c : cases) {
        Fakes f;
        f.windowSystem.screenW = c.pxW * 15.0f;
        f.windowSystem.screenH = c.pxH * 15.0f;
        Form1 form(f.services);
        form.Load();
        EXPECT_EQ(form.Left.raw(), c.left) << c.pxW;
        EXPECT_EQ(form.Top.raw(), c.top) << c.pxH;
        EXPECT_EQ(form.Width.raw(), 10680);
    }
}

TEST(Startup, FailuresAreSkippedStepByStep) {
    Fakes f;
    f.windowSystem.failScreen = true;
    f.player.failSource = true;
    f.clock.fail = true;
    Form1 form(f.services);
    form.Left.init(123);
    form.Load();
    EXPECT_EQ(form.Left.raw(), 123);  // left where the system placed it
    EXPECT_EQ(f.player.calls, std::vector<std::string>{"play"});  // play still follows
    EXPECT_EQ(form.StartTime, 0);
    EXPECT_EQ(form.List1.items().size(), 23u);
    EXPECT_FALSE(form.R1.Visible.raw());
}

TEST(Startup, StartTimeIsTheTimeOfDayAsAFractionOfADay) {
    Fakes f;
    f.clock.now = 12 * 3600;
    Form1 form(f.services);
    form.Load();
    EXPECT_EQ(form.StartTime, 0.5);
}

TEST(Startup, ProgramInTheRootFolderGivesTwoSeparators) {
    Fakes f;
    f.windowSystem.folder = "C:\\";
    Form1 form(f.services);
    form.Load();
    EXPECT_EQ(f.player.calls.front(), "source:C:\\\\المقدمة.amr");
}

TEST(Startup, SecondCopyRunsLoadToItsEndThenUnloads) {
    Fakes f;
    f.windowSystem.another = true;
    Form1 form(f.services);
    int unloads = 0;
    std::int16_t seenCancel = -1;
    auto handler = form.Unload;
    form.Unload = [&](std::int16_t& c) { ++unloads; handler(c); seenCancel = c; };
    form.Load();
    EXPECT_EQ(f.player.calls.size(), 2u);
    EXPECT_EQ(form.List1.items().size(), 23u);
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(seenCancel, 0);
    EXPECT_FALSE(form.loaded());
}

TEST(Startup, AutoSizedLabelsKeepTheirReadingEdge) {
    Fakes f;
    Form1 form(f.services);
    // Right-aligned: the right edge stays where it was designed.
    EXPECT_EQ(form.Label2.Left.raw() + form.Label2.Width.raw(), 1830 + 1785);
    EXPECT_EQ(form.Label2.Width.raw(), 22 * 60);
    // The credits line keeps its designed start.
    EXPECT_EQ(form.Label5.Left.raw(), -8880);
    // A new caption keeps the right edge too.
    const float right = form.Label3.Left.raw() + form.Label3.Width.raw();
    form.Label3.Caption = "عام الحزن ";
    EXPECT_EQ(form.Label3.Width.raw(), 10 * 60);
    EXPECT_EQ(form.Label3.Left.raw() + form.Label3.Width.raw(), right);
}
