// The floors the program is measured against: the least a Qt 6 program does
// to show the same window, hold a libmpv player and run the credits line.
//
//   floor            one borderless 712 x 557 window
//   floor --mpv      and one libmpv handle, created and initialised
//   floor --play F   and that handle playing F (implies --mpv)
//   floor --strip    and a 689 x 17 strip whose text moves on at 64 Hz
#include "runtime/qt/QtServices.h"

#include <mpv/client.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTextOption>
#include <QTimer>
#include <QWidget>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The credits line's text moving right by 10 twips a tick, as the program's does.
class Strip : public QWidget {
public:
    explicit Strip(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(16, 496, 689, 17);
        tick_.setSingleShot(true);
        tick_.setTimerType(Qt::PreciseTimer);
        connect(&tick_, &QTimer::timeout, this, [this] { step(); });
        clock_.start();
        step();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x40, 0, 0));
        p.setPen(Qt::white);
        p.setFont(qtrt::windowFont());
        QTextOption opt(Qt::AlignHCenter | Qt::AlignVCenter);
        opt.setTextDirection(Qt::RightToLeft);
        opt.setWrapMode(QTextOption::NoWrap);
        const double x = std::fmod(left_, width() + 600.0) - 600;
        p.drawText(QRectF(x, 0, 600, height()), QString::fromUtf8(kText), opt);
    }

private:
    static constexpr const char* kText = "سلسلة Olvarin /  من إنتاج : Quorrel  / ألقاها  فضيلة الشيخ Ilvenor في شهر رمضان 1430 هـ";
    static constexpr qint64 PeriodUs = 15625;

    void step() {
        left_ += 10.0 / 15;
        update();
        ++ticks_;
        const qint64 wait = ticks_ * PeriodUs - clock_.nsecsElapsed() / 1000;
        tick_.start(int(std::max<qint64>(0, (wait + 999) / 1000)));
    }

    QTimer tick_;
    QElapsedTimer clock_;
    qint64 ticks_ = 0;
    double left_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qtrt::setupApplication(app);
    bool withMpv = false, strip = false;
    std::string play;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--mpv")) withMpv = true;
        else if (!std::strcmp(argv[i], "--strip")) strip = true;
        else if (!std::strcmp(argv[i], "--play") && i + 1 < argc) play = argv[++i], withMpv = true;
        else {
            std::fprintf(stderr, "usage: floor [--mpv] [--play FILE] [--strip]\n");
            return 2;
        }
    }

    mpv_handle* mpv = nullptr;
    if (withMpv) {
        std::setlocale(LC_NUMERIC, "C");
        mpv = mpv_create();
        if (!mpv) return 1;
        for (const auto& [k, v] : {std::pair{"config", "no"}, {"terminal", "no"}, {"vid", "no"}, {"vo", "null"},
                                   {"idle", "yes"}})
            mpv_set_option_string(mpv, k, v);
        if (mpv_initialize(mpv) < 0) return 1;
        if (!play.empty()) {
            const char* cmd[] = {"loadfile", play.c_str(), nullptr};
            if (mpv_command(mpv, cmd) < 0) return 1;
        }
    }

    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("floor"));
    window.setFixedSize(712, 557);
    if (strip) new Strip(&window);
    window.show();
    const int rc = app.exec();
    if (mpv) mpv_terminate_destroy(mpv);
    return rc;
}
