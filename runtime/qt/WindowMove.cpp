#include "runtime/qt/WindowMove.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace qtrt {

namespace {

// Asks the X server, not Qt: once the window manager has run a move, Qt never
// sees the release and would go on believing the button held.
bool leftButtonHeld() {
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* conn = x11->connection();
        const xcb_setup_t* setup = xcb_get_setup(conn);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
        if (!it.rem) return false;
        xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(conn, xcb_query_pointer(conn, it.data->root), nullptr);
        if (!reply) return false;
        const bool held = (reply->mask & XCB_BUTTON_MASK_1) != 0;
        free(reply);
        return held;
    }
    return QGuiApplication::mouseButtons() & Qt::LeftButton;
}

xcb_atom_t atom(xcb_connection_t* conn, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

// Hands the window to the window manager's move, anchored where the button
// went down, so the window follows the pointer's whole offset. (Qt 6.4's own
// startSystemMove passes a window-local point as the anchor, and the window
// jumps by its own position.)
bool x11StartMove(QWidget* top, QPoint rootAnchor) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return false;
    xcb_connection_t* conn = x11->connection();
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    if (!it.rem) return false;
    const xcb_window_t root = it.data->root;
    const xcb_atom_t moveResize = atom(conn, "_NET_WM_MOVERESIZE");
    bool supported = false;
    xcb_get_property_reply_t* prop = xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, root, atom(conn, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096), nullptr);
    if (prop) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(prop));
        const int n = xcb_get_property_value_length(prop) / int(sizeof(xcb_atom_t));
        for (int i = 0; i < n; ++i) supported |= atoms[i] == moveResize;
        free(prop);
    }
    if (!supported) return false;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = xcb_window_t(top->winId());
    ev.type = moveResize;
    ev.data.data32[0] = uint32_t(rootAnchor.x());
    ev.data.data32[1] = uint32_t(rootAnchor.y());
    ev.data.data32[2] = 8;  // _NET_WM_MOVERESIZE_MOVE
    ev.data.data32[3] = 1;  // the left button
    ev.data.data32[4] = 1;  // a normal application
    xcb_ungrab_pointer(conn, XCB_CURRENT_TIME);
    xcb_send_event(conn, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(conn);
    return true;
}

} // namespace

void WindowMove::pressed() {
    systemMove_ = false;
    pressAt_ = QCursor::pos();
}

void WindowMove::request() {
    // Only a held left button drags, so a mere pass of the pointer never
    // hands the window to the window manager: held at this very move (a
    // later press does not count), and still held now (Qt's own state
    // misses the release after a window-manager move).
    if (!(moveButtons_ & Qt::LeftButton) || !leftButtonHeld()) {
        systemMove_ = false;
        return;
    }
    // One press, one move: a second request during the window manager's
    // move would restart it from a new anchor.
    if (systemMove_ || manual_) return;
    if (QWidget* g = QWidget::mouseGrabber()) g->releaseMouse();
    if (x11StartMove(top_, pressAt_)) systemMove_ = true;
    else startManual();
}

void WindowMove::startManual() {
    manual_ = true;
    offset_ = pressAt_ - top_->pos();
    qApp->installEventFilter(this);
}

bool WindowMove::eventFilter(QObject* o, QEvent* e) {
    if (manual_) {
        if (e->type() == QEvent::MouseMove) {
            top_->move(QCursor::pos() - offset_);
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            manual_ = false;
            qApp->removeEventFilter(this);
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

} // namespace qtrt
