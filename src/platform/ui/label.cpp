/*
 * Measures and draws one text in a font sized in pixels. Setters that can change the text's extent
 * run ApplyAutoSize, which sizes the control from TextSize; Resize runs it again for wrapped text,
 * because a new width moves the line breaks. Measuring uses a fixed 96-dpi device, while Paint
 * builds the font for the device it draws on.
 */
#include "platform/ui/label.h"

#include "platform/ui/bitmap.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace lumora::ui {

QFont TFontSpec::Font(double dpi) const
{
    QFont f(Family);
    // A point is 1/72 inch, so size 12 becomes 9 points at 96 dpi and 4.5 at 192 dpi, 12 pixels on
    // both. The floor of 0.5 keeps the size positive, as Qt requires.
    f.setPointSizeF(std::max(0.5, Size * 72.0 / (dpi > 0 ? dpi : 96.0)));
    f.setBold(Style & fsBold);
    f.setItalic(Style & fsItalic);
    f.setUnderline(Style & fsUnderline);
    f.setStrikeOut(Style & fsStrikeOut);
    return f;
}

namespace {

// Measuring device of 96 dots per inch, so sizes do not depend on the screen.
const QPaintDevice* measureDevice()
{
    // Made at the first call and kept until the program ends, so the returned pointer stays valid.
    static const QImage image = NewBitmap(1, 1);
    return &image;
}

} // namespace

TLabel::TLabel(TComponent* owner) : TControl(owner)
{
    SetHitTest(false);
    SetSize(120, 17);
}

void TLabel::SetText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    ApplyAutoSize();
    Repaint();
}

void TLabel::SetFont(const TFontSpec& font)
{
    font_ = font;
    ApplyAutoSize();
    Repaint();
}

void TLabel::SetFontColor(const QColor& color) { color_ = color; Repaint(); }
void TLabel::SetTextAlign(TTextAlign align) { hAlign_ = align; Repaint(); }
void TLabel::SetVertTextAlign(TTextAlign align) { vAlign_ = align; Repaint(); }
void TLabel::SetWordWrap(bool wrap) { wordWrap_ = wrap; ApplyAutoSize(); Repaint(); }
void TLabel::SetTrimming(TTextTrimming trimming) { trimming_ = trimming; Repaint(); }
void TLabel::SetAutoSize(bool autoSize) { autoSize_ = autoSize; ApplyAutoSize(); }

int TLabel::Flags() const
{
    int f = 0;
    f |= hAlign_ == TTextAlign::Leading ? Qt::AlignLeft : hAlign_ == TTextAlign::Center ? Qt::AlignHCenter : Qt::AlignRight;
    f |= vAlign_ == TTextAlign::Leading ? Qt::AlignTop : vAlign_ == TTextAlign::Center ? Qt::AlignVCenter : Qt::AlignBottom;
    if (wordWrap_)
        f |= Qt::TextWordWrap;
    return f;
}

QSizeF TLabel::TextSize(float width) const
{
    const QFontMetricsF fm(font_.Font(96), const_cast<QPaintDevice*>(measureDevice()));
    // Empty text still has the height of one line, so an auto-sized label doesn't collapse
    // vertically.
    if (text_.isEmpty())
        return QSizeF(0, fm.height());
    const double w = width < 0 ? Width() : width;
    // 1e6 stands for no limit; only the width of wrapped text is bounded, to at least 1.
    const QRectF bound = wordWrap_ ? QRectF(0, 0, std::max(1.0, w), 1e6) : QRectF(0, 0, 1e6, 1e6);
    // Without the alignment bits the text is measured from the top-left corner, not from the
    // middle or far edge of the huge box.
    return fm.boundingRect(bound, Flags() & ~(Qt::AlignVCenter | Qt::AlignBottom | Qt::AlignHCenter | Qt::AlignRight), text_).size();
}

void TLabel::ApplyAutoSize()
{
    // autoSizing_ stops a Resize raised by the size change below from starting a second round.
    if (!autoSize_ || autoSizing_)
        return;
    autoSizing_ = true;
    const QSizeF s = TextSize();
    // Wrapped text keeps its width, which is an input to the measurement. Rounding up, say 33.2 to
    // 34, leaves room for the whole text.
    if (wordWrap_)
        SetHeight(float(std::ceil(s.height())));
    else
        SetSize(float(std::ceil(s.width())), float(std::ceil(s.height())));
    autoSizing_ = false;
}

void TLabel::Resize()
{
    if (wordWrap_)
        ApplyAutoSize();
    TControl::Resize();
}

void TLabel::Paint(QPainter& canvas)
{
    if (text_.isEmpty())
        return;
    const double dpi = canvas.device() ? canvas.device()->logicalDpiY() : 96;
    const QFont font = font_.Font(dpi);
    canvas.setFont(font);
    canvas.setPen(color_);
    const QRectF r = LocalRect();
    // Only unwrapped text is shortened, using metrics of the painted device so that the cut
    // matches the drawn width.
    if (!wordWrap_ && trimming_ != TTextTrimming::None) {
        const QFontMetricsF fm(font, canvas.device());
        const QString shown = fm.elidedText(text_, Qt::ElideRight, r.width());
        canvas.drawText(r, Flags(), shown);
        return;
    }
    canvas.drawText(r, Flags(), text_);
}

} // namespace lumora::ui
