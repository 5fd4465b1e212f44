#include "runtime/qt/ContainerWidget.h"

#include "runtime/form/Input.h"
#include "runtime/qt/Backend.h"
#include "runtime/qt/QtServices.h"

#include <QCloseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace qtrt {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
} // namespace

ContainerWidget::ContainerWidget(Backend& b, form::Control& c, QWidget* parent)
    : QWidget(parent), b_(b), c_(c), font_(windowFont()) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ContainerWidget::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    form::Color back = form::SysButtonFace;
    std::string pic;
    if (c_.kind() == form::Kind::Window) {
        back = static_cast<form::Window&>(c_).BackColor.raw();
    } else {
        auto& box = static_cast<form::PictureBox&>(c_);
        back = box.BackColor.raw();
        pic = box.Picture.raw();
    }
    const int inset = Backend::borderOf(c_);
    const QPoint origin(inset, inset);
    // From here on in the inner area's coordinates.
    QRegion open = e->region().translated(-origin);
    view_ = visibleRegion().boundingRect().translated(-origin);
    // Top first, so what an opaque control covers is left to it alone.
    struct Part {
        form::Control* k;
        QRect r;
        QRegion region;
    };
    std::vector<Part> parts;
    for (form::Control* k : c_.children()) {
        if (!form::isWindowless(k->kind()) || !k->Visible.raw()) continue;
        const QRect r = Backend::pixelRect(*k);
        const QRegion region = open & r;
        if (region.isEmpty()) continue;
        parts.push_back({k, r, region});
        const bool opaque = k->kind() == form::Kind::Image
                                ? b_.pictures().opaque(static_cast<form::Image&>(*k).Picture.raw())
                                : static_cast<form::Label&>(*k).BackStyle == 1;
        if (opaque) open -= r;
    }
    p.translate(origin);
    if (!open.isEmpty()) {
        p.setClipRegion(open);
        p.fillRect(open.boundingRect(), b_.color(back));
        if (!pic.empty()) b_.pictures().draw(p, pic, QPoint(0, 0), open.boundingRect(), view_);
    }
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        p.setClipRegion(it->region);
        clip_ = it->region.boundingRect();
        if (it->k->kind() == form::Kind::Image) paintImage(p, static_cast<form::Image&>(*it->k), it->r);
        else paintLabel(p, static_cast<form::Label&>(*it->k), it->r);
    }
    p.translate(-origin);
    if (inset) {
        p.setClipRegion(e->region());
        qDrawShadePanel(&p, rect(), palette(), true, inset);
    }
}

void ContainerWidget::paintImage(QPainter& p, form::Image& img, const QRect& r) {
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    b_.pictures().draw(p, img.Picture.raw(), r.topLeft(), clip_, view_);
    p.restore();
    if (img.BorderStyle.raw() == 1) {
        // A dark line with a light one inside it: on a dark picture or a light
        // surround, one of the two stands out.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
}

void ContainerWidget::paintLabel(QPainter& p, form::Label& l, const QRect& r) {
    if (l.BackStyle == 1) p.fillRect(r, b_.color(l.BackColor.raw()));
    p.setPen(b_.color(l.ForeColor.raw()));
    p.setFont(font_);
    // The credits line is drawn 64 times a second: shape each caption once.
    Caption& c = captions_[&l];
    if (c.text != l.Caption.raw()) {
        c.text = l.Caption.raw();
        c.layout = QStaticText(q(c.text));
        c.layout.setTextFormat(Qt::PlainText);
        c.layout.setTextOption(captionOption(l.Alignment, l.WrapWidth > 0));
        // Wrapped at the width the model measured with, so the lines are the same.
        if (l.WrapWidth > 0) c.layout.setTextWidth(l.WrapWidth / TwipsPerPixel);
        c.layout.prepare(QTransform(), font_);
    }
    const QSizeF size = c.layout.size();
    qreal x = r.left();
    if (l.Alignment == 1) x = r.right() + 1 - size.width();
    else if (l.Alignment == 2) x = r.left() + (r.width() - size.width()) / 2;
    p.drawStaticText(QPointF(x, r.top() + (r.height() - size.height()) / 2), c.layout);
}

bool ContainerWidget::event(QEvent* e) {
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

void ContainerWidget::closeEvent(QCloseEvent* e) {
    if (c_.kind() != form::Kind::Window) return QWidget::closeEvent(e);
    if (b_.input().close()) e->accept();
    else e->ignore();
}

} // namespace qtrt
