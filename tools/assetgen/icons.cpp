// Toolbar icons, the minimise arrow, the window icon and the hand cursor.
#include "assets.h"
#include "ornament.h"
#include "paint.h"

#include <cmath>

namespace {

// Hands back the same painter it was given. Render hints belong to the painter and not to the
// image, so each icon calls this right after constructing its own painter.
QPainter& begin(QPainter& p) {
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    return p;
}

const QColor outline{24, 24, 32};
const QColor noteBlue{30, 90, 200};
const QColor noteBlueLight{90, 150, 240};

} // namespace

// Many corners sit on half pixels because a pen is centred on its path: the vertical edge at x =
// 5.5 with a 1 pixel pen covers exactly the column from 5 to 6. Whole coordinates would smear it
// over two columns.
QImage minimiseIcon() {
    QImage img = transparentCanvas(16, 16);
    QPainter p(&img);
    begin(p);
    QPainterPath arrow;
    arrow.moveTo(5.5, 1.5);
    arrow.lineTo(10.5, 1.5);
    arrow.lineTo(10.5, 7.5);
    arrow.lineTo(14.5, 7.5);
    arrow.lineTo(8, 14.5);
    arrow.lineTo(1.5, 7.5);
    arrow.lineTo(5.5, 7.5);
    arrow.closeSubpath();
    QLinearGradient g(0, 0, 16, 0);
    g.setColorAt(0, QColor(40, 110, 80));
    g.setColorAt(1, QColor(14, 60, 44));
    // Mitred joins keep the corners sharp; round ones would eat visibly into a shape only 16
    // pixels wide.
    p.setPen(QPen(QColor(8, 30, 22), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(g);
    p.drawPath(arrow);
    return img;
}

// Painted back to front, so the order of the blocks is what puts the note over the loudspeaker.
QImage audioIcon() {
    QImage img = transparentCanvas(32, 32);
    QPainter p(&img);
    begin(p);
    // Loudspeaker behind, to the right.
    QPainterPath speaker;
    speaker.moveTo(15, 11);
    speaker.lineTo(19, 11);
    speaker.lineTo(26, 5);
    speaker.lineTo(26, 25);
    speaker.lineTo(19, 19);
    speaker.lineTo(15, 19);
    speaker.closeSubpath();
    QLinearGradient grey(15, 5, 26, 25);
    grey.setColorAt(0, QColor(210, 210, 215));
    grey.setColorAt(1, QColor(120, 120, 128));
    p.setPen(QPen(QColor(70, 70, 78), 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(grey);
    p.drawPath(speaker);
    p.setPen(QPen(QColor(110, 110, 118), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // drawArc takes sixteenths of a degree, counted anticlockwise from three o'clock. Starting at
    // -60 and spanning 120 gives an arc that opens evenly to the right. Both arcs are centred on y
    // = 15 (10 + 10 / 2 and 6 + 18 / 2), the same height as the middle of the cone.
    p.drawArc(QRectF(23, 10, 6, 10), -60 * 16, 120 * 16);
    p.drawArc(QRectF(23, 6, 8.5, 18), -55 * 16, 110 * 16);
    // An eighth note in front, to the left.
    QLinearGradient blue(2, 6, 14, 30);
    blue.setColorAt(0, noteBlueLight);
    blue.setColorAt(1, noteBlue);
    QPainterPath head;
    head.addEllipse(QPointF(0, 0), 4.8, 3.4);
    // The mapping turns the ellipse about its own centre first and then moves it to (7, 25). That
    // only works because the head was built around (0, 0).
    QPainterPath note = QTransform().translate(7, 25).rotate(-24).map(head);
    QPainterPath stem;
    // The stem runs down to y = 25, the height of the head's centre, so the two overlap. Its right
    // edge is 9.8 + 2.2 = 12, where the flag starts.
    stem.addRect(QRectF(9.8, 5, 2.2, 20));
    QPainterPath flag;
    flag.moveTo(12, 5);
    flag.cubicTo(12.5, 9, 18, 10, 17, 17);
    flag.cubicTo(16, 13.5, 14, 12.5, 12, 11.5);
    flag.closeSubpath();
    // Uniting the parts leaves a single contour. Stroking them separately would show lines where
    // stem, head and flag overlap.
    note = note.united(stem).united(flag);
    // The fill and the 1 pixel outline drawn afterwards cover the middle of this wider stroke, so
    // (2.2 - 1) / 2 = 0.6 pixels of rim stay visible outside the note.
    p.setPen(QPen(QColor(255, 255, 255, 200), 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(note);  // a light rim parts the note from the speaker
    p.setPen(QPen(outline, 1));
    p.setBrush(blue);
    p.drawPath(note);
    return img;
}

QImage helpIcon() {
    QImage img = transparentCanvas(32, 32);
    QPainter p(&img);
    begin(p);
    const QPointF c(16, 16);
    // The gradient starts at (11, 10), up and to the left of the disc's centre, which makes the
    // disc look lit from there. Parts further than 20 from that point keep the darkest colour.
    QRadialGradient g(c + QPointF(-5, -6), 20);
    g.setColorAt(0, QColor(100, 160, 240));
    g.setColorAt(1, QColor(16, 62, 160));
    p.setPen(QPen(QColor(10, 36, 100), 1.2));
    p.setBrush(g);
    // Half the 1.2 pen lies outside the circle, so the disc reaches 14.2 + 0.6 = 14.8 from the
    // centre and stays inside the 16 available.
    p.drawEllipse(c, 14.2, 14.2);
    QPainterPath shine;
    shine.addEllipse(QRectF(7, 4, 18, 10));
    p.setPen(Qt::NoPen);
    // The white fades to nothing at y = 14, the foot of the ellipse, so the shine has no visible
    // lower edge.
    QLinearGradient sg(0, 4, 0, 14);
    sg.setColorAt(0, QColor(255, 255, 255, 110));
    sg.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(sg);
    p.drawPath(shine);
    // The box is centred on y = 1 + 31 / 2 = 16.5, half a pixel below the disc's centre.
    drawLine(p, QRectF(0, 1, 32, 31), "?", font(Face::LatinBold, 23), Qt::white, Qt::AlignCenter, false);
    return img;
}

QImage aboutIcon() {
    QImage img = transparentCanvas(32, 32);
    QPainter p(&img);
    begin(p);
    // A rolled sheet: rollers at the top and foot, written lines between.
    const QColor paper(246, 236, 206), paperShade(214, 196, 150), ink(80, 60, 40);
    p.setPen(QPen(ink, 1));
    p.setBrush(paper);
    p.drawRect(QRectF(4.5, 6.5, 19, 19));
    for (double y : {5.0, 24.0}) {
        // Gradient coordinates are absolute, not relative to the shape, so each roller needs its
        // own. The rollers also hide the sheet's top and bottom edges at 6.5 and 25.5, which is
        // why they come after it.
        QLinearGradient r(0, y, 0, y + 4);
        r.setColorAt(0, paper);
        r.setColorAt(1, paperShade);
        p.setBrush(r);
        p.drawRoundedRect(QRectF(2.5, y, 23, 4), 2, 2);
    }
    p.setPen(QPen(QColor(110, 90, 70), 1));
    // The line at 20.5 stops at x = 15 instead of 21, leaving room for the pencil point at (15.5,
    // 21.5).
    for (double y : {11.5, 14.5, 17.5, 20.5}) p.drawLine(QPointF(7, y), QPointF(y < 20 ? 21 : 15, y));
    // The pencil lies across it, writing at the end of the last line.
    p.save();
    // From here the pencil is drawn along its own x axis with the point at (0, 0). Turning by -48
    // degrees swings the far end up and to the right, to about (30.6, 4.8).
    p.translate(15.5, 21.5);
    p.rotate(-48);
    const double len = 20;
    QPainterPath tip;
    tip.moveTo(0, 0);
    tip.lineTo(5, -2.6);
    tip.lineTo(5, 2.6);
    tip.closeSubpath();
    p.setPen(QPen(QColor(60, 40, 20), 0.9));
    p.setBrush(QColor(232, 196, 150));
    p.drawPath(tip);
    p.setBrush(QColor(50, 50, 50));
    // The lead follows the slope of the wooden cone: 2.6 at a distance of 5 gives about 0.94 at
    // 1.8.
    p.drawPolygon(QPolygonF{{0, 0}, {1.8, -0.95}, {1.8, 0.95}});
    QLinearGradient body(0, -2.6, 0, 2.6);
    body.setColorAt(0, QColor(255, 214, 70));
    body.setColorAt(1, QColor(220, 150, 20));
    p.setBrush(body);
    // The body ends at 5 + (20 - 8) = 17, which is len - 3, where the metal band begins; the band
    // in turn ends at len - 1, where the rubber begins. Changing len therefore moves all three
    // together.
    p.drawRect(QRectF(5, -2.6, len - 8, 5.2));
    p.setBrush(QColor(190, 190, 196));
    p.drawRect(QRectF(len - 3, -2.6, 2, 5.2));
    p.setBrush(QColor(236, 130, 140));
    p.drawRoundedRect(QRectF(len - 1, -2.6, 3.5, 5.2), 1.2, 1.2);
    p.restore();
    return img;
}

QImage siteIcon() {
    QImage img = transparentCanvas(32, 32);
    QPainter p(&img);
    begin(p);
    // Handle first, so the rim sits over its end.
    p.setPen(QPen(QColor(90, 64, 8), 6.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 20), QPointF(28, 28));
    // The narrower stroke over the dark one leaves (6.4 - 4.2) / 2 = 1.1 pixels of edging on
    // either side of the handle.
    p.setPen(QPen(QColor(246, 204, 40), 4.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 20), QPointF(28, 28));
    const QPointF c(12.5, 12.5);
    QRadialGradient lens(c + QPointF(-3, -3), 11);
    lens.setColorAt(0, QColor(170, 215, 255, 235));
    lens.setColorAt(1, QColor(40, 110, 210, 235));
    p.setPen(QPen(QColor(60, 66, 80), 3.2));
    p.setBrush(lens);
    // The handle starts about 10.6 from this centre and its round cap reaches 3.2 further in, to
    // 7.4. That is the inner edge of the rim, 9 - 1.6, so the rim hides the cap and none of it
    // shows through the slightly translucent lens.
    p.drawEllipse(c, 9, 9);
    p.setPen(QPen(QColor(200, 206, 216), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 9, 9);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.6, Qt::SolidLine, Qt::RoundCap));
    // A highlight concentric with the lens, from 100 to 170 degrees, so it sits at the upper left
    // like the bright spot of the gradient.
    p.drawArc(QRectF(7, 7, 11, 11), 100 * 16, 70 * 16);
    return img;
}

QImage exitIcon() {
    QImage img = transparentCanvas(32, 32);
    QPainter p(&img);
    begin(p);
    // Doorway, dark inside, and the leaf swung open towards us.
    p.setPen(QPen(QColor(60, 36, 16), 1.2));
    p.setBrush(QColor(40, 30, 24));
    p.drawRect(QRectF(13.5, 3.5, 13, 25));
    // The gradient begins at x = 18 although the leaf begins at 26.5, so only the darker part of
    // it, from about 0.65 onwards, shows on the wood.
    QLinearGradient wood(18, 0, 31, 0);
    wood.setColorAt(0, QColor(196, 130, 70));
    wood.setColorAt(1, QColor(130, 76, 34));
    p.setBrush(wood);
    // The hinge edge shares x = 26.5 with the doorway, while the free edge is taller (1 to 31
    // against 3.5 to 28.5), which gives the perspective of a leaf coming forward.
    p.drawPolygon(QPolygonF{{26.5, 3.5}, {31, 1}, {31, 31}, {26.5, 28.5}});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 220, 120));
    p.drawEllipse(QPointF(29, 16.5), 1, 1.3);
    p.setPen(QPen(QColor(60, 36, 16), 1.2));
    p.drawLine(QPointF(11, 28.5), QPointF(29, 28.5));
    // The way out: a cyan arrow pointing left, out of the doorway.
    QPainterPath arrow;
    arrow.moveTo(1.5, 16);
    arrow.lineTo(10, 8.5);
    arrow.lineTo(10, 12.5);
    arrow.lineTo(22, 12.5);
    arrow.lineTo(22, 19.5);
    arrow.lineTo(10, 19.5);
    arrow.lineTo(10, 23.5);
    arrow.closeSubpath();
    QLinearGradient cyan(0, 8, 0, 24);
    cyan.setColorAt(0, QColor(120, 236, 250));
    cyan.setColorAt(1, QColor(0, 170, 210));
    p.setPen(QPen(QColor(0, 80, 110), 1.1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(cyan);
    // Drawn last so the shaft lies over the dark opening: its blunt end at x = 22 is inside the
    // doorway, and its point at 1.5 is well outside.
    p.drawPath(arrow);
    return img;
}

QImage windowIcon() {
    // An image without an alpha channel, which suits the opaque PNG kind this icon is listed under
    // in the asset table.
    QImage img = canvas(64, 64, pal::greenDeep);
    QPainter p(&img);
    begin(p);
    const QPointF c(32, 32);
    QRadialGradient g(c, 46);
    g.setColorAt(0, pal::greenLight);
    g.setColorAt(1, pal::greenDeep);
    p.fillRect(img.rect(), g);
    p.setPen(QPen(pal::gold, 1.6));
    p.setBrush(pal::greenDark);
    p.drawPolygon(starPolygon(c, 30, 8, 2, 0));
    p.setPen(QPen(pal::goldLight, 1));
    p.setBrush(pal::greenDeep);
    // The star's notches lie at about 23 from the centre (30 x cos 45 / cos 22.5), so a disc of
    // 19.5 fits inside them and leaves a ring of the star showing.
    p.drawEllipse(c, 19.5, 19.5);
    // Headphones round a crescent and star: lessons to listen to.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(pal::goldLight, 2.6, Qt::SolidLine, Qt::RoundCap));
    // Runs from 20 to 160 degrees, over the top. The two ear cups below mirror each other about x
    // = 32: 14.5 and 49.5 add up to 64.
    p.drawArc(QRectF(17, 19, 30, 30), 20 * 16, 140 * 16);
    p.setPen(QPen(pal::goldDark, 1));
    p.setBrush(pal::goldLight);
    p.drawRoundedRect(QRectF(14.5, 31, 7, 13), 3, 3);
    p.drawRoundedRect(QRectF(42.5, 31, 7, 13), 3, 3);
    QPainterPath moon;
    moon.addEllipse(QPointF(30, 38), 7, 7);
    QPainterPath bite;
    bite.addEllipse(QPointF(32.8, 36.6), 5.8, 5.8);
    p.setPen(Qt::NoPen);
    p.setBrush(pal::gold);
    // The centres are about 3.1 apart and 3.1 + 5.8 is more than 7, so the bite breaks through the
    // moon's edge. A smaller offset would leave a hole instead of a crescent.
    p.drawPath(moon.subtracted(bite));
    p.drawPolygon(starPolygon(QPointF(35, 36), 3.2, 5, 2, 0));
    p.setPen(QPen(pal::goldLight, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 1.5, 61, 61));
    return img;
}

QImage handCursor() {
    // Drawn pixel by pixel: a cursor must be crisp. '#' black, 'o' white.
    static const char* const rows[] = {
        "",
        "      ###",
        "     #ooo#",
        "     #ooo#",
        "     #ooo#",
        "     #ooo#",
        "     #ooo####",
        "     #ooo#ooo####",
        "     #ooo#ooo#ooo###",
        "     #ooo#ooo#ooo#oo#",
        "     #ooo#ooo#ooo#oo#",
        " ### #ooo#ooo#ooo#oo#",
        "#ooo##ooooooooooooooo#",
        "#oooo#ooooooooooooooo#",
        " #oooo#oooooooooooooo#",
        "  #ooooooooooooooooooo#",
        "   #oooooooooooooooooo#",
        "    #ooooooooooooooooo#",
        "     #oooooooooooooooo#",
        "      #ooooooooooooooo#",
        "      #ooooooooooooooo#",
        "       #ooooooooooooo#",
        "       ###############",
    };
    // Fully transparent to start with, since characters other than '#' and 'o' write nothing. The
    // drawing must stay within 32 columns and 32 rows, because setPixel needs coordinates inside
    // the image.
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    int y = 0;
    for (const char* row : rows) {
        // Each row stops at its terminator, so rows may differ in length and need no trailing
        // spaces.
        for (int x = 0; row[x]; ++x) {
            if (row[x] == '#') img.setPixel(x, y, qRgba(0, 0, 0, 255));
            else if (row[x] == 'o') img.setPixel(x, y, qRgba(255, 255, 255, 255));
        }
        ++y;
    }
    return img;
}
