// libFuzzer target: random input, timer ticks, clock advances, service
// failures and property faults against the loaded window, with the window's
// invariants checked after every step.
//
// Input: two header bytes (service failures during Load, start time of day),
// then operations, each an opcode byte and its argument bytes (see Op). The
// seed corpus is written by make_corpus.py in the same encoding.
#include "FakeServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

enum Op : std::uint8_t {
    Click,        // control: Click, or Press for a command button
    MouseMove,    // control
    PointPress,   // x, y: as the backend, the control under the point takes the mouse
    PointMove,    // x, y
    PointRelease, // x, y: Click when released on the pressed control
    ListPick,     // hi, lo: ListIndex (16-bit), then Click
    CheckSet,     // value % 3, then Click
    ToolbarKey,   // k < 6: that button; else a key of k % 8 bytes that follow
    TickTimer,    // timer, n: n*n/16 + 1 direct ticks
    Advance,      // hi, lo, flags: queue and clock on by (hi,lo) ms; flags&1 coalesces
    ExitAnswer,   // a: the answer (6 or 7) and whether the box fails
    Service,      // which: toggles one service failure
    Fault,        // control, prop|access<<7: failOn
    ClearFault,   // control, 255 for all
    ClockJump,    // b: the time of day jumps
    OpCount
};

const char* const kKeys[] = {"خروج", "عن البرنامج", "مساعدة", "Tamsivel", "الصوتيات", "الشريط"};
constexpr int IDYES = 6;

[[noreturn]] void broken(const char* what, double value = 0) {
    std::fprintf(stderr, "invariant broken: %s (%g)\n", what, value);
    std::abort();
}

class Reader {
public:
    Reader(const std::uint8_t* d, std::size_t n) : d_(d), n_(n) {}
    bool empty() const { return at_ >= n_; }
    std::uint8_t byte() { return at_ < n_ ? d_[at_++] : 0; }

private:
    const std::uint8_t* d_;
    std::size_t n_, at_ = 0;
};

// Records the window's largest width, which bounds the right-hand slide.
struct WidthWatch : form::ControlObserver {
    float widest = 0;
    void controlChanged(form::Control& c, form::Prop p) override {
        if (p == form::Prop::Width) widest = std::max(widest, c.Width.raw());
    }
};

class Run {
public:
    Run(std::uint8_t flags, std::uint8_t start) {
        fakes.windowSystem.failScreen = flags & 1;
        fakes.clock.fail = flags & 2;
        fakes.player.failSource = flags & 4;
        fakes.player.failPlay = flags & 8;
        startOfDay_ = start * 339 % 86400;
        fakes.clock.now = startOfDay_;
        form.setHandle(0x2A);
        form.Load();
        form.Visible = true;
        wireInput(input, form, fakes.windowSystem);
        fakes.clock.fail = fakes.windowSystem.failScreen = false;
        fakes.player.failSource = fakes.player.failPlay = false;

        controls_.push_back(&form);
        for (form::Control* c : form.allControls()) controls_.push_back(c);
        for (form::Control* c : controls_)
            if (c->kind() == form::Kind::Timer) timers_.push_back(static_cast<form::Timer*>(c));
        watch_.widest = form.Width.raw();
        form.setObserver(&watch_);
        designedCreditsLeft_ = form.Label5.Left.raw();
        hook();
        check();
    }

    // One operation; false once the program has ended.
    bool step(Reader& in) {
        const std::uint8_t op = in.byte() % OpCount;
        expectEnd_ = false;
        try {
            perform(static_cast<Op>(op), in);
        } catch (const ProgramEnded&) {
            if (!expectEnd_) broken("the program ended without a yes to the exit question", op);
            return false;
        } catch (const form::RuntimeError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            broken("a runtime error escaped a handler", op);
        }
        if (expectEnd_) broken("a yes to the exit question did not end the program");
        check();
        return true;
    }

private:
    bool faulted(const form::Control& c, form::Prop p, form::Access a) const {
        return !faults_.empty() && faults_.count({&c, p, a}) != 0;
    }
    bool readFails(const form::Control& c, form::Prop p) const { return faulted(c, p, form::Access::Read); }
    bool writeFails(const form::Control& c, form::Prop p) const { return faulted(c, p, form::Access::Write); }

    // A slide moved by a timer whose handler meets a property fault can leave
    // its range: resume-next takes the true side of a test it cannot read, and
    // a park it cannot write leaves the slide where it was. The next tick that
    // meets no fault brings it back, so only until then is it let go.
    struct Slide {
        form::Timer* timer;
        std::vector<std::pair<const form::Control*, form::Prop>> touches;
        bool loose = false;
    };

    void hook() {
        using P = form::Prop;
        slides_ = {
            {&form.Timer4, {{&form.Picture4, P::Left}, {&form.Picture4, P::Width}, {&form, P::Width}}},
            {&form.Timer5, {{&form.Picture5, P::Left}, {&form.Picture5, P::Width}}},
            {&form.Timer7, {{&form.Image2, P::Left}}},
            {&form.Timer2, {{&form.Label5, P::Left}, {&form.Label5, P::Width}, {&form.Picture1, P::Width}}},
            {&form.Timer9, {{&form.Image7, P::Top}, {&form.Image7, P::Height}, {&form.Picture7, P::Height}}},
        };
        for (form::Timer* t : timers_) {
            form::Event inner = t->Tick;
            t->Tick = [this, t, inner] {
                beforeTick(*t);
                if (inner) inner();
            };
        }
        form::Event image6 = form.Image6.Click;
        form.Image6.Click = [this, image6] {
            if (!writeFails(form.Picture6, form::Prop::Visible)) aboutShown_ = false;
            image6();
        };
        auto toolbar = form.Toolbar1.ButtonClick;
        form.Toolbar1.ButtonClick = [this, toolbar](const form::ToolbarButton& b) {
            expectCommand(b.Key);
            toolbar(b);
        };
    }

    void beforeTick(form::Timer& t) {
        fakes.clock.now = int((startOfDay_ + form.timers.now() / 1'000'000) % 86400);
        for (Slide& s : slides_) {
            if (s.timer != &t) continue;
            s.loose = std::any_of(s.touches.begin(), s.touches.end(), [&](const auto& o) {
                return readFails(*o.first, o.second) || writeFails(*o.first, o.second);
            });
        }
        // Narrowing ends by hiding the help panel.
        if (&t == &form.Timer11 && !readFails(form, form::Prop::Width) && form.Width.raw() <= 10695.0f &&
            !writeFails(form.Picture7, form::Prop::Visible))
            helpShown_ = false;
    }

    void expectCommand(const std::string& key) {
        if (readFails(form.Toolbar1, form::Prop::Key)) return;
        if (key == kKeys[0])
            expectEnd_ = fakes.messageBox.fail || fakes.messageBox.answer == IDYES;
        else if (key == kKeys[1] && !writeFails(form.Picture6, form::Prop::Visible))
            aboutShown_ = true;
        else if (key == kKeys[4] && !writeFails(form.Picture6, form::Prop::Visible))
            aboutShown_ = false;
        else if (key == kKeys[2] && !writeFails(form.Picture7, form::Prop::Visible))
            helpShown_ = true;
    }

    form::Control& control(std::uint8_t b) { return *controls_[b % controls_.size()]; }
    float pointX(std::uint8_t b) const { return form.Width.raw() * b / 256; }
    float pointY(std::uint8_t b) const { return form.Height.raw() * b / 256; }

    static void fire(form::Control& c) {
        if (c.kind() == form::Kind::CommandButton) {
            auto& cmd = static_cast<form::CommandButton&>(c);
            if (cmd.Press) cmd.Press();
        } else if (c.Click) {
            c.Click();
        }
    }

    void perform(Op op, Reader& in) {
        switch (op) {
        case Click: fire(control(in.byte())); break;
        case MouseMove: {
            form::Control& c = control(in.byte());
            if (c.MouseMove) c.MouseMove();
            break;
        }
        case PointPress: {
            const float x = pointX(in.byte()), y = pointY(in.byte());
            input.press(x, y, form::Button::Left);
            break;
        }
        case PointMove: {
            const float x = pointX(in.byte()), y = pointY(in.byte());
            input.move(x, y);
            break;
        }
        case PointRelease: {
            const float x = pointX(in.byte()), y = pointY(in.byte());
            input.release(x, y, form::Button::Left);
            break;
        }
        case ListPick: {
            const int hi = in.byte(), lo = in.byte();
            form.List1.ListIndex.init(std::int16_t(hi << 8 | lo));
            form.List1.Click();
            break;
        }
        case CheckSet:
            form.Check1.Value.init(in.byte() % 3);
            form.Check1.Click();
            break;
        case ToolbarKey: {
            const std::uint8_t k = in.byte();
            if (k < 6) {
                form.Toolbar1.ButtonClick(form.Toolbar1.buttons[k]);
            } else {
                form::ToolbarButton b;
                for (int i = 0; i < k % 8; ++i) b.Key += char(in.byte());
                form.Toolbar1.ButtonClick(b);
            }
            break;
        }
        case TickTimer: {
            form::Timer& t = *timers_[in.byte() % timers_.size()];
            const int n = in.byte();
            for (int i = 0; i < n * n / 16 + 1; ++i) {
                t.Tick();
                check();
            }
            break;
        }
        case Advance: {
            const int hi = in.byte(), lo = in.byte(), flags = in.byte();
            form.timers.advanceTo(form.timers.now() + std::int64_t(hi << 8 | lo) * 1000, flags & 1);
            fakes.clock.now = int((startOfDay_ + form.timers.now() / 1'000'000) % 86400);
            break;
        }
        case ExitAnswer: {
            const std::uint8_t a = in.byte();
            fakes.messageBox.answer = a & 1 ? IDYES : 7;
            fakes.messageBox.fail = (a & 6) == 6;
            break;
        }
        case Service:
            switch (in.byte() % 8) {
            case 0: fakes.player.failSource = !fakes.player.failSource; break;
            case 1: fakes.player.failPlay = !fakes.player.failPlay; break;
            case 2: fakes.player.failLoop = !fakes.player.failLoop; break;
            case 3: fakes.shell.failOpen = !fakes.shell.failOpen; break;
            case 4: fakes.shell.failConvert = !fakes.shell.failConvert; break;
            case 5: fakes.shell.result = fakes.shell.result == 42 ? 2 : 42; break;
            case 6: fakes.clock.fail = !fakes.clock.fail; break;
            case 7: fakes.clock.sep = fakes.clock.sep == ":" ? "." : ":"; break;
            }
            break;
        case Fault: {
            form::Control& c = control(in.byte());
            const std::uint8_t b = in.byte();
            const auto p = static_cast<form::Prop>((b & 0x7F) % (int(form::Prop::Handle) + 1));
            const auto a = b & 0x80 ? form::Access::Write : form::Access::Read;
            c.failOn(p, a);
            faults_.insert({&c, p, a});
            break;
        }
        case ClearFault: {
            const std::uint8_t b = in.byte();
            for (form::Control* c : controls_) {
                if (b != 255 && c != &control(b)) continue;
                c->clearFaults();
                std::erase_if(faults_, [c](const auto& f) { return std::get<0>(f) == c; });
            }
            break;
        }
        case ClockJump: startOfDay_ = (in.byte() * 339 + 86400 - form.timers.now() / 1'000'000 % 86400) % 86400; break;
        case OpCount: break;
        }
    }

    bool loose(const form::Timer& t) const {
        for (const Slide& s : slides_)
            if (s.timer == &t) return s.loose;
        return false;
    }

    void check() {
        const float w = form.Width.raw();
        if (w < 10680 || w > 12030) broken("window width out of range", w);
        if (std::fmod(w - 10680, 30.0f) != 0) broken("window width off its 30-twip steps", w);

        const float p4 = form.Picture4.Left.raw();
        if (!loose(form.Timer4) && (p4 < -5535 || p4 > watch_.widest + 10)) broken("Picture4.Left", p4);
        const float p5 = form.Picture5.Left.raw();
        if (!loose(form.Timer5) && (p5 < -5300 || p5 > 0)) broken("Picture5.Left", p5);
        const float i2 = form.Image2.Left.raw();
        if (!loose(form.Timer7) && (i2 < 7440 || i2 > 10800)) broken("Image2.Left", i2);
        // The first pass starts at the designed place, which may lie further
        // out than a whole width of the caption.
        const float l5 = form.Label5.Left.raw();
        const float l5low = std::min(designedCreditsLeft_, -form.Label5.Width.raw());
        if (!loose(form.Timer2) && (l5 < l5low || l5 > 10345)) broken("Label5.Left", l5);
        const float i7 = form.Image7.Top.raw();
        if (!loose(form.Timer9) && (i7 < -105500 || i7 > 12120)) broken("Image7.Top", i7);

        if (!form.Picture2.Visible.raw()) loadingLeft_ = true;
        if (loadingLeft_ && form.Picture2.Visible.raw()) broken("the loading screen came back");
        if (form.Picture6.Visible.raw() != aboutShown_) broken("about panel visibility", aboutShown_);
        if (form.Picture7.Visible.raw() != helpShown_) broken("help panel visibility", helpShown_);
    }

    Fakes fakes;
    Form1 form{fakes.services};
    form::Input input{form, &fakes.modality};
    WidthWatch watch_;
    std::vector<form::Control*> controls_;
    std::vector<form::Timer*> timers_;
    std::vector<Slide> slides_;
    std::set<std::tuple<const form::Control*, form::Prop, form::Access>> faults_;
    std::int64_t startOfDay_ = 0;
    float designedCreditsLeft_ = 0;
    bool aboutShown_ = false, helpShown_ = false, loadingLeft_ = false, expectEnd_ = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    const std::uint8_t flags = in.byte(), start = in.byte();
    Run run(flags, start);
    while (!in.empty())
        if (!run.step(in)) break;
    return 0;
}
