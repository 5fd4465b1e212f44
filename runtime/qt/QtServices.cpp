#include "runtime/qt/QtServices.h"

#include "runtime/form/Errors.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetricsF>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QTextLayout>
#include <QTime>
#include <QTranslator>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qtrt {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
} // namespace

QFont windowFont() {
    QFont f = QApplication::font();
    // Noto's Arabic UI face has no Latin letters, so Latin text falls through
    // to the desktop's own family.
    f.setFamilies({QStringLiteral("Noto Sans Arabic UI"), QApplication::font().family()});
    return f;
}

QTextOption captionOption(int alignment, bool wrap) {
    Qt::Alignment h = Qt::AlignLeft;
    // One line is placed by the painter; wrapped lines each take the alignment.
    if (wrap) h = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    QTextOption opt(Qt::AlignAbsolute | h);
    opt.setTextDirection(Qt::RightToLeft);
    opt.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    return opt;
}

void setupApplication(QApplication& app) {
    app.setApplicationName(QStringLiteral("olvarin"));
    app.setDesktopFileName(QStringLiteral("olvarin"));
    app.setLayoutDirection(Qt::RightToLeft);
    app.setQuitOnLastWindowClosed(true);
    auto* tr = new QTranslator(&app);
    if (tr->load(QLocale(QLocale::Arabic), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(tr);
    app.setFont(windowFont());
}

// ---- shell ----

std::int32_t QtShell::open(std::intptr_t, const std::string& verb, const std::string& file, const std::string&,
                           const std::string&, int) {
    constexpr std::int32_t Opened = 42, NoAssociation = 31;
    if (verb != "Open") return NoAssociation;
    const QUrl url(QString::fromLocal8Bit(file.c_str()), QUrl::StrictMode);
    if (!url.isValid()) return NoAssociation;
    return QDesktopServices::openUrl(url) ? Opened : NoAssociation;
}

std::string QtShell::toAnsi(const std::string& utf8) { return q(utf8).toLocal8Bit().toStdString(); }

std::string QtShell::fromAnsi(const std::string& ansi) {
    return QString::fromLocal8Bit(ansi.data(), qsizetype(ansi.size())).toStdString();
}

// ---- message box ----

int QtMessageBox::show(const std::string& prompt, std::uint32_t flags, const std::string& title) {
    constexpr std::uint32_t MB_YESNO = 4, MB_ICONINFORMATION = 64, MB_RTLREADING = 1048576;
    QMessageBox box(flags & MB_ICONINFORMATION ? QMessageBox::Information : QMessageBox::NoIcon, q(title),
                    q(prompt), QMessageBox::NoButton, QApplication::activeWindow());
    if (flags & MB_RTLREADING) box.setLayoutDirection(Qt::RightToLeft);
    if ((flags & 0xF) == MB_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    box.setWindowModality(Qt::ApplicationModal);
    const int answer = box.exec();
    switch (answer) {
    case QMessageBox::Yes: return 6;
    case QMessageBox::No: return 7;
    case QMessageBox::Ok: return 1;
    default: return 7;
    }
}

// ---- clock ----

int QtClock::secondsOfDay() { return QTime::currentTime().msecsSinceStartOfDay() / 1000; }

std::string QtClock::timeSeparator() {
    const QString fmt = QLocale::system().timeFormat(QLocale::LongFormat);
    const qsizetype h = fmt.indexOf(QRegularExpression(QStringLiteral("[hH]")));
    if (h >= 0) {
        qsizetype i = h;
        while (i < fmt.size() && (fmt[i] == u'h' || fmt[i] == u'H')) ++i;
        if (i < fmt.size() && !fmt[i].isLetter()) return QString(fmt[i]).toStdString();
    }
    return ":";
}

// ---- text ----

float QtTextMeasure::widthTwips(const std::string& text) {
    return float(QFontMetricsF(windowFont()).horizontalAdvance(q(text)) * TwipsPerPixel);
}

float QtTextMeasure::heightTwips() { return float(QFontMetricsF(windowFont()).height() * TwipsPerPixel); }

form::TextSize QtTextMeasure::wrappedSize(const std::string& text, float maxWidth) {
    // The same lines as QStaticText lays out for painting.
    QTextLayout layout(q(text), windowFont());
    layout.setTextOption(captionOption(1, true));
    qreal width = 0, height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(maxWidth / TwipsPerPixel);
        width = std::max(width, line.naturalTextWidth());
        height += line.height();
    }
    layout.endLayout();
    // Whole pixels, so the painted lines never stand beyond the label's rectangle.
    return {float(std::ceil(width)) * TwipsPerPixel, float(std::ceil(height)) * TwipsPerPixel};
}

// ---- single instance ----

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::string InstanceLock::lockPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') return std::string(runtime) + "/olvarin.lock";
    return "/tmp/olvarin-" + std::to_string(::getuid()) + ".lock";
}

bool InstanceLock::anotherRuns() {
    if (fd_ < 0) {
        // Close-on-exec, or a browser we start would inherit the lock and
        // keep the next copy from starting. No links followed in /tmp.
        fd_ = ::open(lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) return false;
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
            ::close(fd_);
            fd_ = -1;
            return false;
        }
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return false;
    return errno == EWOULDBLOCK;
}

// ---- window system ----

float QtWindowSystem::screenWidthTwips() {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) throw form::RuntimeError("no screen");
    return float(s->size().width()) * TwipsPerPixel;
}

float QtWindowSystem::screenHeightTwips() {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) throw form::RuntimeError("no screen");
    return float(s->size().height()) * TwipsPerPixel;
}

std::string QtWindowSystem::programFolder() { return QCoreApplication::applicationDirPath().toStdString(); }

void QtWindowSystem::releaseCapture() {
    if (onReleaseCapture) onReleaseCapture();
}

void QtWindowSystem::startWindowDrag(std::intptr_t) {
    if (onDrag) onDrag();
}

void QtWindowSystem::endProgram() {
    if (beforeEnd) beforeEnd();
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace qtrt
