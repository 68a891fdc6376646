#pragma once
// Types the single-line and multi-line edits share (the text alignment with the labels).

#include "platform/core/types.h"

#include <QChar>
#include <QString>

#include <functional>

namespace lumora::controls {

enum class TEditCharCase { Normal, Lower, Upper };
// Placement of an edit's or a label's text, on either axis: Leading is left or top.
enum class TTextAlign { Center, Leading, Trailing };
// Called before a typed character is used; the handler may replace it, or set it to 0 to
// drop it.
using TEditKeyPressEvent = std::function<void(ui::TObject* sender, QChar& ch)>;

// Full Unicode case conversion of a typed or composed string (Vietnamese letters included).
QString ApplyCharCase(const QString& text, TEditCharCase charCase);
// ASCII-only conversion (A-Z / a-z), as the CharCase setters convert an existing text.
QString ApplyAsciiCase(const QString& text, TEditCharCase charCase);
// The first `count` UTF-16 units of text, one fewer when the cut would split a surrogate
// pair (a cut never leaves half a character).
QString CutText(const QString& text, int count);

// An offset limited to 0..Length and moved off the middle of a surrogate pair (to before the
// pair): a caret or selection end there would let an edit cut a character in half.
int WholeCharOffset(const QString& text, int offset);
// The offset one whole character before / after `offset` (limited to 0..Length).
int PreviousCharOffset(const QString& text, int offset);
int NextCharOffset(const QString& text, int offset);
// Whether the character before `offset` is the first half of a surrogate pair whose second
// half has not arrived: a character outside the 16-bit range is typed as its two halves,
// one key each.
bool AwaitsSecondHalf(const QString& text, int offset);

// What an edit offers the input method as surrounding text: the hard line (up to CR or LF)
// holding the caret, at most kSurroundingReach units either side of it so that a query on
// a long text stays cheap, never splitting a surrogate pair. Cursor and anchor become
// offsets into the returned text (the anchor limited to it).
inline constexpr int kSurroundingReach = 512;
void SurroundingText(const QString& text, int caret, int anchor, QString& out, int& outCursor, int& outAnchor);
// The same for an edit whose selection (when selecting) runs between selA and selB: the
// anchor is the end that is not the caret.
void SurroundingText(const QString& text, int caret, bool selecting, int selA, int selB, QString& out,
                     int& outCursor, int& outAnchor);

} // namespace lumora::controls
