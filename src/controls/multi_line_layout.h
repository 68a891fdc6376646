#pragma once
// Word wrapping of the multi-line edit and of DrawWrappedText.
//
// A text is cut into display lines of a usable width (the rectangle's width less twice the
// margin). A hard break is CR LF (a lone CR breaks as well and keeps only itself); a lone
// LF is no break: it is skipped, neither shown nor counted in the line strings (the
// offsets still count it). Lines break at spaces; a wrapped line keeps the space(s) it was
// broken at, a line closed by a hard break keeps its CR LF. A word wider than the usable
// width stays whole on a line of its own and overflows. Every line's start offset is
// larger than the one before; an empty text has one empty line at 0.
//
// Clipping (NoClip false) cuts the text so that no line falls below the rectangle's
// height: the caller's text is shortened where the first line that does not fit starts,
// the last word of the last line losing characters until it fits.
//
// A line's layout depends only on the text from its start on, so after an edit the lines
// are wrapped again from the line before the edit up to the first line that starts where
// an old line (moved by the edit's length change) started: a keystroke in a long text
// wraps a few lines, not the whole text, with the same result as a full wrap.
//
// Widths come from the canvas (logical units). Nothing here throws.

#include "base/canvas/dib_canvas.h"
#include "base/core/string_list.h"

#include <QRect>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumora::controls {

struct TWrapLine {
    int Start = 0;
    QString Text; // the line as shown (lone LFs left out), with its break characters
    bool operator==(const TWrapLine&) const = default;
};

class TLineWrapper {
public:
    TLineWrapper(base::TDibCanvas& canvas, float usableWidth, bool noClip, float rectHeight, float lineHeight);

    // Wraps the whole text (cut in place when clipping).
    std::vector<TWrapLine> Wrap(QString& text);
    // Wraps `text` again after the characters [editStart, editStart + removed) of the text
    // `old` was laid out from were replaced by `inserted` characters; `old` are the lines of
    // the text before the edit. Without clipping only. The lines before and after the
    // wrapped part are kept in `old`'s storage (moved in, not copied).
    std::vector<TWrapLine> Rewrap(const QString& text, std::vector<TWrapLine> old, int editStart, int removed,
                                  int inserted);
    // Whether the last Wrap cut the text.
    bool Cut() const { return cut_; }

private:
    // The canvas's width of a word, remembered for the wrapper's life (the canvas and its
    // font do not change under a wrapper).
    float WordWidth(const QString& word);
    // Wraps from offset `from` (a line start) at height y; lines go to `out`. `resync`
    // (may be null) is asked for each new line start and returns true to stop there.
    template <class Resync>
    void Run(QString& text, int from, std::vector<TWrapLine>& out, Resync&& resync);

    base::TDibCanvas& canvas_;
    float usable_;
    bool noClip_;
    float height_;
    float lh_;
    float sw_;
    bool cut_ = false;
    struct ViewHash {
        using is_transparent = void;
        // Words are short: a multiplicative hash over their units is cheaper than a call
        // into the library's byte hash.
        std::size_t operator()(std::u16string_view v) const
        {
            std::size_t h = v.size();
            for (char16_t c : v)
                h = h * 131 + c;
            return h;
        }
    };
    // A text of a few distinct words stays far below this; one of all different words
    // starts again instead of growing without bound.
    static constexpr std::size_t kWidthCacheSize = 4096;
    std::unordered_map<std::u16string, float, ViewHash, std::equal_to<>> widths_;
};

// The unit routine: a new line list (strings with their start offsets) of text wrapped
// into rect with the margin; in clip mode text may be shortened.
std::unique_ptr<base::TDataStringList> WrapText(base::TDibCanvas& canvas, QString& text, const QRect& rect, int margin,
                                                bool noClip, float lineHeight);

// Wraps text into rect (no clipping) and writes it line by line from the rectangle's top in
// the canvas's current font and colour. alignment: 0 centred, 2 right, other values left.
// The line step is Round(lineHeightPts x 96 / 72), or the canvas's text height when 0.
void DrawWrappedText(base::TDibCanvas& canvas, const QRect& rect, int margin, float lineHeightPts, const QString& text,
                     int alignment);

// Length of a line string without its trailing CR and LF characters.
int LineLengthWithoutBreak(const QString& line);

} // namespace lumora::controls
