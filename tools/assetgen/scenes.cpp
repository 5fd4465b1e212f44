// The large pictures: main background, loading screen, about panel, strips.
#include "assets.h"
#include "ornament.h"
#include "paint.h"

#include <algorithm>
#include <cmath>

namespace {

// Callers ignore the returned reference and go on using their own painter, since the hints are set
// on it in place. Call this right after opening a painter on a new image, before the first shape,
// because hints affect only what is drawn later.
QPainter& begin(QPainter& p) {
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    return p;
}

// The quiet strapwork used on dark grounds.
PatternStyle darkPattern(double cell, double strength) {
    // Strength scales only the opacities, never the geometry: at 0.8 the band gets alpha 56, the
    // core 160 and the star fill 32. Above 1.275 the core would pass 255, the top of the alpha
    // range. The origin is left for the caller to set.
    PatternStyle s;
    s.cell = cell;
    s.contact = 67.5;
    s.band = withAlpha(pal::gold, static_cast<int>(70 * strength));
    s.bandWidth = 3.2;
    s.core = withAlpha(pal::greenDeep, static_cast<int>(200 * strength));
    s.coreWidth = 1.2;
    s.starFill = withAlpha(pal::greenLight, static_cast<int>(40 * strength));
    return s;
}

PatternStyle calmCrosses(double cell, int alpha) {
    PatternStyle s;
    s.kind = PatternStyle::StarCross;
    s.cell = cell;
    s.band = withAlpha(pal::gold, alpha);
    s.bandWidth = 2.6;
    // The core is three times as opaque as the band, so the clamp matters for strong patterns:
    // alpha 40 gives 120, but 150 would give 450 and is held at 255.
    s.core = withAlpha(pal::greenDeep, std::min(255, alpha * 3));
    s.coreWidth = 1;
    s.starFill = withAlpha(pal::greenLight, alpha / 2);
    return s;
}

// A small gold lozenge and rules either side: the divider between lines.
void divider(QPainter& p, QPointF c, double halfWidth, const QColor& line) {
    // Pen and brush change below, and callers go on drawing with the same painter, so its state is
    // saved here and put back at the end.
    p.save();
    p.setPen(QPen(line, 1.2));
    // The rules stop 12 short of the centre while the lozenge reaches 7, which leaves 5 clear on
    // each side. The end dots reach 7 beyond halfWidth, so allow for that when fitting a divider
    // into a box.
    p.drawLine(QPointF(c.x() - halfWidth, c.y()), QPointF(c.x() - 12, c.y()));
    p.drawLine(QPointF(c.x() + 12, c.y()), QPointF(c.x() + halfWidth, c.y()));
    p.setBrush(line);
    p.drawPolygon(QPolygonF{{c.x(), c.y() - 6}, {c.x() + 7, c.y()}, {c.x(), c.y() + 6}, {c.x() - 7, c.y()}});
    p.drawEllipse(QPointF(c.x() - halfWidth - 5, c.y()), 2, 2);
    p.drawEllipse(QPointF(c.x() + halfWidth + 5, c.y()), 2, 2);
    p.restore();
}

// A calm dark field with a fine gold rim, for light text to stand on.
void calmPanel(QPainter& p, const QRectF& r, double radius, int alpha = 215) {
    p.save();
    p.setPen(QPen(withAlpha(pal::gold, 120), 1.2));
    // The alpha argument governs only the fill; the two rims keep their own fixed opacities, so a
    // fainter panel still has a visible edge.
    p.setBrush(withAlpha(pal::greenDeep, alpha));
    p.drawRoundedRect(r, radius, radius);
    p.setPen(QPen(withAlpha(pal::gold, 45), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(3, 3, -3, -3), radius - 2, radius - 2);
    p.restore();
}

} // namespace

QImage background() {
    // Window placement: this picture starts at window y 56.
    QImage img = canvas(712, 479, pal::greenDark);
    QPainter p(&img);
    begin(p);
    QLinearGradient g(0, 0, 0, 479);
    g.setColorAt(0, pal::greenDark);
    g.setColorAt(1, pal::greenDeep);
    p.fillRect(img.rect(), g);
    PatternStyle s = darkPattern(64, 1.0);
    s.origin = {356, 150};
    starPattern(p, img.rect(), s);
    // The vignette comes before the band, panels and frame, so it darkens only the ground and
    // pattern and leaves their colours as given.
    vignette(p, img.rect(), 0.55);

    // The lower band carries the repeat box caption, the now-playing line,
    // the clock and the player: keep it dark and still.
    const QRectF band(8, 304, 696, 126);
    // At alpha 225 roughly an eighth of the pattern still shows through the band.
    p.fillRect(band, withAlpha(pal::greenDeep, 225));
    // Each border strip overlaps the band by 2 pixels (298..306 over a band starting at 304, and
    // 428 against its end at 430), so no line of bare pattern shows between them. The repeat box
    // panel reaches down to 302, across the upper strip, and so has to be drawn after it.
    runningBorder(p, QRectF(8, 298, 696, 8), withAlpha(pal::gold, 150), withAlpha(pal::gold, 60));
    runningBorder(p, QRectF(8, 428, 696, 8), withAlpha(pal::gold, 150), withAlpha(pal::gold, 60));
    // Repeat box and its caption (window 292..425, 336).
    calmPanel(p, QRectF(282, 272, 156, 30), 6, 235);
    // Credits strip sits at window (16, 496): a rim around it.
    p.setPen(QPen(withAlpha(pal::gold, 140), 1));
    p.setBrush(Qt::NoBrush);
    // Window y 496 less the picture's offset of 56 gives 440, where the 690 x 18 credits strip
    // begins; the rim runs just outside it. The half-pixel coordinates let a pen 1 wide fill whole
    // pixels instead of smearing over two under antialiasing.
    p.drawRect(QRectF(14.5, 438.5, 692, 20));
    doubleFrame(p, QRectF(3.5, 3.5, 705, 472), withAlpha(pal::gold, 150), 4);
    return img;
}

QImage medallion() {
    QImage img = canvas(285, 276, pal::greenDeep);
    QPainter p(&img);
    begin(p);
    const QPointF c(142.5, 138);
    PatternStyle s = darkPattern(40, 0.8);
    // Centring the pattern on the medallion's own centre keeps the strapwork symmetrical about the
    // star.
    s.origin = c;
    starPattern(p, img.rect(), s);
    vignette(p, img.rect(), 0.6);

    // Eight-pointed star of two squares, gold edged, over a ring.
    const double R = 132;
    // The layers go from the outside in: star, inner star line, disc, then text. The star and the
    // disc have opaque fills, so moving one later would hide what is already drawn inside it.
    p.setPen(QPen(pal::gold, 2));
    p.setBrush(pal::greenDark);
    p.drawPolygon(starPolygon(c, R, 8, 2, 0));
    p.setPen(QPen(withAlpha(pal::goldLight, 160), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(starPolygon(c, R - 7, 8, 2, 0));
    QRadialGradient inner(c, 98);
    inner.setColorAt(0, pal::green);
    inner.setColorAt(1, pal::greenDeep);
    p.setPen(QPen(pal::gold, 1.6));
    p.setBrush(inner);
    p.drawEllipse(c, 96, 96);
    p.setPen(QPen(withAlpha(pal::gold, 120), 1));
    // The gradient is still the brush here, so this ring also refills the disc with the same
    // colours. It changes nothing now, but would wipe out lettering drawn before it.
    p.drawEllipse(c, 90, 90);
    for (int i = 0; i < 8; ++i) {
        // Angles run clockwise from straight up, hence sine for x and minus cosine for y. The half
        // step of 22.5 degrees puts the first dot at about (43, -103) from the centre, outside the
        // disc of radius 96.
        const double a = (22.5 + 45 * i) * M_PI / 180;
        const QPointF d = c + QPointF(std::sin(a), -std::cos(a)) * 112;
        p.setPen(Qt::NoPen);
        p.setBrush(pal::gold);
        p.drawEllipse(d, 3, 3);
    }

    const QFont title = font(Face::LatinBold, 30);
    // The lettering must go to q, the painter handed in by withHalo, and not to p; drawn straight
    // to p it would get no halo. The closing false turns off right-to-left order for the Latin
    // title.
    withHalo(p, QColor(0, 0, 0, 200), 3, [&](QPainter& q) {
        drawLine(q, QRectF(0, 118, 285, 40), "Olvarin", title, pal::goldLight, Qt::AlignCenter, false);
    });
    drawLine(p, QRectF(0, 76, 285, 34), "سلسلة دروس صوتية", font(Face::NaskhBold, 19), pal::ivory);
    p.setPen(QPen(withAlpha(pal::gold, 170), 1));
    p.drawLine(QPointF(92, 164), QPointF(193, 164));
    p.setBrush(pal::gold);
    p.drawPolygon(QPolygonF{{142.5, 159}, {147.5, 164}, {142.5, 169}, {137.5, 164}});
    drawLine(p, QRectF(0, 170, 285, 34), "ثلاثة وعشرون درسًا", font(Face::Naskh, 17), pal::ivory);
    return img;
}


QImage welcome() {
    QImage img = canvas(724, 564, pal::greenDark);
    QPainter p(&img);
    begin(p);
    QLinearGradient g(0, 0, 0, 564);
    g.setColorAt(0, pal::green);
    g.setColorAt(1, pal::greenDeep);
    p.fillRect(img.rect(), g);
    PatternStyle s = darkPattern(72, 0.9);
    s.origin = {250, 290};
    starPattern(p, img.rect(), s);
    vignette(p, img.rect(), 0.6);

    // The click-here picture slides in from the right and rests at
    // (496, 8): its path stays plain, in the picture's own ground.
    p.fillRect(QRectF(488, 0, 236, 204), pal::restingGround);
    p.setPen(QPen(withAlpha(pal::gold, 150), 1.2));
    // The plain ground starts at x 488 and ends at y 204, so these two lines run just along its
    // edge. The 198 x 186 picture covers 496..694 by 8..194 when at rest and does not touch them.
    // The ground is filled after the vignette, which would otherwise shift its colour and show a
    // seam.
    p.drawLine(QPointF(487.5, 0), QPointF(487.5, 203.5));
    p.drawLine(QPointF(487.5, 203.5), QPointF(724, 203.5));

    // The arch that frames the welcome.
    const QRectF arch(34, 34, 432, 500);
    // The spring is a y in the picture, not a distance from the top of the arch: with the top at
    // 34 and the spring at 190, the curves take up 156 pixels and the sides are straight below
    // that.
    const QPainterPath outer = pointedArch(arch, 190);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(pal::greenDeep, 235));
    p.drawPath(outer);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(pal::gold, 2.2));
    p.drawPath(outer);
    p.setPen(QPen(withAlpha(pal::gold, 130), 1));
    p.drawPath(pointedArch(arch.adjusted(9, 9, -9, -9), 196));

    const double cx = arch.center().x();
    // Works only for lines without a halo, because it draws to p. The two haloed lines below
    // repeat the same box by hand in order to draw to q.
    auto centred = [&](double top, double h, const QString& t, const QFont& f, const QColor& c, bool rtl = true) {
        drawLine(p, QRectF(arch.left(), top, arch.width(), h), t, f, c, Qt::AlignCenter, rtl);
    };
    centred(112, 40, "بسم الله الرحمن الرحيم", font(Face::Naskh, 22), pal::goldLight);
    divider(p, {cx, 162}, 110, withAlpha(pal::gold, 200));
    withHalo(p, QColor(0, 0, 0, 220), 4, [&](QPainter& q) {
        drawLine(q, QRectF(arch.left(), 176, arch.width(), 64), "أهلًا وسهلًا بكم", font(Face::NaskhBold, 44),
                 pal::ivory);
    });
    centred(246, 40, "في سلسلة الدروس الصوتية", font(Face::Naskh, 26), pal::ivory);
    withHalo(p, QColor(0, 0, 0, 220), 4, [&](QPainter& q) {
        drawLine(q, QRectF(arch.left(), 294, arch.width(), 64), "Olvarin", font(Face::LatinBold, 50),
                 pal::goldLight, Qt::AlignCenter, false);
    });
    divider(p, {cx, 376}, 130, withAlpha(pal::gold, 200));
    centred(392, 34, "ثلاثة وعشرون درسًا مسجلًا", font(Face::Naskh, 22), pal::ivory);
    centred(436, 34, "اضغط على صورة «اضغط هنا» في الأعلى", font(Face::Sans, 18), withAlpha(pal::ivory, 220));
    centred(466, 34, "لتظهر قائمة الدروس ويبدأ الاستماع", font(Face::Sans, 18), withAlpha(pal::ivory, 220));

    // Two rosettes stand under the resting place.
    rosette(p, {604, 318}, 84, pal::gold, withAlpha(pal::green, 240), pal::greenDeep, 1.6);
    rosette(p, {604, 474}, 52, withAlpha(pal::gold, 200), withAlpha(pal::green, 220), pal::greenDeep, 1.3);
    // Drawn last so that the frame also crosses the plain ground at the upper right; its outer
    // line passes above and to the right of the spot where the picture rests.
    doubleFrame(p, QRectF(3.5, 3.5, 704, 548), withAlpha(pal::gold, 170), 4);
    return img;
}

namespace {
// Both leaves of the closed gate as one picture 713 wide, so that the 13
// pixels the two halves share (352..365) are the same brass rail in each.
constexpr double railLeft = 352, railRight = 365;

void stud(QPainter& p, QPointF c, double r) {
    // The gradient's centre is moved a third of the radius up and left, so the stud looks lit from
    // there. The opposite rim is about 1.47 r from that centre, past the gradient's 1.4 r, and
    // takes the full dark gold.
    QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.4);
    g.setColorAt(0, pal::goldLight);
    g.setColorAt(0.6, pal::gold);
    g.setColorAt(1, pal::goldDark);
    // Pen and brush are not restored, so whoever draws a stud must set both again before the next
    // outline.
    p.setPen(QPen(QColor(30, 20, 5, 160), 0.8));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

void leaf(QPainter& p, const QRectF& r, const QString& caption, bool latin, bool ringOnRight) {
    // Planking: vertical boards of dark green, a hair of shading between.
    QLinearGradient wood(r.topLeft(), r.topRight());
    wood.setColorAt(0, QColor(14, 44, 34));
    wood.setColorAt(0.5, QColor(20, 58, 44));
    wood.setColorAt(1, QColor(12, 40, 31));
    p.fillRect(r, wood);
    p.setPen(QPen(QColor(0, 0, 0, 60), 1));
    // Stopping 10 short of the right edge avoids a sliver of a board. The left leaf, 352 wide,
    // gets seams from 44 to 308 and therefore eight boards.
    for (double x = r.left() + 44; x < r.right() - 10; x += 44) p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));

    // The panels are stacked from this rectangle, each placed from the bottom of the one above
    // with a gap of 22. In the left leaf the arch takes y 64..270, the cartouche 292..354 and the
    // lower panel what remains, 376..533. Making an upper panel taller therefore shrinks the lower
    // one.
    const QRectF inner = r.adjusted(24, 64, -24, -26);
    // Upper panel: an arch with strapwork inside.
    const QRectF archBox(inner.left(), inner.top(), inner.width(), 206);
    const QPainterPath arch = pointedArch(archBox, archBox.top() + 96);
    p.save();
    // The pattern and its ground are given a plain rectangle, so the clip is what cuts them to the
    // arch. It has to be lifted before the outlines, or the outer half of the gold line would be
    // lost and the second arch with it.
    p.setClipPath(arch);
    p.fillRect(archBox, pal::greenDeep);
    PatternStyle s;
    s.cell = 58;
    s.band = withAlpha(pal::gold, 170);
    s.bandWidth = 3.4;
    s.core = pal::greenDeep;
    s.coreWidth = 1.3;
    s.starFill = withAlpha(pal::greenLight, 90);
    s.origin = {archBox.center().x(), archBox.top() + 130};
    starPattern(p, archBox, s);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(pal::gold, 2.4));
    p.drawPath(arch);
    p.setPen(QPen(withAlpha(pal::goldLight, 120), 1));
    // The outer line grows by 7 at the top and sides but not at the bottom, so both arches stand
    // on the same base.
    p.drawPath(pointedArch(archBox.adjusted(-7, -7, 7, 0), archBox.top() + 92));

    // Cartouche with the caption, leaving room for the knocker by the rail.
    const double ringRoom = 34;
    // The room is always taken from the side by the rail: on the right in the left leaf, giving x
    // 30..288 with the ring at 318, and on the left in the right leaf, giving 429..683 with the
    // ring at 399.
    const QRectF cart(inner.left() + 6 + (ringOnRight ? 0 : ringRoom), archBox.bottom() + 22,
                      inner.width() - 12 - ringRoom, 62);
    p.setPen(QPen(pal::gold, 1.8));
    p.setBrush(pal::greenDeep);
    p.drawRoundedRect(cart, 30, 30);
    p.setPen(QPen(withAlpha(pal::gold, 110), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(cart.adjusted(5, 5, -5, -5), 25, 25);
    withHalo(p, QColor(0, 0, 0, 220), 3, [&](QPainter& q) {
        // One flag picks both the typeface and the reading direction, so a Latin caption cannot
        // end up in right-to-left order.
        drawLine(q, cart, caption, latin ? font(Face::LatinBold, 30) : font(Face::NaskhBold, 30), pal::goldLight,
                 Qt::AlignCenter, !latin);
    });

    // Lower panel: stars and crosses.
    const QRectF low(inner.left(), cart.bottom() + 22, inner.width(), inner.bottom() - cart.bottom() - 22);
    p.fillRect(low, pal::greenDeep);
    PatternStyle c = calmCrosses(46, 150);
    c.origin = low.center();
    starPattern(p, low, c);
    p.setPen(QPen(pal::gold, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(low);
    p.setPen(QPen(withAlpha(pal::goldLight, 120), 1));
    // This line lies 17 from the leaf's sides and 19 from its bottom, which leaves room for the
    // studs, centred 11 from each edge with a radius of 3.6.
    p.drawRect(low.adjusted(-7, -7, 7, 7));

    // Studs along the edges and across the middle rail.
    for (double y = r.top() + 70; y < r.bottom() - 10; y += 40) {
        // In a leaf 559 high the last pair falls at y 510, clear of the bottom row at 548.
        stud(p, {r.left() + 11, y}, 3.6);
        stud(p, {r.right() - 11, y}, 3.6);
    }
    for (double x = r.left() + 30; x < r.right() - 20; x += 36) {
        stud(p, {x, r.top() + 46}, 3.6);
        stud(p, {x, r.bottom() - 11}, 3.6);
    }

    // A ring knocker by the meeting rail.
    const QPointF ring(ringOnRight ? r.right() - 34 : r.left() + 34, cart.center().y() - 12);
    p.setPen(QPen(pal::goldDark, 5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring + QPointF(0, 14), 13, 13);
    // A thin light stroke over the wide dark one makes the ring look round.
    p.setPen(QPen(pal::goldLight, 2));
    p.drawEllipse(ring + QPointF(0, 14), 13, 13);
    // The stud is centred one pixel above the top of the ring and is drawn last, covering that
    // part so that the ring seems to hang from it.
    stud(p, ring, 6.5);
}

QImage gate() {
    QImage img = canvas(713, 559, pal::greenDeep);
    QPainter p(&img);
    begin(p);
    // The leaves stop at 352 and start again at 365; the brass fills the gap between them. Each
    // has its ring on the side nearest the rail.
    leaf(p, QRectF(0, 0, railLeft, 559), "انتظر التحميل", false, true);
    leaf(p, QRectF(railRight, 0, 713 - railRight, 559), "Olvarin", true, false);
    // The meeting rail: a brass astragal over the joint.
    QLinearGradient brass(railLeft, 0, railRight, 0);
    brass.setColorAt(0, pal::goldDark);
    brass.setColorAt(0.45, pal::goldLight);
    brass.setColorAt(1, pal::goldDark);
    p.fillRect(QRectF(railLeft, 0, railRight - railLeft, 559), brass);
    p.setPen(QPen(QColor(40, 26, 6), 1));
    p.drawLine(QPointF(railLeft + 0.5, 0), QPointF(railLeft + 0.5, 559));
    p.drawLine(QPointF(railRight - 0.5, 0), QPointF(railRight - 0.5, 559));
    // Studs fall at 80, 160 and so on to 480, on the rail's middle line at x 358.5.
    for (double y = 80; y < 559; y += 80) stud(p, {(railLeft + railRight) / 2, y}, 3.2);
    // The outer frame of the doorway.
    p.setPen(QPen(pal::gold, 3));
    p.setBrush(Qt::NoBrush);
    // Clearing the brush just before this is essential: the studs leave a gradient in it, and the
    // rectangle would be filled over the whole gate. Inset by 1.5, a pen 3 wide ends exactly at
    // the picture's edge.
    p.drawRect(QRectF(1.5, 1.5, 710, 556));
    return img;
}
} // namespace

// Each half draws the whole gate again and cuts out its part. The drawing takes no input, so the
// shared rail comes out the same in both. The widths must keep the overlap: 365 + 361 - 13 = 713.
QImage gateLeft() { return gate().copy(0, 0, 365, 559); }
QImage gateRight() { return gate().copy(352, 0, 361, 559); }

QImage clickHere() {
    QImage img = canvas(198, 186, pal::restingGround);
    QPainter p(&img);
    begin(p);
    const QRectF button(9, 9, 180, 168);
    // A soft gold glow round a raised green button.
    for (int i = 6; i >= 1; --i) {
        // Strokes go from wide and faint to narrow and strong: i = 6 gives width 9.6 at alpha 14,
        // i = 1 gives 1.6 at 84. The widest reaches 4.8 beyond the button, within the margin of 9,
        // so the picture's edge stays in the plain ground that the welcome picture also uses.
        p.setPen(QPen(withAlpha(pal::gold, 14 * (7 - i)), i * 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(button, 28, 28);
    }
    QLinearGradient face(button.topLeft(), button.bottomLeft());
    face.setColorAt(0, pal::greenLight);
    face.setColorAt(1, pal::greenDeep);
    p.setPen(QPen(pal::goldDark, 4));
    p.setBrush(face);
    p.drawRoundedRect(button, 28, 28);
    p.setPen(QPen(pal::goldLight, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(button, 28, 28);
    p.setPen(QPen(withAlpha(pal::gold, 140), 1));
    p.drawRoundedRect(button.adjusted(8, 8, -8, -8), 21, 21);

    QPainterPath folds;
    // This call also fills folds, so it must come before the folds are drawn.
    const QPainterPath hand = pointingHand(&folds);
    p.save();
    // The hand's own origin is its fingertip, so moving first and scaling afterwards keeps the tip
    // at (95, 32) whatever the scale. At 0.94 the hand is about 79 high and ends near y 111, just
    // above the caption box at 114.
    p.translate(95, 32);
    p.scale(0.94, 0.94);
    p.setPen(QPen(pal::greenDeep, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(pal::ivory);
    p.drawPath(hand);
    p.setPen(QPen(withAlpha(pal::greenDeep, 190), 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(folds);
    p.restore();
    // Click marks round the fingertip.
    p.setPen(QPen(pal::goldLight, 2.2, Qt::SolidLine, Qt::RoundCap));
    // Must match the translation above, which the restore has undone; if the hand moves, move this
    // too.
    const QPointF tip(95, 32);
    for (double a : {-60.0, -90.0, -120.0}) {
        // With y growing downwards, negative angles point up. The middle mark, at -90 degrees,
        // runs from (95, 26) to (95, 20).
        const QPointF d(std::cos(a * M_PI / 180), std::sin(a * M_PI / 180));
        p.drawLine(tip + d * 6, tip + d * 12);
    }
    withHalo(p, QColor(0, 0, 0, 220), 3, [&](QPainter& q) {
        drawLine(q, QRectF(14, 114, 170, 50), "اضغط هنا", font(Face::NaskhBold, 32), pal::goldLight);
    });
    return img;
}

QImage aboutPanel() {
    QImage img = canvas(712, 557, pal::greenDark);
    QPainter p(&img);
    begin(p);
    QLinearGradient g(0, 0, 0, 557);
    g.setColorAt(0, pal::green);
    g.setColorAt(1, pal::greenDeep);
    p.fillRect(img.rect(), g);
    PatternStyle s = calmCrosses(56, 40);
    s.origin = {356, 278};
    starPattern(p, img.rect(), s);
    vignette(p, img.rect(), 0.6);
    doubleFrame(p, QRectF(3.5, 3.5, 705, 550), withAlpha(pal::gold, 170), 4);

    withHalo(p, QColor(0, 0, 0, 220), 4, [&](QPainter& q) {
        drawLine(q, QRectF(0, 60, 712, 54), "عن البرنامج", font(Face::NaskhBold, 38), pal::goldLight);
    });
    drawLine(p, QRectF(0, 112, 712, 30), "Olvarin — الإصدار 1.0", font(Face::Sans, 18), pal::ivory);
    divider(p, {356, 150}, 150, withAlpha(pal::gold, 200));

    const QRectF text(44, 164, 624, 118);
    calmPanel(p, text, 10, 200);
    const QString about =
        "برنامج Olvarin مشغل لسلسلة دروس صوتية مسجلة من ثلاثة وعشرين درسًا. اختر الدرس من القائمة "
        "فيبدأ تشغيله، وإذا وضعت علامة في مربع «إعادة الدرس عند الإنتهاء» أعاد البرنامج الدرس من أوله "
        "كلما انتهى. وفي شريط الأدوات أزرار للمساعدة، ولمعلومات عن البرنامج، ولزيارة الموقع المصاحب "
        "للسلسلة، ولإعادة عرض شاشة التحميل.";
    const QFont body = font(Face::Sans, 17);
    // The first pass, with no painter, only measures, so that the second can centre the text in
    // the panel: a height of 108 would start it at 223 - 54 = 169. Width, font, line height and
    // text must be the same in both calls. Nothing limits the height, so longer text can run out
    // of the 118-pixel panel.
    const double h = drawParagraph(nullptr, 0, 0, text.width() - 40, about, body, pal::ivory, 27, Qt::AlignRight);
    drawParagraph(&p, text.left() + 20, text.center().y() - h / 2, text.width() - 40, about, body, pal::ivory,
                  27, Qt::AlignRight);

    // Where the link picture (240, 296) and the close button (8, 464) rest.
    const QRectF link(240, 296, 171, 119), close(8, 464, 120, 52);
    for (const QRectF& r : {link, close}) {
        // The rectangles must keep the sizes of the pictures made by siteLink and closeButton, 171
        // x 119 and 120 x 52. Their ground is the same colour, so only the rim marks where they
        // sit. Painting after the vignette keeps that colour exact.
        p.fillRect(r.adjusted(-3, -3, 3, 3), pal::restingGround);
        p.setPen(QPen(withAlpha(pal::gold, 150), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(-3.5, -3.5, 3.5, 3.5));
    }
    drawLine(p, QRectF(432, 318, 250, 30), "صفحة الموقع المصاحب للسلسلة", font(Face::NaskhBold, 18), pal::goldLight,
             Qt::AlignRight);
    // The text column starts at x 432, clear of the link's rim at 414.5.
    drawParagraph(&p, 432, 352, 250, "اضغط على صورة الكرة الأرضية لتفتح الصفحة في المتصفح.", font(Face::Sans, 15),
                  pal::ivory, 25, Qt::AlignRight);
    rosette(p, {120, 356}, 62, withAlpha(pal::gold, 220), withAlpha(pal::green, 230), pal::greenDeep, 1.4);

    divider(p, {420, 446}, 180, withAlpha(pal::gold, 180));
    drawLine(p, QRectF(200, 462, 440, 32), "تصميم وبرمجة: فريق Olvarin", font(Face::NaskhBold, 22), pal::goldLight);
    drawLine(p, QRectF(200, 496, 440, 26), "نسأل الله أن ينفع بهذه الدروس", font(Face::Naskh, 17), pal::ivory);
    return img;
}

QImage siteLink() {
    QImage img = canvas(171, 119, pal::restingGround);
    QPainter p(&img);
    begin(p);
    const QPointF c(85.5, 44);
    const double r = 34;
    // The light centre lies up and to the left, as does the later shine, so the globe seems lit
    // from one side.
    QRadialGradient sea(c + QPointF(-11, -12), r * 1.5);
    sea.setColorAt(0, QColor(110, 170, 230));
    sea.setColorAt(1, QColor(20, 60, 130));
    p.setPen(QPen(pal::gold, 2));
    p.setBrush(sea);
    p.drawEllipse(c, r, r);
    p.save();
    QPainterPath clip;
    clip.addEllipse(c, r, r);
    // The clip holds the land and grid lines inside the globe, so the blobs need not follow its
    // edge. The restore after the grid lifts it.
    p.setClipPath(clip);
    // Land masses: soft green blobs.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 150, 80));
    QPainterPath land;
    land.moveTo(c + QPointF(-26, -14));
    land.cubicTo(c + QPointF(-10, -30), c + QPointF(4, -18), c + QPointF(-4, -6));
    land.cubicTo(c + QPointF(-10, 4), c + QPointF(-2, 16), c + QPointF(-10, 26));
    land.cubicTo(c + QPointF(-22, 18), c + QPointF(-30, 0), c + QPointF(-26, -14));
    // A second subpath: one path holds both land masses, and each ends at the point where it
    // began.
    land.moveTo(c + QPointF(8, -24));
    land.cubicTo(c + QPointF(28, -26), c + QPointF(34, -6), c + QPointF(22, 4));
    land.cubicTo(c + QPointF(18, 14), c + QPointF(8, 8), c + QPointF(12, -4));
    land.cubicTo(c + QPointF(4, -10), c + QPointF(0, -18), c + QPointF(8, -24));
    p.drawPath(land);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(pal::ivory, 150), 1));
    for (double k : {-0.6, -0.3, 0.0, 0.3, 0.6}) {
        // Half the chord of the circle at that height, so each parallel ends on the rim: k = 0.6
        // lies 20.4 below the centre and reaches 27.2 to each side. Values of k must stay within
        // -1..1 for the square root.
        const double y = c.y() + k * r, half = r * std::sqrt(1 - k * k);
        p.drawLine(QPointF(c.x() - half, y), QPointF(c.x() + half, y));
    }
    // Full-height ellipses narrowed to 11.9 and 25.5 pass for meridians. They rely on the brush
    // having been cleared, or they would cover the land.
    for (double k : {0.35, 0.75}) p.drawEllipse(c, r * k, r);
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    p.restore();
    QRadialGradient shine(c + QPointF(-12, -14), 18);
    shine.setColorAt(0, QColor(255, 255, 255, 110));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    // The whole globe is filled, but the gradient is fully transparent from 18 pixels out, so only
    // the highlight shows.
    p.drawEllipse(c, r, r);
    withHalo(p, QColor(0, 0, 0, 200), 2, [&](QPainter& q) {
        drawLine(q, QRectF(0, 84, 171, 30), "زيارة صفحة الموقع", font(Face::SansBold, 16), pal::goldLight);
    });
    return img;
}

QImage closeButton() {
    QImage img = canvas(120, 52, pal::restingGround);
    QPainter p(&img);
    begin(p);
    // The same rectangle serves the face and the caption, so the text stays centred if the button
    // is resized.
    const QRectF r(5, 6, 110, 40);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(150, 40, 36));
    g.setColorAt(1, QColor(80, 10, 10));
    p.setPen(QPen(pal::gold, 1.8));
    p.setBrush(g);
    p.drawRoundedRect(r, 9, 9);
    p.setPen(QPen(withAlpha(pal::goldLight, 110), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 7, 7);
    withHalo(p, QColor(0, 0, 0, 200), 2, [&](QPainter& q) {
        drawLine(q, r, "إغلاق", font(Face::SansBold, 21), pal::ivory);
    });
    return img;
}

QImage helpGround() {
    QImage img = canvas(724, 5000, pal::greenDeep);
    QPainter p(&img);
    begin(p);
    PatternStyle s = calmCrosses(64, 34);
    // The pattern is centred across the width but starts from the top edge, so it does not depend
    // on the picture's height.
    s.origin = {362, 0};
    starPattern(p, img.rect(), s);
    return img;
}

QImage helpStrip() {
    // Only its left 80 or so pixels show, beside the scrolling help; the
    // panel's two buttons stand in the calm lane at x 16..65.
    QImage img = canvas(185, 7061, pal::greenDeep);
    QPainter p(&img);
    begin(p);
    PatternStyle s = calmCrosses(40, 90);
    // x 42 is midway between the two borders, whose inner edges are at 8 and 76, and the rosettes
    // use it too, so they line up with the pattern.
    s.origin = {42, 20};
    starPattern(p, img.rect(), s);
    runningBorder(p, QRectF(0, 0, 8, 7061), withAlpha(pal::gold, 180), withAlpha(pal::gold, 80));
    runningBorder(p, QRectF(76, 0, 8, 7061), withAlpha(pal::gold, 180), withAlpha(pal::gold, 80));
    // The lane behind the buttons, then rosettes along the rest.
    const QRectF lane(10, 392, 62, 144);
    p.setPen(QPen(withAlpha(pal::gold, 160), 1.2));
    p.setBrush(pal::greenDeep);
    p.drawRoundedRect(lane, 8, 8);
    for (double y = 90; y < 7061; y += 170) {
        // Centres step by 170 from 90, so this skips only the one at 430, which would land on the
        // button lane at 392..536. Those at 260 and 600 stay; 600 is drawn because the test is
        // strict. Moving the lane means changing these limits as well.
        if (y > 330 && y < 600) continue;
        rosette(p, {42, y}, 26, withAlpha(pal::gold, 200), pal::green, pal::greenDeep, 1.1);
    }
    return img;
}

QImage creditsStrip() {
    // The size must agree with the rim that background() draws for this strip.
    QImage img = canvas(690, 18, pal::redDeep);
    QPainter p(&img);
    begin(p);
    QLinearGradient g(0, 0, 0, 18);
    g.setColorAt(0, QColor(78, 6, 6));
    g.setColorAt(0.5, pal::redDeep);
    g.setColorAt(1, QColor(50, 0, 0));
    p.fillRect(img.rect(), g);
    // Faint lozenges: the white line of text scrolls over them.
    p.setPen(QPen(withAlpha(pal::gold, 60), 1));
    p.setBrush(Qt::NoBrush);
    // Each lozenge is 8 wide in a step of 12, leaving gaps of 4; the last starts at 678 and ends
    // at 686, inside the strip. They span y 5..13, centred in the height of 18.
    for (double x = 6; x < 690; x += 12)
        p.drawPolygon(QPolygonF{{x, 9}, {x + 4, 5}, {x + 8, 9}, {x + 4, 13}});
    p.setPen(QPen(withAlpha(pal::gold, 170), 1));
    p.drawLine(QPointF(0, 0.5), QPointF(690, 0.5));
    p.drawLine(QPointF(0, 17.5), QPointF(690, 17.5));
    return img;
}
