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
    const int inset = Backend::borderOf(c_);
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

void ContainerWidget::paintImage(QPainter& p, form::Image& img, const QRect& r) {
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

void ContainerWidget::paintLabel(QPainter& p, form::Label& l, const QRect& r) {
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
