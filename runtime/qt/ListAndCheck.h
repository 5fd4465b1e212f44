// The list box and the check box on Qt's own list and check box.
#pragma once

#include "runtime/form/Controls.h"

#include <QCheckBox>
#include <QListWidget>

namespace qtrt {

class Backend;

class ListBoxWidget : public QListWidget {
public:
    ListBoxWidget(Backend& b, form::ListBox& list, QWidget* parent);
    // Rows and selection as the model holds them.
    void sync();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    Backend& b_;
    form::ListBox& list_;
    bool pressChanged_ = false;
};

class CheckBoxWidget : public QCheckBox {
public:
    CheckBoxWidget(Backend& b, form::CheckBox& box, QWidget* parent);
    void sync();

private:
    form::CheckBox& box_;
};

} // namespace qtrt
