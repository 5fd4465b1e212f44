// libFuzzer target: pointer and key events through the window's input,
// handler calls, timer ticks, clock advances, service failures and property
// faults against the loaded window, with the window's invariants checked
// after every step.
//
// What input reaches is checked against a second, flat reckoning of the
// stacking: every event the input raises lands on the control on top at the
// point (or on the one that holds the press), a key only on a control that
// nothing lies over, and nothing at all while the exit question is open.
//
// Input: two header bytes (service failures during Load, start time of day),
// then operations, each an opcode byte and its argument bytes (see Op). The
// seed corpus is written by make_corpus.py in the same encoding.
#include "FakeServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

enum Op : std::uint8_t {
    Click,        // control: its Click (Press for a styled button), called directly
    MouseMove,    // control: its MouseMove, called directly
    PointerDown,  // where, button: a press
    PointerMove,  // where
    PointerUp,    // where, button: a release
    DoubleClick,  // where, button: the second press of a double-click
    Wheel,        // where
    Leave,        //
    KeyDown,      // key, modifiers | repeat << 3
    KeyUp,        // key
    CloseWindow,  // the window system asks the window to close
    ListPick,     // hi, lo: ListIndex (16-bit), then Click
    CheckSet,     // value % 3, then Click
    ToolbarKey,   // k < 6: that button; else a key of k % 8 bytes that follow
    TickTimer,    // timer, n: (n % 32)^2 / 16 + 1 direct ticks
    Advance,      // hi, lo, flags: flags&1 a coalesced jump of (hi,lo) ms, else (hi%2,lo) ms
    ExitAnswer,   // a: the answer (6 or 7), whether the box fails, and a >> 3 operations done while it is open
    Service,      // which: toggles one service failure
    Fault,        // control, prop|access<<7: failOn
    ClearFault,   // control, 255 for all
    ClockJump,    // b: the time of day jumps
    OpCount
};
// "where" is three bytes: b0 < 128 picks a control (b0 % count) and offsets
// from its centre by (int8 b1, int8 b2) * 8 twips; b0 >= 128 is a point of
// the window and a margin around it, x from (b0 & 127, b1), y from b2.
// "button" is a byte: button % 3 (left, right, middle), modifiers >> 2.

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

struct Box {
    float l, t, r, b;
    bool empty() const { return !(l < r && t < b); }
    bool has(float x, float y) const { return x >= l && y >= t && x < r && y < b; }
    Box meet(const Box& o) const { return {std::max(l, o.l), std::max(t, o.t), std::min(r, o.r), std::min(b, o.b)}; }
};

// The stacking told once more, flat: every placed control from the top of
// the window down, each container's contents above the container itself.
class Flat {
public:
    explicit Flat(form::Window& w) : w_(w) { add(w); }

    // The part of a control that shows: its rectangle within every container's inner area.
    Box seen(const form::Control& c) const {
        if (!c.parent()) return {0, 0, w_.Width.raw(), w_.Height.raw()};
        const Inner up = inner(*c.parent());
        const Box outer{up.x + c.Left.raw(), up.y + c.Top.raw(), up.x + c.Left.raw() + c.Width.raw(),
                        up.y + c.Top.raw() + c.Height.raw()};
        return outer.meet(up.clip);
    }
    Box centreOf(const form::Control& c) const {
        float x = 0, y = 0;
        for (const form::Control* p = c.parent(); p && p->parent(); p = p->parent()) {
            x += p->Left.raw() + p->frameTwips();
            y += p->Top.raw() + p->frameTwips();
        }
        x += c.Left.raw() + c.Width.raw() / 2;
        y += c.Top.raw() + c.Height.raw() / 2;
        return {x, y, x, y};
    }

    const form::Control* top(float x, float y) const {
        if (!Box{0, 0, w_.Width.raw(), w_.Height.raw()}.has(x, y)) return nullptr;
        for (const form::Control* c : order_)
            if (c->shownOnScreen() && seen(*c).has(x, y)) return c;
        return &w_;
    }

    // Shown, in view, and nothing shown above it lies over any of it.
    bool keyReachable(const form::Control& c) const {
        if (!c.shownOnScreen()) return false;
        const Box mine = seen(c);
        if (mine.empty()) return false;
        for (const form::Control* d : order_) {
            if (d == &c) return true;
            if (within(*d, c) || !d->shownOnScreen()) continue;
            if (!seen(*d).meet(mine).empty()) return false;
        }
        return true;
    }

private:
    // Where a container's inner area begins, and what of it shows.
    struct Inner {
        Box clip;
        float x, y;
    };
    Inner inner(const form::Control& p) const {
        if (!p.parent()) return {{0, 0, w_.Width.raw(), w_.Height.raw()}, 0, 0};
        const Inner up = inner(*p.parent());
        const Box outer{up.x + p.Left.raw(), up.y + p.Top.raw(), up.x + p.Left.raw() + p.Width.raw(),
                        up.y + p.Top.raw() + p.Height.raw()};
        const float f = p.frameTwips();
        return {up.clip.meet({outer.l + f, outer.t + f, outer.r - f, outer.b - f}), outer.l + f, outer.t + f};
    }
    static bool within(const form::Control& d, const form::Control& c) {
        for (const form::Control* p = d.parent(); p; p = p->parent())
            if (p == &c) return true;
        return false;
    }
    void add(const form::Control& parent) {
        for (int windowless = 0; windowless < 2; ++windowless)
            for (const form::Control* c : parent.children()) {
                if (c->kind() == form::Kind::Timer || c->kind() == form::Kind::ImageList) continue;
                if (form::isWindowless(c->kind()) != bool(windowless)) continue;
                add(*c);
                order_.push_back(c);
            }
    }
    form::Window& w_;
    std::vector<const form::Control*> order_;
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
        fakes.clock.fail = fakes.windowSystem.failScreen = false;
        fakes.player.failSource = fakes.player.failPlay = false;
        wireInput(input, form, fakes.windowSystem);
        fakes.windowSystem.onReleaseCapture = [this] {
            input.releaseCapture();
            holder_ = nullptr;
            afterDouble_ = false;
        };
        fakes.messageBox.whileOpen = [this] { whileAsked(); };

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
        ++ops;
        expectEnd_ = false;
        in_ = &in;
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

    static std::uint64_t ops, events, ticks;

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
        // Every event a control can get, handled or not, is seen arriving.
        for (form::Control* c : controls_) {
            watch(*c, c->Click, true);
            watch(*c, c->DblClick, false);
            watch(*c, c->MouseMove, false);
            if (c->kind() == form::Kind::CommandButton) watch(*c, static_cast<form::CommandButton*>(c)->Press, true);
        }
        form::Event image6 = form.Image6.Click;
        form.Image6.Click = [this, image6] {
            if (!writeFails(form.Picture6, form::Prop::Visible)) aboutShown_ = false;
            image6();
        };
        auto toolbar = form.Toolbar1.ButtonClick;
        form.Toolbar1.ButtonClick = [this, toolbar](const form::ToolbarButton& b) {
            arrived(form.Toolbar1, true);
            expectCommand(b.Key);
            toolbar(b);
        };
    }

    void watch(form::Control& c, form::Event& e, bool isClick) {
        e = [this, &c, isClick, inner = e] {
            arrived(c, isClick);
            if (inner) inner();
        };
    }

    // An event arrives on a control: from the input, only where it may.
    void arrived(const form::Control& c, bool isClick) {
        if (!call_.active) return;
        if (call_.asked) broken("the window took input while the exit question was open");
        if (isClick && ++call_.clicks > 1) broken("one input raised more than one click");
        if (isClick && call_.doubleClick) broken("a double-click clicked");
        if (isClick && call_.noClick) broken("a button other than the left, or the end of a double-click, clicked");
        if (call_.keys) {
            if (!flat_.keyReachable(c)) broken("a key reached a control that is covered or not shown");
        } else if (&c != call_.top && &c != call_.holder) {
            broken("the pointer reached a control that is not on top there");
        }
    }

    void beforeTick(form::Timer& t) {
        ++ticks;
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

    // Operations done while the exit question is open: the user's input, which
    // must reach nothing, and the timers, which go on.
    void whileAsked() {
        const int n = nested_;
        nested_ = 0;
        if (!in_ || asked_ > 2) return;
        ++asked_;
        const Call outer = call_;
        for (int i = 0; i < n && !in_->empty(); ++i) {
            const auto op = static_cast<Op>(in_->byte() % OpCount);
            if (isInput(op) || op == Advance || op == TickTimer) {
                perform(op, *in_);
            } else {
                for (int skip = argBytes(op); skip > 0; --skip) in_->byte();
            }
        }
        call_ = outer;
        --asked_;
    }

    static bool isInput(Op op) { return op >= PointerDown && op <= CloseWindow; }
    static int argBytes(Op op) {
        switch (op) {
        case Click: case MouseMove: case CheckSet: case ToolbarKey: case ExitAnswer: case Service: case ClearFault:
        case ClockJump: return 1;
        case ListPick: case TickTimer: case Fault: return 2;
        case Advance: return 3;
        default: return 0;
        }
    }

    form::Control& control(std::uint8_t b) { return *controls_[b % controls_.size()]; }

    std::pair<float, float> where(Reader& in) {
        const std::uint8_t b0 = in.byte(), b1 = in.byte(), b2 = in.byte();
        if (b0 < 128) {
            const Box c = flat_.centreOf(control(b0));
            return {c.l + float(std::int8_t(b1)) * 8, c.t + float(std::int8_t(b2)) * 8};
        }
        const float w = form.Width.raw(), h = form.Height.raw();
        return {float((b0 & 127) << 8 | b1) * (w + 600) / 32768 - 300, float(b2) * (h + 600) / 256 - 300};
    }

    static form::Button buttonOf(std::uint8_t b) { return static_cast<form::Button>(b % 3); }

    static void fire(form::Control& c) {
        if (c.kind() == form::Kind::CommandButton) {
            auto& cmd = static_cast<form::CommandButton&>(c);
            if (cmd.Press) cmd.Press();
        } else if (c.Click) {
            c.Click();
        }
    }

    struct Call {
        bool active = false, keys = false, doubleClick = false, asked = false, noClick = false;
        const form::Control* top = nullptr;
        const form::Control* holder = nullptr;
        int clicks = 0;
    };

    // One pointer event through the input, watched.
    template <class F>
    const form::Control* pointer(float x, float y, bool isDouble, bool noClick, F&& deliver) {
        const form::Control* top = flat_.top(x, y);
        if (input.targetAt(x, y).control != top) broken("the input's hit-test and the stacking disagree");
        const int row = form.List1.ListIndex.raw();
        call_ = {true, false, isDouble, asked_ > 0, noClick, top, holder_, 0};
        deliver();
        call_ = {};
        if (row >= 0 && form.List1.ListIndex.raw() == -1) broken("the pointer cleared the list's row");
        ++events;
        return top;
    }

    void perform(Op op, Reader& in) {
        switch (op) {
        case Click: fire(control(in.byte())); break;
        case MouseMove: {
            form::Control& c = control(in.byte());
            if (c.MouseMove) c.MouseMove();
            break;
        }
        case PointerDown: case DoubleClick: {
            const auto at = where(in);
            const float x = at.first, y = at.second;
            const std::uint8_t b = in.byte();
            const bool isDouble = op == DoubleClick;
            const bool left = buttonOf(b) == form::Button::Left;
            const form::Control* top = pointer(x, y, isDouble, !left, [&] {
                if (isDouble) input.doubleClick(x, y, buttonOf(b), b >> 2);
                else input.press(x, y, buttonOf(b), b >> 2);
            });
            if (left) {
                if (!asked_) holder_ = top;
                afterDouble_ = isDouble;
            }
            break;
        }
        case PointerMove: {
            const auto at = where(in);
            const float x = at.first, y = at.second;
            pointer(x, y, false, true, [&] { input.move(x, y); });
            break;
        }
        case PointerUp: {
            const auto at = where(in);
            const float x = at.first, y = at.second;
            const std::uint8_t b = in.byte();
            const bool left = buttonOf(b) == form::Button::Left;
            pointer(x, y, false, !left || afterDouble_, [&] { input.release(x, y, buttonOf(b), b >> 2); });
            if (left) holder_ = nullptr, afterDouble_ = false;
            break;
        }
        case Wheel: {
            const auto at = where(in);
            const float x = at.first, y = at.second;
            pointer(x, y, false, true, [&] { input.wheel(x, y); });
            break;
        }
        case Leave: input.leave(); break;
        case KeyDown: case KeyUp: {
            const auto k = static_cast<form::Key>(in.byte() % (int(form::Key::Other) + 1));
            const std::uint8_t m = op == KeyDown ? in.byte() : 0;
            const form::Target before = input.focus();
            const int row = form.List1.ListIndex.raw();
            call_ = {true, true, false, asked_ > 0, false, nullptr, nullptr, 0};
            if (op == KeyDown) input.key(k, m & 7, m & 8);
            else input.keyUp(k);
            call_ = {};
            const form::Target now = input.focus();
            if (!(now == before)) {
                if (asked_) broken("the focus moved while the exit question was open");
                if (!now.control || !form::Input::takesKeys(*now.control) || !flat_.keyReachable(*now.control))
                    broken("Tab gave the focus to a control that cannot take keys there");
            }
            if (row >= 0 && form.List1.ListIndex.raw() == -1) broken("a key cleared the list's row");
            ++events;
            break;
        }
        case CloseWindow: {
            const bool asked = asked_ > 0;
            if (input.close() && asked) broken("the window closed while the exit question was open");
            ++events;
            // No window of the program is left.
            if (!form.loaded()) {
                expectEnd_ = true;
                throw ProgramEnded{};
            }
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
            // Ticks cost the most, with faults most of all: a few at a time.
            const int n = in.byte() % 32;
            for (int i = 0; i < n * n / 16 + 1; ++i) {
                t.Tick();
                check();
            }
            break;
        }
        case Advance: {
            const int hi = in.byte(), lo = in.byte(), flags = in.byte();
            const bool coalesce = flags & 1;
            const std::int64_t ms = coalesce ? (hi << 8 | lo) : ((hi & 1) << 8 | lo);
            form.timers.advanceTo(form.timers.now() + ms * 1000, coalesce);
            fakes.clock.now = int((startOfDay_ + form.timers.now() / 1'000'000) % 86400);
            break;
        }
        case ExitAnswer: {
            const std::uint8_t a = in.byte();
            fakes.messageBox.answer = a & 1 ? IDYES : 7;
            fakes.messageBox.fail = (a & 6) == 6;
            nested_ = a >> 3;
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
        const int v = form.Check1.Value.raw();
        if (v < 0 || v > 2) broken("Check1.Value", v);
    }

    Fakes fakes;
    Form1 form{fakes.services};
    form::Input input{form, &fakes.modality};
    Flat flat_{form};
    WidthWatch watch_;
    std::vector<form::Control*> controls_;
    std::vector<form::Timer*> timers_;
    std::vector<Slide> slides_;
    std::set<std::tuple<const form::Control*, form::Prop, form::Access>> faults_;
    Reader* in_ = nullptr;
    Call call_;
    const form::Control* holder_ = nullptr;
    int nested_ = 0, asked_ = 0;
    bool afterDouble_ = false;
    std::int64_t startOfDay_ = 0;
    float designedCreditsLeft_ = 0;
    bool aboutShown_ = false, helpShown_ = false, loadingLeft_ = false, expectEnd_ = false;
};

std::uint64_t Run::ops = 0, Run::events = 0, Run::ticks = 0;
std::uint64_t inputs = 0;

void report() {
    std::fprintf(stderr, "fuzz_form: %llu inputs, %llu operations, %llu pointer and key events, %llu timer ticks\n",
                 static_cast<unsigned long long>(inputs), static_cast<unsigned long long>(Run::ops),
                 static_cast<unsigned long long>(Run::events), static_cast<unsigned long long>(Run::ticks));
}

} // namespace

// The target's own defaults, ahead of the command line's, which win:
// inputs may grow to their full length from the start.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args;
    static char lenControl[] = "-len_control=0";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + (*argc > 0 ? 1 : 0), lenControl);
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
    std::atexit(report);
    return 0;
}

// One input's heap is small and each run starts afresh: a long quarantine
// only holds memory.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ++inputs;
    Reader in(data, size);
    const std::uint8_t flags = in.byte(), start = in.byte();
    Run run(flags, start);
    while (!in.empty())
        if (!run.step(in)) break;
    return 0;
}
