// Colours, type and drawing helpers shared by every picture.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <functional>

namespace pal {
inline const QColor greenDeep{7, 26, 20};
inline const QColor greenDark{11, 40, 31};
inline const QColor green{18, 62, 47};
inline const QColor greenLight{36, 96, 72};
inline const QColor olive{128, 128, 0};
inline const QColor oliveDark{70, 70, 18};
inline const QColor gold{201, 166, 70};
inline const QColor goldLight{232, 205, 128};
inline const QColor goldDark{132, 102, 38};
inline const QColor ivory{243, 235, 211};
inline const QColor parchment{236, 226, 198};
inline const QColor ink{48, 36, 24};
inline const QColor redDeep{64, 0, 0};
inline const QColor red{122, 26, 26};
inline const QColor blue{38, 96, 180};

// Where one picture rests on another, both use this ground so the seam vanishes.
inline const QColor restingGround{10, 36, 28};
} // namespace pal

QColor withAlpha(QColor c, int alpha);

enum class Face { Naskh, NaskhBold, Sans, SansBold, Latin, LatinBold };
QFont font(Face face, int pixelSize);

// One line of text in box. Arabic goes right to left so the shaper joins and
// orders it; Latin-only text passes rtl=false.
void drawLine(QPainter& p, const QRectF& box, const QString& text, const QFont& f, const QColor& c,
              Qt::Alignment align = Qt::AlignCenter, bool rtl = true);
QSizeF lineSize(const QString& text, const QFont& f, bool rtl = true);

// A right-to-left paragraph wrapped to width, top at (x, top). Returns the
// height it takes; with p null it only measures.
double drawParagraph(QPainter* p, double x, double top, double width, const QString& text, const QFont& f,
                     const QColor& c, double lineHeight, Qt::Alignment align = Qt::AlignJustify);

// Paints what draw paints with a soft blurred halo behind it, so light text
// stays readable on a patterned ground.
void withHalo(QPainter& p, const QColor& halo, int radius, const std::function<void(QPainter&)>& draw,
              QPointF offset = {});

void boxBlurAlpha(QImage& img, int radius);

// A pointed arch: straight sides up to spring, two curves meeting at the top of r.
QPainterPath pointedArch(const QRectF& r, double spring);

// Radial darkening towards the edges.
void vignette(QPainter& p, const QRectF& r, double strength);

QImage canvas(int w, int h, const QColor& fill);
QImage transparentCanvas(int w, int h);

// A hand with the index finger raised, fingertip at (0, 0), about 56 x 84.
// Returns the outline; folds holds the lines between the folded fingers.
QPainterPath pointingHand(QPainterPath* folds = nullptr);
