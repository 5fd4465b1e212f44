// The styled push button: its text in its own font; each press raises Press.
#pragma once

#include "runtime/form/Controls.h"

#include <QPushButton>

namespace qtrt {

class Backend;

class StyledButton : public QPushButton {
public:
    StyledButton(Backend& b, form::CommandButton& cmd, QWidget* parent);
    void sync();

private:
    form::CommandButton& cmd_;
};

} // namespace qtrt
