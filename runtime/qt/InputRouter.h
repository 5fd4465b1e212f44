// Every mouse, wheel, key and tooltip event of the window's widgets becomes
// one call on the window model's input; the router then applies what the
// model decided: which widget has the keyboard, which button looks pressed,
// the pointer's shape. An event reaches a Qt widget only where the model
// lets that widget handle it itself.
#pragma once

#include <QObject>
#include <QPointer>
#include <QPointF>

class QAbstractButton;
class QWidget;

namespace form {
class Control;
class Input;
}

namespace qtrt {

class Backend;
class WindowMove;

class InputRouter : public QObject {
public:
    InputRouter(Backend& b, form::Input& input, WindowMove& move, QWidget* top);
    ~InputRouter() override;

    // Focus and the pressed look as the model holds them.
    void apply();

private:
    bool eventFilter(QObject* o, QEvent* e) override;
    bool mouse(QWidget* w, QEvent* e);
    bool key(QEvent* e);
    bool tip(QWidget* w, QEvent* e);
    // Hands a copy of the event to a widget of the control that handles it itself.
    void pass(QWidget* w, form::Control* owner, QEvent* e);
    // The window point of a widget's pixel, at the pixel's centre, in twips.
    QPointF twips(QWidget* w, QPointF pos) const;

    Backend& b_;
    form::Input& input_;
    WindowMove& move_;
    QWidget* top_;
    QPointer<QAbstractButton> down_;
    bool passing_ = false;
    Qt::FocusReason reason_ = Qt::OtherFocusReason;
};

} // namespace qtrt
