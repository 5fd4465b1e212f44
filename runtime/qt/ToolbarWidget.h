// The toolbar: its buttons stand right to left from the minimise area.
#pragma once

#include "runtime/form/Controls.h"

#include <QFrame>

#include <vector>

class QToolButton;

namespace qtrt {

class Backend;

class ToolbarWidget : public QFrame {
public:
    ToolbarWidget(Backend& b, form::Toolbar& t, QWidget* parent);
    void layoutButtons(int rightEdge);
    const std::vector<QToolButton*>& buttons() const { return buttons_; }
    // The button under a point of the toolbar, by index; -1 for none.
    int buttonAt(QPoint p) const;

private:
    form::Toolbar& t_;
    std::vector<QToolButton*> buttons_;
};

} // namespace qtrt
