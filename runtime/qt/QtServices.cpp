/*
 * Carries out the shell, text-measuring and window-system calls with Qt, and sets up the
 * application's direction, translations and font. Measuring draws on windowFont and captionOption,
 * and lengths are worked out in pixels, then multiplied by TwipsPerPixel on the way out. Failures
 * take two forms: open answers with a code, while the text conversions and the screen sizes throw
 * form::RuntimeError. The window system's drag, capture and end calls go to callbacks that may be
 * unset.
 */
#include "runtime/qt/QtServices.h"

#include "runtime/form/Errors.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetricsF>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextLayout>
#include <QTime>
#include <QTranslator>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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
    // AlignAbsolute keeps left and right as given; without it Qt would swap them in right-to-left
    // text.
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
    // The application owns the translator, so it needs no delete even when the load fails.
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
    // StrictMode rejects a malformed address instead of repairing it; an empty one is invalid too.
    const QUrl url(QString::fromLocal8Bit(file.c_str()), QUrl::StrictMode);
    if (!url.isValid()) return NoAssociation;
    return QDesktopServices::openUrl(url) ? Opened : NoAssociation;
}

// The locale's narrow code (UTF-8 wherever Qt runs on Unix). A text that does
// not convert fails rather than reaching the shell with replacement marks.
std::string QtShell::toAnsi(const std::string& utf8) {
    // Stateless makes a character cut off at the end an error rather than a state kept for a next
    // call.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The conversion runs when its result becomes a QString, so hasError() means something only
    // after this line.
    const QString text = decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    QStringEncoder encode(QStringConverter::System, QStringConverter::Flag::Stateless);
    const QByteArray narrow = encode(text);
    if (decode.hasError() || encode.hasError()) throw form::RuntimeError("text has no form in the narrow code");
    return narrow.toStdString();
}

std::string QtShell::fromAnsi(const std::string& ansi) {
    QStringDecoder decode(QStringConverter::System, QStringConverter::Flag::Stateless);
    const QString text = decode(QByteArrayView(ansi.data(), qsizetype(ansi.size())));
    if (decode.hasError()) throw form::RuntimeError("text is not in the narrow code");
    return text.toStdString();
}

// ---- text ----

float QtTextMeasure::widthTwips(const std::string& text) {
    return float(QFontMetricsF(windowFont()).horizontalAdvance(q(text)) * TwipsPerPixel);
}

// One line's ascent and descent, without the leading that wrappedSize adds to each line.
float QtTextMeasure::heightTwips() { return float(QFontMetricsF(windowFont()).height() * TwipsPerPixel); }

form::TextSize QtTextMeasure::wrappedSize(const std::string& text, float maxWidth) {
    // The same lines as QStaticText lays out for painting.
    QTextLayout layout(q(text), windowFont());
    layout.setTextOption(captionOption(1, true));
    qreal width = 0, height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        // Setting the width breaks the text here, and the next createLine() goes on from there. A
        // limit of 3000 twips is 200 pixels; a single word wider than that is not split, so the
        // result can exceed maxWidth.
        line.setLineWidth(maxWidth / TwipsPerPixel);
        width = std::max(width, line.naturalTextWidth());
        height += line.height();
    }
    layout.endLayout();
    // Whole pixels, so the painted lines never stand beyond the label's rectangle.
    return {float(std::ceil(width)) * TwipsPerPixel, float(std::ceil(height)) * TwipsPerPixel};
}

// ---- window system ----

float QtWindowSystem::screenWidthTwips() {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) throw form::RuntimeError("no screen");
    // The whole screen, taskbars included: 1920 pixels give 28800 twips.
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
    // _Exit runs no destructors or atexit handlers and need not flush, so the C streams are
    // flushed here, after beforeEnd has had its chance to write.
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace qtrt
