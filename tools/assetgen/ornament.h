// Geometric ornament: star-and-strapwork patterns, rosettes, borders.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>

#include <vector>

struct PatternStyle {
    enum Kind { Octagonal, Hexagonal, StarCross } kind = Octagonal;
    double cell = 60;        // lattice spacing in pixels
    double contact = 67.5;   // angle the strap leaves each tile edge at, degrees
    QColor band{Qt::transparent};
    double bandWidth = 3;
    QColor core{Qt::transparent};  // a thinner line down the band's middle
    double coreWidth = 1;
    QColor starFill{Qt::transparent};
    QPointF origin{0, 0};
};

// Tiles covering area (4.8.8 or hexagonal), then a star of straps in each;
// StarCross sets eight-pointed stars edge to edge on a square grid instead.
std::vector<QPolygonF> tiles(const QRectF& area, const PatternStyle& s);
QPolygonF strapStar(const QPolygonF& tile, double contactDegrees);
void starPattern(QPainter& p, const QRectF& area, const PatternStyle& s);

// Regular star polygon {points/step}, first point straight up turned by rotation.
QPolygonF starPolygon(QPointF c, double outer, int points, int step, double rotationDegrees = 0);
QPolygonF regularPolygon(QPointF c, double radius, int sides, double rotationDegrees = 0);

// A layered rosette: star, ring, petals. Colours for line and two fills.
void rosette(QPainter& p, QPointF c, double r, const QColor& line, const QColor& fill, const QColor& heart,
             double width = 1.5);

// A running border of lozenges between two rules, along the longer side of r.
void runningBorder(QPainter& p, const QRectF& r, const QColor& line, const QColor& accent);

// Two thin rules with small squares set on point at the corners.
void doubleFrame(QPainter& p, const QRectF& r, const QColor& line, double gap, double width = 1.2);
