#include "runtime/qt/StyledButton.h"

#include "runtime/form/Input.h"
#include "runtime/qt/Backend.h"
#include "runtime/qt/QtServices.h"

#include <cmath>

namespace qtrt {

StyledButton::StyledButton(Backend& b, form::CommandButton& cmd, QWidget* parent)
    : QPushButton(QString::fromStdString(cmd.Text.raw()), parent), cmd_(cmd) {
    // The stored face is a Windows bitmap font with no counterpart here: the
    // window's own face stands in, at the stored size on a 96 dpi screen,
    // bold so the short texts read on the button's face.
    QFont f = windowFont();
    f.setPixelSize(int(std::lround(cmd.FontSize * 96 / 72)));
    f.setBold(true);
    setFont(f);
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
    // Pointer and keys never reach the button itself; this is a press by other means.
    connect(this, &QPushButton::clicked, this, [this, &b] {
        b.beginInput();
        b.input().activate({&cmd_, form::NoPart});
    });
}

void StyledButton::sync() { setText(QString::fromStdString(cmd_.Text.raw())); }

} // namespace qtrt
