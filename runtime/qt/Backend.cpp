#include "runtime/qt/Backend.h"

#include "runtime/qt/QtServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStaticText>
#include <QTime>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>
#include <qdrawutil.h>
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cmath>
#include <cstring>

namespace qtrt {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }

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

bool isWidgetKind(form::Kind k) {
    return !form::isWindowless(k) && k != form::Kind::Timer && k != form::Kind::ImageList &&
           k != form::Kind::Window;
}

// The sunken frame of a picture box with a border.
int borderOf(const form::Control& c) {
    if (c.kind() != form::Kind::PictureBox) return 0;
    return static_cast<const form::PictureBox&>(c).BorderStyle.raw() == 1 ? 2 : 0;
}
} // namespace

// A window or picture box: its back colour, its picture, and the images and
// labels that lie on it, bottom first.
class ContainerWidget : public QWidget {
public:
    ContainerWidget(Backend& b, form::Control& c, QWidget* parent) : QWidget(parent), b_(b), c_(c) {
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    form::Control* windowlessAt(QPointF pos) const {
        const int inset = borderOf(c_);
        const QPoint p = pos.toPoint() - QPoint(inset, inset);
        for (form::Control* k : c_.children())
            if (form::isWindowless(k->kind()) && k->Visible.raw() && Backend::pixelRect(*k).contains(p)) return k;
        return &c_;
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.setClipRegion(e->region());
        form::Color back = form::SysButtonFace;
        std::string pic;
        if (c_.kind() == form::Kind::Window) {
            back = static_cast<form::Window&>(c_).BackColor.raw();
        } else {
            auto& box = static_cast<form::PictureBox&>(c_);
            back = box.BackColor.raw();
            pic = box.Picture.raw();
        }
        p.fillRect(rect(), b_.color(back));
        const int inset = borderOf(c_);
        p.translate(inset, inset);
        if (!pic.empty()) p.drawPixmap(0, 0, b_.picture(pic));
        const auto& kids = c_.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            form::Control* k = *it;
            if (!form::isWindowless(k->kind()) || !k->Visible.raw()) continue;
            const QRect r = Backend::pixelRect(*k);
            if (!e->region().translated(-inset, -inset).intersects(r.adjusted(-1, -1, 1, 1))) continue;
            if (k->kind() == form::Kind::Image) paintImage(p, static_cast<form::Image&>(*k), r);
            else paintLabel(p, static_cast<form::Label&>(*k), r);
        }
        p.translate(-inset, -inset);
        if (inset) qDrawShadePanel(&p, rect(), palette(), true, inset);
    }

    void paintImage(QPainter& p, form::Image& img, const QRect& r) {
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        p.drawPixmap(r.topLeft(), b_.picture(img.Picture.raw()));
        p.restore();
        if (img.BorderStyle.raw() == 1) {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }

    void paintLabel(QPainter& p, form::Label& l, const QRect& r) {
        if (l.BackStyle == 1) p.fillRect(r, b_.color(l.BackColor.raw()));
        p.setPen(b_.color(l.ForeColor.raw()));
        p.setFont(font_);
        // The credits line is drawn 64 times a second: shape each caption once.
        Caption& c = captions_[&l];
        if (c.text != l.Caption.raw()) {
            c.text = l.Caption.raw();
            QTextOption opt(Qt::AlignAbsolute | Qt::AlignLeft);
            opt.setTextDirection(Qt::RightToLeft);
            opt.setWrapMode(QTextOption::NoWrap);
            c.layout = QStaticText(q(c.text));
            c.layout.setTextFormat(Qt::PlainText);
            c.layout.setTextOption(opt);
            c.layout.prepare(QTransform(), font_);
        }
        const QSizeF size = c.layout.size();
        qreal x = r.left();
        if (l.Alignment == 1) x = r.right() + 1 - size.width();
        else if (l.Alignment == 2) x = r.left() + (r.width() - size.width()) / 2;
        p.drawStaticText(QPointF(x, r.top() + (r.height() - size.height()) / 2), c.layout);
    }

    void mousePressEvent(QMouseEvent* e) override {
        b_.beginInput();
        if (e->button() == Qt::LeftButton) b_.press(windowlessAt(e->position()));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        b_.beginInput();
        form::Control* under = windowlessAt(e->position());
        setCursor(b_.cursorFor(*under));
        b_.move(under, e->buttons());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        b_.beginInput();
        if (e->button() == Qt::LeftButton) b_.release(windowlessAt(e->position()));
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ToolTip) {
            auto* he = static_cast<QHelpEvent*>(e);
            const std::string& tip = windowlessAt(he->pos())->ToolTipText.raw();
            if (tip.empty()) QToolTip::hideText();
            else QToolTip::showText(he->globalPos(), q(tip), this);
            return true;
        }
        if (c_.kind() == form::Kind::Window) {
            auto& w = static_cast<form::Window&>(c_);
            // What the window system did, the model learns without echo.
            if (e->type() == QEvent::WindowStateChange) w.WindowState.init(isMinimized() ? 1 : 0);
            if (e->type() == QEvent::Move) {
                if (pos().x() != Backend::px(w.Left.raw())) w.Left.init(float(pos().x()) * TwipsPerPixel);
                if (pos().y() != Backend::px(w.Top.raw())) w.Top.init(float(pos().y()) * TwipsPerPixel);
            }
        }
        return QWidget::event(e);
    }
    void closeEvent(QCloseEvent* e) override {
        if (c_.kind() != form::Kind::Window) return QWidget::closeEvent(e);
        auto& w = static_cast<form::Window&>(c_);
        w.unloadWindow();
        if (w.loaded()) e->ignore();
        else e->accept();
    }

private:
    struct Caption {
        std::string text;
        QStaticText layout;
    };
    Backend& b_;
    form::Control& c_;
    const QFont font_ = windowFont();
    std::map<const form::Label*, Caption> captions_;
};

// The toolbar: its buttons stand right to left from the minimise area.
class ToolbarWidget : public QFrame {
public:
    ToolbarWidget(Backend& b, form::Toolbar& t, QWidget* parent) : QFrame(parent), t_(t) {
        setAutoFillBackground(true);
        setFrameShape(QFrame::StyledPanel);
        for (std::size_t i = 0; i < t.buttons.size(); ++i) {
            const form::ToolbarButton& button = t.buttons[i];
            auto* btn = new QToolButton(this);
            btn->setText(q(button.Caption));
            btn->setToolTip(q(button.ToolTipText));
            btn->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            btn->setAutoRaise(true);
            btn->setIconSize(QSize(32, 32));
            btn->setCursor(b.cursorFor(t));
            btn->setObjectName(q(button.Key));
            if (button.Image > 0 && t.imageList && std::size_t(button.Image) <= t.imageList->images.size())
                btn->setIcon(QIcon(b.picture(t.imageList->images[std::size_t(button.Image - 1)])));
            connect(btn, &QToolButton::clicked, this, [this, &b, i] {
                b.beginInput();
                if (t_.ButtonClick) t_.ButtonClick(t_.buttons[i]);
            });
            buttons_.push_back(btn);
        }
    }
    void layoutButtons(int rightEdge) {
        const int n = int(buttons_.size());
        if (!n) return;
        const int w = std::min(Backend::px(t_.ButtonWidth), rightEdge / n);
        const int h = Backend::px(t_.ButtonHeight);
        for (int i = 0; i < n; ++i) buttons_[std::size_t(i)]->setGeometry(rightEdge - (i + 1) * w, 1, w, h);
    }
    const std::vector<QToolButton*>& buttons() const { return buttons_; }

private:
    form::Toolbar& t_;
    std::vector<QToolButton*> buttons_;
};

// The status bar: four sunken panels from the right; the first shows the
// time of day and keeps it current itself.
class StatusBarWidget : public QWidget {
public:
    StatusBarWidget(form::StatusBar& s, QWidget* parent) : QWidget(parent) {
        setAutoFillBackground(true);
        int right = 0;
        for (const form::StatusPanel& p : s.panels) {
            auto* l = new QLabel(this);
            l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            l->setText(q(p.Text));
            l->setToolTip(q(p.ToolTipText));
            l->setContentsMargins(3, 0, 3, 0);
            const int w = Backend::px(std::max(p.Width, p.MinWidth));
            panels_.push_back({l, w, right});
            right += w + 2;
            if (p.Style == form::PanelStyle::Time) clock_ = l;
        }
        if (clock_) {
            showTime();
            connect(&refresh_, &QTimer::timeout, this, [this] { showTime(); });
            refresh_.start(1000);
        }
    }
    void resizeEvent(QResizeEvent*) override {
        for (auto& p : panels_) p.label->setGeometry(width() - p.right - p.width, 2, p.width, height() - 3);
    }

private:
    void showTime() { clock_->setText(QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat)); }
    struct Panel {
        QLabel* label;
        int width, right;
    };
    std::vector<Panel> panels_;
    QLabel* clock_ = nullptr;
    QTimer refresh_;
};

// ---- Backend ----

int Backend::px(float twips) { return int(std::lround(twips / TwipsPerPixel)); }

QRect Backend::pixelRect(const form::Control& c) {
    const int l = px(c.Left.raw()), t = px(c.Top.raw());
    return QRect(l, t, px(c.Left.raw() + c.Width.raw()) - l, px(c.Top.raw() + c.Height.raw()) - t);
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

const QPixmap& Backend::picture(const std::string& name) {
    const QString key = q(name);
    auto it = pictures_.find(key);
    if (it == pictures_.end()) it = pictures_.insert(key, QPixmap(QStringLiteral(":/assets/") + key));
    return *it;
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
    widgets_[&window_] = top_;
    build(window_, top_);
    stack(window_);
    for (auto& [c, w] : widgets_) applyGeometry(*const_cast<form::Control*>(c));
    window_.setObserverAll(this);

    windowSystem_.onReleaseCapture = [this] {
        window_.setCapture(nullptr);
        pressed_ = nullptr;
    };
    windowSystem_.onDrag = [this] {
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
        if (systemMove_ || manualDrag_) return;
        if (QWidget* g = QWidget::mouseGrabber()) g->releaseMouse();
        if (x11StartMove(top_, pressAt_)) systemMove_ = true;
        else startManualDrag();
    };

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
    if (playerWidget_) playerWidget_->setParent(nullptr);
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
        case form::Kind::ListBox: {
            auto& list = static_cast<form::ListBox&>(*c);
            auto* lw = new QListWidget(parentWidget);
            lw->setSelectionMode(QAbstractItemView::SingleSelection);
            lw->setCursor(cursorFor(list));
            lw->viewport()->setCursor(cursorFor(list));
            lw->viewport()->installEventFilter(this);
            lw->setProperty("pressChanged", false);
            // A changed selection, by mouse or keys, raises Click once; so
            // does a click on the row already selected.
            connect(lw, &QListWidget::itemSelectionChanged, this, [this, &list, lw] {
                const auto sel = lw->selectedItems();
                const int row = sel.isEmpty() ? -1 : lw->row(sel.first());
                if (row == list.ListIndex.raw()) return;
                lw->setProperty("pressChanged", true);
                beginInput();
                list.ListIndex.init(row);
                if (list.Click) list.Click();
            });
            connect(lw, &QListWidget::itemClicked, this, [this, &list, lw](QListWidgetItem*) {
                if (lw->property("pressChanged").toBool()) return;
                beginInput();
                if (list.Click) list.Click();
            });
            syncList(list, lw);
            w = lw;
            break;
        }
        case form::Kind::CheckBox: {
            auto& box = static_cast<form::CheckBox&>(*c);
            auto* cb = new QCheckBox(q(box.Caption.raw()), parentWidget);
            cb->setCursor(cursorFor(box));
            cb->setChecked(box.Value.raw() == 1);
            cb->setAutoFillBackground(true);
            QPalette pal = cb->palette();
            pal.setColor(QPalette::Window, color(box.BackColor.raw()));
            cb->setPalette(pal);
            connect(cb, &QCheckBox::clicked, this, [this, &box](bool checked) {
                beginInput();
                box.Value.init(checked ? 1 : 0);
                if (box.Click) box.Click();
            });
            w = cb;
            break;
        }
        case form::Kind::Toolbar: w = new ToolbarWidget(*this, static_cast<form::Toolbar&>(*c), parentWidget); break;
        case form::Kind::StatusBar: w = new StatusBarWidget(static_cast<form::StatusBar&>(*c), parentWidget); break;
        case form::Kind::CommandButton: {
            auto& cmd = static_cast<form::CommandButton&>(*c);
            auto* pb = new QPushButton(q(cmd.Text.raw()), parentWidget);
            QFont f = windowFont();
            f.setFamilies(QStringList{q(cmd.FontName)} + f.families());
            f.setPointSizeF(cmd.FontSize);
            pb->setFont(f);
            connect(pb, &QPushButton::clicked, this, [this, &cmd] {
                beginInput();
                if (cmd.Press) cmd.Press();
            });
            w = pb;
            break;
        }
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
        top_->setFixedSize(px(window_.Width.raw()), px(window_.Height.raw()));
        top_->move(px(window_.Left.raw()), px(window_.Top.raw()));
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

void Backend::syncList(form::ListBox& list, QListWidget* w) {
    QSignalBlocker block(w);
    const auto& items = list.items();
    while (w->count() > int(items.size())) delete w->takeItem(w->count() - 1);
    for (int i = w->count(); i < int(items.size()); ++i) w->addItem(q(items[std::size_t(i)]));
    const int row = list.ListIndex.raw();
    if (row >= 0 && row < w->count()) w->setCurrentRow(row);
    else w->clearSelection();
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
    if (form::isWindowless(c.kind())) {
        QWidget* host = widgetFor(*c.parent());
        if (!host) return;
        const int inset = borderOf(*c.parent());
        const QRect now = pixelRect(c).translated(inset, inset).adjusted(-1, -1, 1, 1);
        QRect& before = painted_[&c];
        host->update(before.isNull() ? now : before.united(now));
        before = now;
        return;
    }
    QWidget* w = widgetFor(c);
    if (!w) return;
    switch (p) {
    case Prop::Left: case Prop::Top: case Prop::Width: case Prop::Height: case Prop::Visible: applyGeometry(c); break;
    case Prop::List: case Prop::ListIndex: syncList(static_cast<form::ListBox&>(c), static_cast<QListWidget*>(w)); break;
    case Prop::Value:
        if (auto* cb = qobject_cast<QCheckBox*>(w)) {
            QSignalBlocker block(cb);
            const int v = static_cast<form::CheckBox&>(c).Value.raw();
            cb->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        }
        break;
    case Prop::Text:
        if (auto* pb = qobject_cast<QPushButton*>(w)) pb->setText(q(static_cast<form::CommandButton&>(c).Text.raw()));
        break;
    default: w->update(); break;
    }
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
    systemMove_ = false;
    pressAt_ = QCursor::pos();
    pressed_ = c;
    window_.setCapture(c);
}

void Backend::move(form::Control* under, Qt::MouseButtons buttons) {
    moveButtons_ = buttons;
    form::Control* target = window_.capture() ? window_.capture() : under;
    if (target && target->MouseMove) target->MouseMove();
}

void Backend::release(form::Control* under) {
    form::Control* pressed = pressed_;
    pressed_ = nullptr;
    window_.setCapture(nullptr);
    if (pressed && pressed == under && pressed->Click) pressed->Click();
}

void Backend::startManualDrag() {
    manualDrag_ = true;
    dragOffset_ = pressAt_ - top_->pos();
    qApp->installEventFilter(this);
}

bool Backend::eventFilter(QObject* o, QEvent* e) {
    if (manualDrag_) {
        if (e->type() == QEvent::MouseMove) {
            top_->move(QCursor::pos() - dragOffset_);
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            manualDrag_ = false;
            qApp->removeEventFilter(this);
            return true;
        }
    }
    if (e->type() == QEvent::MouseButtonPress) {
        if (auto* vp = qobject_cast<QWidget*>(o))
            if (auto* lw = qobject_cast<QListWidget*>(vp->parentWidget())) lw->setProperty("pressChanged", false);
    }
    return QObject::eventFilter(o, e);
}

} // namespace qtrt
