// Ticks a second of a 1 ms window timer, driven as the program drives its
// timers: the window model's queue behind the Qt backend.
//
//   timer_rate [SECONDS]    prints "TICKS SECONDS RATE"
#include "runtime/form/Controls.h"
#include "runtime/form/TimerQueue.h"
#include "runtime/qt/Backend.h"
#include "runtime/qt/QtServices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;

    form::Window window("Form1");
    window.Width.init(10680);
    window.Height.init(8355);
    form::TimerQueue timers;
    form::Timer timer("Timer1", &window, timers);
    timer.Interval.init(1);
    timer.Enabled.init(true);
    timers.armDesigned();

    qtrt::QtWindowSystem windowSystem;
    qtrt::Backend backend(window, timers, windowSystem, nullptr);
    window.Visible = true;

    long ticks = 0;
    QElapsedTimer clock;
    timer.Tick = [&] {
        if (ticks++ == 0) clock.start();
        if (clock.nsecsElapsed() >= qint64(seconds * 1e9)) app.quit();
    };
    app.exec();
    const double elapsed = clock.nsecsElapsed() / 1e9;
    std::printf("%ld %.3f %.2f\n", ticks - 1, elapsed, (ticks - 1) / elapsed);
    return 0;
}
