#include "Fakes.h"

class Toolbar : public FormTest {
protected:
    void press(int index) { form.Toolbar1.ButtonClick(form.Toolbar1.buttons.at(std::size_t(index - 1))); }
    void pressKey(const std::string& key) {
        form::ToolbarButton b{"", key, "", 0};
        form.Toolbar1.ButtonClick(b);
    }
    void SetUp() override {
        FormTest::SetUp();
        form.Image2.Click();  // commands are reached from the lesson view
    }
};

TEST_F(Toolbar, ButtonsAsDesigned) {
    ASSERT_EQ(form.Toolbar1.buttons.size(), 6u);
    const std::vector<std::string> keys{"خروج", "عن البرنامج", "مساعدة", "Tamsivel", "الصوتيات", "الشريط"};
    const std::vector<int> images{5, 3, 2, 4, 1, 0};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(form.Toolbar1.buttons[i].Key, keys[i]);
        EXPECT_EQ(form.Toolbar1.buttons[i].Image, images[i]);
    }
    EXPECT_EQ(form.Toolbar1.buttons[3].Caption, "موقع Tamsivel");
    EXPECT_EQ(form.Toolbar1.buttons[5].Caption, "شاشة التحميل");
}

TEST_F(Toolbar, DispatchGoesByKeyNeverByCaption) {
    press(6);  // caption "شاشة التحميل"
    EXPECT_TRUE(form.Timer6.Enabled.raw());
    press(4);  // caption "موقع Tamsivel"
    ASSERT_EQ(fakes.shell.opened.size(), 1u);
    EXPECT_EQ(fakes.shell.opened[0].file, std::string(Form1::SiteHome));
    press(4);  // each click opens it once more
    EXPECT_EQ(fakes.shell.opened.size(), 2u);
    press(2);
    EXPECT_TRUE(form.Picture6.Visible.raw());
    press(5);
    EXPECT_FALSE(form.Picture6.Visible.raw());
    EXPECT_TRUE(fakes.messageBox.shown.empty());
}

TEST_F(Toolbar, NearMissKeysRunNothing) {
    form.Timer6.Enabled = false;
    for (const char* key : {"الشريط ", "خروج ", "عن البرنامج ", "مساعده", "tamsivel", "إلصوتيات", "شاشة التحميل", ""})
        pressKey(key);
    form.Toolbar1.failOn(form::Prop::Key, form::Access::Read);
    press(1);
    EXPECT_TRUE(fakes.messageBox.shown.empty());
    EXPECT_TRUE(fakes.shell.opened.empty());
    EXPECT_FALSE(form.Timer6.Enabled.raw());
    EXPECT_FALSE(form.Timer9.Enabled.raw());
    EXPECT_FALSE(form.Picture6.Visible.raw());
    EXPECT_FALSE(form.Picture7.Visible.raw());
}

TEST_F(Toolbar, ExitAsksAndNoLeavesEverything) {
    fakes.messageBox.answer = 7;
    form.Timer9.Enabled = false;
    press(1);
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_EQ(fakes.messageBox.shown[0].prompt, "هل تريد الخروج من البرنامج");
    EXPECT_EQ(fakes.messageBox.shown[0].title, "رسالة تاكيد");
    EXPECT_EQ(fakes.messageBox.shown[0].flags, 1048644u);
    EXPECT_TRUE(fakes.windowSystem.calls.empty());
    EXPECT_TRUE(form.Timer1.Enabled.raw());
    EXPECT_TRUE(form.loaded());
}

TEST_F(Toolbar, ExitYesOrAFailedQuestionEnds) {
    for (bool fail : {false, true}) {
        fakes.messageBox.answer = fail ? 7 : 6;
        fakes.messageBox.fail = fail;
        fakes.windowSystem.calls.clear();
        EXPECT_THROW(press(1), ProgramEnded);
        EXPECT_EQ(fakes.windowSystem.calls, std::vector<std::string>{"end"});
    }
}

TEST_F(Toolbar, HelpCommandTouchesOnlyItsThreeSteps) {
    form.Cmnd1.Text = "تشغيل";
    std::vector<std::string> log;
    struct Spy : form::ControlObserver {
        std::vector<std::string>& log;
        explicit Spy(std::vector<std::string>& l) : log(l) {}
        void controlChanged(form::Control& c, form::Prop) override { log.push_back(c.name()); }
    } spy(log);
    form.setObserverAll(&spy);
    press(3);
    EXPECT_EQ(log, (std::vector<std::string>{"Timer9", "Picture7", "Timer10"}));
    EXPECT_EQ(form.Cmnd1.Text.raw(), "تشغيل");
    // The three steps are independent.
    form.Picture7.Visible = false;
    form.Timer9.Enabled = false;
    form.Timer10.Enabled = false;
    form.Picture7.failOn(form::Prop::Visible, form::Access::Write);
    press(3);
    EXPECT_TRUE(form.Timer9.Enabled.raw());
    EXPECT_TRUE(form.Timer10.Enabled.raw());
}
