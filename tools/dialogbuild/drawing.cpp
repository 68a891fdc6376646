/*
 * Paints flat cartoon portraits and room scenes with QPainter and returns them as QImage values. A
 * portrait is built in layers from back to front, each hiding part of the one before, with the
 * fields of a Look choosing shapes and colours. A scene is picked by its kind name and begins with
 * a wall and floor that the furniture is painted over. The thumbnail reuses both results, scaling
 * a finished scene and setting finished portraits in front of it. The painter's pen and brush are
 * shared state that the small helpers leave changed, so the order of calls matters even between
 * shapes that do not overlap.
 */
#include "drawing.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace lumora::tools::dialog {

namespace {

// Factors run around 100 on one scale: 115 lightens, and a value below 100 is mirrored for
// darker(), which divides the brightness. So 92 becomes darker(108), about 93 percent of the
// brightness, and 65 becomes darker(135), about 74 percent.
QColor shade(const QColor& c, int factor) { return factor >= 100 ? c.lighter(factor) : c.darker(200 - factor); }

// Leaves the painter with no pen and with c as its brush. Callers build on that: drawBody() fills
// its collar path without clearing the pen again, while code that draws lines after a rect() must
// set a pen first.
void rect(QPainter& p, const QRectF& r, const QColor& c, qreal radius = 0)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    if (radius > 0)
        p.drawRoundedRect(r, radius, radius);
    else
        p.drawRect(r);
}

void ellipse(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(r);
}

// ---- portraits: a frame of 200 x 240, head centred at (100, 92) ----

void drawHairBack(QPainter& p, const Look& l, qreal s)
{
    // This shape spans x 46 to 154, wider than the head (52 to 148), so the hair shows on both
    // sides of the face. Its ends at y = 186 lie below the shoulder line and are covered by the
    // body painted next.
    if (l.hairStyle == QLatin1String("long")) {
        QPainterPath back;
        back.moveTo(46 * s, 92 * s);
        back.cubicTo(40 * s, 150 * s, 52 * s, 178 * s, 64 * s, 186 * s);
        back.lineTo(136 * s, 186 * s);
        back.cubicTo(148 * s, 178 * s, 160 * s, 150 * s, 154 * s, 92 * s);
        back.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(l.hair);
        p.drawPath(back);
    } else if (l.hairStyle == QLatin1String("bun")) {
        // The front hair, painted later, peaks at y = 34, so of this ellipse (y 14 to 54) roughly
        // the upper 20 units stay visible as the knot.
        ellipse(p, QRectF(78 * s, 14 * s, 44 * s, 40 * s), l.hair);
    }
}

void drawHairFront(QPainter& p, const Look& l, qreal s)
{
    // Leaving here keeps a bald head free of hair. Of the other styles just "short" has its own
    // fringe; "long", "bun" and any unknown name take the parted one below.
    if (l.hairStyle == QLatin1String("bald"))
        return;
    QPainterPath top;
    top.moveTo(52 * s, 96 * s);
    top.cubicTo(46 * s, 46 * s, 80 * s, 34 * s, 100 * s, 34 * s);
    top.cubicTo(124 * s, 34 * s, 154 * s, 46 * s, 148 * s, 96 * s);
    if (l.hairStyle == QLatin1String("short")) {
        top.cubicTo(142 * s, 72 * s, 126 * s, 60 * s, 100 * s, 62 * s);
        top.cubicTo(80 * s, 62 * s, 60 * s, 70 * s, 52 * s, 96 * s);
    } else {
        // A parting to one side, the fringe sweeping down to the ear.
        top.cubicTo(140 * s, 70 * s, 118 * s, 56 * s, 92 * s, 58 * s);
        // The fringe ends at y = 110, lower than the start of the path at y = 96, so closing the
        // path adds a short straight edge beside the ear.
        top.cubicTo(72 * s, 64 * s, 58 * s, 78 * s, 52 * s, 110 * s);
    }
    top.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(l.hair);
    p.drawPath(top);
}

void drawBody(QPainter& p, const Look& l, qreal s)
{
    // A coat turns the body shape white and moves the clothes colour to the strip between the
    // lapels. The flag is tested again at the end of the function so that the stethoscope lies
    // over everything worn.
    const bool coat = l.extras.contains(QLatin1String("coat"));
    const QColor shirt = l.clothes;
    QPainterPath body;
    body.moveTo(20 * s, 240 * s);
    body.cubicTo(20 * s, 178 * s, 52 * s, 160 * s, 100 * s, 160 * s);
    body.cubicTo(148 * s, 160 * s, 180 * s, 178 * s, 180 * s, 240 * s);
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(coat ? QColor(0xF4, 0xF7, 0xFA) : shirt);
    p.drawPath(body);
    // Neck and collar.
    rect(p, QRectF(86 * s, 128 * s, 28 * s, 38 * s), shade(l.skin, 92));
    QPainterPath collar;
    collar.moveTo(80 * s, 162 * s);
    collar.lineTo(100 * s, 186 * s);
    collar.lineTo(120 * s, 162 * s);
    collar.closeSubpath();
    p.setBrush(shade(l.skin, 92));
    p.drawPath(collar);
    if (coat) {
        // The shirt shows between the lapels of the white coat.
        QPainterPath inner;
        // The notch at (100, 186) meets the tip of the skin-coloured collar, which keeps the open
        // neck visible above the shirt.
        inner.moveTo(82 * s, 164 * s);
        inner.lineTo(100 * s, 240 * s);
        inner.lineTo(118 * s, 164 * s);
        inner.lineTo(100 * s, 186 * s);
        inner.closeSubpath();
        p.setBrush(shirt);
        p.drawPath(inner);
        p.setPen(QPen(QColor(0xB0, 0xBE, 0xC5), 3 * s));
        p.drawLine(QPointF(82 * s, 164 * s), QPointF(98 * s, 240 * s));
        p.drawLine(QPointF(118 * s, 164 * s), QPointF(102 * s, 240 * s));
    }
    // The extras are independent tests, so several can be worn at once, and their order here is
    // the order of covering: the tie goes over the apron and the scarf over the tie.
    if (l.extras.contains(QLatin1String("apron"))) {
        rect(p, QRectF(62 * s, 196 * s, 76 * s, 44 * s), QColor(0xFA, 0xFA, 0xF5), 8 * s);
        p.setPen(QPen(QColor(0xFA, 0xFA, 0xF5), 5 * s));
        p.drawLine(QPointF(66 * s, 198 * s), QPointF(84 * s, 168 * s));
        p.drawLine(QPointF(134 * s, 198 * s), QPointF(116 * s, 168 * s));
    }
    if (l.extras.contains(QLatin1String("tie"))) {
        QPainterPath tie;
        tie.moveTo(96 * s, 186 * s);
        tie.lineTo(104 * s, 186 * s);
        tie.lineTo(110 * s, 228 * s);
        tie.lineTo(100 * s, 240 * s);
        tie.lineTo(90 * s, 228 * s);
        tie.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xB7, 0x1C, 0x1C));
        p.drawPath(tie);
    }
    if (l.extras.contains(QLatin1String("scarf"))) {
        rect(p, QRectF(72 * s, 152 * s, 56 * s, 22 * s), QColor(0xF9, 0xA8, 0x25), 10 * s);
        rect(p, QRectF(108 * s, 166 * s, 16 * s, 44 * s), QColor(0xF5, 0x7F, 0x17), 6 * s);
    }
    if (coat) {
        // A stethoscope round the neck of the doctor.
        p.setPen(QPen(QColor(0x37, 0x47, 0x4F), 4 * s));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. A
        // start of 200 degrees and a span of 140 ends at 340, which is the lower part of the
        // ellipse; the smile in drawFace() uses the same angles. The arc reaches its lowest point
        // at (100, 210), where the disc painted next covers it.
        p.drawArc(QRectF(76 * s, 150 * s, 48 * s, 60 * s), 200 * 16, 140 * 16);
        ellipse(p, QRectF(92 * s, 204 * s, 16 * s, 16 * s), QColor(0x90, 0xA4, 0xAE));
    }
}

void drawFace(QPainter& p, const Look& l, qreal s)
{
    // Ears, head.
    ellipse(p, QRectF(44 * s, 84 * s, 18 * s, 26 * s), shade(l.skin, 95));
    ellipse(p, QRectF(138 * s, 84 * s, 18 * s, 26 * s), shade(l.skin, 95));
    // The head comes after the ears and hides their inner halves: the left ear spans x 44 to 62
    // and the head begins at x = 52.
    ellipse(p, QRectF(52 * s, 40 * s, 96 * s, 108 * s), l.skin);
    // Eyes and brows.
    const QColor ink(0x2B, 0x22, 0x1E);
    ellipse(p, QRectF(74 * s, 88 * s, 10 * s, 12 * s), ink);
    ellipse(p, QRectF(116 * s, 88 * s, 10 * s, 12 * s), ink);
    // The brows take their tint from the hair colour, so a bald look needs a sensible hair colour
    // too.
    p.setPen(QPen(shade(l.hair, 90), 4 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(70 * s, 80 * s), QPointF(86 * s, 77 * s));
    p.drawLine(QPointF(114 * s, 77 * s), QPointF(130 * s, 80 * s));
    if (l.woman) {
        // Lashes at the outer corners and a touch of colour on the lips.
        p.setPen(QPen(ink, 2.5 * s, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(74 * s, 90 * s), QPointF(69 * s, 86 * s));
        p.drawLine(QPointF(126 * s, 90 * s), QPointF(131 * s, 86 * s));
    }
    // Cheeks and a smile.
    ellipse(p, QRectF(64 * s, 106 * s, 16 * s, 10 * s), QColor(0xF0, 0x90, 0x80, 90));
    ellipse(p, QRectF(120 * s, 106 * s, 16 * s, 10 * s), QColor(0xF0, 0x90, 0x80, 90));
    p.setPen(QPen(l.woman ? QColor(0xC2, 0x18, 0x5B) : QColor(0x9C, 0x3D, 0x34), 4 * s, Qt::SolidLine, Qt::RoundCap));
    // The arc itself is not filled, but the frames of the glasses below are closed shapes. Without
    // this they would be filled with the cheek colour left in the brush.
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(84 * s, 104 * s, 32 * s, 22 * s), 200 * 16, 140 * 16);
    if (l.extras.contains(QLatin1String("glasses"))) {
        p.setPen(QPen(QColor(0x26, 0x32, 0x38), 3 * s));
        p.drawRoundedRect(QRectF(66 * s, 84 * s, 26 * s, 20 * s), 6 * s, 6 * s);
        p.drawRoundedRect(QRectF(108 * s, 84 * s, 26 * s, 20 * s), 6 * s, 6 * s);
        p.drawLine(QPointF(92 * s, 92 * s), QPointF(108 * s, 92 * s));
    }
}

void drawHeadwear(QPainter& p, const Look& l, qreal s)
{
    // The cap has no colour of its own but uses a darker tone of the clothes, and the band a
    // darker one still. The band spans y 64 to 74 and so covers the straight lower edge of the cap
    // at y = 70.
    if (l.extras.contains(QLatin1String("cap"))) {
        QPainterPath cap;
        cap.moveTo(52 * s, 70 * s);
        cap.cubicTo(54 * s, 30 * s, 146 * s, 30 * s, 148 * s, 70 * s);
        cap.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(shade(l.clothes, 80));
        p.drawPath(cap);
        rect(p, QRectF(46 * s, 64 * s, 108 * s, 10 * s), shade(l.clothes, 65), 4 * s);
    }
    if (l.extras.contains(QLatin1String("headset"))) {
        p.setPen(QPen(QColor(0x42, 0x42, 0x42), 5 * s));
        p.setBrush(Qt::NoBrush);
        // From 20 degrees over 140 to 160 degrees, this is the upper part of the ellipse, a band
        // passing over the head.
        p.drawArc(QRectF(46 * s, 34 * s, 108 * s, 110 * s), 20 * 16, 140 * 16);
        rect(p, QRectF(40 * s, 82 * s, 16 * s, 28 * s), QColor(0x42, 0x42, 0x42), 5 * s);
        // The pen has to be set again because rect() has just removed it; otherwise the microphone
        // arm would not appear.
        p.setPen(QPen(QColor(0x42, 0x42, 0x42), 3 * s));
        p.drawLine(QPointF(50 * s, 108 * s), QPointF(78 * s, 128 * s));
    }
}

// A mobile phone held to the right ear.
void drawPhone(QPainter& p, const Look& l, qreal s)
{
    if (!l.extras.contains(QLatin1String("phone")))
        return;
    p.save();
    // Moving the origin before rotating makes the phone turn about (150, 104) and not about the
    // corner of the frame. The angle of -14 is anticlockwise on screen, so the top edge leans
    // towards the head, its middle near x = 142, while the bottom swings out to about x = 154.
    p.translate(150 * s, 104 * s);
    p.rotate(-14);
    rect(p, QRectF(-12 * s, -34 * s, 24 * s, 52 * s), QColor(0x26, 0x32, 0x38), 5 * s);
    rect(p, QRectF(-9 * s, -29 * s, 18 * s, 40 * s), QColor(0x4F, 0xC3, 0xF7), 2 * s);
    // The hand and the sleeve use frame coordinates again, so the rotation has to end here. The
    // hand is painted after the phone to look as if it grips the lower end.
    p.restore();
    ellipse(p, QRectF(140 * s, 108 * s, 30 * s, 34 * s), shade(l.skin, 96));
    QPainterPath arm;
    arm.moveTo(146 * s, 132 * s);
    arm.lineTo(168 * s, 132 * s);
    arm.lineTo(178 * s, 200 * s);
    arm.lineTo(150 * s, 200 * s);
    arm.closeSubpath();
    p.setPen(Qt::NoPen);
    // The sleeve follows the same coat-or-clothes choice as the body, slightly darkened so that it
    // stands out where it crosses the body. A change to the coat colour has to be made in both
    // places.
    p.setBrush(shade(l.extras.contains(QLatin1String("coat")) ? QColor(0xF4, 0xF7, 0xFA) : l.clothes, 90));
    p.drawPath(arm);
}

void portrait(QPainter& p, const Look& l, qreal s)
{
    // Every helper multiplies its coordinates and pen widths by s, so one factor resizes the whole
    // figure. The saved state keeps the pens and brushes they set from reaching the caller.
    p.save();
    drawHairBack(p, l, s);
    // The body has to precede the face: the neck starts at y = 128 and the head, reaching down to
    // y = 148, hides the join.
    drawBody(p, l, s);
    drawFace(p, l, s);
    drawHairFront(p, l, s);
    drawHeadwear(p, l, s);
    drawPhone(p, l, s);
    p.restore();
}

// ---- scenes: 640 x 400 ----

void wall(QPainter& p, const QColor& top, const QColor& floor, qreal floorY)
{
    // The wall fades from a lighter tone at the ceiling to the given colour at floorY. Wall and
    // floor together cover the full frame, which DrawScene() relies on.
    QLinearGradient g(0, 0, 0, floorY);
    g.setColorAt(0, top.lighter(108));
    g.setColorAt(1, top);
    p.fillRect(QRectF(0, 0, kSceneWidth, floorY), g);
    p.fillRect(QRectF(0, floorY, kSceneWidth, kSceneHeight - floorY), floor);
    // The skirting strip straddles the edge, 4 units above and 4 below floorY, and is painted last
    // to cover the seam.
    p.fillRect(QRectF(0, floorY - 4, kSceneWidth, 8), floor.darker(125));
}

void window(QPainter& p, const QRectF& r)
{
    // r is the glass alone; the white frame reaches 8 units further on each side. The cafe window
    // at (300, 150), 140 by 76, therefore takes up x 292 to 448 and y 142 to 234.
    rect(p, r.adjusted(-8, -8, 8, 8), QColor(0xFF, 0xFF, 0xFF));
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(0x81, 0xD4, 0xFA));
    sky.setColorAt(1, QColor(0xE1, 0xF5, 0xFE));
    p.fillRect(r, sky);
    ellipse(p, QRectF(r.left() + r.width() * 0.15, r.top() + r.height() * 0.2, r.width() * 0.35, r.height() * 0.2),
            QColor(0xFF, 0xFF, 0xFF, 220));
    p.fillRect(QRectF(r.center().x() - 3, r.top(), 6, r.height()), QColor(0xFF, 0xFF, 0xFF));
    p.fillRect(QRectF(r.left(), r.center().y() - 3, r.width(), 6), QColor(0xFF, 0xFF, 0xFF));
}

void plant(QPainter& p, qreal x, qreal floorY)
{
    // x is the left edge of the pot and floorY the level it stands on. The leaves spread beyond
    // the pot, from x - 18 to x + 76.
    rect(p, QRectF(x, floorY - 50, 44, 50), QColor(0xA1, 0x88, 0x7F), 6);
    // Odd leaves hang 16 units lower, so even ones end at the rim of the pot and odd ones overlap
    // its front. Each leaf is a little darker than the last, from darker(100), which changes
    // nothing, to darker(124).
    for (int i = 0; i < 5; ++i)
        ellipse(p, QRectF(x - 18 + i * 16, floorY - 120 + (i % 2) * 16, 30, 70), QColor(0x43, 0xA0, 0x47).darker(100 + i * 6));
}

void cafe(QPainter& p)
{
    wall(p, QColor(0xFF, 0xE0, 0xB2), QColor(0x8D, 0x6E, 0x63), 290);
    // The menu board and the shelf of cups behind the counter.
    rect(p, QRectF(60, 40, 200, 130), QColor(0x37, 0x47, 0x4F), 8);
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 200), 5, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        p.drawLine(QPointF(84, 70 + i * 26), QPointF(190 - (i % 2) * 30, 70 + i * 26));
        // With a round cap, a single point is painted as a dot as wide as the pen, here 5 units.
        p.drawPoint(QPointF(230, 70 + i * 26));
    }
    rect(p, QRectF(330, 120, 250, 10), QColor(0x6D, 0x4C, 0x41));
    // The cups are 30 high from y = 90, so they stand on the shelf top at y = 120. The last one
    // ends at x = 560, inside the shelf's end at 580.
    for (int i = 0; i < 6; ++i) {
        const QColor cup = i % 2 ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xE5, 0x73, 0x73);
        rect(p, QRectF(344 + i * 38, 90, 26, 30), cup, 4);
    }
    window(p, QRectF(300, 150, 140, 76));
    // The counter with the coffee machine.
    rect(p, QRectF(0, 250, 640, 150), QColor(0x6D, 0x4C, 0x41));
    // The worktop overlaps the upper edge of the counter front, which runs down to the bottom of
    // the picture and hides the floor painted by wall().
    rect(p, QRectF(0, 240, 640, 18), QColor(0x4E, 0x34, 0x2E));
    rect(p, QRectF(470, 170, 110, 72), QColor(0xB0, 0xBE, 0xC5), 10);
    rect(p, QRectF(490, 190, 70, 22), QColor(0x37, 0x47, 0x4F), 4);
    ellipse(p, QRectF(80, 214, 40, 28), QColor(0xFF, 0xFF, 0xFF));
    rect(p, QRectF(118, 222, 10, 12), QColor(0xFF, 0xFF, 0xFF), 4);
}

void classroom(QPainter& p)
{
    wall(p, QColor(0xE3, 0xF2, 0xFD), QColor(0xBC, 0xAA, 0xA4), 300);
    rect(p, QRectF(120, 50, 400, 170), QColor(0x2E, 0x7D, 0x32), 6);
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 210), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(160, 100), QPointF(330, 100));
    p.drawLine(QPointF(160, 140), QPointF(420, 140));
    p.drawLine(QPointF(160, 180), QPointF(280, 180));
    rect(p, QRectF(120, 220, 400, 10), QColor(0x79, 0x55, 0x48));
    window(p, QRectF(560, 70, 60, 140));
    // Desks.
    for (int i = 0; i < 3; ++i) {
        rect(p, QRectF(30 + i * 220, 300, 160, 16), QColor(0xA1, 0x88, 0x7F), 4);
        rect(p, QRectF(40 + i * 220, 316, 10, 70), QColor(0x79, 0x55, 0x48));
        rect(p, QRectF(170 + i * 220, 316, 10, 70), QColor(0x79, 0x55, 0x48));
        rect(p, QRectF(70 + i * 220, 286, 40, 14), QColor(0x42, 0xA5, 0xF5), 3);
    }
}

void clinic(QPainter& p)
{
    wall(p, QColor(0xE0, 0xF2, 0xF1), QColor(0xCF, 0xD8, 0xDC), 300);
    // The red cross sign, the reception desk and a row of chairs.
    rect(p, QRectF(70, 50, 110, 110), QColor(0xFF, 0xFF, 0xFF), 12);
    rect(p, QRectF(113, 64, 24, 82), QColor(0xE5, 0x39, 0x35));
    // Both bars are centred on (125, 105), the middle of the white sign: 113 + 24 / 2 and 84 + 82
    // / 2 both give 125. Moving the sign means moving all three rectangles.
    rect(p, QRectF(84, 93, 82, 24), QColor(0xE5, 0x39, 0x35));
    window(p, QRectF(260, 60, 150, 110));
    rect(p, QRectF(360, 220, 260, 120), QColor(0x4D, 0xB6, 0xAC), 8);
    rect(p, QRectF(350, 206, 280, 18), QColor(0x00, 0x79, 0x6B), 4);
    rect(p, QRectF(540, 160, 60, 46), QColor(0x37, 0x47, 0x4F), 4);
    for (int i = 0; i < 3; ++i) {
        rect(p, QRectF(30 + i * 90, 270, 70, 20), QColor(0x29, 0x79, 0xFF), 6);
        rect(p, QRectF(30 + i * 90, 230, 70, 44), QColor(0x44, 0x8A, 0xFF), 8);
        rect(p, QRectF(40 + i * 90, 290, 8, 50), QColor(0x60, 0x7D, 0x8B));
        rect(p, QRectF(82 + i * 90, 290, 8, 50), QColor(0x60, 0x7D, 0x8B));
    }
    // Painted last, so the leaves that reach x = 376 stand in front of the reception desk, which
    // begins at x = 360.
    plant(p, 300, 300);
}

void shop(QPainter& p)
{
    wall(p, QColor(0xFC, 0xE4, 0xEC), QColor(0xD7, 0xCC, 0xC8), 300);
    // A rail of shirts, shelves of folded clothes and a mirror.
    rect(p, QRectF(40, 60, 300, 8), QColor(0x78, 0x90, 0x9C), 4);
    // The loop below and the remainder in the shelf loop both use a literal 6, which has to follow
    // the length of this array.
    const QColor shirts[] = {QColor(0x42, 0xA5, 0xF5), QColor(0xEF, 0x53, 0x50), QColor(0x66, 0xBB, 0x6A),
                             QColor(0xFF, 0xCA, 0x28), QColor(0xAB, 0x47, 0xBC), QColor(0x26, 0xA6, 0x9A)};
    for (int i = 0; i < 6; ++i) {
        QPainterPath shirt;
        const qreal x = 56 + i * 46;
        shirt.moveTo(x, 76);
        shirt.lineTo(x + 36, 76);
        shirt.lineTo(x + 44, 100);
        shirt.lineTo(x + 34, 104);
        shirt.lineTo(x + 34, 170);
        shirt.lineTo(x + 2, 170);
        shirt.lineTo(x + 2, 104);
        shirt.lineTo(x - 8, 100);
        shirt.closeSubpath();
        // The hanger line at the end of each pass leaves a grey pen, so the pen is cleared again
        // or the next shirt would get an outline.
        p.setPen(Qt::NoPen);
        p.setBrush(shirts[i]);
        p.drawPath(shirt);
        p.setPen(QPen(QColor(0x78, 0x90, 0x9C), 3));
        p.drawLine(QPointF(x + 18, 64), QPointF(x + 18, 76));
    }
    rect(p, QRectF(400, 50, 200, 240), QColor(0xBC, 0xAA, 0xA4), 6);
    for (int r = 0; r < 3; ++r) {
        rect(p, QRectF(400, 120 + r * 80, 200, 8), QColor(0x8D, 0x6E, 0x63));
        // Each shelf starts one colour further on, so the piles above one another differ. The
        // index r + i reaches at most 2 + 3 = 5.
        for (int i = 0; i < 4; ++i)
            rect(p, QRectF(412 + i * 46, 92 + r * 80, 40, 28), shirts[(r + i) % 6].lighter(115), 4);
    }
    rect(p, QRectF(40, 200, 90, 100), QColor(0xB3, 0xE5, 0xFC), 40);
    rect(p, QRectF(180, 250, 200, 60), QColor(0x8D, 0x6E, 0x63), 6);
    rect(p, QRectF(300, 226, 48, 24), QColor(0x37, 0x47, 0x4F), 4);
}

void station(QPainter& p)
{
    wall(p, QColor(0xEC, 0xEF, 0xF1), QColor(0x9E, 0x9E, 0x9E), 300);
    // The departures board, the ticket window and the platform with its train.
    rect(p, QRectF(40, 40, 260, 120), QColor(0x21, 0x21, 0x21), 6);
    for (int i = 0; i < 4; ++i) {
        rect(p, QRectF(56, 56 + i * 24, 120, 12), QColor(0xFF, 0xD5, 0x4F), 2);
        rect(p, QRectF(196, 56 + i * 24, 88, 12), QColor(0xFF, 0xD5, 0x4F, 150), 2);
    }
    rect(p, QRectF(360, 60, 240, 200), QColor(0x54, 0x6E, 0x7A), 8);
    rect(p, QRectF(384, 84, 192, 110), QColor(0xB3, 0xE5, 0xFC), 6);
    rect(p, QRectF(360, 196, 240, 20), QColor(0x37, 0x47, 0x4F));
    // Painted over the lower half of the skirting strip, as a yellow line along the platform edge.
    rect(p, QRectF(0, 300, 640, 14), QColor(0xFF, 0xEB, 0x3B));
    rect(p, QRectF(40, 196, 280, 92), QColor(0xC6, 0x28, 0x28), 14);
    for (int i = 0; i < 4; ++i)
        rect(p, QRectF(58 + i * 64, 212, 46, 34), QColor(0xE1, 0xF5, 0xFE), 4);
    rect(p, QRectF(40, 256, 280, 10), QColor(0xFF, 0xFF, 0xFF));
}

void office(QPainter& p)
{
    wall(p, QColor(0xF1, 0xF8, 0xE9), QColor(0x90, 0xA4, 0xAE), 300);
    window(p, QRectF(60, 50, 200, 140));
    // A desk with a computer and a telephone, a clock and a shelf of files.
    rect(p, QRectF(300, 240, 300, 18), QColor(0x8D, 0x6E, 0x63), 4);
    rect(p, QRectF(320, 258, 12, 90), QColor(0x6D, 0x4C, 0x41));
    rect(p, QRectF(568, 258, 12, 90), QColor(0x6D, 0x4C, 0x41));
    rect(p, QRectF(400, 140, 130, 90), QColor(0x37, 0x47, 0x4F), 6);
    rect(p, QRectF(408, 148, 114, 72), QColor(0x4F, 0xC3, 0xF7), 3);
    rect(p, QRectF(456, 230, 18, 12), QColor(0x37, 0x47, 0x4F));
    rect(p, QRectF(330, 214, 48, 26), QColor(0xE5, 0x39, 0x35), 6);
    rect(p, QRectF(334, 204, 40, 10), QColor(0xC6, 0x28, 0x28), 4);
    ellipse(p, QRectF(540, 40, 70, 70), QColor(0xFF, 0xFF, 0xFF));
    p.setPen(QPen(QColor(0x37, 0x47, 0x4F), 4, Qt::SolidLine, Qt::RoundCap));
    // ellipse() has already filled the clock face; with no brush this second ellipse adds just the
    // rim. The hands start at the centre, 540 + 70 / 2 = 575 and 40 + 70 / 2 = 75.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(540, 40, 70, 70));
    p.drawLine(QPointF(575, 75), QPointF(575, 54));
    p.drawLine(QPointF(575, 75), QPointF(592, 80));
    for (int i = 0; i < 5; ++i)
        rect(p, QRectF(300 + i * 22, 80, 18, 50), QColor(0x29, 0x79, 0xFF).lighter(100 + i * 12), 3);
    plant(p, 40, 300);
}

void home(QPainter& p)
{
    wall(p, QColor(0xFF, 0xF3, 0xE0), QColor(0xA1, 0x88, 0x7F), 300);
    window(p, QRectF(380, 50, 180, 140));
    // A sofa, a lamp and a picture on the wall.
    rect(p, QRectF(60, 200, 280, 100), QColor(0x5C, 0x6B, 0xC0), 24);
    rect(p, QRectF(40, 230, 40, 80), QColor(0x3F, 0x51, 0xB5), 14);
    rect(p, QRectF(320, 230, 40, 80), QColor(0x3F, 0x51, 0xB5), 14);
    rect(p, QRectF(80, 250, 240, 50), QColor(0x79, 0x86, 0xCB), 12);
    rect(p, QRectF(110, 60, 150, 100), QColor(0xFF, 0xFF, 0xFF), 4);
    rect(p, QRectF(120, 70, 130, 80), QColor(0x81, 0xC7, 0x84));
    ellipse(p, QRectF(200, 80, 30, 30), QColor(0xFF, 0xEE, 0x58));
    rect(p, QRectF(584, 140, 6, 160), QColor(0x5D, 0x40, 0x37));
    // This local path hides the function shade() for the rest of home(), so a tint needed further
    // down has to come from lighter() or darker(). The shape is centred on x = 587, the middle of
    // the lamp stand.
    QPainterPath shade;
    shade.moveTo(562, 140);
    shade.lineTo(612, 140);
    shade.lineTo(600, 100);
    shade.lineTo(574, 100);
    shade.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xCC, 0x80));
    p.drawPath(shade);
}

// The last branch takes "home" and also any other text, so an unknown or empty kind gives the
// living room and no error. A new kind needs both a branch here and an entry in SceneKinds(),
// because readDialogue() rejects names that are not in that list.
void scene(QPainter& p, const QString& kind)
{
    p.save();
    if (kind == QLatin1String("cafe"))
        cafe(p);
    else if (kind == QLatin1String("classroom"))
        classroom(p);
    else if (kind == QLatin1String("clinic"))
        clinic(p);
    else if (kind == QLatin1String("shop"))
        shop(p);
    else if (kind == QLatin1String("station"))
        station(p);
    else if (kind == QLatin1String("office"))
        office(p);
    else
        home(p);
    p.restore();
}

} // namespace

const QStringList& SceneKinds()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList kinds{QStringLiteral("cafe"),    QStringLiteral("classroom"), QStringLiteral("clinic"),
                                   QStringLiteral("shop"),    QStringLiteral("station"),   QStringLiteral("office"),
                                   QStringLiteral("home")};
    return kinds;
}

const QStringList& HairStyles()
{
    static const QStringList styles{QStringLiteral("short"), QStringLiteral("long"), QStringLiteral("bun"),
                                    QStringLiteral("bald")};
    return styles;
}

const QStringList& Extras()
{
    // An entry here makes the reader accept the word; it changes a picture once a drawing helper
    // tests for the same spelling.
    static const QStringList extras{QStringLiteral("apron"), QStringLiteral("tie"), QStringLiteral("glasses"),
                                    QStringLiteral("coat"),  QStringLiteral("cap"), QStringLiteral("scarf"),
                                    QStringLiteral("headset"), QStringLiteral("phone")};
    return extras;
}

QImage DrawPortrait(const Look& look)
{
    QImage image(kPortraitWidth, kPortraitHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the transparent ground has to be filled in before
    // anything is painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    portrait(p, look, 1.0);
    return image;
}

QImage DrawPortraitStrip(const std::vector<Look>& looks)
{
    // Three looks give a strip of 600 by 240, with frame i starting at x = 200 * i. Build::build()
    // passes the same number of looks to CreateFrames(). An empty list gives a width of 0 and so a
    // null image.
    QImage strip(kPortraitWidth * int(looks.size()), kPortraitHeight, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (std::size_t i = 0; i < looks.size(); ++i)
        p.drawImage(int(i) * kPortraitWidth, 0, DrawPortrait(looks[i]));
    return strip;
}

QImage DrawScene(const QString& kind)
{
    // No fill is needed because each scene begins with wall(), which paints every pixel. A new
    // scene that skips it would show undefined memory.
    QImage image(kSceneWidth, kSceneHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    scene(p, kind);
    return image;
}

QImage DrawThumbnail(const QString& kind, const std::vector<Look>& looks)
{
    QImage image(kThumbWidth, kThumbHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The scene and the portraits are scaled as they are drawn here, and this hint makes that
    // scaling smooth.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, kThumbWidth, kThumbHeight), DrawScene(kind));
    // The speakers stand side by side in front, each a half-length portrait.
    // Three overlap a little; every portrait keeps its proportions and the row fits the width.
    const qreal n = qreal(looks.size());
    // The distance from one portrait to the next, in portrait widths: 1.08 leaves a small gap, 0.8
    // makes neighbours overlap by a fifth.
    const qreal step = looks.size() > 2 ? 0.8 : 1.08;
    // The smaller of two limits: 78 percent of the thumbnail height, which is a width of 117, and
    // the width at which the row fills 232 of the 240 pixels. One speaker gets 117, two get 232 /
    // 2.08, about 111.5, and three get 232 / 2.6, about 89.2.
    const qreal w = std::min(kThumbHeight * 0.78 * kPortraitWidth / kPortraitHeight, (kThumbWidth - 8) / (1 + (n - 1) * step));
    const qreal h = w * kPortraitHeight / kPortraitWidth;
    const qreal gap = w * (step - 1);
    // size() is unsigned, so subtracting 1 from an empty list would wrap to a huge number; the
    // test avoids that. With no looks the loop does not run and the thumbnail is the bare scene.
    const qreal total = qreal(looks.size()) * w + qreal(looks.size() ? looks.size() - 1 : 0) * gap;
    qreal x = (kThumbWidth - total) / 2;
    for (const Look& l : looks) {
        // Placed by its height from the bottom edge, so every figure is cut off by the lower
        // border. Where the gap is negative, each speaker partly covers the one to the left.
        p.drawImage(QRectF(x, kThumbHeight - h, w, h), DrawPortrait(l));
        x += w + gap;
    }
    return image;
}

} // namespace lumora::tools::dialog
