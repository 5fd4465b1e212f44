/*
 * Lays out one label per panel from the right edge and keeps a clock text current. The constructor
 * fixes each panel's width and its distance from the right, and resizeEvent turns these into
 * places. A one-shot timer, set anew by showTime, drives the clock.
 */
#include "runtime/qt/StatusBarWidget.h"

#include "runtime/form/Input.h"
#include "runtime/qt/Backend.h"
#include "runtime/qt/QtServices.h"

#include <QLabel>
#include <QLocale>
#include <QTime>

#include <algorithm>

namespace qtrt {

StatusBarWidget::StatusBarWidget(form::StatusBar& s, QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    int right = 0;
    for (const form::StatusPanel& p : s.panels) {
        auto* l = new QLabel(this);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setText(QString::fromStdString(p.Text));
        l->setToolTip(QString::fromStdString(p.ToolTipText));
        l->setContentsMargins(3, 0, 3, 0);
        const int w = Backend::px(std::max(p.Width, p.MinWidth));
        panels_.push_back({l, w, right});
        // Two pixels part the panels: widths 100 and 60 give right 0 and 102, so in a bar 500 wide
        // they start at 400 and 338.
        right += w + 2;
        if (p.Style == form::PanelStyle::Time) clock_ = l;
    }
    if (clock_) {
        refresh_.setSingleShot(true);
        connect(&refresh_, &QTimer::timeout, this, [this] { showTime(); });
        showTime();
    }
}

void StatusBarWidget::resizeEvent(QResizeEvent*) {
    for (auto& p : panels_) p.label->setGeometry(width() - p.right - p.width, 2, p.width, height() - 3);
}

int StatusBarWidget::panelAt(QPoint p) const {
    for (std::size_t i = 0; i < panels_.size(); ++i)
        if (panels_[i].label->geometry().contains(p)) return int(i);
    return form::NoPart;
}

void StatusBarWidget::showTime() {
    // One reading serves both text and delay: at 12:34:56.789 the wait is 3211 ms.
    const QTime now = QTime::currentTime();
    clock_->setText(shortTimeText(now, QLocale::system()));
    // Hours and minutes only: the text changes at the turn of each minute.
    refresh_.start(60'000 - now.msecsSinceStartOfDay() % 60'000);
}

} // namespace qtrt
