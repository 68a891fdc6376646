#pragma once
// What a hot text of a pronunciation unit asks for. The unit page's regions and the
// exercise's items report texts; trimmed, "units" shows the list of units, and a text of the
// form "label:start-end" (the label is anything, both times decimal milliseconds, blanks
// around each part allowed) plays that piece of the page's or the exercise's sound.
//
// A piece that does not end after it starts is no piece: with an empty segment the player
// would play the whole sound from its beginning instead of the piece the learner tapped.
//
// Any thread; nothing throws.

#include <QString>

#include <cstdint>

namespace lumora::lessons {

enum class TPronHotKind { None, ShowList, Piece };

struct TPronHotText {
    TPronHotKind Kind = TPronHotKind::None;
    std::int64_t Start = 0;
    std::int64_t End = 0;
    bool operator==(const TPronHotText&) const = default;
};

TPronHotText ParsePronHotText(const QString& text);

} // namespace lumora::lessons
