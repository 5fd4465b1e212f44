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

private:
    form::Toolbar& t_;
    std::vector<QToolButton*> buttons_;
};

} // namespace qtrt
