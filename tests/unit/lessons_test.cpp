#include "Fakes.h"

#include "app/lessons/Lessons.h"

#include <set>

TEST(Catalogue, RowsFollowTheirRules) {
    const auto& rows = lessons::catalogue();
    std::set<std::string_view> paths;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        EXPECT_EQ(r.title.back() == ' ', i >= 4) << i;
        EXPECT_TRUE(r.path.ends_with(".DLL")) << i;
        EXPECT_TRUE(r.path.starts_with(i <= 10 ? "C:\\WINDOWS\\system\\security\\" : "C:\\WINDOWS\\fghty\\")) << i;
        paths.insert(r.path);
    }
    EXPECT_EQ(paths.size(), 23u);
}

using Lessons = FormTest;

TEST_F(Lessons, ChoosingARowNamesItsCaptionAndPlaysItsPath) {
    struct Case {
        int index;
        const char* caption;
        const char* path;
    } cases[] = {
        {0, "Olvarin", "C:\\WINDOWS\\system\\security\\sdr.DLL"},
        {7, "بدء الدعوة سرا", "C:\\WINDOWS\\system\\security\\drgf.DLL"},
        {10, "عام الحزن ", "C:\\WINDOWS\\system\\security\\sfrggnh.DLL"},
        {15, "عزوة بدر", "C:\\WINDOWS\\fghty\\hyyed.DLL"},
        {22, "وفاة رسول الله صلى الله عليه وسلم", "C:\\WINDOWS\\fghty\\rtygnb.DLL"},
    };
    form.Image2.Click();
    for (const auto& c : cases) {
        fakes.player.calls.clear();
        form.List1.ListIndex = c.index;
        form.List1.Click();
        EXPECT_TRUE(form.Label4.Visible.raw());
        EXPECT_TRUE(form.Label3.Visible.raw());
        EXPECT_EQ(form.Label3.Caption.raw(), c.caption);
        EXPECT_EQ(fakes.player.calls, (std::vector<std::string>{std::string("source:") + c.path, "play"}));
        EXPECT_EQ(form.List1.ListIndex.raw(), c.index);
    }
}

TEST_F(Lessons, IndexOutsideTheCatalogueDoesNothing) {
    for (int index : {-1, -2, 23, 32767, -32768}) {
        form.List1.ListIndex = index;
        form.List1.Click();
        EXPECT_FALSE(form.Label3.Visible.raw()) << index;
        EXPECT_TRUE(fakes.player.calls.empty()) << index;
    }
    form.List1.failOn(form::Prop::ListIndex, form::Access::Read);
    form.List1.Click();
    EXPECT_FALSE(form.Label4.Visible.raw());
}

TEST_F(Lessons, FailedSourceIsStillFollowedByPlay) {
    form.List1.ListIndex = 3;
    fakes.player.failSource = true;
    form.Label3.failOn(form::Prop::Caption, form::Access::Write);
    form.List1.Click();
    EXPECT_EQ(fakes.player.calls, std::vector<std::string>{"play"});
    EXPECT_TRUE(form.Label3.Visible.raw());
}

TEST_F(Lessons, RepeatBoxSendsLoopOnlyWhenClicked) {
    struct Case {
        int value;
        const char* sent;
    } cases[] = {{1, "loop:1"}, {0, "loop:0"}, {2, "loop:0"}};
    for (const auto& c : cases) {
        fakes.player.calls.clear();
        form.Check1.Value = c.value;
        form.Check1.Click();
        EXPECT_EQ(fakes.player.calls, std::vector<std::string>{c.sent}) << c.value;
    }
    // A lesson change sends no loop setting.
    form.Check1.Value = 1;
    form.Check1.Click();
    fakes.player.calls.clear();
    form.List1.ListIndex = 5;
    form.List1.Click();
    EXPECT_EQ(fakes.player.calls.size(), 2u);
    // An unreadable value counts as ticked.
    fakes.player.calls.clear();
    form.Check1.Value = 0;
    form.Check1.failOn(form::Prop::Value, form::Access::Read);
    form.Check1.Click();
    EXPECT_EQ(fakes.player.calls, std::vector<std::string>{"loop:1"});
}
