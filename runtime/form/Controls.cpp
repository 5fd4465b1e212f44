/*
 * Keeps a tree of controls and passes each property change on to whoever must react. A property
 * write that changes the value calls the owner's virtual notify; the overrides here refit labels,
 * inform the timer queue or stretch docked bars, and the base version tells the observer. Code
 * that must avoid injected faults and notifications uses raw and init instead. Hit testing and the
 * tree walk both follow the order in which children were constructed.
 */
#include "runtime/form/Controls.h"

#include "runtime/form/Services.h"
#include "runtime/form/TimerQueue.h"

#include <algorithm>

namespace form {

bool isWindowless(Kind k) { return k == Kind::Image || k == Kind::Label; }

// The parent keeps a plain pointer and does not own the child.
Control::Control(Kind kind, std::string name, Control* parent)
    : kind_(kind), name_(std::move(name)), parent_(parent) {
    if (parent_) parent_->children_.push_back(this);
}

// Null when the topmost ancestor is not a Window.
Window* Control::window() {
    Control* c = this;
    while (c->parent_) c = c->parent_;
    return c->kind_ == Kind::Window ? static_cast<Window*>(c) : nullptr;
}

bool Control::shownOnScreen() const {
    for (const Control* c = this; c; c = c->parent_)
        if (!c->Visible.raw()) return false;
    return true;
}

float Control::frameTwips() const {
    // A picture box's sunken frame is two pixels wide.
    if (kind_ == Kind::PictureBox && static_cast<const PictureBox*>(this)->BorderStyle.raw() == 1) return 30;
    return 0;
}

// A fault is not used up by throwing; it stands until clearFaults.
void Control::check(Prop p, Access a) const {
    if (!faults_.empty() && faults_.count({p, a}))
        throw RuntimeError(name_ + ": property access failed");
}

void Control::notify(Prop p) {
    if (observer_) observer_->controlChanged(*this, p);
}

void Label::fitToCaption(bool keepRightEdge) {
    if (!AutoSize || !measure) return;
    const TextSize size = WrapWidth > 0 ? measure->wrappedSize(Caption.raw(), WrapWidth)
                                        : TextSize{measure->widthTwips(Caption.raw()), measure->heightTwips()};
    // Taken before Width changes. With Left 1000, Width 500 and a new width of 800, the right edge
    // 1500 puts Left at 700.
    const float right = Left.raw() + Width.raw();
    Width = size.width;
    Height = size.height;
    if (keepRightEdge && Alignment == 1) Left = right - size.width;
}

// The observer hears of the caption first, then of the new size. Those writes come back through
// here, but not as Caption, so the refit does not repeat.
void Label::notify(Prop p) {
    Control::notify(p);
    if (p == Prop::Caption) fitToCaption(true);
}

// The list is no Property, so it must send its own notification.
void ListBox::AddItem(const std::string& text) {
    items_.push_back(text);
    notify(Prop::List);
}

Timer::Timer(std::string name, Control* parent, TimerQueue& queue)
    : Control(Kind::Timer, std::move(name), parent), queue_(queue) {
    queue_.add(*this);
}

// The queue is told before the observer. Values set with init do not pass through here.
void Timer::notify(Prop p) {
    if (p == Prop::Enabled) queue_.enabledChanged(*this);
    if (p == Prop::Interval) queue_.intervalChanged(*this);
    Control::notify(p);
}

void Window::Move(float left, float top) {
    Left = left;
    Top = top;
}

// Not a Property either, so the fault check is made by hand.
std::intptr_t Window::hWnd() const {
    check(Prop::Handle, Access::Read);
    if (!handle_) throw RuntimeError("window has no handle");
    return handle_;
}

// Only direct children are stretched, and their own notifications go out before the window's.
void Window::notify(Prop p) {
    // Docked bars follow the window's width.
    if (p == Prop::Width)
        for (Control* c : children_)
            if (c->kind() == Kind::Toolbar || c->kind() == Kind::StatusBar) c->Width = Width.raw();
    Control::notify(p);
}

namespace {

// Left and top edges count as inside, right and bottom do not, so adjoining controls never share a
// point.
bool inside(const Control& c, float x, float y, float inset = 0) {
    return x >= c.Left.raw() + inset && y >= c.Top.raw() + inset && x < c.Left.raw() + c.Width.raw() - inset &&
           y < c.Top.raw() + c.Height.raw() - inset;
}

// x, y relative to the container's inner top-left.
Control* hitIn(Control& container, float x, float y) {
    // Child windows are tried first, then windowless controls, matching how they stack. Within a
    // pass the earliest constructed match wins.
    for (int pass = 0; pass < 2; ++pass) {
        const bool wantWindowless = pass == 1;
        for (Control* c : container.children()) {
            if (c->kind() == Kind::Timer || c->kind() == Kind::ImageList) continue;
            if (isWindowless(c->kind()) != wantWindowless || !c->Visible.raw() || !inside(*c, x, y)) continue;
            const float frame = c->frameTwips();
            // A point on the frame belongs to the container itself. In a box at Left 100 with a
            // frame of 30, x 120 hits the box, while x 150 goes on to its children as 20.
            if (wantWindowless || c->children().empty() || !inside(*c, x, y, frame)) return c;
            return hitIn(*c, x - c->Left.raw() - frame, y - c->Top.raw() - frame);
        }
    }
    return &container;
}

} // namespace

Control* Window::hitTest(float x, float y) {
    // Written as a negation so that NaN is rejected too.
    if (!(x >= 0 && y >= 0 && x < Width.raw() && y < Height.raw())) return nullptr;
    return hitIn(*this, x, y);
}

std::vector<Control*> Window::allControls() {
    std::vector<Control*> out;
    std::function<void(Control*)> walk = [&](Control* c) {
        for (Control* k : c->children()) {
            out.push_back(k);
            walk(k);
        }
    };
    walk(this);
    return out;
}

void Window::setObserverAll(ControlObserver* o) {
    setObserver(o);
    for (Control* c : allControls()) c->setObserver(o);
}

void Window::unloadWindow() {
    // A second call does nothing, so Unload is not raised again once the window is gone. A nonzero
    // cancel leaves it loaded.
    if (!loaded_) return;
    std::int16_t cancel = 0;
    if (Unload) Unload(cancel);
    if (cancel == 0) {
        // The run time's own doing: no property fault stands in its way.
        loaded_ = false;
        // init skips the write check, so the notification has to be sent by hand; by then loaded()
        // is already false.
        if (Visible.raw()) {
            Visible.init(false);
            notify(Prop::Visible);
        }
    }
}

} // namespace form
