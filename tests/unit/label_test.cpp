// Auto-sized labels that wrap: the size follows the lines, the reading edge stays.
#include "Fakes.h"

TEST(Label, WrappedCaptionGrowsDownwardAndKeepsItsRightEdge) {
    FakeMeasure m;
    form::Window w("W");
    form::Label l("L", &w);
    l.Left.init(1000);
    l.Top.init(300);
    l.Width.init(500);
    l.AutoSize = true;
    l.Alignment = 1;
    l.WrapWidth = 600;
    l.measure = &m;
    struct Case {
        int chars;
        float width, height;
    };
    // Short, exactly the room, one character over, three lines, and short again.
    for (const Case& c : {Case{5, 300, 195}, Case{10, 600, 195}, Case{11, 600, 390}, Case{25, 600, 585},
                          Case{4, 240, 195}}) {
        l.Caption = std::string(std::size_t(c.chars), 'x');
        EXPECT_EQ(l.Width.raw(), c.width) << c.chars;
        EXPECT_EQ(l.Height.raw(), c.height) << c.chars;
        EXPECT_EQ(l.Left.raw() + l.Width.raw(), 1500) << c.chars;
        EXPECT_EQ(l.Top.raw(), 300) << c.chars;
    }
}

TEST(Label, NowPlayingCaptionWrapsInTheRoomLeftOfItsLeadIn) {
    Fakes f;
    Form1 form(f.services);
    const float right = form.Label3.Left.raw() + form.Label3.Width.raw();
    EXPECT_EQ(right, 1440 + 810);
    EXPECT_LT(right, form.Label4.Left.raw());
    EXPECT_GT(form.Label3.WrapWidth, 0);
    // The longest caption, 37 characters at 60 twips, needs two lines of the room.
    form.Label3.Caption = "من يبايع رسول الله صلى الله عليه وسلم";
    EXPECT_EQ(form.Label3.Left.raw() + form.Label3.Width.raw(), right);
    EXPECT_GE(form.Label3.Left.raw(), 0);
    EXPECT_EQ(form.Label3.Height.raw(), 2 * 195);
}
