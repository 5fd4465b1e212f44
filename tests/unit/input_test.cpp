/*
 * Drives the window through form::Input with scripts of keys and pointer actions and compares what
 * reaches the controls. A Session builds the fakes, the loaded form and its input, then wraps the
 * controls' events so that they write to a log before their own handlers run. reach brings the
 * window to a stage and empties the log; run then splits a script into tokens and sends them on as
 * keys, pointer actions or a close. Besides the log, the tests check the list's row, the pointer
 * shape, the tips and the modality.
 */
#include <algorithm>
// What pointer and keys reach, stage by stage, through the window's input.
#include "Fakes.h"

#include <map>
#include <sstream>

namespace {

// The help and about stages are reached by way of Lessons. For Question, reach stops at Lessons,
// since the question is open only while a call to show lasts; the test opens it itself.
enum class Stage { Loading, Offering, Lessons, HelpOpening, HelpOpen, HelpOverFocus, About, Question };

const char* stageName(Stage s) {
    switch (s) {
    case Stage::Loading: return "loading screen";
    case Stage::Offering: return "loading screen, click picture at rest";
    case Stage::Lessons: return "lesson view";
    case Stage::HelpOpening: return "help panel opening";
    case Stage::HelpOpen: return "help panel open";
    case Stage::HelpOverFocus: return "help panel open over the focused toolbar";
    case Stage::About: return "about panel";
    case Stage::Question: return "exit question open";
    }
    return "?";
}

// A window loaded and shown, its input wired as the backend wires it, and a
// log of every event that input raises on a control, handled or not.
struct Session {
    // form is built from fakes.services, and input from form and the modality, so this order of
    // members must stay: each is made after what it uses and destroyed before it.
    Fakes fakes;
    Form1 form{fakes.services};
    form::Input input{form, &fakes.modality};
    std::vector<std::string> log;

    Session() {
        form.setHandle(0x2A);
        form.Load();
        form.Visible = true;
        wireInput(input, form, fakes.windowSystem);
        for (form::Control* c : form.allControls()) record(*c);
    }

    void record(form::Control& c) {
        // inner is a copy of the handler taken before e is replaced; held by reference it would
        // call itself without end. The name is logged first, so a handler that opens the question
        // or throws still leaves its entry.
        auto wrap = [this](form::Event& e, std::string what) {
            e = [this, what, inner = e] {
                log.push_back(what);
                if (inner) inner();
            };
        };
        wrap(c.Click, c.name() + ".Click");
        wrap(c.DblClick, c.name() + ".DblClick");
        wrap(c.MouseMove, c.name() + ".MouseMove");
        if (c.kind() == form::Kind::CommandButton) wrap(static_cast<form::CommandButton&>(c).Press, c.name() + ".Press");
        if (&c == &form.Toolbar1)
            form.Toolbar1.ButtonClick = [this, inner = form.Toolbar1.ButtonClick](const form::ToolbarButton& b) {
                for (std::size_t i = 0; i < form.Toolbar1.buttons.size(); ++i)
                    if (form.Toolbar1.buttons[i].Key == b.Key) log.push_back("Toolbar1.ButtonClick:" + std::to_string(i + 1));
                inner(b);
            };
    }

    // The centre of a control in the window, or of a named spot.
    std::pair<float, float> at(const std::string& place) {
        // Buttons count from one, leftwards from Picture3: button3 lies 2.5 * 1530 = 3825 twips to
        // its left, which fakePartAt divides back to part 2. Rows count from zero: row2 lies 2 *
        // 240 + 120 = 600 twips below the list's top, and 2000 twips across clears the scroll bar.
        if (place.rfind("button", 0) == 0) return {form.Picture3.Left.raw() - (std::stoi(place.substr(6)) - 0.5f) * 1530, 400};
        if (place.rfind("row", 0) == 0)
            return {form.List1.Left.raw() + 2000, form.List1.Top.raw() + std::stoi(place.substr(3)) * 240 + 120};
        for (form::Control* c : form.allControls()) {
            if (c->name() != place) continue;
            float x = c->Left.raw() + c->Width.raw() / 2, y = c->Top.raw() + c->Height.raw() / 2;
            // A control's place is relative to the inside of its parent, so each parent below the
            // form adds its offset and its frame. The form adds nothing, which leaves window
            // coordinates.
            for (form::Control* p = c->parent(); p != &form; p = p->parent()) {
                x += p->Left.raw() + p->frameTwips();
                y += p->Top.raw() + p->frameTwips();
            }
            return {x, y};
        }
        ADD_FAILURE() << "no place " << place;
        return {0, 0};
    }

    void key(form::Key k, form::Modifiers m = 0) {
        input.key(k, m);
        // Only Tab logs the focus it leads to; other keys show through the events they raise.
        // Parts count from zero in the input and from one in the log, so part 2 of R1 reads
        // "@R1#3".
        if (k != form::Key::Tab) return;
        const form::Target f = input.focus();
        log.push_back("@" + (f.control ? f.control->name() : "none") + (f.part >= 0 ? "#" + std::to_string(f.part + 1) : ""));
    }

    // A script of inputs: keys by name ("Tab*3", "S-Tab", "Space"), and
    // pointer actions on a place ("click:row2", "dbl:Image5", "rclick:",
    // "cclick:" with Ctrl, "press:", "move:", "release:", "drag:"), "close".
    void run(const std::string& script) {
        using form::Key;
        const std::map<std::string, Key> keys{{"Tab", Key::Tab}, {"Space", Key::Space}, {"Enter", Key::Enter},
                                              {"Escape", Key::Escape}, {"Up", Key::Up}, {"Down", Key::Down},
                                              {"Home", Key::Home}, {"End", Key::End}};
        std::istringstream in(script);
        std::string tok;
        while (in >> tok) {
            int times = 1;
            if (auto star = tok.find('*'); star != std::string::npos) {
                times = std::stoi(tok.substr(star + 1));
                tok = tok.substr(0, star);
            }
            for (int i = 0; i < times; ++i) {
                // A misspelt key falls through to pointer. Having no colon, it makes npos + 1 wrap
                // to 0, so the whole word serves as both verb and place, and the test fails
                // instead of skipping it.
                if (tok == "S-Tab") key(Key::Tab, form::Shift);
                else if (keys.count(tok)) key(keys.at(tok));
                else if (tok == "close") log.push_back(input.close() ? "closed" : "not closed");
                else pointer(tok.substr(0, tok.find(':')), tok.substr(tok.find(':') + 1));
            }
        }
    }

    void pointer(const std::string& verb, const std::string& place) {
        using form::Button;
        const auto [x, y] = at(place);
        if (verb == "click" || verb == "rclick" || verb == "cclick") {
            const Button b = verb == "rclick" ? Button::Right : Button::Left;
            const form::Modifiers m = verb == "cclick" ? form::Ctrl : 0;
            input.press(x, y, b, m);
            input.release(x, y, b, m);
        } else if (verb == "dbl") {
            // A double click arrives as press, release, double click, release. The first pair
            // gives Click and the third call DblClick; the last release must add no second Click.
            input.press(x, y, Button::Left);
            input.release(x, y, Button::Left);
            input.doubleClick(x, y, Button::Left);
            input.release(x, y, Button::Left);
        } else if (verb == "drag") {
            // If a handler hands the move to the window system, the hook set in wireInput makes
            // the input give up the capture, so the release below finds no press to complete.
            input.press(x, y, Button::Left);
            input.move(x + 300, y);
            input.release(x + 300, y, Button::Left);
        } else if (verb == "press") {
            input.press(x, y, Button::Left);
        } else if (verb == "move") {
            input.move(x, y);
        } else if (verb == "release") {
            input.release(x, y, Button::Left);
        } else {
            ADD_FAILURE() << "no verb " << verb;
        }
    }

    void reach(Stage s) {
        // The timers count in microseconds, so this is twenty seconds.
        if (s != Stage::Loading) form.timers.advanceBy(20'000'000);  // the halves have parted, the click picture rests
        if (s != Stage::Loading && s != Stage::Offering) run("click:Image2");
        // The keys leave the focus on the toolbar's third button beneath the panel, whereas the
        // click used for HelpOpen gives the toolbar no focus.
        if (s == Stage::HelpOverFocus) run("Tab*3 Space");
        if (s == Stage::About) run("Tab*2 Space");
        if (s == Stage::HelpOpening || s == Stage::HelpOpen) run("click:button3");
        if (s == Stage::HelpOpen || s == Stage::HelpOverFocus)
            while (form.Timer10.Enabled.raw()) form.Timer10.Tick();
        // Drops the events of the steps that led here, so a test sees only its own.
        log.clear();
    }
};

} // namespace

TEST(Input, WhatEachStageLetsKeysAndPointerReach) {
    using S = Stage;
    using V = std::vector<std::string>;
    const V lessonStops{"@Toolbar1#1", "@Toolbar1#2", "@Toolbar1#3", "@Toolbar1#4", "@Toolbar1#5", "@Toolbar1#6",
                        "@List1",      "@Check1",     "@R1#1",       "@R1#2",       "@R1#3",       "@Toolbar1#1"};
    struct Case {
        Stage stage;
        const char* script;
        V reached;
    } cases[] = {
        // Nothing beneath the loading screen takes a key or a click.
        {S::Loading, "Space Space Enter Tab S-Tab Space", {"@none", "@none"}},
        {S::Loading, "click:button1 click:button3 click:Image3", {"Picture4.Click", "Picture4.Click", "Picture4.Click"}},
        {S::Loading, "dbl:Picture5", {"Picture5.Click", "Picture5.DblClick"}},
        {S::Offering, "Tab Space click:button3", {"@none", "Picture2.Click"}},
        {S::Offering, "click:Image2 Tab", {"Image2.Click", "@Toolbar1#1"}},
        // The lesson view: the Tab column over what is shown, both ways.
        {S::Lessons, "Tab*12", lessonStops},
        {S::Lessons, "S-Tab*3", {"@R1#3", "@R1#2", "@R1#1"}},
        {S::Lessons, "Tab Space", {"@Toolbar1#1", "Toolbar1.ButtonClick:1"}},
        {S::Lessons, "Tab*7 Down Space Enter", {"@Toolbar1#1", "@Toolbar1#2", "@Toolbar1#3", "@Toolbar1#4", "@Toolbar1#5",
                                                 "@Toolbar1#6", "@List1", "List1.Click"}},
        {S::Lessons, "S-Tab*4 Space Enter Space", {"@R1#3", "@R1#2", "@R1#1", "@Check1", "Check1.Click", "Check1.Click"}},
        // Only the left button clicks; the list keeps its one row.
        {S::Lessons, "click:row2 click:row2 rclick:row4 cclick:row2", {"List1.Click", "List1.Click", "List1.Click"}},
        {S::Lessons, "dbl:row3 dbl:Check1 dbl:button6", {"List1.Click", "List1.DblClick", "Check1.Click", "Check1.DblClick",
                                                         "Toolbar1.ButtonClick:6", "Toolbar1.DblClick"}},
        {S::Lessons, "rclick:button1 rclick:Image3 click:Image3", {"Image3.Click"}},
        // A click focuses what takes keys, but for the toolbar.
        {S::Lessons, "click:Check1 Tab click:button5 Tab", {"Check1.Click", "@R1#1", "Toolbar1.ButtonClick:5", "@R1#2"}},
        // A hidden label takes nothing; the background beneath does.
        {S::Lessons, "move:Label3 click:row0 move:Label3", {"Image1.MouseMove", "List1.Click", "Label3.MouseMove"}},
        // The window system's move takes the mouse: no click follows.
        {S::Lessons, "drag:Image1", {"Image1.MouseMove"}},
        // While the help panel opens its buttons lie beyond the window's edge.
        {S::HelpOpening, "Tab S-Tab Space click:button3 click:row2", {"@none", "@none", "Image7.Click", "Image7.Click"}},
        {S::HelpOpen, "Tab*3", {"@Cmnd1", "@Cmnd2", "@Cmnd1"}},
        {S::HelpOpen, "Tab Space Tab Enter click:Cmnd1", {"@Cmnd1", "Cmnd1.Press", "@Cmnd2", "Cmnd2.Press", "Cmnd1.Press"}},
        {S::HelpOverFocus, "Space Enter Tab", {"@Cmnd1"}},
        // The about panel: its pictures take clicks, nothing takes keys.
        {S::About, "Space Enter Tab Space Down", {"@Toolbar1#2"}},
        {S::About, "click:button1 dbl:Image5", {"Picture6.Click", "Image5.Click", "Image5.DblClick"}},
        {S::About, "press:Image5 move:Image6 release:Image6 click:Image6", {"Image5.MouseMove", "Image6.Click"}},
        // While the exit question is open the window takes nothing, not even a close.
        {S::Question, "Tab Space Enter Escape click:row2 dbl:button1 click:Check1 move:Image1 close", {"@none", "not closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(stageName(c.stage)) + ": " + c.script);
        // A fresh window for each case, so that focus, row and open panels do not carry over.
        Session s;
        s.reach(c.stage);
        if (c.stage == S::Question) {
            V during;
            // The script has to run inside show, while the question is open. The button's own
            // entry was logged before its handler ran, so clear drops it, and during keeps the
            // result apart from anything logged after the answer.
            s.fakes.messageBox.whileOpen = [&] {
                s.log.clear();
                s.run(c.script);
                during = s.log;
            };
            s.run("click:button1");
            ASSERT_EQ(s.fakes.messageBox.shown.size(), 1u);
            EXPECT_EQ(during, c.reached);
        } else {
            s.run(c.script);
            EXPECT_EQ(s.log, c.reached);
        }
    }
}

TEST(Input, TheWindowTakesInputAgainOnceTheQuestionIsAnswered) {
    Session s;
    s.reach(Stage::Lessons);
    s.run("Tab Space");  // the exit question, answered No
    ASSERT_EQ(s.fakes.messageBox.shown.size(), 1u);
    EXPECT_FALSE(s.fakes.modality.active());
    s.log.clear();
    // The focus stayed on the first button through the question, so one Tab leads to the second.
    s.run("Tab click:row1 close");
    EXPECT_EQ(s.log, (std::vector<std::string>{"@Toolbar1#2", "List1.Click", "closed"}));
    // A question that fails ends the program; the window is modal no more.
    Session t;
    t.reach(Stage::Lessons);
    t.fakes.messageBox.fail = true;
    // The fake throws RuntimeError out of show, the program is ended in answer, and the fake
    // window system turns that into ProgramEnded, which unwinds through the input to here.
    EXPECT_THROW(t.run("Tab Space"), ProgramEnded);
    EXPECT_FALSE(t.fakes.modality.active());
}

TEST(Input, APressDuringTheQuestionEndsTheOneHeldFromBefore) {
    Session s;
    s.reach(Stage::Lessons);
    const float x = s.form.Image3.Left.raw() + s.form.Picture3.Left.raw() + 60;
    const float y = s.form.Image3.Top.raw() + s.form.Picture3.Top.raw() + 60;
    s.log.clear();
    s.input.press(x, y, form::Button::Left);
    {
        // The scope makes the window modal without opening a box, and ends before the release. The
        // second press raises no click of its own, yet it makes the input forget the held one.
        form::Modality::Scope question(s.fakes.modality);
        s.input.doubleClick(x, y, form::Button::Left);
    }
    s.input.release(x, y, form::Button::Left);
    EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "Image3.Click"), 0);
}

TEST(Input, ListKeysMoveTheOneRowAndClickOncePerChange) {
    Session s;
    s.reach(Stage::Lessons);
    s.run("Tab*7");
    s.log.clear();
    // Each step goes on from the row of the one before. The first Up finds no row chosen and picks
    // row 0 with a click; a key that changes nothing, such as Up at row 0 or Down at row 22, the
    // last, gives none.
    struct Step {
        const char* keys;
        int row;
        int clicks;
    } steps[] = {{"Up", 0, 1}, {"Up", 0, 0}, {"Down Down", 2, 2}, {"End End", 22, 1}, {"Down", 22, 0}, {"Home", 0, 1}};
    for (const Step& st : steps) {
        s.log.clear();
        s.run(st.keys);
        EXPECT_EQ(s.form.List1.ListIndex.raw(), st.row) << st.keys;
        EXPECT_EQ(s.log.size(), std::size_t(st.clicks)) << st.keys;
    }
    // Page keys move by the rows in view, less one.
    s.input.key(form::Key::PageDown);
    // wireInput sets 17 rows in view, so a page is 16 rows: from 0 to 16 and back.
    EXPECT_EQ(s.form.List1.ListIndex.raw(), 16);
    s.input.key(form::Key::PageUp);
    EXPECT_EQ(s.form.List1.ListIndex.raw(), 0);
    // The lesson plays each time the row changes.
    EXPECT_EQ(s.fakes.player.calls.back(), "play");
}

TEST(Input, PointerShapeAndTipsComeFromTheControlUnderThePointer) {
    Session s;
    // The move comes first because cursor takes no position and answers for where the pointer last
    // went. "(own)" stands for no answer at all, which keeps it apart from an empty tip.
    auto over = [&](const std::string& place) {
        const auto [x, y] = s.at(place);
        s.input.move(x, y);
        return std::pair{s.input.cursor(), s.input.toolTip(x, y).value_or("(own)")};
    };
    using form::Pointer;
    EXPECT_EQ(over("Picture4"), std::pair(std::optional(Pointer::Default), std::string("انتظر التحميل")));
    // The loading screen covers the toolbar, so its pointer and tip answer here too.
    EXPECT_EQ(over("button3"), std::pair(std::optional(Pointer::Default), std::string("انتظر التحميل")));
    s.reach(Stage::Lessons);
    EXPECT_EQ(over("Label3"), std::pair(std::optional(Pointer::SizeAll), std::string("تحريك البرنامج بأي مكان ")));
    EXPECT_EQ(over("button3"), std::pair(std::optional(Pointer::Custom), std::string("كيفية استخدام البرنامج")));
    EXPECT_EQ(over("Image3"), std::pair(std::optional(Pointer::Custom), std::string("جعل البرنامج اسفل في شريط المهام")));
    EXPECT_EQ(over("row1"), std::pair(std::optional(Pointer::Custom), std::string()));
    // The player keeps its own pointer and tips.
    EXPECT_EQ(over("R1"), std::pair(std::optional<Pointer>(), std::string("(own)")));
}
