// The floors the program is measured against: the least a Qt 6 program does
// to show the same window, hold a libmpv player and run the credits line.
// Built twice: `floor` links Qt alone, `floor_mpv` links libmpv as well.
//
//   floor [--strip PICTURE]
//   floor_mpv [--play FILE] [--strip PICTURE]
//
// The window is one borderless 712 x 557 window, right to left, in the
// program's font. floor_mpv creates and initialises one libmpv handle before
// it shows the window. With --strip, a 689 x 17 strip with PICTURE behind it
// carries the credits text, shaped once, and moves it as the program moves
// its credits line: 10 twips a tick on a 15.625 ms grid, from the design
// place, one pass at a time; a pass starts on the command "strip" and every
// 60 s from start, and ends past the strip's right edge. Only the text's old
// and new places are repainted, and only when it moves by a whole pixel.
// Commands come one a line on stdin: "strip", and "play", which loads FILE.
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QSocketNotifier>
#include <QStaticText>
#include <QTextOption>
#include <QTimer>
#include <QWidget>

#ifdef FLOOR_WITH_MPV
#include <mpv/client.h>

#include <clocale>
#endif

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr double TwipsPerPixel = 15;

class Strip : public QWidget {
public:
    Strip(QWidget* parent, const QString& picture) : QWidget(parent), picture_(picture) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(16, 496, 689, 17);
        QTextOption option(Qt::AlignLeft | Qt::AlignTop);
        option.setTextDirection(Qt::RightToLeft);
        option.setWrapMode(QTextOption::NoWrap);
        text_.setTextOption(option);
        text_.setTextFormat(Qt::PlainText);
        text_.setText(QString::fromUtf8(kText));
        text_.prepare(QTransform(), font());
        widthTwips_ = std::round(QFontMetricsF(font()).horizontalAdvance(text_.text()) * TwipsPerPixel);
        tick_.setSingleShot(true);
        tick_.setTimerType(Qt::PreciseTimer);
        connect(&tick_, &QTimer::timeout, this, [this] { step(); });
        restart_.setInterval(60000);
        connect(&restart_, &QTimer::timeout, this, [this] { start(); });
        restart_.start();
        clock_.start();
    }

    void start() {
        if (tick_.isActive()) return;
        ticks_ = clock_.nsecsElapsed() / 1000 / PeriodUs;
        schedule();
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), QColor(0x40, 0, 0));
        p.drawPixmap(0, 0, picture_);
        p.setPen(Qt::white);
        p.drawStaticText(pixelLeft(), 0, text_);
    }

private:
    static constexpr const char* kText =
        "سلسلة Olvarin /  من إنتاج : Quorrel  / ألقاها  فضيلة الشيخ Ilvenor في شهر رمضان 1430 هـ   ";
    static constexpr qint64 PeriodUs = 15625;
    static constexpr double StripTwips = 10335;

    int pixelLeft() const { return int(std::lround(left_ / TwipsPerPixel)); }
    QRect textRect() const {
        return QRect(pixelLeft(), 0, int(std::ceil(widthTwips_ / TwipsPerPixel)) + 1, height());
    }

    void step() {
        const QRect before = textRect();
        if (left_ < StripTwips) {
            left_ += 10;
        } else {
            left_ = -widthTwips_;
            update(before | textRect());
            return;
        }
        if (textRect() != before) update(before | textRect());
        schedule();
    }

    void schedule() {
        ++ticks_;
        const qint64 wait = ticks_ * PeriodUs - clock_.nsecsElapsed() / 1000;
        tick_.start(int(std::max<qint64>(0, (wait + 999) / 1000)));
    }

    QPixmap picture_;
    QStaticText text_;
    double widthTwips_ = 0;
    double left_ = -8880;
    QTimer tick_, restart_;
    QElapsedTimer clock_;
    qint64 ticks_ = 0;
};

int usage() {
#ifdef FLOOR_WITH_MPV
    std::fprintf(stderr, "usage: floor_mpv [--play FILE] [--strip PICTURE]\n");
#else
    std::fprintf(stderr, "usage: floor [--strip PICTURE]\n");
#endif
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setLayoutDirection(Qt::RightToLeft);
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans Arabic UI"), QApplication::font().family()});
    app.setFont(font);

    QString picture;
    bool strip = false;
    std::string play;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--strip") && i + 1 < argc) strip = true, picture = QString::fromLocal8Bit(argv[++i]);
#ifdef FLOOR_WITH_MPV
        else if (!std::strcmp(argv[i], "--play") && i + 1 < argc) play = argv[++i];
#endif
        else return usage();
    }

#ifdef FLOOR_WITH_MPV
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* mpv = mpv_create();
    if (!mpv) return 1;
    for (const auto& [k, v] : {std::pair{"config", "no"}, {"terminal", "no"}, {"vid", "no"}, {"vo", "null"},
                               {"idle", "yes"}})
        mpv_set_option_string(mpv, k, v);
    if (mpv_initialize(mpv) < 0) return 1;
#endif

    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("floor"));
    window.setFixedSize(712, 557);
    Strip* line = strip ? new Strip(&window, picture) : nullptr;
    window.show();

    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&commands, &QSocketNotifier::activated, &app, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            commands.setEnabled(false);
            return;
        }
        pending.append(buf, size_t(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
            const std::string cmd = pending.substr(0, nl);
            if (cmd == "strip" && line) line->start();
#ifdef FLOOR_WITH_MPV
            if (cmd == "play" && !play.empty()) {
                const char* load[] = {"loadfile", play.c_str(), nullptr};
                mpv_command(mpv, load);
            }
#endif
        }
    });

    const int rc = app.exec();
#ifdef FLOOR_WITH_MPV
    mpv_terminate_destroy(mpv);
#endif
    return rc;
}
