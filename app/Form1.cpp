/*
 * Runs the window of a lesson player: a loading screen, a lesson list feeding one media player,
 * help and about panels, and a clock. The constructor lays out the controls, wires events to
 * handlers and then arms the timers; Load later starts the intro sound and fills the list. The
 * loading screen, the credits line and the help panel's width are animated by timers whose Enabled
 * flags hold the state: one handler starts a timer, whose own handler moves a control a little per
 * tick and switches the timer off at its limit.
 */
#include "app/Form1.h"

#include "app/lessons/Lessons.h"
#include "runtime/form/ResumeNext.h"

#include <cmath>
#include <cstdio>
#include <optional>

using form::step;
using form::test;

namespace {
// Values of the Win32 constants with these names. The MB_ flags occupy separate bits, so adding
// them gives the same number as combining them with a bitwise or.
constexpr int IDYES = 6;
constexpr std::uint32_t MB_YESNO = 4, MB_ICONINFORMATION = 64, MB_RTLREADING = 1048576;
constexpr int SW_SHOWNORMAL = 1;
} // namespace

// Hours are not wrapped here, so the caller keeps seconds below one day. With ":" as separator,
// 3725 gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, hence "01:02:05". A result longer
// than the buffer is cut short by snprintf.
std::string formatClock(int seconds, const std::string& separator) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d%s%02d%s%02d", seconds / 3600, separator.c_str(), seconds / 60 % 60,
                  separator.c_str(), seconds % 60);
    return buf;
}

// R1 takes the player from the parameter, not from svc_, because svc_ is declared last and is not
// yet bound when R1 is built. The body's order counts too: armDesigned() follows the calls that
// set the intervals and attach the Tick handlers.
Form1::Form1(form::Services& services)
    : form::Window("Form1"), R1("R1", this, services.player), svc_(services) {
    design();
    bind();
    timers.armDesigned();
}

// The lambdas capture this, so they hold only while the window object stays at the same address.
void Form1::bind() {
    Load = [this] { Form_Load(); };
    Unload = [this](std::int16_t& cancel) { Form_Unload(cancel); };

    List1.Click = [this] { List1_Click(); };
    Check1.Click = [this] { Check1_Click(); };

    Image1.MouseMove = [this] { Image1_MouseMove(); };
    Image2.MouseMove = [this] { Image2_MouseMove(); };
    Image3.MouseMove = [this] { Image3_MouseMove(); };
    Image5.MouseMove = [this] { Image5_MouseMove(); };
    Image6.MouseMove = [this] { Image6_MouseMove(); };
    Picture2.MouseMove = [this] { Picture2_MouseMove(); };
    Picture3.MouseMove = [this] { Picture3_MouseMove(); };
    Picture4.MouseMove = [this] { Picture4_MouseMove(); };
    Picture5.MouseMove = [this] { Picture5_MouseMove(); };
    Picture6.MouseMove = [this] { Picture6_MouseMove(); };
    Image3.Click = [this] { Image3_Click(); };

    Timer6.Tick = [this] { Timer6_Timer(); };
    Timer4.Tick = [this] { Timer4_Timer(); };
    Timer5.Tick = [this] { Timer5_Timer(); };
    Timer8.Tick = [this] { Timer8_Timer(); };
    Timer7.Tick = [this] { Timer7_Timer(); };
    Image2.Click = [this] { Image2_Click(); };

    Timer1.Tick = [this] { Timer1_Timer(); };
    Timer2.Tick = [this] { Timer2_Timer(); };
    Timer3.Tick = [this] { Timer3_Timer(); };

    Cmnd1.Press = [this] { Cmnd1_Press(); };
    Cmnd2.Press = [this] { Cmnd2_Press(); };
    Timer9.Tick = [this] { Timer9_Timer(); };
    Timer10.Tick = [this] { Timer10_Timer(); };
    Timer11.Tick = [this] { Timer11_Timer(); };
    Image7.MouseMove = [this] { Image7_MouseMove(); };

    Toolbar1.ButtonClick = [this](const form::ToolbarButton& b) { Toolbar1_ButtonClick(b); };

    Image5.Click = [this] { Image5_Click(); };
    Image6.Click = [this] { Image6_Click(); };
}

// Goes straight to the window system without unloading the window. main releases the player
// through that object's beforeEnd hook.
void Form1::End() { svc_.windowSystem.endProgram(); }

// ---- start-up ----

void Form1::Form_Load() {
    // Picture7 and Picture6 come first in the stacking order and would cover the loading screen if
    // left visible.
    step([&] { Picture7.Visible = false; });
    step([&] { Picture6.Visible = false; });
    step([&] { R1.SetSource(svc_.windowSystem.programFolder() + IntroFile); });
    step([&] { R1.DoPlay(); });
    step([&] { Label4.Visible = false; });
    step([&] { Label3.Visible = false; });
    step([&] { List1.Visible = false; });
    step([&] { R1.Visible = false; });
    step([&] { Check1.Visible = false; });
    // Centres the window, working in twips: on a screen 28800 wide, the designed width of 10680
    // gives a Left of (28800 - 10680) / 2 = 9060.
    step([&] {
        const double screenWidth = svc_.windowSystem.screenWidthTwips();
        const double width = Width;
        const double screenHeight = svc_.windowSystem.screenHeightTwips();
        const double height = Height;
        const float left = static_cast<float>((screenWidth - width) / 2);
        const float top = static_cast<float>((screenHeight - height) / 2);
        Move(left, top);
    });
    // Kept as a fraction of a day, the unit Timer1_Timer subtracts in.
    step([&] { StartTime = svc_.clock.secondsOfDay() / 86400.0; });
    // Titles go in catalogue order because List1_Click uses the list index directly as the
    // catalogue index.
    for (const auto& row : lessons::catalogue())
        step([&] { List1.AddItem(std::string(row.title)); });
    // main checks loaded() right after Load and returns before showing the window if it has been
    // unloaded.
    if (test([&] { return svc_.windowSystem.previousInstance(); }))
        step([&] { unloadWindow(); });
}

void Form1::Form_Unload(std::int16_t& /*Cancel*/) {}

// ---- lesson list and repeat box ----

void Form1::List1_Click() {
    // Stays empty if the read inside the step does not complete, which keeps a failed read apart
    // from row 0.
    std::optional<int> index;
    step([&] { index = List1.ListIndex; });
    if (!index) return;
    // The unsigned cast lets one comparison reject negative indexes as well: -1 becomes 65535. The
    // limit 22 is the last row of a 23-row catalogue and must change with LessonCount.
    if (static_cast<std::uint16_t>(*index) > 22) return;
    const lessons::LessonEntry& row = lessons::catalogue()[static_cast<std::size_t>(*index)];
    step([&] { Label4.Visible = true; });
    step([&] { Label3.Visible = true; });
    step([&] { Label3.Caption = std::string(row.caption); });
    step([&] { R1.SetSource(std::string(row.path)); });
    step([&] { R1.DoPlay(); });
}

void Form1::Check1_Click() {
    if (test([&] { return Check1.Value == 1; }))
        step([&] { R1.SetLoop(true); });
    else
        step([&] { R1.SetLoop(false); });
}

// ---- moving, hover frames, minimising ----

void Form1::ClearSelections() {
    // Undoes the frames that the images' MouseMove handlers switch on. It is called when the
    // pointer moves over Picture2, Picture3 or Picture6, the containers of these four images, so a
    // frame goes once the pointer leaves its image.
    step([&] { Image2.BorderStyle = 0; });
    step([&] { Image3.BorderStyle = 0; });
    step([&] { Image5.BorderStyle = 0; });
    step([&] { Image6.BorderStyle = 0; });
}

void Form1::windowDrag() {
    // The mouse capture is given up first so that the window system can take over the mouse for
    // the drag.
    step([&] { svc_.windowSystem.releaseCapture(); });
    step([&] { svc_.windowSystem.startWindowDrag(hWnd()); });
}

void Form1::Image1_MouseMove() { windowDrag(); }
void Form1::Picture2_MouseMove() {
    step([&] { ClearSelections(); });
    windowDrag();
}
void Form1::Picture4_MouseMove() { windowDrag(); }
void Form1::Picture5_MouseMove() { windowDrag(); }
void Form1::Picture3_MouseMove() { step([&] { ClearSelections(); }); }
void Form1::Picture6_MouseMove() { step([&] { ClearSelections(); }); }
void Form1::Image2_MouseMove() { step([&] { Image2.BorderStyle = 1; }); }
void Form1::Image3_MouseMove() { step([&] { Image3.BorderStyle = 1; }); }
void Form1::Image5_MouseMove() { step([&] { Image5.BorderStyle = 1; }); }
void Form1::Image6_MouseMove() { step([&] { Image6.BorderStyle = 1; }); }
void Form1::Image3_Click() { step([&] { WindowState = 1; }); }

// ---- loading screen ----

void Form1::Timer6_Timer() {
    // Fires once per start: it sets both cover pictures moving and then disables itself. The
    // toolbar can enable it again.
    step([&] { Timer4.Enabled = true; });
    step([&] { Timer5.Enabled = true; });
    step([&] { Timer6.Enabled = false; });
}

void Form1::Timer8_Timer() {
    step([&] { Timer7.Enabled = true; });
    step([&] { Timer8.Enabled = false; });
}

void Form1::Timer4_Timer() {
    // Slides the right-hand cover out past the window's right edge. From 5280 to a width of 10680
    // takes 540 ticks of 10; the next tick parks it wholly left of its container.
    if (test([&] { return Picture4.Left < Width; })) {
        step([&] { Picture4.Left = Picture4.Left + 10; });
    } else {
        step([&] { Picture4.Left = -Picture4.Width; });
        step([&] { Timer4.Enabled = false; });
    }
}

void Form1::Timer5_Timer() {
    // The left-hand cover goes the other way. Steps of 10 from 0 overshoot to -5300, so the final
    // tick sets exactly -5295, its negated width.
    if (test([&] { return Picture5.Left > -Picture5.Width; })) {
        step([&] { Picture5.Left = Picture5.Left - 10; });
    } else {
        step([&] { Picture5.Left = -Picture5.Width; });
        step([&] { Timer5.Enabled = false; });
    }
}

void Form1::Timer7_Timer() {
    // Brings the entry picture in from 10800 to 7440, which is 3360 / 30 = 112 moves.
    if (test([&] { return Image2.Left > 7440; }))
        step([&] { Image2.Left = Image2.Left - 30; });
    else
        step([&] { Timer7.Enabled = false; });
}

void Form1::Image2_Click() {
    // Hiding Picture2 takes the whole loading screen away with its children. The controls shown
    // next were hidden by Form_Load because they stack above it.
    step([&] { Picture2.Visible = false; });
    step([&] { Check1.Visible = true; });
    step([&] { R1.Visible = true; });
    step([&] { List1.Visible = true; });
    step([&] { Timer2.Enabled = true; });
}

// ---- clock and credits line ----

void Form1::Timer1_Timer() {
    step([&] {
        double elapsed = svc_.clock.secondsOfDay() / 86400.0 - StartTime;
        // A negative difference means midnight has passed. Started at 23:00 and read at 01:00, the
        // difference is about -0.9167; adding 1 gives 0.0833 of a day, or 02:00:00.
        if (elapsed < 0) elapsed += 1;
        // Rounding absorbs the small error of the day fractions, which truncation could turn into
        // a lost second. The remainder maps a value rounded up to 86400 back to 0.
        const int seconds = static_cast<int>(std::lround(elapsed * 86400)) % 86400;
        Label1.Caption = formatClock(seconds, svc_.clock.timeSeparator());
    });
}

void Form1::Timer2_Timer() {
    // One pass of the credits line ends past the strip's right edge. It then waits at minus its
    // own width until Timer3 enables this timer again.
    if (test([&] { return Label5.Left < Picture1.Width; })) {
        step([&] { Label5.Left = Label5.Left + 10; });
    } else {
        step([&] { Label5.Left = -Label5.Width; });
        step([&] { Timer2.Enabled = false; });
    }
}

void Form1::Timer3_Timer() { step([&] { Timer2.Enabled = true; }); }

// ---- help panel ----

void Form1::Cmnd1_Press() {
    // The button's text is itself the state: this word means the picture is scrolling. It must
    // match the text set in design() and the one written below exactly.
    if (test([&] { return std::string(Cmnd1.Text) == "إيقاف"; })) {
        step([&] { Timer9.Enabled = false; });
        step([&] { Cmnd1.Text = "تشغيل"; });
    } else {
        step([&] { Cmnd1.Text = "إيقاف"; });
        step([&] { Timer9.Enabled = true; });
    }
}

void Form1::Cmnd2_Press() {
    // A close while the window still widens ends the widening: the two width
    // timers would otherwise cancel each other and keep the panel open.
    step([&] { Timer10.Enabled = false; });
    // The panel stays visible for now; Timer11_Timer hides it once the window is narrow again.
    step([&] { Timer11.Enabled = true; });
}

void Form1::Timer9_Timer() {
    // Once the picture has scrolled wholly above the panel it comes round
    // from the panel's bottom edge, so Top stays bounded however long it runs.
    if (test([&] { return Image7.Top > -Image7.Height; }))
        step([&] { Image7.Top = Image7.Top - 10; });
    else
        step([&] { Image7.Top = Picture7.Height.get(); });
}

void Form1::Timer10_Timer() {
    // The limit falls half a step short of a multiple of 30 from 10680, so 45 ticks end at 12030.
    if (test([&] { return Width < 12015.0f; }))
        step([&] { Width = Width + 30; });
    else
        step([&] { Timer10.Enabled = false; });
}

void Form1::Timer11_Timer() {
    // The limit lies 15 above the designed width. From 12030, or from any 30-twip step reached on
    // the way, the width therefore lands exactly on 10680.
    if (test([&] { return Width > 10695.0f; })) {
        step([&] { Width = Width - 30; });
    } else {
        step([&] { Timer11.Enabled = false; });
        step([&] { Picture7.Visible = false; });
        // Rewinds the help picture so that the next opening starts at its top.
        step([&] { Image7.Top = 0; });
    }
}

void Form1::Image7_MouseMove() {}

// ---- toolbar ----

void Form1::Toolbar1_ButtonClick(const form::ToolbarButton& Button) {
    std::string key;
    step([&] {
        Toolbar1.check(form::Prop::Key, form::Access::Read);
        key = Button.Key;
    });
    // The keys compared here are the second strings of the button rows in design(), not the
    // captions, and both places must change together.
    if (test([&] { return key == "خروج"; })) {
        if (test([&] {
                return svc_.messageBox.show("هل تريد الخروج من البرنامج",
                                            MB_YESNO + MB_ICONINFORMATION + MB_RTLREADING,
                                            "رسالة تاكيد") == IDYES;
            }))
            End();
    } else if (test([&] { return key == "مساعدة"; })) {
        step([&] { Timer9.Enabled = true; });
        step([&] { Picture7.Visible = true; });
        step([&] { Timer10.Enabled = true; });
    } else if (test([&] { return key == "عن البرنامج"; })) {
        step([&] { Picture6.Visible = true; });
    } else if (test([&] { return key == "Tamsivel"; })) {
        step([&] {
            // StartDoc writes to its argument, so it needs a local string and not the constant
            // itself.
            std::string doc = SiteHome;
            StartDoc(doc);
        });
    } else if (test([&] { return key == "الصوتيات"; })) {
        step([&] { Picture6.Visible = false; });
    } else if (test([&] { return key == "الشريط"; })) {
        step([&] { Timer6.Enabled = true; });
    }
}

// ---- about panel and web addresses ----

std::int32_t Form1::StartDoc(std::string& DocName) {
    // Converts each string to the ANSI form before the shell call, then writes the file name back
    // into DocName. A character that does not survive the conversion may therefore come back
    // changed. The shell's result is returned as it is; the callers here ignore it.
    form::ShellService& shell = svc_.shell;
    const std::intptr_t owner = shell.desktopWindow();
    const std::string folder = shell.toAnsi("C:\\");
    const std::string parameters = shell.toAnsi("");
    const std::string file = shell.toAnsi(DocName);
    const std::string verb = shell.toAnsi("Open");
    const std::int32_t result = shell.open(owner, verb, file, parameters, folder, SW_SHOWNORMAL);
    DocName = shell.fromAnsi(file);
    return result;
}

void Form1::Image5_Click() {
    step([&] {
        std::string doc = SitePage;
        StartDoc(doc);
    });
}

void Form1::Image6_Click() { step([&] { Picture6.Visible = false; }); }
