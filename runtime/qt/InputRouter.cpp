#include "runtime/qt/InputRouter.h"

#include "runtime/form/Input.h"
#include "runtime/qt/Backend.h"
#include "runtime/qt/QtServices.h"
#include "runtime/qt/WindowMove.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <memory>
#include <optional>

namespace qtrt {

namespace {

form::Modifiers modifiersOf(Qt::KeyboardModifiers m) {
    form::Modifiers out = 0;
    if (m & Qt::ShiftModifier) out |= form::Shift;
    if (m & Qt::ControlModifier) out |= form::Ctrl;
    if (m & Qt::AltModifier) out |= form::Alt;
    return out;
}

std::optional<form::Button> buttonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return form::Button::Left;
    case Qt::RightButton: return form::Button::Right;
    case Qt::MiddleButton: return form::Button::Middle;
    default: return std::nullopt;
    }
}

form::Key keyOf(const QKeyEvent& e) {
    switch (e.key()) {
    case Qt::Key_Tab: case Qt::Key_Backtab: return form::Key::Tab;
    case Qt::Key_Space: return form::Key::Space;
    case Qt::Key_Return: case Qt::Key_Enter: return form::Key::Enter;
    case Qt::Key_Escape: return form::Key::Escape;
    case Qt::Key_Up: return form::Key::Up;
    case Qt::Key_Down: return form::Key::Down;
    case Qt::Key_Left: return form::Key::Left;
    case Qt::Key_Right: return form::Key::Right;
    case Qt::Key_Home: return form::Key::Home;
    case Qt::Key_End: return form::Key::End;
    case Qt::Key_PageUp: return form::Key::PageUp;
    case Qt::Key_PageDown: return form::Key::PageDown;
    default: return form::Key::Other;
    }
}

} // namespace

InputRouter::InputRouter(Backend& b, form::Input& input, WindowMove& move, QWidget* top)
    : b_(b), input_(input), move_(move), top_(top) {
    qApp->installEventFilter(this);
}

InputRouter::~InputRouter() { qApp->removeEventFilter(this); }

QPointF InputRouter::twips(QWidget* w, QPointF pos) const {
    const QPointF p = w->mapTo(top_, pos);
    return {(p.x() + 0.5) * TwipsPerPixel, (p.y() + 0.5) * TwipsPerPixel};
}

bool InputRouter::eventFilter(QObject* o, QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: case QEvent::Wheel: case QEvent::ContextMenu:
    case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::ToolTip: case QEvent::Leave:
        break;
    default: return false;
    }
    // What the router hands on itself goes its own way.
    if (passing_ || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    if (w->window() != top_) return false;
    switch (e->type()) {
    case QEvent::Leave:
        if (w == top_) {
            input_.leave();
            apply();
        }
        return false;
    case QEvent::ToolTip: return tip(w, e);
    case QEvent::KeyPress: case QEvent::KeyRelease: return key(e);
    case QEvent::ContextMenu: {
        auto* ce = static_cast<QContextMenuEvent*>(e);
        const QPointF at = twips(w, ce->pos());
        const form::Target t = input_.targetAt(float(at.x()), float(at.y()));
        if (t.control && t.control->kind() == form::Kind::PlayerHost && input_.reachable(*t.control)) pass(w, t.control, e);
        return true;
    }
    default: return mouse(w, e);
    }
}

bool InputRouter::mouse(QWidget* w, QEvent* e) {
    auto* pe = static_cast<QSinglePointEvent*>(e);
    const QPointF at = twips(w, pe->position());
    const float x = float(at.x()), y = float(at.y());
    const form::Modifiers m = modifiersOf(pe->modifiers());
    b_.beginInput();
    form::Verdict v = form::Verdict::Drop;
    form::Control* to = nullptr;
    switch (e->type()) {
    case QEvent::MouseButtonPress: case QEvent::MouseButtonDblClick: {
        const auto button = buttonOf(pe->button());
        if (!button) return true;
        move_.pressed();
        v = e->type() == QEvent::MouseButtonPress ? input_.press(x, y, *button, m) : input_.doubleClick(x, y, *button, m);
        to = input_.capture();
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto button = buttonOf(pe->button());
        if (!button) return true;
        to = input_.capture();
        v = input_.release(x, y, *button, m);
        break;
    }
    case QEvent::MouseMove: {
        move_.moving(pe->buttons());
        v = input_.move(x, y, m);
        to = input_.capture() ? input_.capture() : input_.hover().control;
        if (const auto pointer = input_.cursor(); pointer && w->property("pointer").toInt() != int(*pointer) + 1) {
            w->setCursor(b_.cursorFor(*pointer));
            w->setProperty("pointer", int(*pointer) + 1);
        }
        break;
    }
    case QEvent::Wheel:
        v = input_.wheel(x, y);
        to = input_.targetAt(x, y).control;
        break;
    default: break;
    }
    apply();
    if (v == form::Verdict::Pass && to) pass(w, to, e);
    return true;
}

bool InputRouter::key(QEvent* e) {
    auto* ke = static_cast<QKeyEvent*>(e);
    const form::Key k = keyOf(*ke);
    form::Modifiers m = modifiersOf(ke->modifiers());
    if (ke->key() == Qt::Key_Backtab) m |= form::Shift;
    b_.beginInput();
    // Focus moved by the keyboard shows where it went.
    reason_ = k == form::Key::Tab ? Qt::TabFocusReason : Qt::OtherFocusReason;
    const form::Verdict v =
        e->type() == QEvent::KeyPress ? input_.key(k, m, ke->isAutoRepeat()) : input_.keyUp(k);
    apply();
    reason_ = Qt::OtherFocusReason;
    if (v == form::Verdict::Pass) {
        const form::Target f = input_.focus();
        if (QWidget* to = b_.stopWidget(f)) pass(to, f.control, e);
    }
    return true;
}

bool InputRouter::tip(QWidget* w, QEvent* e) {
    auto* he = static_cast<QHelpEvent*>(e);
    const QPointF at = twips(w, he->pos());
    const auto text = input_.toolTip(float(at.x()), float(at.y()));
    if (!text) {
        if (form::Control* c = input_.targetAt(float(at.x()), float(at.y())).control) pass(w, c, e);
        return true;
    }
    if (text->empty()) QToolTip::hideText();
    else QToolTip::showText(he->globalPos(), QString::fromStdString(*text), w);
    return true;
}

void InputRouter::pass(QWidget* w, form::Control* owner, QEvent* e) {
    // Only to a widget of the control the model handed the event to.
    QWidget* own = b_.widgetFor(*owner);
    if (!own || !(own == w || own->isAncestorOf(w))) return;
    std::unique_ptr<QEvent> copy(e->clone());
    passing_ = true;
    QCoreApplication::sendEvent(w, copy.get());
    passing_ = false;
    e->setAccepted(copy->isAccepted());
}

void InputRouter::apply() {
    const form::Target f = input_.focus();
    QWidget* want = top_;
    if (f.control && input_.reachable(*f.control))
        if (QWidget* s = b_.stopWidget(f)) want = s;
    if (top_->focusWidget() != want) {
        if (reason_ == Qt::TabFocusReason) top_->setAttribute(Qt::WA_KeyboardFocusChange);
        want->setFocus(reason_);
    }

    QAbstractButton* down = nullptr;
    const form::Target p = input_.pressed();
    if (p.control && input_.pressedOver() && p.control->kind() != form::Kind::PlayerHost)
        down = qobject_cast<QAbstractButton*>(b_.stopWidget(p));
    if (down != down_) {
        if (down_) down_->setDown(false);
        if (down) down->setDown(true);
        down_ = down;
    }
}

} // namespace qtrt
