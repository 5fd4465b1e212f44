// Draws the window model in a real borderless window and feeds input back.
// Child-window controls are real widgets stacked in tree order; images and
// labels are painted by their container.
#pragma once

#include "runtime/form/Controls.h"
#include "runtime/form/TimerQueue.h"
#include "runtime/qt/PictureStore.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QTimer>

#include <map>
#include <memory>

class QWidget;

namespace qtrt {

class QtWindowSystem;
class ContainerWidget;
class WindowMove;

class Backend : public QObject, public form::ControlObserver {
    Q_OBJECT
public:
    // playerWidget becomes the player's rectangle; it may be null.
    Backend(form::Window& window, form::TimerQueue& timers, QtWindowSystem& windowSystem, QWidget* playerWidget);
    ~Backend() override;

    QWidget* windowWidget() const;
    QWidget* widgetFor(const form::Control& c) const;
    form::Window& window() { return window_; }

    void controlChanged(form::Control& c, form::Prop p) override;

    // Pixel geometry of a control within its parent's widget.
    static QRect pixelRect(const form::Control& c);
    static int px(float twips);
    // The width of a picture box's sunken frame, in pixels.
    static int borderOf(const form::Control& c);
    QColor color(form::Color c) const;
    const QPixmap& picture(const std::string& name) { return pictures_.whole(name); }
    PictureStore& pictures() { return pictures_; }
    QCursor cursorFor(const form::Control& c) const;

    // Input from a widget: the clock is brought up to date first.
    void beginInput();
    // Reschedules the real timer for the model's next due tick; runs
    // whenever a timer is switched or fires.
    void rearm();

    // A press on a control gives it the mouse until release.
    void press(form::Control* c);
    void release(form::Control* under);
    void move(form::Control* under, Qt::MouseButtons buttons);

private:
    void build(form::Control& parent, QWidget* parentWidget);
    void stack(form::Control& parent);
    void applyGeometry(form::Control& c);
    void repaintWindowless(form::Control& c, form::Prop p);
    // Drops the pixels of every picture that nothing shown uses.
    void keepShownPictures();

    form::Window& window_;
    form::TimerQueue& timers_;
    QtWindowSystem& windowSystem_;
    QWidget* playerWidget_;
    ContainerWidget* top_ = nullptr;
    std::unique_ptr<WindowMove> windowMove_;
    std::map<const form::Control*, QWidget*> widgets_;
    std::map<const form::Control*, QRect> painted_;  // where each windowless control is drawn; null when hidden
    PictureStore pictures_;
    QTimer tick_;
    QElapsedTimer clock_;
    form::Control* pressed_ = nullptr;
};

} // namespace qtrt
