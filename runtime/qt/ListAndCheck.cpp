#include "runtime/qt/ListAndCheck.h"

#include "runtime/qt/Backend.h"

namespace qtrt {

ListBoxWidget::ListBoxWidget(Backend& b, form::ListBox& list, QWidget* parent)
    : QListWidget(parent), b_(b), list_(list) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setCursor(b.cursorFor(list));
    viewport()->setCursor(b.cursorFor(list));
    // A changed selection, by mouse or keys, raises Click once; so does a
    // click on the row already selected.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const auto sel = selectedItems();
        const int r = sel.isEmpty() ? -1 : row(sel.first());
        if (r == list_.ListIndex.raw()) return;
        pressChanged_ = true;
        b_.beginInput();
        list_.ListIndex.init(r);
        if (list_.Click) list_.Click();
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
        if (pressChanged_) return;
        b_.beginInput();
        if (list_.Click) list_.Click();
    });
    sync();
}

void ListBoxWidget::mousePressEvent(QMouseEvent* e) {
    pressChanged_ = false;
    QListWidget::mousePressEvent(e);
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

CheckBoxWidget::CheckBoxWidget(Backend& b, form::CheckBox& box, QWidget* parent)
    : QCheckBox(QString::fromStdString(box.Caption.raw()), parent), box_(box) {
    setCursor(b.cursorFor(box));
    setChecked(box.Value.raw() == 1);
    // A button fills with its button colour; the box's back colour is the window role.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, b.color(box.BackColor.raw()));
    setPalette(pal);
    connect(this, &QCheckBox::clicked, this, [this, &b](bool checked) {
        b.beginInput();
        box_.Value.init(checked ? 1 : 0);
        if (box_.Click) box_.Click();
    });
}

void CheckBoxWidget::sync() {
    QSignalBlocker block(this);
    const int v = box_.Value.raw();
    setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

} // namespace qtrt
