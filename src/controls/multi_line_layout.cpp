#include "controls/multi_line_layout.h"

#include "base/core/general_types.h"

#include <algorithm>
#include <iterator>

namespace lumora::controls {

namespace {
constexpr char16_t kCR = 13;
constexpr char16_t kLF = 10;
} // namespace

int LineLengthWithoutBreak(const QString& line)
{
    int k = int(line.size());
    while (k > 0 && (line[k - 1].unicode() == kCR || line[k - 1].unicode() == kLF))
        --k;
    return k;
}

TLineWrapper::TLineWrapper(base::TDibCanvas& canvas, float usableWidth, bool noClip, float rectHeight, float lineHeight)
    : canvas_(canvas), usable_(usableWidth), noClip_(noClip), height_(rectHeight), lh_(lineHeight),
      sw_(canvas.SpaceWidth())
{
}

float TLineWrapper::WordWidth(const QString& word)
{
    if (word.isEmpty())
        return 0.0f;
    // Prose repeats its words: each distinct word is measured once per wrap.
    const std::u16string_view key(reinterpret_cast<const char16_t*>(word.utf16()), std::size_t(word.size()));
    if (const auto it = widths_.find(key); it != widths_.end())
        return it->second;
    const float w = canvas_.TextWidth(word);
    if (widths_.size() >= kWidthCacheSize)
        widths_.clear();
    widths_.emplace(std::u16string(key), w);
    return w;
}

template <class Resync>
void TLineWrapper::Run(QString& text, int from, std::vector<TWrapLine>& out, Resync&& resync)
{
    out.push_back(TWrapLine{from, QString()});
    const int length = int(text.size());
    // Room for a typical line, so that it grows by appending without reallocating.
    constexpr qsizetype kLineReserve = 96;
    QString line;
    line.reserve(kLineReserve);
    QString word;
    int wordStart = from;
    // The word being read is taken from the text in one piece when it ends (its lone LFs
    // left out), not character by character.
    bool reading = false;
    bool readLF = false;
    const auto takeWord = [&](int end) {
        if (!reading)
            return;
        word.resize(0);
        if (!readLF) {
            word.append(text.constData() + wordStart, end - wordStart);
        } else {
            for (int k = wordStart; k < end; ++k)
                if (text[k].unicode() != kLF)
                    word += text[k];
        }
        reading = readLF = false;
    };
    float x = 0;
    float y = 0;
    if (!noClip_) {
        // Clipping counts the height from the first line.
        y = float(out.size() - 1) * lh_;
    }
    bool stop = false;
    // Closes the current line where the word starts and opens the next with the word on
    // it; false when clipping refuses the new line (the text is cut there).
    const auto newLine = [&](int i, float w) {
        out.back().Text = line;
        const int start = word.isEmpty() ? i : wordStart;
        if (noClip_ || y + 2 * lh_ <= height_) {
            out.push_back(TWrapLine{start, QString()});
            if (resync(out)) {
                stop = true;
                return false;
            }
        } else {
            text.truncate(start);
            cut_ = true;
            return false;
        }
        y += lh_;
        // The old buffer now belongs to the closed line: the new one starts with the word.
        line = QString();
        line.reserve(kLineReserve);
        line += word;
        line += QChar(u' ');
        word.resize(0);
        x = w + sw_;
        return true;
    };
    for (int i = from; i <= length && !stop; ++i) {
        if (i == length) {
            takeWord(i);
            const float w = WordWidth(word);
            if (x + w <= usable_ || line.isEmpty()) {
                out.back().Text = line + word;
            } else {
                out.back().Text = line;
                if (!noClip_ && y + 2 * lh_ > height_) {
                    // The last word loses characters until it fits on this line.
                    int keep = int(word.size());
                    while (keep > 0 && x + WordWidth(word.left(keep)) > usable_)
                        --keep;
                    out.back().Text = line + word.left(keep);
                    // The text ends after the kept characters (lone LFs inside the word
                    // count in the text, not in the word).
                    int pos = wordStart;
                    for (int n = 0; n < keep && pos < length; ++pos)
                        if (text[pos].unicode() != kLF)
                            ++n;
                    text.truncate(pos);
                    cut_ = true;
                } else {
                    out.push_back(TWrapLine{word.isEmpty() ? i : wordStart, word});
                }
            }
            break;
        }
        const char16_t c = text[i].unicode();
        if (c == kLF) {
            readLF = readLF || reading;
            continue;
        }
        if (c == u' ') {
            takeWord(i);
            const float w = WordWidth(word);
            if (x + w <= usable_ || line.isEmpty()) {
                line += word;
                line += QChar(u' ');
                word.resize(0);
                x += w + sw_;
            } else if (!newLine(i, w)) {
                break;
            }
            continue;
        }
        if (c == kCR) {
            takeWord(i);
            const float w = WordWidth(word);
            if (x + w > usable_ && !line.isEmpty()) {
                if (!newLine(i, w))
                    break;
                // The word opens the new line without a trailing space.
                word = line.left(line.size() - 1);
                line.resize(0);
            }
            const bool pair = i + 1 < length && text[i + 1].unicode() == kLF;
            const int next = i + (pair ? 2 : 1);
            if (!noClip_ && y + 2 * lh_ > height_) {
                out.back().Text = line + word;
                text.truncate(i);
                cut_ = true;
                break;
            }
            line += word;
            line += pair ? QStringLiteral("\r\n") : QStringLiteral("\r");
            out.back().Text = line;
            line = QString();
            line.reserve(kLineReserve);
            word.resize(0);
            x = 0;
            out.push_back(TWrapLine{next, QString()});
            y += lh_;
            if (resync(out))
                break;
            i = next - 1;
            continue;
        }
        if (!reading) {
            wordStart = i;
            reading = true;
        }
    }
}

std::vector<TWrapLine> TLineWrapper::Wrap(QString& text)
{
    cut_ = false;
    std::vector<TWrapLine> out;
    Run(text, 0, out, [](const std::vector<TWrapLine>&) { return false; });
    return out;
}

std::vector<TWrapLine> TLineWrapper::Rewrap(const QString& textIn, std::vector<TWrapLine> old, int editStart,
                                           int removed, int inserted)
{
    QString text = textIn;
    cut_ = false;
    if (old.empty() || !noClip_) {
        return Wrap(text);
    }
    // The old line holding the edit; wrapping starts one line earlier, since a shorter
    // first word can move back onto the line before.
    auto it = std::upper_bound(old.begin(), old.end(), editStart,
                               [](int v, const TWrapLine& l) { return v < l.Start; });
    int line = int(it - old.begin()) - 1;
    line = std::max(0, line - 1);
    const int delta = inserted - removed;
    const int oldEditEnd = editStart + removed;
    const int newEditEnd = editStart + inserted;
    std::size_t tailFrom = old.size(); // index of the first old line taken over
    std::vector<TWrapLine> wrapped;
    Run(text, old[std::size_t(line)].Start, wrapped, [&](const std::vector<TWrapLine>& lines) {
        const int s = lines.back().Start;
        if (s < newEditEnd || s - delta < oldEditEnd)
            return false;
        const auto j = std::lower_bound(old.begin(), old.end(), s - delta,
                                        [](const TWrapLine& l, int v) { return l.Start < v; });
        if (j == old.end() || j->Start != s - delta)
            return false;
        tailFrom = std::size_t(j - old.begin());
        return true;
    });
    if (tailFrom < old.size()) {
        wrapped.pop_back(); // the resynchronised line comes from the old list
        for (std::size_t k = tailFrom; k < old.size(); ++k)
            old[k].Start += delta;
    }
    // The lines before the wrapped part, the wrapped lines, then the old tail.
    const auto at = old.erase(old.begin() + line, old.begin() + std::ptrdiff_t(tailFrom));
    old.insert(at, std::make_move_iterator(wrapped.begin()), std::make_move_iterator(wrapped.end()));
    return old;
}

std::unique_ptr<base::TDataStringList> WrapText(base::TDibCanvas& canvas, QString& text, const QRect& rect, int margin,
                                                bool noClip, float lineHeight)
{
    TLineWrapper wrapper(canvas, float(rect.width() - 2 * margin), noClip, float(rect.height()), lineHeight);
    auto list = std::make_unique<base::TDataStringList>();
    for (const TWrapLine& l : wrapper.Wrap(text))
        list->AddData(l.Text, l.Start);
    return list;
}

void DrawWrappedText(base::TDibCanvas& canvas, const QRect& rect, int margin, float lineHeightPts, const QString& text,
                     int alignment)
{
    const int step = lineHeightPts != 0 ? base::RoundToInt(lineHeightPts * 96.0 / 72.0)
                                        : base::RoundToInt(canvas.TextHeight());
    QString copy = text;
    TLineWrapper wrapper(canvas, float(rect.width() - 2 * margin), true, float(rect.height()), float(step));
    int y = rect.top();
    for (const TWrapLine& l : wrapper.Wrap(copy)) {
        const QString shown = l.Text.left(LineLengthWithoutBreak(l.Text));
        const float w = canvas.TextWidth(shown);
        float off = 0;
        if (alignment == 0)
            off = (rect.width() - 2 * margin - w) / 2;
        else if (alignment == 2)
            off = rect.width() - 2 * margin - w;
        if (!shown.isEmpty())
            canvas.TextOut(float(rect.left() + margin) + off, float(y), shown);
        y += step;
    }
}

} // namespace lumora::controls
