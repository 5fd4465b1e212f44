/*
 * Checks the about panel's link and its close picture on a loaded window with the fake shell. A
 * click on Image5 goes through StartDoc, which converts its texts, hands them to the shell and
 * gives back the shell's result. The fake records both stages and can be told to fail in either.
 */
#include "Fakes.h"
#include "app/SiteHost.h"

using About = FormTest;

TEST_F(About, LinkOpensThePageThroughTheShellAndStaysShown) {
    form.Picture6.Visible = true;
    form.Image5.Click();
    form.Image5.Click();
    ASSERT_EQ(fakes.shell.opened.size(), 2u);
    const auto& c = fakes.shell.opened[0];
    EXPECT_EQ(c.owner, 0x10010);
    EXPECT_EQ(c.verb, "Open");
    EXPECT_EQ(c.file, std::string("http://") + OLVARIN_SITE_HOST +
                          "/subject2.asp?lang=ar&parent_id=599&sub_id=9347");
    EXPECT_EQ(c.parameters, "");
    EXPECT_EQ(c.folder, "C:\\");
    EXPECT_EQ(c.show, 1);
    // Each click converts four texts, folder first and verb last, so two clicks leave the same
    // four twice.
    EXPECT_EQ(fakes.shell.conversions, (std::vector<std::string>{"C:\\", "", c.file, "Open",
                                                                 "C:\\", "", c.file, "Open"}));
    EXPECT_TRUE(form.Picture6.Visible.raw());
}

TEST_F(About, StartDocRoundTripsTheNameAndReturnsTheShellResult) {
    fakes.shell.result = 2;  // a failure code: returned, not raised
    std::string doc = "http://host.example/";
    EXPECT_EQ(form.StartDoc(doc), 2);
    EXPECT_EQ(doc, "http://host.example/");
}

TEST_F(About, FailureInsideStartDocEndsItAndTheCallerSkipsOn) {
    form.Picture6.Visible = true;
    fakes.shell.failConvert = true;
    std::string doc = "x";
    // The error leaves StartDoc but not Image5.Click, which carries on without it.
    EXPECT_THROW(form.StartDoc(doc), form::RuntimeError);
    EXPECT_NO_THROW(form.Image5.Click());
    fakes.shell.failConvert = false;
    fakes.shell.failOpen = true;
    EXPECT_NO_THROW(form.Image5.Click());
    EXPECT_TRUE(fakes.shell.opened.empty());
    EXPECT_TRUE(form.Picture6.Visible.raw());
}

TEST_F(About, CloseHidesThePanelAndKeepsItsFrames) {
    form.Picture6.Visible = true;
    form.Image5.MouseMove();
    form.Image6.Click();
    EXPECT_FALSE(form.Picture6.Visible.raw());
    form.Picture6.Visible = true;
    // Closing leaves the frame that the move over Image5 set; a move over Picture6 itself takes it
    // off.
    EXPECT_EQ(form.Image5.BorderStyle.raw(), 1);
    form.Picture6.MouseMove();
    EXPECT_EQ(form.Image5.BorderStyle.raw(), 0);
}
