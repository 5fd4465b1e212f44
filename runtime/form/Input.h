// What the user can reach. Every pointer and key event of the window comes
// here; the window decides which control it goes to, raises that control's
// events, and keeps the focus, the capture and the hover. A backend turns its
// toolkit's events into these calls and applies what comes out; tests drive
// the same calls.
//
// Cover: a control is reachable only while it is shown and no shown control
// above it in the stacking order lies over it: over the point, for the
// pointer; over any of the control, for the keyboard. Nothing is reachable
// while a modal box is open over the window.
#pragma once

#include "runtime/form/Controls.h"
#include "runtime/form/Services.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace form {

enum class Button : std::uint8_t { Left, Right, Middle };

using Modifiers = std::uint8_t;
constexpr Modifiers Shift = 1, Ctrl = 2, Alt = 4;

enum class Key : std::uint8_t { Tab, Space, Enter, Escape, Up, Down, Left, Right, Home, End, PageUp, PageDown, Other };

// An item of a control, as its widget lays it out: a toolbar's button, a
// list's row, a status bar's panel, one of the player's transport controls.
constexpr int NoPart = -1;
// A part of the widget that handles its own input, such as a list's scroll bar.
constexpr int OwnPart = -2;

struct Target {
    Control* control = nullptr;
    int part = NoPart;
    bool operator==(const Target&) const = default;
};

// What the backend does with the event it passed in: Pass lets the widget
// under it handle it itself (the player's transport, a list's scroll bar).
enum class Verdict : std::uint8_t { Drop, Pass };

// How many modal boxes are open over the window.
class Modality {
public:
    bool active() const { return depth_ > 0; }
    class Scope {
    public:
        explicit Scope(Modality& m) : m_(m) { ++m_.depth_; }
        ~Scope() { --m_.depth_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Modality& m_;
    };

private:
    int depth_ = 0;
};

// The message box as the handlers get it: the window is modal while it is up.
class ModalMessageBox : public MessageBoxService {
public:
    ModalMessageBox(MessageBoxService& inner, Modality& modality) : inner_(inner), modality_(modality) {}
    int show(const std::string& prompt, std::uint32_t flags, const std::string& title) override {
        Modality::Scope open(modality_);
        return inner_.show(prompt, flags, title);
    }

private:
    MessageBoxService& inner_;
    Modality& modality_;
};

class Input {
public:
    explicit Input(Window& window, const Modality* modality = nullptr);

    // The part of a control under a window point; the backend answers from
    // its widgets. Unset, no control has parts.
    std::function<int(const Control&, float x, float y)> partAt;
    // Key stops of a control with several (the player's transport controls),
    // in their order; a toolbar has one per button.
    void setStops(const Control& c, int n) { stops_[&c] = n; }
    // Rows a list shows at once, for its page keys.
    void setPageRows(const ListBox& list, int rows) { pageRows_[&list] = rows; }
    // Told whenever focus, press or hover changed, for the backend to apply.
    std::function<void()> changed;

    // Pointer events at (x, y) twips of the window's inner area.
    Verdict press(float x, float y, Button b, Modifiers m = 0);
    Verdict move(float x, float y, Modifiers m = 0);
    Verdict release(float x, float y, Button b, Modifiers m = 0);
    // The second press of a double-click, in place of a press.
    Verdict doubleClick(float x, float y, Button b, Modifiers m = 0);
    Verdict wheel(float x, float y);
    // The pointer left the window.
    void leave();
    // The mouse is taken away (a window move starts): the press ends without a click.
    void releaseCapture();

    Verdict key(Key k, Modifiers m = 0, bool repeat = false);
    Verdict keyUp(Key k);

    // A control activated by other means than pointer and keys (a screen
    // reader's press); raises its click while it is reachable.
    void activate(Target t);
    // The window system asks to close the window; true once it is unloaded.
    bool close();

    // The topmost shown control under a point, with its part.
    Target targetAt(float x, float y) const;
    bool reachable(const Control& c) const;
    static bool takesKeys(const Control& c);
    // Every key stop in tab order, reachable or not.
    std::vector<Target> tabStops() const;

    Target focus() const { return focus_; }
    Target hover() const { return hover_; }
    // The held press, and whether the pointer is still over it.
    Target pressed() const { return pressed_; }
    bool pressedOver() const { return pressedOver_; }
    Control* capture() const { return pressed_.control; }
    // The hovered control's pointer; none where the widget keeps its own.
    std::optional<Pointer> cursor() const;
    // The tip for a point; none where the widget keeps its own.
    std::optional<std::string> toolTip(float x, float y) const;

private:
    bool blocked() const;
    int partOf(const Control& c, float x, float y) const;
    void click(Target t);
    void takeFocus(Target t);
    void walk(int direction);
    void listKey(ListBox& list, Key k);
    void toggle(CheckBox& box);
    void tell();
    // Forgets a press whose release has not come; drops the event.
    Verdict endHeld();

    Window& window_;
    const Modality* modality_;
    std::map<const Control*, int> stops_;
    std::map<const ListBox*, int> pageRows_;
    mutable std::vector<Control*> keyOrder_;
    Target focus_, hover_, pressed_;
    bool pressedOver_ = false;
    bool noClick_ = false;       // the press of a double-click clicks nothing
    bool rowChosen_ = false;     // the press chose a new row: its release clicks nothing
};

} // namespace form
