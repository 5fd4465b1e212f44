// The window model: controls with the properties the program uses, in twips.
// Knows nothing of Qt; a backend listens for changes and draws them.
#pragma once

#include "runtime/form/Errors.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace form {

class Control;
class Window;
class TimerQueue;

enum class Kind {
    Window, PictureBox, Image, Label, ListBox, CheckBox, Timer,
    Toolbar, StatusBar, ImageList, CommandButton, PlayerHost,
};

// Child windows stack above the windowless controls of the same parent.
bool isWindowless(Kind k);

enum class Prop {
    Left, Top, Width, Height, Visible, Caption, ToolTipText, BorderStyle, MousePointer,
    Picture, BackColor, ForeColor, WindowState, ListIndex, List, Value, Enabled, Interval,
    Text, Key, Handle,
};

enum class Access { Read, Write };

// VB colours: &H00BBGGRR, or a system colour index with the high bit set.
using Color = std::uint32_t;
constexpr Color SysButtonFace = 0x8000000F;
constexpr Color SysButtonText = 0x80000012;
constexpr Color SysHighlightText = 0x8000000E;
constexpr Color SysWindow = 0x80000005;
constexpr Color SysWindowText = 0x80000008;
constexpr bool isSystemColor(Color c) { return (c & 0x80000000u) != 0; }

enum class Pointer { Default = 0, SizeAll = 5, Custom = 99 };

class ControlObserver {
public:
    virtual ~ControlObserver() = default;
    virtual void controlChanged(Control& c, Prop p) = 0;
};

// A property held by value; reads and writes go through the owner so that a
// test can make them fail and the backend hears of every change.
template <class T>
class Property {
public:
    Property(Control& owner, Prop id, T init) : owner_(owner), id_(id), value_(std::move(init)) {}
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    operator T() const { return get(); }
    T get() const;
    Property& operator=(T v) { set(std::move(v)); return *this; }
    void set(T v);
    // Design-time setting: no fault check and no notification.
    void init(T v) { value_ = std::move(v); }
    const T& raw() const { return value_; }

private:
    Control& owner_;
    Prop id_;
    T value_;
};

using Event = std::function<void()>;

class Control {
public:
    Control(Kind kind, std::string name, Control* parent);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Kind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    Control* parent() const { return parent_; }
    const std::vector<Control*>& children() const { return children_; }
    Window* window();

    Property<float> Left{*this, Prop::Left, 0};
    Property<float> Top{*this, Prop::Top, 0};
    Property<float> Width{*this, Prop::Width, 0};
    Property<float> Height{*this, Prop::Height, 0};
    Property<bool> Visible{*this, Prop::Visible, true};
    Property<std::string> ToolTipText{*this, Prop::ToolTipText, ""};
    Property<Pointer> MousePointer{*this, Prop::MousePointer, Pointer::Default};
    int TabIndex = -1;

    // Visible itself and every container up to the window.
    bool shownOnScreen() const;
    // Width of the frame between the control's edge and its inner area, where its children stand.
    float frameTwips() const;

    Event Click;
    Event MouseMove;
    Event DblClick;

    // Fault injection for tests: the next accesses of this kind throw.
    void failOn(Prop p, Access a) { faults_.insert({p, a}); }
    void clearFaults() { faults_.clear(); }
    void check(Prop p, Access a) const;
    virtual void notify(Prop p);

    void setObserver(ControlObserver* o) { observer_ = o; }

protected:
    friend class Window;
    Kind kind_;
    std::string name_;
    Control* parent_;
    std::vector<Control*> children_;
    std::set<std::pair<Prop, Access>> faults_;
    ControlObserver* observer_ = nullptr;
};

class PictureBox : public Control {
public:
    PictureBox(std::string name, Control* parent) : Control(Kind::PictureBox, std::move(name), parent) {}
    Property<std::string> Picture{*this, Prop::Picture, ""};
    Property<int> BorderStyle{*this, Prop::BorderStyle, 0};
    Property<Color> BackColor{*this, Prop::BackColor, SysButtonFace};
};

class Image : public Control {
public:
    Image(std::string name, Control* parent) : Control(Kind::Image, std::move(name), parent) {}
    Property<std::string> Picture{*this, Prop::Picture, ""};
    Property<int> BorderStyle{*this, Prop::BorderStyle, 0};
};

class TextMeasure;

class Label : public Control {
public:
    Label(std::string name, Control* parent) : Control(Kind::Label, std::move(name), parent) {}
    // With AutoSize the label takes its caption's size; a right-aligned label
    // keeps its right edge, since it reads right to left.
    Property<std::string> Caption{*this, Prop::Caption, ""};
    Property<Color> ForeColor{*this, Prop::ForeColor, SysButtonText};
    Property<Color> BackColor{*this, Prop::BackColor, SysButtonFace};
    int BackStyle = 1;   // 0 transparent, 1 opaque
    int Alignment = 0;   // 0 left, 1 right, 2 centred
    bool AutoSize = false;
    // With AutoSize: 0 keeps the caption on one line; otherwise the caption
    // wraps at this width in twips and the label grows downward.
    float WrapWidth = 0;
    TextMeasure* measure = nullptr;
    void fitToCaption(bool keepRightEdge);
    void notify(Prop p) override;
};

class ListBox : public Control {
public:
    ListBox(std::string name, Control* parent) : Control(Kind::ListBox, std::move(name), parent) {}
    Property<int> ListIndex{*this, Prop::ListIndex, -1};
    void AddItem(const std::string& text);
    const std::vector<std::string>& items() const { return items_; }
private:
    std::vector<std::string> items_;
};

class CheckBox : public Control {
public:
    CheckBox(std::string name, Control* parent) : Control(Kind::CheckBox, std::move(name), parent) {}
    Property<int> Value{*this, Prop::Value, 0};
    Property<std::string> Caption{*this, Prop::Caption, ""};
    Property<Color> BackColor{*this, Prop::BackColor, SysButtonFace};
};

class Timer : public Control {
public:
    Timer(std::string name, Control* parent, TimerQueue& queue);
    // Switching on a timer that runs changes nothing; switching it on starts its count.
    Property<bool> Enabled{*this, Prop::Enabled, false};
    Property<int> Interval{*this, Prop::Interval, 0};
    Event Tick;  // the Timer event
    TimerQueue& queue() { return queue_; }
    void notify(Prop p) override;
private:
    TimerQueue& queue_;
};

struct ToolbarButton {
    std::string Caption, Key, ToolTipText;
    int Image = 0;  // 1-based index into the image list, 0 for none
};

class ImageList : public Control {
public:
    ImageList(std::string name, Control* parent) : Control(Kind::ImageList, std::move(name), parent) {}
    std::vector<std::string> images;  // resource names, index 1 first
};

class Toolbar : public Control {
public:
    Toolbar(std::string name, Control* parent) : Control(Kind::Toolbar, std::move(name), parent) {}
    std::vector<ToolbarButton> buttons;  // index 1 first
    ImageList* imageList = nullptr;
    float ButtonWidth = 0, ButtonHeight = 0;
    // The pressed button, as the control delivers it.
    std::function<void(const ToolbarButton&)> ButtonClick;
};

enum class PanelStyle { Text = 0, Time = 5 };

struct StatusPanel {
    PanelStyle Style = PanelStyle::Text;
    float Width = 1440, MinWidth = 1440;
    std::string Text, ToolTipText;
};

class StatusBar : public Control {
public:
    StatusBar(std::string name, Control* parent) : Control(Kind::StatusBar, std::move(name), parent) {}
    std::vector<StatusPanel> panels;  // index 1 first
};

class CommandButton : public Control {
public:
    CommandButton(std::string name, Control* parent) : Control(Kind::CommandButton, std::move(name), parent) {}
    // Its default member: reads back exactly what was written last.
    Property<std::string> Text{*this, Prop::Text, ""};
    std::string FontName = "MS Sans Serif";
    float FontSize = 8.25f;
    Event Press;
};

class PlayerHost : public Control {
public:
    PlayerHost(std::string name, Control* parent) : Control(Kind::PlayerHost, std::move(name), parent) {}
};

class Window : public Control {
public:
    explicit Window(std::string name) : Control(Kind::Window, std::move(name), nullptr) {}
    Property<std::string> Caption{*this, Prop::Caption, ""};
    Property<Color> BackColor{*this, Prop::BackColor, SysButtonFace};
    Property<int> WindowState{*this, Prop::WindowState, 0};
    std::string Icon;
    // Left and Top are on the screen; width and height keep their values.
    void Move(float left, float top);
    std::intptr_t hWnd() const;
    void setHandle(std::intptr_t h) { handle_ = h; }

    // The topmost shown control under a point of the inner area (twips): the
    // window itself where nothing else lies, null outside the window. A
    // child lies only within its container's inner area.
    Control* hitTest(float x, float y);

    // Every control of the tree, depth first in tree order.
    std::vector<Control*> allControls();
    void setObserverAll(ControlObserver* o);

    Event Load;
    std::function<void(std::int16_t& cancel)> Unload;
    // Unloads the window: the Unload event, then the window is gone.
    void unloadWindow();
    bool loaded() const { return loaded_; }
    void notify(Prop p) override;

private:
    std::intptr_t handle_ = 0;
    bool loaded_ = true;
};

template <class T>
T Property<T>::get() const {
    owner_.check(id_, Access::Read);
    return value_;
}

template <class T>
void Property<T>::set(T v) {
    owner_.check(id_, Access::Write);
    if (v == value_) return;
    value_ = std::move(v);
    owner_.notify(id_);
}

} // namespace form
