/*
 * Builds a tool button for each entry of the form's toolbar and sends clicks back to the form's
 * input by index. Button i of the widget stands for entry i of the toolbar, in layout, hit-testing
 * and activation alike. The constructor places nothing: layoutButtons must be given the right edge
 * before buttonAt gives useful answers.
 */
#include "runtime/qt/ToolbarWidget.h"

#include "runtime/form/Input.h"
#include "runtime/qt/Backend.h"

#include <QPixmap>
#include <QToolButton>

#include <algorithm>

namespace qtrt {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
} // namespace

ToolbarWidget::ToolbarWidget(Backend& b, form::Toolbar& t, QWidget* parent) : QFrame(parent), t_(t) {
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
        btn->setFocusPolicy(Qt::NoFocus);
        btn->setObjectName(q(button.Key));
        // Image counts from 1, with 0 for none, so image 1 is images[0]; a number past the list
        // gets the blank icon.
        if (button.Image > 0 && t.imageList && std::size_t(button.Image) <= t.imageList->images.size()) {
            btn->setIcon(QIcon(b.picture(t.imageList->images[std::size_t(button.Image - 1)])));
        } else {
            // A button without an icon would centre its caption; an empty one
            // keeps the caption on the others' line.
            QPixmap blank(btn->iconSize());
            blank.fill(Qt::transparent);
            btn->setIcon(QIcon(blank));
        }
        // Pointer and keys never reach the button itself; this is a press by other means.
        connect(btn, &QToolButton::clicked, this, [this, &b, i] {
            // b is captured by reference, so the backend must outlive the buttons.
            b.beginInput();
            b.input().activate({&t_, int(i)});
        });
        buttons_.push_back(btn);
    }
}

void ToolbarWidget::layoutButtons(int rightEdge) {
    const int n = int(buttons_.size());
    if (!n) return;
    // The buttons shrink to fit: 8 in 600 pixels get at most 75 each, and the first then starts at
    // 525.
    const int w = std::min(Backend::px(t_.ButtonWidth), rightEdge / n);
    const int h = Backend::px(t_.ButtonHeight);
    for (int i = 0; i < n; ++i) buttons_[std::size_t(i)]->setGeometry(rightEdge - (i + 1) * w, 1, w, h);
}

int ToolbarWidget::buttonAt(QPoint p) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isVisible() && buttons_[i]->geometry().contains(p)) return int(i);
    return form::NoPart;
}

} // namespace qtrt
