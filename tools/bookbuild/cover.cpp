/*
 * Paints a book's cover, or its thumbnail, from a few texts and two colours. Both sizes run the
 * same steps, with positions and lengths given as fractions of the width or height: a gradient, a
 * faint motif chosen by a hash of the book's code, then the title on a pale panel. The thumbnail
 * ends there, while the full cover goes on to the author, the level badge and, for an audio book,
 * a speaker mark. Later steps paint over earlier ones, and the painter carries its pen and brush
 * from one to the next, so each step sets what it needs.
 */
#include "cover.h"

#include <QCryptographicHash>
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lumora::tools::books {

namespace {

// The same code always gives the same motif and placement.
quint32 seedOf(const QString& code)
{
    const QByteArray h = QCryptographicHash::hash(code.toUtf8(), QCryptographicHash::Sha1);
    // Three bytes make a 24-bit number, lowest byte first: 0x12, 0x34, 0x56 give 0x563412. The
    // inner casts matter where char is signed, since a byte of 0x80 or more would otherwise spread
    // ones into the upper bits.
    return quint32(quint8(h[0])) | quint32(quint8(h[1])) << 8 | quint32(quint8(h[2])) << 16;
}

// Leaves the painter's pen and brush changed, so the caller must set its own afterwards.
void drawMotif(QPainter& p, quint32 seed, const QColor& light, double w, double h)
{
    QColor ink = light;
    // The ink is mostly transparent, so the gradient shows through, and shapes that overlap, such
    // as the hills, grow denser where they meet.
    ink.setAlphaF(0.28);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // The low two bits of the first hash byte decide the case: 0x12 is 18, and 18 % 4 = 2 draws
    // the rings.
    switch (seed % 4) {
    case 0: // a sun over hills
        p.drawEllipse(QPointF(w * 0.74, h * 0.64), w * 0.11, w * 0.11);
        for (int i = 0; i < 3; ++i) {
            // Each hill starts in the bottom left corner and ends in the bottom right one; filling
            // closes the path along the lower edge.
            QPainterPath hill;
            hill.moveTo(0, h);
            hill.cubicTo(w * 0.3, h * (0.62 + 0.06 * i), w * 0.7, h * (0.78 - 0.05 * i), w, h * (0.70 + 0.04 * i));
            hill.lineTo(w, h);
            p.drawPath(hill);
        }
        break;
    case 1: // waves
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ink, w * 0.02));
        for (int row = 0; row < 6; ++row) {
            QPainterPath wave;
            const double y = h * (0.55 + 0.07 * row);
            wave.moveTo(0, y);
            // The comma makes both curves the body of the loop: a crest, then a trough, over a
            // quarter of the width. For k = 1 the crest runs from 0.25w to 0.375w and the trough
            // on to 0.5w.
            for (int k = 0; k < 4; ++k)
                wave.quadTo(w * (k + 0.25) / 4, y - h * 0.03, w * (k + 0.5) / 4, y),
                    wave.quadTo(w * (k + 0.75) / 4, y + h * 0.03, w * (k + 1.0) / 4, y);
            p.drawPath(wave);
        }
        break;
    case 2: // rings
        p.setBrush(Qt::NoBrush);
        for (int i = 1; i <= 5; ++i) {
            // The pen widens with the radius. Rings 4 and 5 cover 0.444w to 0.516w and 0.555w to
            // 0.645w, so they never overlap and the ink stays even.
            p.setPen(QPen(ink, w * 0.018 * i));
            p.drawEllipse(QPointF(w * 0.2, h * 0.82), w * 0.12 * i, w * 0.12 * i);
        }
        break;
    default: // leaves
        for (int i = 0; i < 7; ++i) {
            // Without the save and restore, each leaf's shift and turn would add to those of the
            // leaves before it.
            p.save();
            p.translate(w * (0.1 + 0.13 * i), h * (0.78 + 0.06 * std::sin(i * 1.7)));
            p.rotate(-40.0 + 13.0 * i);
            p.drawEllipse(QPointF(0, 0), w * 0.05, w * 0.12);
            p.restore();
        }
        break;
    }
}

// The text wrapped into the rectangle, the font made smaller until it fits.
void drawFitted(QPainter& p, const QRectF& box, const QString& text, QFont font, int flags)
{
    // Needs a font sized in pixels, as pixelSize() is -1 for one sized in points and the loop
    // would end at once. At 6 pixels the text is drawn without a further check, whether it fits or
    // not.
    for (; font.pixelSize() > 6; font.setPixelSize(font.pixelSize() - 1)) {
        const QRectF need = QFontMetricsF(font).boundingRect(box, flags | Qt::TextWordWrap, text);
        // Wrapping does not break a single long word, so the width has to be tested as well as the
        // height.
        if (need.height() <= box.height() && need.width() <= box.width())
            break;
    }
    p.setFont(font);
    p.drawText(box, flags | Qt::TextWordWrap, text);
}

} // namespace

QImage DrawCover(const CoverText& text, const QColor& first, const QColor& second, bool thumbnail)
{
    const double w = thumbnail ? kThumbnailWidth : kCoverWidth;
    const double h = thumbnail ? kThumbnailHeight : kCoverHeight;
    QImage image(int(w), int(h), QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, w * 0.3, h);
    g.setColorAt(0, first);
    g.setColorAt(1, second);
    // A new QImage holds undefined pixels, so this fill must cover the whole of it.
    p.fillRect(QRectF(0, 0, w, h), g);
    drawMotif(p, seedOf(text.code), Qt::white, w, h);

    // The title panel.
    const QRectF panel(w * 0.08, h * 0.1, w * 0.84, h * 0.34);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 225));
    p.drawRoundedRect(panel, w * 0.03, w * 0.03);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setBold(true);
    font.setPixelSize(int(w * 0.1));
    p.setPen(second.darker(160));
    drawFitted(p, panel.adjusted(w * 0.04, h * 0.02, -w * 0.04, -h * 0.02), text.title, font, Qt::AlignCenter);
    if (thumbnail) {
        // The painter is ended first so that none is still active on the image being returned.
        p.end();
        return image;
    }

    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(int(w * 0.05));
    p.setPen(Qt::white);
    // The font is passed by value, so shrinking it for a long name leaves the badge below to start
    // from the full 0.05w.
    drawFitted(p, QRectF(w * 0.08, h * 0.47, w * 0.84, h * 0.08), text.author, small, Qt::AlignHCenter | Qt::AlignTop);

    // The level badge, and the speaker mark of an audio book beside it.
    const QRectF badge(w * 0.06, h * 0.88, w * 0.24, h * 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
    small.setBold(true);
    p.setPen(first.darker(170));
    drawFitted(p, badge, text.level, small, Qt::AlignCenter);
    if (text.audio) {
        // The badge runs from 0.88h to 0.96h, so 0.92h puts the speaker level with its middle.
        const QPointF c(w * 0.86, h * 0.92);
        const double r = h * 0.035;
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        QPolygonF speaker;
        speaker << QPointF(c.x() - r * 1.2, c.y() - r * 0.45) << QPointF(c.x() - r * 0.5, c.y() - r * 0.45)
                << QPointF(c.x() + r * 0.3, c.y() - r * 1.1) << QPointF(c.x() + r * 0.3, c.y() + r * 1.1)
                << QPointF(c.x() - r * 0.5, c.y() + r * 0.45) << QPointF(c.x() - r * 1.2, c.y() + r * 0.45);
        p.drawPolygon(speaker);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, r * 0.22, Qt::SolidLine, Qt::RoundCap));
        // Angles are in sixteenths of a degree: from -45 over 90 degrees, opening to the right.
        // The radii are 0.6r and 1.2r, and the shift of 0.4r brings the arcs out to 1.0r and 1.6r,
        // clear of the speaker's edge at 0.3r.
        for (int i = 1; i <= 2; ++i)
            p.drawArc(QRectF(c.x() - r * 0.6 * i, c.y() - r * 0.6 * i, r * 1.2 * i, r * 1.2 * i).translated(r * 0.4, 0),
                      -45 * 16, 90 * 16);
    }
    p.end();
    return image;
}

} // namespace lumora::tools::books
