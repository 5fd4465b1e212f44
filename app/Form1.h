// The program's one window: its control tree, its start time and its handlers.
#pragma once

#include "app/SiteHost.h"
#include "app/media/RealAudio.h"
#include "runtime/form/Controls.h"
#include "runtime/form/Services.h"
#include "runtime/form/TimerQueue.h"

#include <cstdint>
#include <string>

// Declaration order carries meaning three times over: it sets the stacking, it builds each
// container before the children that take its address, and it builds the timer queue before the
// timers that refer to it. Moving a member can break any of these.
class Form1 : public form::Window {
public:
    explicit Form1(form::Services& services);

    // The host macro must expand to a string literal, since the compiler joins it with its
    // neighbours.
    static constexpr const char* SiteHome = "http://" OLVARIN_SITE_HOST "/";
    static constexpr const char* SitePage =
        "http://" OLVARIN_SITE_HOST "/subject2.asp?lang=ar&parent_id=599&sub_id=9347";
    // Begins with a backslash because Form_Load appends it directly to the program folder.
    static constexpr const char* IntroFile = "\\المقدمة.amr";

    // Every Timer below receives this queue in its constructor, so it must be built before them
    // and destroyed after them.
    form::TimerQueue timers;
    // Time of day at Load as a fraction of a day, from 0 up to 1: 06:00 is 21600 / 86400 = 0.25.
    double StartTime = 0;

    // Tree order is stacking order, first on top.
    form::PictureBox Picture6{"Picture6", this};
    form::Image Image6{"Image6", &Picture6};
    form::Image Image5{"Image5", &Picture6};
    form::PictureBox Picture7{"Picture7", this};
    form::CommandButton Cmnd2{"Cmnd2", &Picture7};
    form::Timer Timer11{"Timer11", &Picture7, timers};
    form::Timer Timer10{"Timer10", &Picture7, timers};
    form::CommandButton Cmnd1{"Cmnd1", &Picture7};
    form::Timer Timer9{"Timer9", &Picture7, timers};
    form::Image Image8{"Image8", &Picture7};
    form::Image Image7{"Image7", &Picture7};
    // Has no initialiser here because it also needs the player service, which the constructor
    // passes in.
    media::RealAudio R1;
    form::CheckBox Check1{"Check1", this};
    form::ListBox List1{"List1", this};
    form::Timer Timer8{"Timer8", this, timers};
    form::Timer Timer7{"Timer7", this, timers};
    form::Timer Timer6{"Timer6", this, timers};
    form::Timer Timer5{"Timer5", this, timers};
    form::Timer Timer4{"Timer4", this, timers};
    // Container of the loading screen. It covers what is declared after it, but R1, Check1 and
    // List1 come before it and so must stay hidden until it is gone.
    form::PictureBox Picture2{"Picture2", this};
    form::PictureBox Picture5{"Picture5", &Picture2};
    form::PictureBox Picture4{"Picture4", &Picture2};
    // Declared after both cover pictures, so it lies beneath them until they slide away.
    form::Image Image2{"Image2", &Picture2};
    form::Timer Timer3{"Timer3", this, timers};
    form::PictureBox Picture1{"Picture1", this};
    form::Label Label5{"Label5", &Picture1};
    form::Timer Timer2{"Timer2", this, timers};
    form::ImageList ImageList1{"ImageList1", this};
    form::Toolbar Toolbar1{"Toolbar1", this};
    form::PictureBox Picture3{"Picture3", &Toolbar1};
    form::Label Label6{"Label6", &Picture3};
    form::Image Image3{"Image3", &Picture3};
    form::StatusBar StatusBar1{"StatusBar1", this};
    form::Timer Timer1{"Timer1", this, timers};
    form::Label Label7{"Label7", this};
    form::Label Label4{"Label4", this};
    form::Image Image4{"Image4", this};
    form::Label Label2{"Label2", this};
    form::Label Label1{"Label1", this};
    form::Label Label3{"Label3", this};
    form::Image Image1{"Image1", this};

    // Public procedures of the window.
    void ClearSelections();
    // DocName is both input and output: on return it holds the name after a round trip through
    // ANSI.
    std::int32_t StartDoc(std::string& DocName);

private:
    void design();
    void bind();
    void windowDrag();
    void End();

    void Form_Load();
    void Form_Unload(std::int16_t& Cancel);

    void List1_Click();
    void Check1_Click();

    void Image1_MouseMove();
    void Image2_MouseMove();
    void Image3_MouseMove();
    void Image5_MouseMove();
    void Image6_MouseMove();
    void Picture2_MouseMove();
    void Picture3_MouseMove();
    void Picture4_MouseMove();
    void Picture5_MouseMove();
    void Picture6_MouseMove();
    void Image3_Click();

    void Timer6_Timer();
    void Timer4_Timer();
    void Timer5_Timer();
    void Timer8_Timer();
    void Timer7_Timer();
    void Image2_Click();

    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();

    void Cmnd1_Press();
    void Cmnd2_Press();
    void Timer9_Timer();
    void Timer10_Timer();
    void Timer11_Timer();
    void Image7_MouseMove();

    void Toolbar1_ButtonClick(const form::ToolbarButton& Button);

    void Image5_Click();
    void Image6_Click();

    // Held by reference, so the services must outlive the window. It is declared last and is
    // therefore unusable in the initialisers of the members above.
    form::Services& svc_;
};

// "HH:MM:SS" of a time of day, in whole seconds, with the given separator.
std::string formatClock(int seconds, const std::string& separator);
