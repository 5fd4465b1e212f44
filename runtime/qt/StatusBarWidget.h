// The status bar: four sunken panels from the right; the first shows the
// time of day and keeps it current itself.
#pragma once

#include "runtime/form/Controls.h"

#include <QTimer>
#include <QWidget>

#include <vector>

class QLabel;

namespace qtrt {

class StatusBarWidget : public QWidget {
public:
    StatusBarWidget(form::StatusBar& s, QWidget* parent);
    // The panel under a point of the bar, by index; -1 for none.
    int panelAt(QPoint p) const;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void showTime();
    struct Panel {
        QLabel* label;
        int width, right;
    };
    std::vector<Panel> panels_;
    QLabel* clock_ = nullptr;
    QTimer refresh_;
};

} // namespace qtrt
