#include "runtime/qt/ListAndCheck.h"

#include "runtime/form/Input.h"
#include "runtime/qt/Backend.h"

#include <QScrollBar>

#include <algorithm>

namespace qtrt {

ListBoxWidget::ListBoxWidget(Backend&, form::ListBox& list, QWidget* parent) : QListWidget(parent), list_(list) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFocusPolicy(Qt::NoFocus);
    sync();
}

void ListBoxWidget::sync() {
    QSignalBlocker block(this);
    const auto& items = list_.items();
    while (count() > int(items.size())) delete takeItem(count() - 1);
    for (int i = count(); i < int(items.size()); ++i) addItem(QString::fromStdString(items[std::size_t(i)]));
    const int r = list_.ListIndex.raw();
    if (r >= 0 && r < count()) setCurrentRow(r);
    else clearSelection();
}

int ListBoxWidget::partAt(QPoint p) const {
    const QRect port = viewport()->geometry();
    if (port.contains(p)) {
        const QModelIndex at = indexAt(p - port.topLeft());
        return at.isValid() ? at.row() : form::NoPart;
    }
    for (const QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        if (bar->isVisible() && QRect(bar->mapTo(this, QPoint(0, 0)), bar->size()).contains(p)) return form::OwnPart;
    return form::NoPart;
}

int ListBoxWidget::pageRows() const {
    const int row = count() ? sizeHintForRow(0) : 0;
    return row > 0 ? std::max(1, viewport()->height() / row) : 1;
}

CheckBoxWidget::CheckBoxWidget(Backend& b, form::CheckBox& box, QWidget* parent)
    : QCheckBox(QString::fromStdString(box.Caption.raw()), parent), box_(box) {
    setFocusPolicy(Qt::NoFocus);
    setChecked(box.Value.raw() == 1);
    // A button fills with its button colour; the box's back colour is the window role.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, b.color(box.BackColor.raw()));
    setPalette(pal);
    // Pointer and keys never reach the box itself; this is a press by other means.
    connect(this, &QCheckBox::clicked, this, [this, &b] {
        b.beginInput();
        b.input().activate({&box_, form::NoPart});
        sync();
    });
}

void CheckBoxWidget::sync() {
    QSignalBlocker block(this);
    const int v = box_.Value.raw();
    setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

} // namespace qtrt
