/*
 * Computes star and strap geometry as polygons and paints it with the caller's painter. A pattern
 * goes from lattice to tiles to stars: starPattern gets the cells covering an area from tiles,
 * strapStar turns each into a star, and the stars are filled and then stroked. The star-cross kind
 * skips the tiles and sets starPolygon shapes straight onto a square grid. The polygon builders
 * place their corners through polar, so they share its angle convention. Painting functions save
 * and restore the painter, and nothing is kept between calls.
 */
#include "ornament.h"

#include <QPainterPath>

#include <cmath>

namespace {
constexpr double deg = M_PI / 180;

QPointF polar(QPointF c, double r, double degrees) {
    // 0 degrees points up; angles grow clockwise on screen.
    return {c.x() + r * std::sin(degrees * deg), c.y() - r * std::cos(degrees * deg)};
}

// Solves p + t * d = q + u * e for t with cross products. It treats both as endless lines, so t
// may be negative. For p (0, 0), d (1, 0), q (2, -1), e (0, 1): den is 1, t is 2 and the result is
// (2, 0). Parallel directions return false and leave out untouched.
bool intersect(QPointF p, QPointF d, QPointF q, QPointF e, QPointF& out) {
    const double den = d.x() * e.y() - d.y() * e.x();
    if (std::abs(den) < 1e-12) return false;
    const QPointF w = q - p;
    const double t = (w.x() * e.y() - w.y() * e.x()) / den;
    out = p + t * d;
    return true;
}

// Because y grows downwards, a positive angle turns clockwise on screen.
QPointF rotate(QPointF v, double degrees) {
    const double c = std::cos(degrees * deg), s = std::sin(degrees * deg);
    return {v.x() * c - v.y() * s, v.x() * s + v.y() * c};
}

// The mean of the corners, which is the true centre for the regular tiles used here. The polygon
// must not be empty, nor repeat its first point at the end, which would pull the mean that way.
QPointF centroid(const QPolygonF& poly) {
    QPointF c;
    for (const QPointF& q : poly) c += q;
    return c / poly.size();
}

// The ray from m along edge direction d, turned by the contact angle towards inside.
QPointF inward(QPointF m, QPointF d, QPointF inside, double contact) {
    // Both turns are tried, and the larger dot product with the direction to the centre picks the
    // one leading into the tile. The caller therefore need not know which way round the corners
    // run.
    const QPointF a = rotate(d, contact), b = rotate(d, -contact);
    const QPointF to = inside - m;
    return (a.x() * to.x() + a.y() * to.y()) > (b.x() * to.x() + b.y() * to.y()) ? a : b;
}
} // namespace

// The polygon is left open: the first corner is not repeated, and strapStar relies on that when it
// wraps round with a modulus.
QPolygonF regularPolygon(QPointF c, double radius, int sides, double rotationDegrees) {
    QPolygonF poly;
    for (int i = 0; i < sides; ++i) poly << polar(c, radius, rotationDegrees + 360.0 * i / sides);
    return poly;
}

QPolygonF starPolygon(QPointF c, double outer, int points, int step, double rotationDegrees) {
    // The radius at which the star's long chords cross next to its points. With outer 30, 8 points
    // and step 2 it is 30 x 0.707 / 0.924, about 23. Step 1 gives the edge midpoints, hence a
    // plain polygon; step should stay below half of points, where the radius shrinks to 0.
    const double inner = outer * std::cos(step * M_PI / points) / std::cos((step - 1) * M_PI / points);
    QPolygonF poly;
    // Outer and inner corners alternate every 180 / points degrees, so the result is the outline
    // with 2 * points corners, without the crossing lines inside.
    for (int i = 0; i < 2 * points; ++i)
        poly << polar(c, i % 2 ? inner : outer, rotationDegrees + 180.0 * i / points);
    return poly;
}

std::vector<QPolygonF> tiles(const QRectF& area, const PatternStyle& s) {
    std::vector<QPolygonF> out;
    const double a = s.cell;
    if (s.kind == PatternStyle::Octagonal) {
        // The side of an octagon that measures one cell from flat to flat, so neighbours share
        // edges. A cell of 60 gives a side of about 24.9.
        const double side = a / (1 + std::sqrt(2.0));
        // regularPolygon wants the distance to a corner, so the side is converted for both shapes:
        // about 32.5 for the octagon and 17.6 for the square when the cell is 60.
        const double rOct = side / (2 * std::sin(M_PI / 8)), rSq = side / std::sqrt(2.0);
        // Rounding outwards and adding one more cell includes tiles whose centre is outside the
        // area but whose body reaches in. With origin 0, cell 60 and an area from 0 to 100, i runs
        // from -1 to 3.
        const int i0 = static_cast<int>(std::floor((area.left() - s.origin.x()) / a)) - 1;
        const int i1 = static_cast<int>(std::ceil((area.right() - s.origin.x()) / a)) + 1;
        const int j0 = static_cast<int>(std::floor((area.top() - s.origin.y()) / a)) - 1;
        const int j1 = static_cast<int>(std::ceil((area.bottom() - s.origin.y()) / a)) + 1;
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const QPointF c = s.origin + QPointF(i * a, j * a);
                out.push_back(regularPolygon(c, rOct, 8, 22.5));
                // The squares stand on a corner and fill the gaps left where four octagons meet,
                // half a cell away in both directions.
                out.push_back(regularPolygon(c + QPointF(a / 2, a / 2), rSq, 4, 0));
            }
    } else {
        // Pointy-top hexagons; cell is the distance between neighbouring centres.
        const double R = a / std::sqrt(3.0), dy = 1.5 * R;
        // Rows are dy apart and not one cell, since hexagon rows interlock: a cell of 60 gives R
        // of about 34.6 and dy of about 52.
        const int j0 = static_cast<int>(std::floor((area.top() - s.origin.y()) / dy)) - 1;
        const int j1 = static_cast<int>(std::ceil((area.bottom() - s.origin.y()) / dy)) + 1;
        const int i0 = static_cast<int>(std::floor((area.left() - s.origin.x()) / a)) - 1;
        const int i1 = static_cast<int>(std::ceil((area.right() - s.origin.x()) / a)) + 1;
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                // Odd rows shift by half a cell. The bit test also holds for negative j (-1 & 1 is
                // 1), so the stagger continues above the origin.
                const QPointF c = s.origin + QPointF(i * a + ((j & 1) ? a / 2 : 0), j * dy);
                out.push_back(regularPolygon(c, R, 6, 0));
            }
    }
    return out;
}

// Emits an edge midpoint and then a meeting point for each edge, so n sides normally give 2n
// corners. In a unit square with contact 67.5, the straps from (0.5, 0) and (1, 0.5) meet at about
// (0.65, 0.35).
QPolygonF strapStar(const QPolygonF& tile, double contactDegrees) {
    // Straps leave each edge's midpoint at the contact angle and run on
    // until they meet the strap from the neighbouring edge.
    const int n = tile.size();
    const QPointF inside = centroid(tile);
    QPolygonF star;
    for (int i = 0; i < n; ++i) {
        const QPointF a = tile[i], b = tile[(i + 1) % n], c = tile[(i + 2) % n];
        const QPointF m1 = (a + b) / 2, m2 = (b + c) / 2;
        // Both directions are taken towards the shared corner b (b - a and b - c), so the two
        // straps lean towards each other.
        const QPointF d1 = inward(m1, b - a, inside, contactDegrees);
        const QPointF d2 = inward(m2, b - c, inside, contactDegrees);
        QPointF meet;
        star << m1;
        // Parallel straps have no single meeting point and only the midpoint is kept. A square at
        // 45 degrees does this, and its midpoints join up into a diamond.
        if (intersect(m1, d1, m2, d2, meet)) star << meet;
    }
    return star;
}

void starPattern(QPainter& p, const QRectF& area, const PatternStyle& s) {
    p.save();
    // Intersecting keeps any clip the caller has already set, instead of replacing it.
    p.setClipRect(area, Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing);
    std::vector<QPolygonF> all, stars;
    if (s.kind == PatternStyle::StarCross) {
        const double a = s.cell;
        const int i0 = static_cast<int>(std::floor((area.left() - s.origin.x()) / a)) - 1;
        const int i1 = static_cast<int>(std::ceil((area.right() - s.origin.x()) / a)) + 1;
        const int j0 = static_cast<int>(std::floor((area.top() - s.origin.y()) / a)) - 1;
        const int j1 = static_cast<int>(std::ceil((area.bottom() - s.origin.y()) / a)) + 1;
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                // An outer radius of half a cell makes the points of neighbouring stars touch. The
                // contact angle plays no part in this kind.
                const QPolygonF st = starPolygon(s.origin + QPointF(i * a, j * a), a / 2, 8, 2, 0);
                all.push_back(st);
                stars.push_back(st);
            }
    } else {
        all = tiles(area, s);
        for (const QPolygonF& t : all) stars.push_back(strapStar(t, s.contact));
    }
    if (s.starFill.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(s.starFill);
        // all and stars run in step, so all[i] is the tile behind stars[i]. Four-sided tiles are
        // left unfilled; the star-cross shapes have 16 corners and pass the test.
        for (size_t i = 0; i < stars.size(); ++i)
            if (all[i].size() != 4) p.drawPolygon(stars[i], Qt::WindingFill);
    }
    p.setBrush(Qt::NoBrush);
    auto stroke = [&](const QColor& c, double w) {
        if (c.alpha() == 0) return;
        p.setPen(QPen(c, w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        for (const QPolygonF& st : stars) p.drawPolygon(st);
    };
    // All bands are laid before any core. Stroking star by star would let one star's band cover
    // its neighbour's core.
    stroke(s.band, s.bandWidth);
    stroke(s.core, s.coreWidth);
    p.restore();
}

void rosette(QPainter& p, QPointF c, double r, const QColor& line, const QColor& fill, const QColor& heart,
             double width) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(line, width));
    p.setBrush(fill);
    // Sizes other than the pen width are fractions of r, and the layers are painted from the
    // outside in, each over the last.
    p.drawPolygon(starPolygon(c, r, 16, 5, 0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r * 0.62, r * 0.62);
    p.setBrush(heart);
    p.drawPolygon(starPolygon(c, r * 0.55, 8, 3, 22.5));
    // Petals between the inner star's points.
    p.setBrush(fill);
    // The inner star is turned by 22.5 degrees, so petals at multiples of 45 fall midway between
    // its points.
    for (int i = 0; i < 8; ++i) {
        const QPointF tip = polar(c, r * 0.5, 45.0 * i);
        p.drawEllipse(tip, r * 0.06, r * 0.06);
    }
    p.setBrush(line);
    p.drawEllipse(c, r * 0.12, r * 0.12);
    p.restore();
}

void runningBorder(QPainter& p, const QRectF& r, const QColor& line, const QColor& accent) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const bool horizontal = r.width() >= r.height();
    const double thick = horizontal ? r.height() : r.width();
    const double length = horizontal ? r.width() : r.height();
    p.translate(r.topLeft());
    // An upright strip is drawn as a horizontal one: the origin moves to the top right corner and
    // turns by 90 degrees, so x runs down the strip and y runs across it to the left.
    if (!horizontal) {
        p.translate(r.width(), 0);
        p.rotate(90);
    }
    p.setPen(QPen(line, 1.2));
    p.drawLine(QPointF(0, 0.6), QPointF(length, 0.6));
    p.drawLine(QPointF(0, thick - 0.6), QPointF(length, thick - 0.6));
    const double step = thick * 1.4;
    // Whole steps only, and at least one even when the strip is shorter than a step. The remainder
    // is split between the ends: length 100 and thickness 10 give a step of 14, 7 lozenges and a
    // first centre at 1 + 7 = 8.
    const int n = std::max(1, static_cast<int>(length / step));
    const double start = (length - n * step) / 2 + step / 2;
    const double mid = thick / 2, h = thick * 0.32;
    for (int i = 0; i < n; ++i) {
        const double x = start + i * step;
        QPolygonF diamond{{x - h, mid}, {x, mid - h}, {x + h, mid}, {x, mid + h}};
        p.setBrush(i % 2 ? accent : Qt::NoBrush);
        p.setPen(QPen(line, 1.1));
        p.drawPolygon(diamond);
        p.setBrush(line);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(x + step / 2, mid), thick * 0.07, thick * 0.07);
    }
    p.restore();
}

void doubleFrame(QPainter& p, const QRectF& r, const QColor& line, double gap, double width) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(line, width));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.drawRect(r.adjusted(gap, gap, -gap, -gap));
    // Half the diagonal of a corner piece. With a gap of 10 the piece is centred 5 inside the
    // corner and reaches 9 each way, so it covers both rules and sticks out 4 beyond the outer
    // one.
    const double k = gap * 0.9;
    p.setBrush(line);
    for (QPointF c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        const QPointF in = c + QPointF(c.x() < r.center().x() ? gap / 2 : -gap / 2,
                                       c.y() < r.center().y() ? gap / 2 : -gap / 2);
        p.drawPolygon(QPolygonF{{in.x() - k, in.y()}, {in.x(), in.y() - k}, {in.x() + k, in.y()}, {in.x(), in.y() + k}});
    }
    p.restore();
}
