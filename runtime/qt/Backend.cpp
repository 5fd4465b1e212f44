/*
 * Builds a tree of Qt widgets from a form model and keeps it in step as the model's observer. The
 * constructor creates the widgets, stacks and places them, and then connects the observer, the
 * input callbacks and the timer. After that, a property change arrives in controlChanged, which
 * moves, shows, resyncs or repaints what it concerns. Windowless controls have no widget, so their
 * last drawn rectangles are kept in painted_ and their container is repainted for them. The
 * model's timers run from one single-shot Qt timer, set again for the next due time after it
 * fires. The same elapsed clock dates input and ticks.
 */
#include "runtime/qt/Backend.h"

#include "runtime/qt/ContainerWidget.h"
#include "runtime/qt/InputRouter.h"
#include "runtime/qt/ListAndCheck.h"
#include "runtime/qt/QtServices.h"
#include "runtime/qt/StatusBarWidget.h"
#include "runtime/qt/StyledButton.h"
#include "runtime/qt/ToolbarWidget.h"
#include "runtime/qt/WindowMove.h"

#include <QApplication>
#include <QCursor>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace qtrt {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }

// Window is left out because the constructor makes the top widget itself. A kind that passes here
// but has no case in build still gets no widget.
bool isWidgetKind(form::Kind k) {
    return !form::isWindowless(k) && k != form::Kind::Timer && k != form::Kind::ImageList &&
           k != form::Kind::Window;
}
} // namespace

// Rounds to the nearest pixel, halves away from zero.
int Backend::px(float twips) { return int(std::lround(twips / TwipsPerPixel)); }

// Rounds the edges and takes the size from their difference, so two controls that touch in twips
// also touch in pixels. At 15 twips to the pixel, Left 100 and Width 100 give edges 7 and 13,
// hence a width of 6, although 100 twips alone would round to 7.
QRect Backend::pixelRect(const form::Control& c) {
    const int l = px(c.Left.raw()), t = px(c.Top.raw());
    return QRect(l, t, px(c.Left.raw() + c.Width.raw()) - l, px(c.Top.raw() + c.Height.raw()) - t);
}

int Backend::borderOf(const form::Control& c) { return px(c.frameTwips()); }

// System colours are looked up in the palette at the time of the call; one without a case of its
// own gets the button colour.
QColor Backend::color(form::Color c) const {
    if (form::isSystemColor(c)) {
        const QPalette pal = QApplication::palette();
        switch (c) {
        case form::SysHighlightText: return pal.color(QPalette::HighlightedText);
        case form::SysButtonText: return pal.color(QPalette::ButtonText);
        case form::SysWindow: return pal.color(QPalette::Base);
        case form::SysWindowText: return pal.color(QPalette::Text);
        default: return pal.color(QPalette::Button);
        }
    }
    // Red sits in the lowest byte: 0x0000FF becomes QColor(255, 0, 0).
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QCursor Backend::cursorFor(form::Pointer p) const {
    if (p == form::Pointer::Custom) {
        // Static, so the image is loaded once, on first use, by which time the application object
        // must exist because QPixmap needs it. The hot spot is at (7, 1) in the image.
        static const QCursor hand(QPixmap(QStringLiteral(":/assets/hand.png")), 7, 1);
        return hand;
    }
    if (p == form::Pointer::SizeAll) return Qt::SizeAllCursor;
    return Qt::ArrowCursor;
}

// Members are initialised in declaration order, so ownInput_ must stay declared before input_,
// which may take its pointer. The window, timers, window system and any input passed in are held
// by reference or pointer and must outlive this object, since the destructor still writes to some
// of them.
Backend::Backend(form::Window& window, form::TimerQueue& timers, QtWindowSystem& windowSystem,
                 QWidget* playerWidget, form::Input* input)
    : window_(window), timers_(timers), windowSystem_(windowSystem), playerWidget_(playerWidget),
      ownInput_(input ? nullptr : std::make_unique<form::Input>(window)), input_(input ? input : ownInput_.get()) {
    top_ = new ContainerWidget(*this, window_, nullptr);
    top_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    top_->setWindowTitle(q(window_.Caption.raw()));
    top_->setWindowIcon(QIcon(picture(window_.Icon)));
    top_->setObjectName(QStringLiteral("Form1"));
    windowMove_ = std::make_unique<WindowMove>(top_);
    widgets_[&window_] = top_;
    build(window_, top_);
    stack(window_);
    // The map is ordered by address, not by tree, which does no harm because a widget is placed
    // relative to its parent. The cast is sound: the keys were entered from non-const controls.
    for (auto& [c, w] : widgets_) applyGeometry(*const_cast<form::Control*>(c));
    // Records where the visible windowless controls will first be drawn, so that a later change
    // knows which area to clear. Hidden ones get a null rectangle when painted_ is first asked for
    // them.
    for (form::Control* c : window_.allControls())
        if (form::isWindowless(c->kind()) && c->Visible.raw())
            painted_[c] = pixelRect(*c).translated(borderOf(*c->parent()), borderOf(*c->parent()));
    window_.setObserverAll(this);

    input_->partAt = [this](const form::Control& c, float x, float y) { return partAt(c, x, y); };
    // The router must exist before the changed callback is set, because that callback uses it
    // unconditionally.
    router_ = std::make_unique<InputRouter>(*this, *input_, *windowMove_, top_);
    input_->changed = [this] { router_->apply(); };
    windowSystem_.onReleaseCapture = [this] { input_->releaseCapture(); };
    windowSystem_.onDrag = [this] { windowMove_->request(); };

    tick_.setSingleShot(true);
    tick_.setTimerType(Qt::PreciseTimer);
    // The timer is single-shot, so without rearm() the model's timers would stop after one tick.
    connect(&tick_, &QTimer::timeout, this, [this] {
        timers_.advanceTo(clock_.nsecsElapsed() / 1000, true);
        rearm();
    });
    clock_.start();
    rearm();
}

// The callbacks capture this, so they are cleared before anything they use goes away. A player
// widget passed in is detached before top_ is deleted, since Qt would otherwise delete it as a
// child. The router goes before the move helper and the top widget it was built on.
Backend::~Backend() {
    window_.setObserverAll(nullptr);
    windowSystem_.onReleaseCapture = nullptr;
    windowSystem_.onDrag = nullptr;
    input_->partAt = nullptr;
    input_->changed = nullptr;
    router_.reset();
    if (playerWidget_) playerWidget_->setParent(nullptr);
    windowMove_.reset();
    delete top_;
}

QWidget* Backend::windowWidget() const { return top_; }

QWidget* Backend::widgetFor(const form::Control& c) const {
    auto it = widgets_.find(&c);
    return it == widgets_.end() ? nullptr : it->second;
}

// Recurses with the new widget as parent, so the widget tree mirrors the control tree and geometry
// stays parent-relative. Children of a control that gets no widget are not visited.
void Backend::build(form::Control& parent, QWidget* parentWidget) {
    for (form::Control* c : parent.children()) {
        if (!isWidgetKind(c->kind())) continue;
        QWidget* w = nullptr;
        switch (c->kind()) {
        case form::Kind::PictureBox: w = new ContainerWidget(*this, *c, parentWidget); break;
        case form::Kind::ListBox: w = new ListBoxWidget(*this, static_cast<form::ListBox&>(*c), parentWidget); break;
        case form::Kind::CheckBox: w = new CheckBoxWidget(*this, static_cast<form::CheckBox&>(*c), parentWidget); break;
        case form::Kind::Toolbar: w = new ToolbarWidget(*this, static_cast<form::Toolbar&>(*c), parentWidget); break;
        case form::Kind::StatusBar: w = new StatusBarWidget(static_cast<form::StatusBar&>(*c), parentWidget); break;
        case form::Kind::CommandButton:
            w = new StyledButton(*this, static_cast<form::CommandButton&>(*c), parentWidget);
            break;
        case form::Kind::PlayerHost:
            // Without a player a plain widget holds its place. Reparenting hides a player passed
            // in; applyGeometry shows it again if the model says so.
            w = playerWidget_ ? playerWidget_ : new QWidget(parentWidget);
            w->setParent(parentWidget);
            adoptPlayer(*c, w);
            break;
        default: break;
        }
        if (!w) continue;
        w->setObjectName(q(c->name()));
        if (!c->ToolTipText.raw().empty() && c->kind() != form::Kind::PictureBox) w->setToolTip(q(c->ToolTipText.raw()));
        widgets_[c] = w;
        build(*c, w);
    }
}

void Backend::adoptPlayer(form::Control& host, QWidget* w) {
    // Its transport controls take the keyboard only when the model gives it them.
    for (QWidget* k : w->findChildren<QWidget*>()) {
        // The policy must be read before the next line clears it. The test also matches strong and
        // wheel focus, which include the tab bit, but not click focus alone.
        if (k->focusPolicy() & Qt::TabFocus) playerStops_.emplace_back(k);
        k->setFocusPolicy(Qt::NoFocus);
    }
    w->setFocusPolicy(Qt::NoFocus);
    input_->setStops(host, int(playerStops_.size()));
}

// Sorts by position in the window, because the controls may have different parents and their own
// x() values would not compare. Part numbers of the player index this list, so stopWidget and
// partAt both have to use it. Widgets destroyed meanwhile are left out.
std::vector<QWidget*> Backend::playerStops() const {
    std::vector<QWidget*> out;
    for (const auto& k : playerStops_)
        if (k) out.push_back(k);
    if (out.empty()) return out;
    QWidget* host = out.front()->window();
    std::stable_sort(out.begin(), out.end(), [host](QWidget* a, QWidget* b) {
        return a->mapTo(host, QPoint(0, 0)).x() < b->mapTo(host, QPoint(0, 0)).x();
    });
    return out;
}

// Turns a control and part number into the widget to focus; a part out of range gives null, and
// other kinds ignore the part.
QWidget* Backend::stopWidget(form::Target t) const {
    if (!t.control) return nullptr;
    QWidget* w = widgetFor(*t.control);
    if (!w) return nullptr;
    switch (t.control->kind()) {
    case form::Kind::Toolbar: {
        const auto& buttons = static_cast<ToolbarWidget*>(w)->buttons();
        return t.part >= 0 && t.part < int(buttons.size()) ? buttons[std::size_t(t.part)] : nullptr;
    }
    case form::Kind::PlayerHost: {
        const auto stops = playerStops();
        return t.part >= 0 && t.part < int(stops.size()) ? stops[std::size_t(t.part)] : nullptr;
    }
    default: return w;
    }
}

int Backend::partAt(const form::Control& c, float x, float y) const {
    QWidget* w = widgetFor(c);
    if (!w || w == top_) return form::NoPart;
    // Floor, not px(): a point belongs to the pixel it lies in. At 15 twips to the pixel, x = 14
    // is in pixel 0, whereas rounding would give 1.
    const QPoint at(int(std::floor(x / TwipsPerPixel)), int(std::floor(y / TwipsPerPixel)));
    const QPoint p = w->mapFrom(top_, at);
    switch (c.kind()) {
    case form::Kind::Toolbar: return static_cast<ToolbarWidget*>(w)->buttonAt(p);
    case form::Kind::ListBox: return static_cast<ListBoxWidget*>(w)->partAt(p);
    case form::Kind::StatusBar: return static_cast<StatusBarWidget*>(w)->panelAt(p);
    case form::Kind::PlayerHost: {
        const auto stops = playerStops();
        // Hidden stops are skipped but keep their index, so the result still matches stopWidget.
        for (std::size_t i = 0; i < stops.size(); ++i)
            if (stops[i]->isVisible() && QRect(stops[i]->mapTo(w, QPoint(0, 0)), stops[i]->size()).contains(p))
                return int(i);
        return form::NoPart;
    }
    default: return form::NoPart;
    }
}

// The first child in the list belongs on top. For children A, B, C the calls raise C, then B, then
// A, which leaves A uppermost.
void Backend::stack(form::Control& parent) {
    const auto& kids = parent.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if (QWidget* w = widgetFor(**it)) {
            w->raise();
            stack(**it);
        }
    }
}

void Backend::applyGeometry(form::Control& c) {
    QWidget* w = widgetFor(c);
    if (!w) return;
    if (&c == &window_) {
        // The place is the window system's until the model sets one, so a
        // centring that fails leaves the window where the system put it.
        top_->setFixedSize(px(window_.Width.raw()), px(window_.Height.raw()));
        return;
    }
    // Child coordinates start inside the parent's frame, while Qt counts from the widget's outer
    // corner, so the frame width is added.
    const int inset = c.parent() ? borderOf(*c.parent()) : 0;
    w->setGeometry(pixelRect(c).translated(inset, inset));
    w->setVisible(c.Visible.raw());
    // isVisible() is also false while an ancestor is hidden, so the row count is not reported
    // during construction.
    if (c.kind() == form::Kind::ListBox && w->isVisible())
        input_->setPageRows(static_cast<form::ListBox&>(c), static_cast<ListBoxWidget*>(w)->pageRows());
    if (c.kind() == form::Kind::Toolbar) {
        // The buttons end where the minimise area begins.
        int edge = w->width();
        for (form::Control* k : c.children())
            if (k->kind() == form::Kind::PictureBox) edge = std::min(edge, pixelRect(*k).left());
        static_cast<ToolbarWidget*>(w)->layoutButtons(edge);
    }
}

// Timers and the window are dealt with first and return early. The remaining controls split into
// windowless ones, repainted through their container, and those with a widget.
void Backend::controlChanged(form::Control& c, form::Prop p) {
    using form::Prop;
    if (c.kind() == form::Kind::Timer) {
        if (p == Prop::Enabled || p == Prop::Interval) rearm();
        return;
    }
    if (&c == &window_) {
        switch (p) {
        case Prop::Visible:
            if (window_.Visible.raw()) {
                top_->show();
                // Only now: a native window made before its first placement
                // keeps a stale place that later resizes would send out.
                window_.setHandle(std::intptr_t(top_->winId()));
                router_->apply();
            } else {
                top_->hide();
            }
            break;
        case Prop::WindowState:
            if (window_.WindowState.raw() == 1) top_->showMinimized();
            else top_->showNormal();
            break;
        case Prop::Caption: top_->setWindowTitle(q(window_.Caption.raw())); break;
        case Prop::Left: case Prop::Top: top_->move(px(window_.Left.raw()), px(window_.Top.raw())); break;
        // Only the size changes: the window keeps its place, wherever it was dragged.
        case Prop::Width: case Prop::Height:
            top_->setFixedSize(px(window_.Width.raw()), px(window_.Height.raw()));
            break;
        default: top_->update(); break;
        }
        return;
    }
    // Hiding or showing a container also changes which pictures inside it are on screen, so the
    // whole window is surveyed again.
    if (p == Prop::Visible) keepShownPictures();
    if (form::isWindowless(c.kind())) {
        repaintWindowless(c, p);
        return;
    }
    QWidget* w = widgetFor(c);
    if (!w) return;
    switch (p) {
    case Prop::Left: case Prop::Top: case Prop::Width: case Prop::Height: applyGeometry(c); break;
    // What is shown decides what the keyboard can reach.
    case Prop::Visible:
        applyGeometry(c);
        router_->apply();
        break;
    case Prop::List: case Prop::ListIndex:
        // The cast is checked because another kind of control may report the same property; then
        // nothing happens.
        if (auto* lw = dynamic_cast<ListBoxWidget*>(w)) lw->sync();
        break;
    case Prop::Value:
        if (auto* cb = dynamic_cast<CheckBoxWidget*>(w)) cb->sync();
        break;
    case Prop::Text:
        if (auto* pb = dynamic_cast<StyledButton*>(w)) pb->sync();
        break;
    default: w->update(); break;
    }
}

// Compares the new rectangle with the one last drawn, then either repaints both areas or, for a
// vertical slide, scrolls the pixels already there.
void Backend::repaintWindowless(form::Control& c, form::Prop p) {
    using form::Prop;
    QWidget* host = widgetFor(*c.parent());
    if (!host) return;
    const int inset = borderOf(*c.parent());
    const QRect now = c.Visible.raw() ? pixelRect(c).translated(inset, inset) : QRect();
    // A reference into the map, null if the control was not drawn before; was copies it before it
    // is overwritten.
    QRect& before = painted_[&c];
    const bool geometry = p == Prop::Left || p == Prop::Top || p == Prop::Width || p == Prop::Height ||
                          p == Prop::Visible;
    // A move of less than a pixel shows nothing new.
    if (geometry && now == before) return;
    const QRect was = before;
    before = now;
    // An opaque picture that only slides up or down is moved as drawn, and
    // only the rows it uncovers are painted; the help picture scrolls so.
    const bool slides = p == Prop::Top && !was.isNull() && !now.isNull() && was.left() == now.left() &&
                        was.size() == now.size() && c.kind() == form::Kind::Image &&
                        pictures_.opaque(static_cast<form::Image&>(c).Picture.raw()) &&
                        static_cast<form::Image&>(c).BorderStyle.raw() == 0;
    if (!slides) {
        host->update(QRegion(was) | now);
        return;
    }
    // Only where nothing lies above it: a control higher in the stacking
    // order would be dragged along.
    QRegion area = QRegion(was | now) & host->rect().adjusted(inset, inset, -inset, -inset);
    // Children come front to back, so those before c lie above it and are cut out; the loop ends
    // at c.
    for (form::Control* k : c.parent()->children()) {
        if (k == &c) break;
        if (form::isWindowless(k->kind()) && k->Visible.raw()) area -= pixelRect(*k).translated(inset, inset);
    }
    const int dy = now.top() - was.top();
    // Scrolling moves pixels within r and marks the uncovered strip for painting. With no frame, a
    // 100-pixel-high picture going from top 0 to -20 in a host 50 high scrolls rows 0 to 49 up by
    // 20, and rows 30 to 49 are painted.
    for (const QRect& r : area) host->scroll(0, dy, r);
}

// Collects names, not controls, so a picture shared by several controls is kept as long as one of
// them is shown.
void Backend::keepShownPictures() {
    std::set<std::string> shown;
    for (form::Control* c : window_.allControls()) {
        if (!c->shownOnScreen()) continue;
        if (c->kind() == form::Kind::PictureBox) shown.insert(static_cast<form::PictureBox&>(*c).Picture.raw());
        if (c->kind() == form::Kind::Image) shown.insert(static_cast<form::Image&>(*c).Picture.raw());
    }
    // The window's icon and the toolbar's images live on in their own copies.
    pictures_.keepOnly(shown);
}

// Uses the same microsecond clock as the tick handler, so times set during input and times of
// ticks can be compared.
void Backend::beginInput() { timers_.setNow(clock_.nsecsElapsed() / 1000); }

void Backend::rearm() {
    const auto next = timers_.nextDue();
    if (!next) {
        tick_.stop();
        return;
    }
    const std::int64_t nowUs = clock_.nsecsElapsed() / 1000;
    // Rounds up to whole milliseconds so the timer does not wake before the tick is due: 1500
    // microseconds left gives 2 ms. An overdue tick gives 0, which fires on the next pass of the
    // event loop.
    const std::int64_t waitMs = std::max<std::int64_t>(0, (*next - nowUs + 999) / 1000);
    // Starting a running timer replaces its earlier wait, so rearm() may be called at any time.
    tick_.start(int(waitMs));
}

} // namespace qtrt
