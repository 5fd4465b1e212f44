// The list box and the check box on Qt's own list and check box. Their rows
// and their tick are the model's: the window's input changes them, and the
// widgets show what it holds.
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
    // The row under a point of the list; its scroll bar handles itself.
    int partAt(QPoint p) const;
    int pageRows() const;

private:
    form::ListBox& list_;
};

class CheckBoxWidget : public QCheckBox {
public:
    CheckBoxWidget(Backend& b, form::CheckBox& box, QWidget* parent);
    void sync();

private:
    form::CheckBox& box_;
};

} // namespace qtrt
