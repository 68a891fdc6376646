/*
 * Lays out text whose words may be stacked fractions, measuring through the given surface and
 * drawing on it when asked. DrawFraction handles one word, DrawFractionLine joins words into
 * segments and places them side by side, and DrawFractionText breaks a text into lines and hands
 * those with a fraction to DrawFractionLine. Each returns the same extent whether or not it draws,
 * so a caller can measure first and draw later. Nothing is kept between calls.
 */
#include "scene/objects/label_layout.h"

#include <QStringList>

#include <cmath>
#include <vector>

namespace lumora::scene {

namespace {

const QString kSpace = QStringLiteral(" ");

// Runs of spaces separate words without making empty ones.
QStringList Words(const QString& text) { return text.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

} // namespace

float DrawFraction(TLabelTextSurface& surface, const TFractionOptions& options, const QString& word, bool draw,
                   float x, float y)
{
    // The split is at the first slash, so "1/2/3" is "1" over "2/3". A word without a slash stands
    // over an empty denominator.
    const qsizetype slash = word.indexOf(QLatin1Char('/'));
    const QString numerator = slash < 0 ? word : word.left(slash);
    const QString denominator = slash < 0 ? QString() : word.mid(slash + 1);
    const float wn = surface.TextWidth(numerator);
    const float wd = surface.TextWidth(denominator);
    // With widths 10 and 20 the box is 26: the numerator starts 8 in and the denominator 3 in.
    const float box = (wn > wd ? wn : wd) + 6;
    if (draw) {
        const float h = surface.LineHeight();
        surface.FillBar(QRectF(x, y + h, box, options.LineWidth));
        surface.TextOut(x + (box - wn) / 2, y, numerator);
        surface.TextOut(x + (box - wd) / 2, y + h + float(options.LineWidth), denominator);
    }
    return box + surface.TextWidth(kSpace);
}

float DrawFractionLine(TLabelTextSurface& surface, const TFractionOptions& options, const QString& text, bool draw,
                       float x, float y)
{
    const float h = std::round(surface.LineHeight());
    struct Segment {
        QString text;
        bool fraction;
        float width;
    };
    std::vector<Segment> segments;
    for (const QString& word : Words(text)) {
        if (IsFractionWord(word)) {
            segments.push_back({word, true, 0});
        } else if (!segments.empty() && !segments.back().fraction) {
            // The text of a plain segment ends in a space, so its measured width already holds the
            // gap to a fraction that follows.
            segments.back().text += word + kSpace;
        } else {
            segments.push_back({word + kSpace, false, 0});
        }
    }
    float total = 0;
    // All segments are measured before one is drawn, because the alignment needs the total.
    for (Segment& segment : segments) {
        segment.width = segment.fraction ? DrawFraction(surface, options, segment.text, false, 0, 0)
                                         : surface.TextWidth(segment.text);
        total += segment.width;
    }
    if (!draw)
        return total;
    if (options.Align == 1)
        x = (options.Width - total) / 2;
    else if (options.Align == 2)
        x = options.Width - total - 4;
    for (const Segment& segment : segments) {
        if (segment.fraction) {
            x += DrawFraction(surface, options, segment.text, true, x, y);
        } else {
            surface.TextOut(x, y + h / 2, segment.text);
            x += segment.width;
        }
    }
    return total;
}

float DrawFractionText(TLabelTextSurface& surface, const TFractionOptions& options, const QString& text, bool draw)
{
    const float h = std::round(surface.LineHeight());
    const float space = surface.TextWidth(kSpace);
    QStringList lines;
    QString line;
    float lineWidth = 0;
    for (const QString& word : Words(text)) {
        const float ww = IsFractionWord(word) ? DrawFraction(surface, options, word, false, 0, 0)
                                              : surface.TextWidth(word);
        // Only the word must fit, not the space after it: with Width 100, a line that stands at 60
        // still takes a word of 40.
        if (lineWidth + ww <= options.Width) {
            line += word + kSpace;
            lineWidth += ww + space;
            continue;
        }
        if (!line.isEmpty())
            lines.push_back(line);
        line = word + kSpace;
        lineWidth = surface.TextWidth(word) + space;
    }
    if (!line.isEmpty())
        lines.push_back(line);
    float total = 0;
    // The slash test runs on the whole line here. With h 16, three lines of which one holds a
    // fraction give 64.
    for (const QString& each : lines)
        total += IsFractionWord(each) ? 2 * h : h;
    if (!draw)
        return total;
    float y = 0;
    // A block taller than the label starts above it: Height 60 and total 100 give y = -20, so the
    // centred text runs over equally at both ends.
    if (options.VAlign == 1)
        y = (options.Height - total) / 2;
    else if (options.VAlign == 2)
        y = options.Height - total;
    for (const QString& each : lines) {
        if (IsFractionWord(each)) {
            DrawFractionLine(surface, options, each, true, 0, y);
            y += 2 * h;
        } else {
            surface.TextOut(0, y, each);
            y += h;
        }
    }
    return total;
}

} // namespace lumora::scene
