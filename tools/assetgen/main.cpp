// assetgen OUTDIR [NAME...]: draws the pictures into OUTDIR (all, or the named ones).
#include "assets.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>

#include <cstdio>

namespace {
// The kind selects the encoder and the pixel format in write, and also whether the file must read
// back with alpha.
enum class Kind { Jpeg, PngAlpha, PngOpaque };

// One row of the table. Width and height are a demand on what make returns, not a scale: write
// rejects a drawing of another size.
struct Asset {
    const char* file;
    int width, height;
    Kind kind;
    QImage (*make)();
};

const Asset assets[] = {
    {"Image1.jpg", 712, 479, Kind::Jpeg, background},
    {"Image4.jpg", 285, 276, Kind::Jpeg, medallion},
    {"Picture2.jpg", 724, 564, Kind::Jpeg, welcome},
    {"Picture5.jpg", 365, 559, Kind::Jpeg, gateLeft},
    {"Picture4.jpg", 361, 559, Kind::Jpeg, gateRight},
    {"Image2.jpg", 198, 186, Kind::Jpeg, clickHere},
    {"Picture6.jpg", 712, 557, Kind::Jpeg, aboutPanel},
    {"Image5.jpg", 171, 119, Kind::Jpeg, siteLink},
    {"Image6.jpg", 120, 52, Kind::Jpeg, closeButton},
    {"Picture7.jpg", 724, 5000, Kind::Jpeg, helpGround},
    {"Image7.jpg", 724, 7033, Kind::Jpeg, helpText},
    {"Image8.jpg", 185, 7061, Kind::Jpeg, helpStrip},
    {"Picture1.jpg", 690, 18, Kind::Jpeg, creditsStrip},
    {"Image3.png", 16, 16, Kind::PngAlpha, minimiseIcon},
    {"ImageList1-1.png", 32, 32, Kind::PngAlpha, audioIcon},
    {"ImageList1-2.png", 32, 32, Kind::PngAlpha, helpIcon},
    {"ImageList1-3.png", 32, 32, Kind::PngAlpha, aboutIcon},
    {"ImageList1-4.png", 32, 32, Kind::PngAlpha, siteIcon},
    {"ImageList1-5.png", 32, 32, Kind::PngAlpha, exitIcon},
    {"Form1.png", 64, 64, Kind::PngOpaque, windowIcon},
    {"olvarin.png", 64, 64, Kind::PngOpaque, windowIcon},
    {"hand.png", 32, 32, Kind::PngAlpha, handCursor},
};

// Checks the size, encodes, then reads the file back and checks it again. Each failure prints a
// line to stderr and returns false, so the caller only has to count.
bool write(const QString& path, const Asset& a, const QImage& drawn) {
    if (drawn.width() != a.width || drawn.height() != a.height) {
        std::fprintf(stderr, "%s: drawn %dx%d, want %dx%d\n", a.file, drawn.width(), drawn.height(), a.width,
                     a.height);
        return false;
    }
    QImageWriter w(path);
    QImage out;
    switch (a.kind) {
    case Kind::Jpeg:
        w.setFormat("jpeg");
        w.setQuality(88);
        w.setOptimizedWrite(true);
        // JPEG stores no alpha, so the picture is reduced to plain RGB before encoding.
        out = drawn.convertToFormat(QImage::Format_RGB888);
        break;
    case Kind::PngAlpha:
        w.setFormat("png");
        // The canvases from transparentCanvas hold premultiplied colour; this turns them into
        // straight alpha.
        out = drawn.convertToFormat(QImage::Format_ARGB32);
        break;
    case Kind::PngOpaque:
        // 24-bit: window managers show it as drawn, with no alpha to guess at.
        w.setFormat("png");
        out = drawn.convertToFormat(QImage::Format_RGB888);
        break;
    }
    if (!w.write(out)) {
        std::fprintf(stderr, "%s: %s\n", a.file, qPrintable(w.errorString()));
        return false;
    }
    // Read back what the program will read.
    QImageReader r(path);
    // If reading fails the image is null and its size is 0x0, so the comparison below catches that
    // case as well.
    const QImage back = r.read();
    // This looks at the pixel format, not at the pixels: a picture with an alpha channel counts as
    // having alpha even if every pixel is opaque.
    const bool alpha = back.hasAlphaChannel();
    if (back.size() != drawn.size() || alpha != (a.kind == Kind::PngAlpha)) {
        std::fprintf(stderr, "%s: reads back as %dx%d%s\n", a.file, back.width(), back.height(),
                     alpha ? " with alpha" : "");
        return false;
    }
    return true;
}
} // namespace

// Exit status is 2 for a missing directory argument, 1 for any other failure and 0 when every
// requested picture was written.
int main(int argc, char** argv) {
    // Must exist before the font query below and before any text is painted, as Qt's font system
    // depends on it.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: assetgen OUTDIR [FILE...]\n");
        return 2;
    }
    // Qt would quietly substitute another face, and the Arabic would change shape.
    const QStringList installed = QFontDatabase::families();
    // Runs before the output directory is touched, so a missing font leaves no files behind.
    for (const char* family : {"Noto Naskh Arabic UI", "Noto Sans Arabic UI", "DejaVu Sans"}) {
        if (!installed.contains(QString::fromLatin1(family))) {
            std::fprintf(stderr, "assetgen: font \"%s\" is not installed (fonts-noto-ui-core, fonts-dejavu-core)\n",
                         family);
            return 1;
        }
    }
    const QDir dir(args[0]);
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "assetgen: cannot create %s\n", qPrintable(dir.path()));
        return 1;
    }
    const QStringList only = args.mid(1);
    int written = 0, failed = 0;
    for (const Asset& a : assets) {
        // With no names given everything is drawn. Names must match the table exactly, including
        // case.
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(a.file))) continue;
        // A failed picture is counted and the loop goes on, so one run reports every problem.
        if (write(dir.filePath(QString::fromLatin1(a.file)), a, a.make())) ++written;
        else ++failed;
    }
    std::printf("assetgen: wrote %d file(s) to %s\n", written, qPrintable(dir.path()));
    // Asking for Image3.png and a name not in the table gives 1 against 2 and exit status 1,
    // although Image3.png has been written by then.
    if (!only.isEmpty() && written + failed != only.size()) {
        std::fprintf(stderr, "assetgen: unknown file name among the arguments\n");
        return 1;
    }
    return failed ? 1 : 0;
}
