/*
 * Provides the fonts, text layout, soft halos, blank images and a few shapes that pictures are
 * built from. Text is laid out with QTextLayout: single lines are measured first and then placed
 * in a box, while paragraphs are wrapped at a given width. A halo comes from drawing into a
 * separate layer, blurring a copy of it with boxBlurAlpha and painting both back. No state is kept
 * between calls.
 */
#include "paint.h"

#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <vector>

// The colour is taken by value, so the caller's own is unchanged.
QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// The size is in pixels and not points, so it does not depend on the screen's resolution. DejaVu
// Sans follows the Arabic families as the fallback for characters they lack.
QFont font(Face face, int pixelSize) {
    QFont f;
    switch (face) {
    case Face::Naskh:
    case Face::NaskhBold:
        f.setFamilies({"Noto Naskh Arabic UI", "DejaVu Sans"});
        break;
    case Face::Sans:
    case Face::SansBold:
        f.setFamilies({"Noto Sans Arabic UI", "DejaVu Sans"});
        break;
    case Face::Latin:
    case Face::LatinBold:
        f.setFamilies({"DejaVu Sans"});
        break;
    }
    f.setBold(face == Face::NaskhBold || face == Face::SansBold || face == Face::LatinBold);
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {
QTextOption lineOption(bool rtl) {
    QTextOption o;
    // The direction is set outright because text such as a lone "?" has no direction of its own to
    // go by.
    o.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    o.setWrapMode(QTextOption::NoWrap);
    return o;
}
} // namespace

namespace {
// Lays text out as one unwrapped line; width 0 means "as wide as it needs".
void layOneLine(QTextLayout& layout, bool rtl, double width) {
    layout.setTextOption(lineOption(rtl));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width > 0 ? width : 1e6);
    line.setPosition({0, 0});
    layout.endLayout();
}
} // namespace

// Measures with the same layout routine drawLine uses, so the size matches what is painted.
QSizeF lineSize(const QString& text, const QFont& f, bool rtl) {
    QTextLayout layout(text, f);
    layOneLine(layout, rtl, 0);
    const QTextLine line = layout.lineAt(0);
    return {line.naturalTextWidth(), line.height()};
}

void drawLine(QPainter& p, const QRectF& box, const QString& text, const QFont& f, const QColor& c,
              Qt::Alignment align, bool rtl) {
    const QSizeF size = lineSize(text, f, rtl);
    double x = box.left();
    // With neither horizontal flag set the text starts at the left. Vertically the default is the
    // middle, so passing only a horizontal flag still centres the line in the box's height.
    if (align & Qt::AlignHCenter) x = box.center().x() - size.width() / 2;
    else if (align & Qt::AlignRight) x = box.right() - size.width();
    double y = box.center().y() - size.height() / 2;
    if (align & Qt::AlignTop) y = box.top();
    else if (align & Qt::AlignBottom) y = box.bottom() - size.height();
    // A line exactly as wide as its text, so right-to-left text starts at x too.
    QTextLayout layout(text, f);
    // At the huge width used for measuring, right-to-left text would sit at the far right end of
    // the line. The extra 0.5 is slack for rounding.
    layOneLine(layout, rtl, size.width() + 0.5);
    p.save();
    p.setPen(c);
    layout.draw(&p, {x, y});
    p.restore();
}

// Returns the height used, lines times lineHeight. With a null painter it only measures, so a
// caller can find the height before it has an image to draw on.
double drawParagraph(QPainter* p, double x, double top, double width, const QString& text, const QFont& f,
                     const QColor& c, double lineHeight, Qt::Alignment align) {
    QTextLayout layout(text, f);
    QTextOption o;
    o.setTextDirection(Qt::RightToLeft);
    o.setAlignment(align);
    o.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(o);
    layout.beginLayout();
    double y = 0;
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Text wraps at this width, but the step from line to line is the given lineHeight, not
        // the font's own height.
        line.setLineWidth(width);
        // Centre the glyphs in the taller line box.
        line.setPosition({0, y + (lineHeight - line.height()) / 2});
        y += lineHeight;
        ++lines;
    }
    layout.endLayout();
    if (p) {
        p->save();
        p->setPen(c);
        layout.draw(p, {x, top});
        p->restore();
    }
    return lines * lineHeight;
}

// Blurs the alpha and sets every colour to black, so the caller must tint the result. It reads
// pixels as QRgb and so needs a 32-bit ARGB image. A radius below 1 leaves the image as it is,
// colours included.
void boxBlurAlpha(QImage& img, int radius) {
    if (radius < 1) return;
    const int w = img.width(), h = img.height();
    std::vector<int> a(static_cast<size_t>(w) * h), tmp(a.size());
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) a[static_cast<size_t>(y) * w + x] = qAlpha(row[x]);
    }
    auto pass = [&](std::vector<int>& src, std::vector<int>& dst, bool horizontal) {
        const int n = horizontal ? w : h, lines = horizontal ? h : w;
        for (int l = 0; l < lines; ++l) {
            auto at = [&](int i) -> int& {
                return horizontal ? src[static_cast<size_t>(l) * w + i] : src[static_cast<size_t>(i) * w + l];
            };
            auto out = [&](int i) -> int& {
                return horizontal ? dst[static_cast<size_t>(l) * w + i] : dst[static_cast<size_t>(i) * w + l];
            };
            int sum = 0;
            // Positions beyond an edge repeat the edge pixel, so the window always holds 2 *
            // radius + 1 values.
            for (int i = -radius; i <= radius; ++i) sum += at(std::clamp(i, 0, n - 1));
            for (int i = 0; i < n; ++i) {
                out(i) = sum / (2 * radius + 1);
                // Slides the window by one: the next value enters and the oldest leaves, so the
                // cost per pixel does not grow with the radius. With radius 1, the values 0 0 9 0
                // 0 become 0 3 3 3 0. Since src is still being read, dst must be another buffer.
                sum += at(std::min(i + radius + 1, n - 1)) - at(std::max(i - radius, 0));
            }
        }
    };
    // Three box blurs in a row come close to a Gaussian. Each round goes across into tmp and back
    // down into a, so the result ends up in a.
    for (int k = 0; k < 3; ++k) {
        pass(a, tmp, true);
        pass(tmp, a, false);
    }
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) row[x] = qRgba(0, 0, 0, a[static_cast<size_t>(y) * w + x]);
    }
}

// The callback runs once, on a layer as large as the painter's device. It gets the transform but
// not the pen, brush, font or clip, so it has to set what it needs.
void withHalo(QPainter& p, const QColor& halo, int radius, const std::function<void(QPainter&)>& draw,
              QPointF offset) {
    const QSize size = p.device()->width() > 0 ? QSize(p.device()->width(), p.device()->height()) : QSize();
    QImage layer(size, QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    {
        // This painter lives only inside the block, so painting on the layer has ended before the
        // image is copied.
        QPainter lp(&layer);
        lp.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        lp.setTransform(p.transform());
        draw(lp);
    }
    QImage shadow = layer;
    boxBlurAlpha(shadow, radius);
    // Tint: keep the blurred alpha, take the halo colour, strengthen a little.
    for (int y = 0; y < shadow.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < shadow.width(); ++x) {
            // Doubling, capped at 255, makes up for alpha thinned by the blur; the halo's own
            // alpha then scales it. A blurred 100 becomes 200, and with a halo alpha of 128 it
            // ends at 100.
            const int al = std::min(255, qAlpha(row[x]) * 2) * halo.alpha() / 255;
            row[x] = qRgba(halo.red(), halo.green(), halo.blue(), al);
        }
    }
    p.save();
    // The layer is already in device pixels, so keeping the transform would apply it twice. For
    // the same reason offset is in device pixels.
    p.resetTransform();
    p.drawImage(offset, shadow);
    p.drawImage(QPointF(0, 0), layer);
    p.restore();
}

QPainterPath pointedArch(const QRectF& r, double spring) {
    // Each half rises steeply from the spring line and leans in to meet the
    // other at a point: the low, wide arch of a Persian iwan.
    const double cx = r.center().x(), half = r.width() / 2, rise = spring - r.top();
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), spring);
    // The first control point is straight above the spring, so the curve leaves the wall without a
    // kink. For a box 100 wide with its top at 0 and spring at 60, the controls are (0, 22.8) and
    // (29, 12) and the point is (50, 0). The second curve mirrors this.
    path.cubicTo(QPointF(r.left(), spring - rise * 0.62), QPointF(cx - half * 0.42, r.top() + rise * 0.2),
                 QPointF(cx, r.top()));
    path.cubicTo(QPointF(cx + half * 0.42, r.top() + rise * 0.2), QPointF(r.right(), spring - rise * 0.62),
                 QPointF(r.right(), spring));
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    return path;
}

void vignette(QPainter& p, const QRectF& r, double strength) {
    // The radius is half the diagonal, so full strength is reached exactly at the corners while
    // the inner 55 percent stays clear. Strength should lie between 0 and 1 to give a valid alpha.
    QRadialGradient g(r.center(), std::hypot(r.width(), r.height()) / 2);
    g.setColorAt(0.0, QColor(0, 0, 0, 0));
    g.setColorAt(0.55, QColor(0, 0, 0, 0));
    g.setColorAt(1.0, QColor(0, 0, 0, static_cast<int>(255 * strength)));
    p.fillRect(r, g);
}

QImage canvas(int w, int h, const QColor& fill) {
    QImage img(w, h, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it must be filled before use.
    img.fill(fill);
    return img;
}

QImage transparentCanvas(int w, int h) {
    // Premultiplied alpha is the form QPainter blends fastest.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// The tip of the index finger is at (0, 0) and the hand extends downwards, so a caller aims it by
// moving the origin to the target. If folds is given, the crease lines are added to it.
QPainterPath pointingHand(QPainterPath* folds) {
    QPainterPath parts;
    // The parts overlap, and the default odd-even rule would turn the overlaps into holes when the
    // path is simplified.
    parts.setFillRule(Qt::WindingFill);
    parts.addRoundedRect(QRectF(-7, 0, 14, 52), 7, 7);       // index finger
    parts.addRoundedRect(QRectF(5, 22, 13, 34), 6.5, 6.5);   // middle, folded
    parts.addRoundedRect(QRectF(16, 26, 12, 32), 6, 6);      // ring
    parts.addRoundedRect(QRectF(26, 32, 11, 26), 5.5, 5.5);  // little finger
    parts.addRoundedRect(QRectF(-10, 42, 47, 40), 14, 14);   // palm
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(-26, -7, 30, 14), 7, 7);
    // The thumb is turned about its own origin and then moved, so its free end points up and to
    // the left of the palm.
    parts.addPath(QTransform().translate(-4, 60).rotate(35).map(thumb));
    if (folds) {
        // The creases start near the left edges of the three folded fingers (5, 16 and 26).
        folds->moveTo(5.5, 40);
        folds->lineTo(5.5, 54);
        folds->moveTo(16.5, 42);
        folds->lineTo(16.5, 56);
        folds->moveTo(26.5, 44);
        folds->lineTo(26.5, 57);
        folds->moveTo(-4, 64);
        folds->quadTo(0, 70, 6, 70);
    }
    // Merges the parts into one outline, so a stroke shows no seams between them. That also
    // removes the lines between the fingers, which is why the creases are supplied separately.
    return parts.simplified();
}
