#include "runtime/qt/StyledButton.h"

#include "runtime/qt/Backend.h"
#include "runtime/qt/QtServices.h"

namespace qtrt {

StyledButton::StyledButton(Backend& b, form::CommandButton& cmd, QWidget* parent)
    : QPushButton(QString::fromStdString(cmd.Text.raw()), parent), cmd_(cmd) {
    QFont f = windowFont();
    f.setFamilies(QStringList{QString::fromStdString(cmd.FontName)} + f.families());
    f.setPointSizeF(cmd.FontSize);
    setFont(f);
    connect(this, &QPushButton::clicked, this, [this, &b] {
        b.beginInput();
        if (cmd_.Press) cmd_.Press();
    });
}

void StyledButton::sync() { setText(QString::fromStdString(cmd_.Text.raw())); }

} // namespace qtrt
