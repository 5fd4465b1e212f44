// A window or picture box: its back colour, its picture, and the images and
// labels that lie on it, which it paints bottom first. Its input is the
// window model's, through the backend's router.
#pragma once

#include "runtime/form/Controls.h"

#include <QFont>
#include <QStaticText>
#include <QWidget>

#include <map>
#include <string>

namespace qtrt {

class Backend;

class ContainerWidget : public QWidget {
public:
    ContainerWidget(Backend& b, form::Control& c, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void paintImage(QPainter& p, form::Image& img, const QRect& r);
    void paintLabel(QPainter& p, form::Label& l, const QRect& r);

    struct Caption {
        std::string text;
        QStaticText layout;
    };
    Backend& b_;
    form::Control& c_;
    const QFont font_;
    // What the current paint may touch, and what of the box is on screen.
    QRect clip_, view_;
    std::map<const form::Label*, Caption> captions_;
};

} // namespace qtrt
