#include "runtime/qt/Backend.h"

#include "runtime/qt/ContainerWidget.h"
#include "runtime/qt/ListAndCheck.h"
#include "runtime/qt/QtServices.h"
#include "runtime/qt/StatusBarWidget.h"
#include "runtime/qt/StyledButton.h"
#include "runtime/qt/ToolbarWidget.h"
#include "runtime/qt/WindowMove.h"

#include <QApplication>
#include <QCursor>

#include <cmath>

namespace qtrt {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }

bool isWidgetKind(form::Kind k) {
    return !form::isWindowless(k) && k != form::Kind::Timer && k != form::Kind::ImageList &&
           k != form::Kind::Window;
}
} // namespace

int Backend::px(float twips) { return int(std::lround(twips / TwipsPerPixel)); }

QRect Backend::pixelRect(const form::Control& c) {
    const int l = px(c.Left.raw()), t = px(c.Top.raw());
    return QRect(l, t, px(c.Left.raw() + c.Width.raw()) - l, px(c.Top.raw() + c.Height.raw()) - t);
}

int Backend::borderOf(const form::Control& c) {
    if (c.kind() != form::Kind::PictureBox) return 0;
    return static_cast<const form::PictureBox&>(c).BorderStyle.raw() == 1 ? 2 : 0;
}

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
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QCursor Backend::cursorFor(const form::Control& c) const {
    const bool custom = c.MousePointer.raw() == form::Pointer::Custom || c.kind() == form::Kind::Toolbar;
    if (custom) {
        static const QCursor hand(QPixmap(QStringLiteral(":/assets/hand.png")), 7, 1);
        return hand;
    }
    if (c.MousePointer.raw() == form::Pointer::SizeAll) return Qt::SizeAllCursor;
    return Qt::ArrowCursor;
}

Backend::Backend(form::Window& window, form::TimerQueue& timers, QtWindowSystem& windowSystem,
                 QWidget* playerWidget)
    : window_(window), timers_(timers), windowSystem_(windowSystem), playerWidget_(playerWidget) {
    top_ = new ContainerWidget(*this, window_, nullptr);
    top_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    top_->setWindowTitle(q(window_.Caption.raw()));
    top_->setWindowIcon(QIcon(picture(window_.Icon)));
    top_->setObjectName(QStringLiteral("Form1"));
    windowMove_ = std::make_unique<WindowMove>(top_);
    widgets_[&window_] = top_;
    build(window_, top_);
    stack(window_);
    for (auto& [c, w] : widgets_) applyGeometry(*const_cast<form::Control*>(c));
    for (form::Control* c : window_.allControls())
        if (form::isWindowless(c->kind()) && c->Visible.raw())
            painted_[c] = pixelRect(*c).translated(borderOf(*c->parent()), borderOf(*c->parent()));
    window_.setObserverAll(this);

    windowSystem_.onReleaseCapture = [this] {
        window_.setCapture(nullptr);
        pressed_ = nullptr;
    };
    windowSystem_.onDrag = [this] { windowMove_->request(); };

    tick_.setSingleShot(true);
    tick_.setTimerType(Qt::PreciseTimer);
    connect(&tick_, &QTimer::timeout, this, [this] {
        timers_.advanceTo(clock_.nsecsElapsed() / 1000, true);
        rearm();
    });
    clock_.start();
    rearm();
}

Backend::~Backend() {
    window_.setObserverAll(nullptr);
    windowSystem_.onReleaseCapture = nullptr;
    windowSystem_.onDrag = nullptr;
    if (playerWidget_) playerWidget_->setParent(nullptr);
    windowMove_.reset();
    delete top_;
}

QWidget* Backend::windowWidget() const { return top_; }

QWidget* Backend::widgetFor(const form::Control& c) const {
    auto it = widgets_.find(&c);
    return it == widgets_.end() ? nullptr : it->second;
}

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
            w = playerWidget_ ? playerWidget_ : new QWidget(parentWidget);
            w->setParent(parentWidget);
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
    const int inset = c.parent() ? borderOf(*c.parent()) : 0;
    w->setGeometry(pixelRect(c).translated(inset, inset));
    w->setVisible(c.Visible.raw());
    if (c.kind() == form::Kind::Toolbar) {
        // The buttons end where the minimise area begins.
        int edge = w->width();
        for (form::Control* k : c.children())
            if (k->kind() == form::Kind::PictureBox) edge = std::min(edge, pixelRect(*k).left());
        static_cast<ToolbarWidget*>(w)->layoutButtons(edge);
    }
}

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
    if (p == Prop::Visible) keepShownPictures();
    if (form::isWindowless(c.kind())) {
        repaintWindowless(c, p);
        return;
    }
    QWidget* w = widgetFor(c);
    if (!w) return;
    switch (p) {
    case Prop::Left: case Prop::Top: case Prop::Width: case Prop::Height: case Prop::Visible: applyGeometry(c); break;
    case Prop::List: case Prop::ListIndex:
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

void Backend::repaintWindowless(form::Control& c, form::Prop p) {
    using form::Prop;
    QWidget* host = widgetFor(*c.parent());
    if (!host) return;
    const int inset = borderOf(*c.parent());
    const QRect now = c.Visible.raw() ? pixelRect(c).translated(inset, inset) : QRect();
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
    for (form::Control* k : c.parent()->children()) {
        if (k == &c) break;
        if (form::isWindowless(k->kind()) && k->Visible.raw()) area -= pixelRect(*k).translated(inset, inset);
    }
    const int dy = now.top() - was.top();
    for (const QRect& r : area) host->scroll(0, dy, r);
}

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

void Backend::beginInput() { timers_.setNow(clock_.nsecsElapsed() / 1000); }

void Backend::rearm() {
    const auto next = timers_.nextDue();
    if (!next) {
        tick_.stop();
        return;
    }
    const std::int64_t nowUs = clock_.nsecsElapsed() / 1000;
    const std::int64_t waitMs = std::max<std::int64_t>(0, (*next - nowUs + 999) / 1000);
    tick_.start(int(waitMs));
}

void Backend::press(form::Control* c) {
    windowMove_->pressed();
    pressed_ = c;
    window_.setCapture(c);
}

void Backend::move(form::Control* under, Qt::MouseButtons buttons) {
    windowMove_->moving(buttons);
    form::Control* target = window_.capture() ? window_.capture() : under;
    if (target && target->MouseMove) target->MouseMove();
}

void Backend::release(form::Control* under) {
    form::Control* pressed = pressed_;
    pressed_ = nullptr;
    window_.setCapture(nullptr);
    if (pressed && pressed == under && pressed->Click) pressed->Click();
}

} // namespace qtrt
