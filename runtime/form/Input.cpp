#include "runtime/form/Input.h"

#include <algorithm>

namespace form {

namespace {

struct Rect {
    float l = 0, t = 0, r = 0, b = 0;
    bool empty() const { return !(l < r && t < b); }
    Rect meet(const Rect& o) const { return {std::max(l, o.l), std::max(t, o.t), std::min(r, o.r), std::min(b, o.b)}; }
};

// A control's rectangle in the window's inner area, and the part of it its
// containers leave in view.
Rect outer(const Control& c) {
    float x = c.Left.raw(), y = c.Top.raw();
    for (const Control* p = c.parent(); p && p->parent(); p = p->parent()) {
        x += p->Left.raw() + p->frameTwips();
        y += p->Top.raw() + p->frameTwips();
    }
    return {x, y, x + c.Width.raw(), y + c.Height.raw()};
}

Rect inView(const Control& c) {
    Rect r = outer(c);
    for (const Control* p = c.parent(); p; p = p->parent()) {
        if (!p->parent()) {
            r = r.meet({0, 0, p->Width.raw(), p->Height.raw()});
        } else {
            const Rect o = outer(*p);
            const float f = p->frameTwips();
            r = r.meet({o.l + f, o.t + f, o.r - f, o.b - f});
        }
    }
    return r;
}

bool placed(const Control& c) { return c.kind() != Kind::Timer && c.kind() != Kind::ImageList; }

// Child windows lie above every windowless control of their parent; within
// each sort, the first in tree order is on top.
bool above(const Control& s, const Control& c) {
    const auto& kids = c.parent()->children();
    const auto at = [&](const Control& k) { return std::find(kids.begin(), kids.end(), &k) - kids.begin(); };
    if (isWindowless(s.kind()) != isWindowless(c.kind())) return !isWindowless(s.kind());
    return at(s) < at(c);
}

bool isKeyToActivate(Key k) { return k == Key::Space || k == Key::Enter; }

} // namespace

Input::Input(Window& window, const Modality* modality) : window_(window), modality_(modality) {}

bool Input::blocked() const {
    return (modality_ && modality_->active()) || !window_.loaded() || !window_.Visible.raw();
}

int Input::partOf(const Control& c, float x, float y) const { return partAt ? partAt(c, x, y) : NoPart; }

Target Input::targetAt(float x, float y) const {
    Control* c = window_.hitTest(x, y);
    return c ? Target{c, partOf(*c, x, y)} : Target{};
}

bool Input::takesKeys(const Control& c) {
    switch (c.kind()) {
    case Kind::ListBox: case Kind::CheckBox: case Kind::Toolbar: case Kind::CommandButton: case Kind::PlayerHost:
        return true;
    default: return false;
    }
}

bool Input::reachable(const Control& c) const {
    if (blocked() || !c.shownOnScreen() || !placed(c)) return false;
    const Rect seen = inView(c);
    if (seen.empty()) return false;
    for (const Control* level = &c; level->parent(); level = level->parent())
        for (const Control* s : level->parent()->children()) {
            if (s == level) continue;
            if (!placed(*s) || !s->Visible.raw() || !above(*s, *level)) continue;
            if (!inView(*s).meet(seen).empty()) return false;
        }
    return true;
}

std::vector<Target> Input::tabStops() const {
    // The tree is whole before any input comes.
    if (keyOrder_.empty()) {
        for (Control* c : window_.allControls())
            if (takesKeys(*c) && c->TabIndex >= 0) keyOrder_.push_back(c);
        std::stable_sort(keyOrder_.begin(), keyOrder_.end(),
                         [](Control* a, Control* b) { return a->TabIndex < b->TabIndex; });
    }
    std::vector<Target> out;
    for (Control* c : keyOrder_) {
        int n = 0;
        if (c->kind() == Kind::Toolbar) n = int(static_cast<Toolbar*>(c)->buttons.size());
        else if (auto it = stops_.find(c); it != stops_.end()) n = it->second;
        else if (c->kind() != Kind::PlayerHost) n = -1;
        if (n < 0) out.push_back({c, NoPart});
        for (int i = 0; i < n; ++i) out.push_back({c, i});
    }
    return out;
}

void Input::tell() {
    if (changed) changed();
}

// ---- pointer ----

Verdict Input::endHeld() {
    if (pressed_.control) {
        pressed_ = {};
        pressedOver_ = noClick_ = false;
        tell();
    }
    return Verdict::Drop;
}

// A press while the window is blocked (the exit question is open) ends a
// press held from before, so its release later clicks nothing.
Verdict Input::press(float x, float y, Button b, Modifiers) {
    if (blocked()) return endHeld();
    const Target hit = targetAt(x, y);
    if (b != Button::Left) return Verdict::Drop;
    // A new press ends one whose release never came.
    pressed_ = hit;
    pressedOver_ = hit.control != nullptr;
    noClick_ = rowChosen_ = false;
    if (!hit.control) return Verdict::Drop;
    takeFocus(hit);
    tell();
    Control& c = *hit.control;
    if (c.kind() == Kind::PlayerHost || hit.part == OwnPart) return Verdict::Pass;
    if (c.kind() == Kind::ListBox) {
        auto& list = static_cast<ListBox&>(c);
        if (hit.part >= 0 && hit.part < int(list.items().size()) && hit.part != list.ListIndex.raw()) {
            list.ListIndex.init(hit.part);
            list.notify(Prop::ListIndex);
            rowChosen_ = true;
            if (list.Click) list.Click();
        }
    }
    return Verdict::Drop;
}

Verdict Input::move(float x, float y, Modifiers) {
    if (blocked()) return Verdict::Drop;
    const Target hit = targetAt(x, y);
    const bool over = pressed_.control && hit == pressed_;
    const bool news = !(hit == hover_) || over != pressedOver_;
    hover_ = hit;
    pressedOver_ = over;
    if (news) tell();
    // The capture holder hears every move, wherever the pointer is.
    Control* to = pressed_.control ? pressed_.control : hit.control;
    if (!to) return Verdict::Drop;
    const bool own = to->kind() == Kind::PlayerHost || (pressed_.control ? pressed_.part : hit.part) == OwnPart;
    if (to->MouseMove) to->MouseMove();
    return own ? Verdict::Pass : Verdict::Drop;
}

Verdict Input::release(float x, float y, Button b, Modifiers) {
    if (b != Button::Left || !pressed_.control) return Verdict::Drop;
    const Target was = pressed_;
    const bool noClick = noClick_;
    endHeld();
    if (blocked()) return Verdict::Drop;
    if (was.control->kind() == Kind::PlayerHost || was.part == OwnPart) return Verdict::Pass;
    if (!noClick && targetAt(x, y) == was) click(was);
    return Verdict::Drop;
}

Verdict Input::doubleClick(float x, float y, Button b, Modifiers) {
    if (blocked()) return endHeld();
    const Target hit = targetAt(x, y);
    if (b != Button::Left) return Verdict::Drop;
    // It holds the mouse as a press does, and its release clicks nothing.
    pressed_ = hit;
    pressedOver_ = hit.control != nullptr;
    noClick_ = true;
    tell();
    if (hit.control && hit.control->DblClick) hit.control->DblClick();
    return Verdict::Drop;
}

Verdict Input::wheel(float x, float y) {
    if (blocked()) return Verdict::Drop;
    const Target hit = targetAt(x, y);
    if (!hit.control) return Verdict::Drop;
    const Kind k = hit.control->kind();
    return k == Kind::ListBox || k == Kind::PlayerHost ? Verdict::Pass : Verdict::Drop;
}

void Input::leave() {
    if (!hover_.control) return;
    hover_ = {};
    pressedOver_ = false;
    tell();
}

void Input::releaseCapture() {
    if (!pressed_.control) return;
    pressed_ = {};
    pressedOver_ = noClick_ = false;
    tell();
}

void Input::click(Target t) {
    Control& c = *t.control;
    switch (c.kind()) {
    case Kind::Toolbar: {
        auto& bar = static_cast<Toolbar&>(c);
        if (t.part >= 0 && t.part < int(bar.buttons.size()) && bar.ButtonClick) bar.ButtonClick(bar.buttons[std::size_t(t.part)]);
        break;
    }
    case Kind::CommandButton: {
        auto& cmd = static_cast<CommandButton&>(c);
        if (cmd.Press) cmd.Press();
        break;
    }
    case Kind::CheckBox: toggle(static_cast<CheckBox&>(c)); break;
    case Kind::ListBox: {
        // A click on the row already selected clicks again.
        auto& list = static_cast<ListBox&>(c);
        if (!rowChosen_ && t.part >= 0 && t.part == list.ListIndex.raw() && list.Click) list.Click();
        break;
    }
    case Kind::PlayerHost: case Kind::StatusBar: break;
    default:
        if (c.Click) c.Click();
        break;
    }
}

void Input::toggle(CheckBox& box) {
    box.Value.init(box.Value.raw() == 1 ? 0 : 1);
    box.notify(Prop::Value);
    if (box.Click) box.Click();
}

void Input::takeFocus(Target t) {
    // A click focuses what takes keys, but for the toolbar, whose buttons
    // keep the focus where it was.
    Control& c = *t.control;
    if (!takesKeys(c) || c.kind() == Kind::Toolbar) return;
    if (c.kind() == Kind::PlayerHost) {
        if (t.part < 0) return;
        focus_ = t;
    } else {
        focus_ = {&c, NoPart};
    }
}

// ---- keys ----

Verdict Input::key(Key k, Modifiers m, bool repeat) {
    if (blocked()) return Verdict::Drop;
    if (k == Key::Tab) {
        walk(m & Shift ? -1 : 1);
        return Verdict::Drop;
    }
    if (!focus_.control || !reachable(*focus_.control)) return Verdict::Drop;
    Control& c = *focus_.control;
    switch (c.kind()) {
    case Kind::PlayerHost: return Verdict::Pass;
    case Kind::ListBox: listKey(static_cast<ListBox&>(c), k); break;
    case Kind::CheckBox:
        if (k == Key::Space && !repeat) toggle(static_cast<CheckBox&>(c));
        break;
    case Kind::Toolbar: case Kind::CommandButton:
        if (isKeyToActivate(k) && !repeat) click(focus_);
        break;
    default: break;
    }
    return Verdict::Drop;
}

Verdict Input::keyUp(Key k) {
    if (k == Key::Tab || blocked() || !focus_.control || !reachable(*focus_.control)) return Verdict::Drop;
    return focus_.control->kind() == Kind::PlayerHost ? Verdict::Pass : Verdict::Drop;
}

void Input::listKey(ListBox& list, Key k) {
    const int n = int(list.items().size());
    if (!n) return;
    const int at = list.ListIndex.raw();
    auto page = pageRows_.find(&list);
    const int step = std::max(1, (page == pageRows_.end() ? 1 : page->second) - 1);
    int to = at;
    switch (k) {
    case Key::Up: to = at < 0 ? 0 : at - 1; break;
    case Key::Down: to = at + 1; break;
    case Key::Home: to = 0; break;
    case Key::End: to = n - 1; break;
    case Key::PageUp: to = at < 0 ? 0 : at - step; break;
    case Key::PageDown: to = at < 0 ? 0 : at + step; break;
    default: return;
    }
    to = std::clamp(to, 0, n - 1);
    if (to == at) return;
    list.ListIndex.init(to);
    list.notify(Prop::ListIndex);
    if (list.Click) list.Click();
}

void Input::walk(int direction) {
    const std::vector<Target> stops = tabStops();
    const int n = int(stops.size());
    if (!n) return;
    int at = -1;
    bool known = false;
    for (int i = 0; i < n && !known; ++i)
        if (stops[std::size_t(i)] == focus_) at = i, known = true;
    // A focus on a part the stops no longer hold stands where its control's stops begin.
    for (int i = 0; i < n && !known && focus_.control; ++i)
        if (stops[std::size_t(i)].control == focus_.control) at = direction > 0 ? i - 1 : i, known = true;
    for (int step = 1; step <= n; ++step) {
        const int i = known ? ((at + direction * step) % n + n) % n : direction > 0 ? step - 1 : n - step;
        if (reachable(*stops[std::size_t(i)].control)) {
            focus_ = stops[std::size_t(i)];
            tell();
            return;
        }
    }
}

// ---- others ----

void Input::activate(Target t) {
    if (!t.control || blocked() || !reachable(*t.control)) return;
    if (t.control->kind() == Kind::ListBox) return;
    click(t);
}

bool Input::close() {
    if (modality_ && modality_->active()) return false;
    window_.unloadWindow();
    return !window_.loaded();
}

std::optional<Pointer> Input::cursor() const {
    if (!hover_.control) return Pointer::Default;
    if (hover_.control->kind() == Kind::PlayerHost || hover_.part == OwnPart) return std::nullopt;
    return hover_.control->MousePointer.raw();
}

std::optional<std::string> Input::toolTip(float x, float y) const {
    if (blocked()) return std::string();
    const Target t = targetAt(x, y);
    if (!t.control) return std::string();
    const Control& c = *t.control;
    if (c.kind() == Kind::PlayerHost || t.part == OwnPart) return std::nullopt;
    if (c.kind() == Kind::Toolbar) {
        const auto& buttons = static_cast<const Toolbar&>(c).buttons;
        return t.part >= 0 && t.part < int(buttons.size()) ? buttons[std::size_t(t.part)].ToolTipText : std::string();
    }
    if (c.kind() == Kind::StatusBar) {
        const auto& panels = static_cast<const StatusBar&>(c).panels;
        return t.part >= 0 && t.part < int(panels.size()) ? panels[std::size_t(t.part)].ToolTipText : std::string();
    }
    return c.ToolTipText.raw();
}

} // namespace form
