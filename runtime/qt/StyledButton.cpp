#include "runtime/qt/StyledButton.h"

#include "runtime/form/Input.h"
#include "runtime/qt/Backend.h"
#include "runtime/qt/QtServices.h"

namespace qtrt {

StyledButton::StyledButton(Backend& b, form::CommandButton& cmd, QWidget* parent)
    : QPushButton(QString::fromStdString(cmd.Text.raw()), parent), cmd_(cmd) {
    QFont f = windowFont();
    f.setFamilies(QStringList{QString::fromStdString(cmd.FontName)} + f.families());
    f.setPointSizeF(cmd.FontSize);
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
