// The window system's move of the borderless window: the window manager's
// own move where it offers one, else the window follows the pointer here.
#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace qtrt {

class WindowMove : public QObject {
public:
    explicit WindowMove(QWidget* top) : top_(top) {}

    // A button went down: the move, if one follows, is anchored here.
    void pressed();
    // The buttons held at the move that is being delivered.
    void moving(Qt::MouseButtons buttons) { moveButtons_ = buttons; }
    // The program asks for a move; taken only while the left button is held.
    void request();

private:
    void startManual();
    bool eventFilter(QObject* o, QEvent* e) override;

    QWidget* top_;
    bool manual_ = false;
    bool systemMove_ = false;
    Qt::MouseButtons moveButtons_;
    QPoint pressAt_;
    QPoint offset_;
};

} // namespace qtrt
